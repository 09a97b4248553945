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

private:
    void showTableMiddle();

    GameManager& mTable;
};

} // namespace rummy
