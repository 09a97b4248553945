#pragma once

namespace rummy {

class GameManager;

/// From the end of a hand to the next deal: the table is cleared and dealt again.
class NextHand {
public:
    explicit NextHand(GameManager& table) : mTable(table) {}

    void resetUIForNextGame();
    void resetAndDestroyAll();
    void resetTable();
    void hideResultScreen();
    void startRematch();
    void sendRematchRequest();

    // What the online layer tells the table.
    void showRematchRequest(int playerID);
    void allDeclinedRematch();
    void prepareRematch();

private:
    void showTableMiddle();

    GameManager& mTable;
};

} // namespace rummy
