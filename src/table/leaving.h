#pragma once

#include "net/room_client.h"

#include <string>

namespace rummy {

class GameManager;
struct Player;

/// The app going to the background and back, players who leave, quitting the table, the connection's
/// failures, and the dialogs that lead off the table.
class Leaving {
public:
    explicit Leaving(GameManager& table);

    void handlePause(bool isPaused);
    void quitApp();
    /// Quits the table, and a second later the title takes over.
    void quitToTitle();
    void onBack();
    void onHideInfoDialog();

    // What the online layer tells the table.
    void removePlayer(int playerID, const std::string& reason);
    void opponentLeftTable(const net::RoomPlayer& photonPlayer);
    void changePlayerState(int playerId, bool pause);
    void onDisconnectedFromServer(int players);
    void onConnectionFailed(const std::string& disconnectionCause);

    /// Stops every ring and asks the player to leave: any answer goes back to the title.
    void showOpponentLeftDialog(const std::string& title, const std::string& message);
    void loadTitleScene();

    /// Leaves the room for good, as the table goes: nobody waits for this player any more.
    void leaveTheRoom();

    float mBgTimeOut = 45;

private:
    void onPaused();
    void keepRandomTableWhilePaused();
    bool isShowingResults();
    void onResumed();
    void resumePrivateTable(double difference);
    void resumeRandomTable(double difference);
    void endFinishedHand();
    void setPlayerState(bool isPaused);
    void goesOnAsComputer(Player& seat);
    void dropsOut(Player& seat);
    /// The hand has its winner, and he is not the local player.
    bool hasAnotherWinner();
    void hideTurnGlows();
    void giveWayToTheLoss();
    /// The time of day: no frames run in the background, so the time away is measured by it.
    double now() const;

    GameManager& mTable;
    double mPauseTime = 0;
    bool mHasReportedFailure = false;
    bool mHasShownEnding = false; ///< One of the table's own dialogs that lead out of it was asked for.
};

} // namespace rummy
