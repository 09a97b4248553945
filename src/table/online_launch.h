#pragma once

#include "net/room_client.h"

#include <string>
#include <vector>

namespace rummy {

class GameManager;
struct Player;

/// The launch of the tables that look online: the wait for other players, the private table's code and
/// its invitation, the seating of the room's players, the master's deck order, and the computer players
/// who take the seats that nobody came for.
class OnlineLaunch {
public:
    /// How long a random table waits for players when there is no online layer to wait with.
    static constexpr float PLAYER_WAIT = 20;

    explicit OnlineLaunch(GameManager& table) : mTable(table) {}

    void launchMultiplayerGame();
    void launchPrivateTableGame();
    void onCreateRoom();
    void joinRoom(const std::string& roomCode);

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

    /// The share sheet with the invitation to the private table.
    void shareRoomCode();

    struct Invitation {
        std::string subject;
        std::string body;
    };
    static Invitation invitation(const std::string& title, const std::string& iosAppId,
                                 const std::string& code);

    // The older private-table dialogs of the table scene.
    void onChooseCreate();
    void onPlayersChosen(int players);
    void onJoinRoom();

private:
    void clearForLineup(int humans);
    std::vector<Player> humanSeats(const std::vector<net::RoomPlayer>& players);
    void addComputerSeats(std::vector<Player>& joined);
    void seatFromLocal(std::vector<Player>& joined);
    /// The online layer on the table's own object, unless the table has one already.
    void findNetwork();
    void failWithoutNetwork();

    GameManager& mTable;
};

} // namespace rummy
