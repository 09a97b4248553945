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
    /// On the master: the room's players are seated again for the next hand.
    void startPrivateRematch();
    void sendRematchRequest();

    // The older road to the next hand, which leaves the room and finds a table anew.
    void createNewGame();
    void startNextGame();
    void createRoom();

    // What the online layer tells the table.
    void showRematchRequest(int playerID);
    void allDeclinedRematch();
    void prepareRematch();

private:
    void showTableMiddle();
    void answerRematch(bool response, int playerID);

    GameManager& mTable;
};

} // namespace rummy
