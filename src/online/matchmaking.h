#pragma once

#include "engine/core/lifetime.h"
#include "net/room_client.h"

#include <map>
#include <string>
#include <vector>

namespace rummy {

class PhotonManager;

/// The link to the rooms, the lobby, the random and private rooms, the wait for players and the hand-over of
/// the room's players to the table's seats.
class Matchmaking {
public:
    static constexpr const char* GAME_VERSION = "v6.0";
    static constexpr const char* TEST_GAME_VERSION = "v7.0";
    static constexpr const char* TABLE_SIZE_PROPERTY = "RUMMY";
    static constexpr const char* RANDOM_ROOM_PREFIX = "VZRoom";
    static constexpr int RANDOM_TIME_OUT = 20;
    static constexpr int PRIVATE_TIME_OUT = 2000;
    static constexpr int PRIVATE_JOINED_TIME_OUT = 90;
    static constexpr double SEATED_KEEP_ALIVE = 30;
    static constexpr double NO_LIMIT = -1;

    explicit Matchmaking(PhotonManager& photon) : mPhoton(photon) {}

    void initPhoton(bool isTesting);
    void leaveRoom();
    void disconnect(const std::string& reason, bool isNewGame);

    void onConnectedToMaster();
    void onJoinedLobby();
    void onLeftRoom();
    void onJoinRandomFailed(int code, const std::string& message);
    void onCreateRoomFailed(int code, const std::string& message);
    void onJoinRoomFailed(int code, const std::string& message);
    void onJoinedRoom();
    void onPlayerEnteredRoom(const net::RoomPlayer& player);
    void onFailedToConnect(net::DisconnectCause cause);
    void onConnectionFail(net::DisconnectCause cause);
    void onDisconnected(net::DisconnectCause cause);

    /// The master's call that ends the wait: seat the players that it names, or fall back.
    void onPlayersFound(const net::RoomPlayer& sender, const nlohmann::json& args);
    /// Computer players in the seats of a room that will not fill; the room is left.
    void fallBackToComputers();

    /// The master ticks the wait at a random table; a new master takes the ticks over.
    void startWaitTimer();
    /// In a room whose players are not seated yet.
    bool isWaiting() const { return mIsWaiting; }

    /// A player who leaves a private room between its filling and the deck order is still in the seats that
    /// the master gives: this client keeps his leave until it deals that hand too, and says so. A leave
    /// from a room that was not full yet is not kept: nobody can have been seated.
    bool defersLeave(const net::RoomPlayer& player);
    /// The hand is being dealt: the leaves kept meanwhile are handled now.
    void replayLeaves();
    /// Keeps the last record of a player who left the room.
    void noteLeave(const net::RoomPlayer& player);
    /// The players that the master named for the next hand: a player who left after he named them, as this
    /// client heard first, is seated too, and his leave is kept for the deal, as the master handles it then.
    std::vector<net::RoomPlayer> seatsForNextHand(const nlohmann::json& actors);

    int TIME_OUT = RANDOM_TIME_OUT;
    int mExpectedPlayerCount = 0;
    bool mIsNewGame = false;
    bool mErrorShown = false;
    std::string mReasonToDisconnect;

private:
    bool isReadyToSeat(const std::vector<net::RoomPlayer>& named);
    void seatFound(const std::vector<net::RoomPlayer>& named);
    void roomStep();
    void connectToRandomRoom();
    void connectToOrCreateRoom();
    void createPrivateRoom();
    void joinPrivateRoom(const std::string& code);
    void createOrJoinPrivateRoom(const std::string& code);
    void waitTick();
    /// The rooms refused the login's ticket: whether the login is being renewed for the room asked for.
    bool renewTicket();
    void onTicketRenewed(bool renewed);
    void reportFailure(net::DisconnectCause cause);
    /// The master closes the room and names the players to seat, after the call's other arguments.
    void sendPlayersFound();
    /// The players that the call names, as this client knows them; all of the room's when it names none.
    std::vector<net::RoomPlayer> namedPlayers(const nlohmann::json& args) const;
    void report();
    std::string randomRoomName();

    PhotonManager& mPhoton;
    Lifetime mWaitTicks;
    Lifetime mRenewal;
    std::string mGameVersion = GAME_VERSION;
    bool mRenewingTicket = false; ///< The room asked for waits for the login's new ticket.
    bool mTicketRenewed = false;  ///< Once for each table: a new ticket that is refused too is a failure.
    bool mWantsRoom = false;      ///< `initPhoton` asked for a room; the next lobby leads to one.
    bool mIsWaiting = false;      ///< In a room, not seated yet.
    bool mMadeCode = false;       ///< The private room being made has a code drawn here.
    std::vector<net::RoomPlayer> mLeftBeforeDeal; ///< Who left since the last join, kept for the deal.
    std::map<int, net::RoomPlayer> mLeftRoom;     ///< Who left this room, by actor number.
};

} // namespace rummy
