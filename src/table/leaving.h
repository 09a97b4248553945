#pragma once

#include "net/room_client.h"

#include <string>

namespace rummy {

class GameManager;

/// The app going to the background and back, quitting the table, and the dialogs that lead off it.
class Leaving {
public:
    explicit Leaving(GameManager& table) : mTable(table) {}

    void handlePause(bool isPaused);
    void quitApp();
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

    float mBgTimeOut = 45;

private:
    GameManager& mTable;
    double mPauseTime = 0;
};

} // namespace rummy
