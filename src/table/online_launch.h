#pragma once

#include "net/room_client.h"

#include <string>
#include <vector>

namespace rummy {

class GameManager;

/// The launch of the tables that look online: the wait for other players, and the computer players who
/// take the seats that nobody came for.
class OnlineLaunch {
public:
    /// How long a random table waits for players.
    static constexpr float PLAYER_WAIT = 20;

    explicit OnlineLaunch(GameManager& table) : mTable(table) {}

    void launchMultiplayerGame();
    void launchPrivateTableGame();

    /// Computer players in the look of online players take every other seat.
    void startFakeMultiPlayerGame();

    // What the online layer tells the table.
    void showPrivateRoomCode(const std::string& roomCode);
    void closeShareDialog();
    /// Seats the room's players, in the room's order, and computer players in the seats left over.
    void updateJoinedPlayers(const std::vector<net::RoomPlayer>& players);
    void onPrivateJoinRoomFailed(bool joinee);
    /// The master's deck order has come: the stock takes it and the deal starts.
    void updateCardIndices(const std::vector<int>& inList);

private:
    GameManager& mTable;
};

} // namespace rummy
