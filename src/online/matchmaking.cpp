#include "online/matchmaking.h"

#include "hub/game.h"
#include "net/wire.h"
#include "online/photon_manager.h"
#include "online/wire_args.h"
#include "table/game_manager.h"

#include <algorithm>
#include <cinttypes>

namespace rummy {

namespace {

/// Seconds from the start of 1601 to the start of 1970, and the file time's ticks in a second.
constexpr std::int64_t FILE_TIME_EPOCH = 11'644'473'600;
constexpr std::int64_t FILE_TIME_TICKS = 10'000'000;
/// Where the clock of the run starts, in seconds since 1970; only the room names read it.
constexpr std::int64_t RUN_EPOCH = 1'800'000'000;
constexpr int FIRST_CODE = 1000;
constexpr int LAST_CODE = 9999;
constexpr float WAIT_TICK = 1;

} // namespace

void Matchmaking::initPhoton(bool isTesting) {
    PhotonManager& photon = mPhoton;
    GameManager& table = photon.table();
    photon.mNumOfActivePlayers = 0;
    photon.mNumOfPlayersDeclared = 0;
    photon.hand.reset();
    photon.departures.reset();
    photon.mIsTimeout = false;
    mIsNewGame = true;
    mErrorShown = false;
    mExpectedPlayerCount = table.mTotalPlayers;
    mWantsRoom = true;
    mGameVersion = isTesting ? TEST_GAME_VERSION : GAME_VERSION;
    mRenewal.end();
    mRenewingTicket = false;
    mTicketRenewed = false;
    net::RoomClient& client = photon.roomClient();
    photon.log().debug("initPhoton, connected: {}", client.isConnected());
    if (!client.isConnected()) {
        client.connectUsingSettings(mGameVersion);
    } else if (client.inRoom()) {
        // A room of an earlier table: the lobby comes back once it is left.
        client.leaveRoom();
    } else if (client.inLobby()) {
        roomStep();
    }
}

void Matchmaking::leaveRoom() {
    mIsWaiting = false;
    mLeftBeforeDeal.clear();
    mLeftRoom.clear();
    mWaitTicks.end();
    net::RoomClient& client = mPhoton.roomClient();
    if (client.isConnected() && client.inRoom()) client.leaveRoom();
}

void Matchmaking::disconnect(const std::string& reason, bool isNewGame) {
    mPhoton.log().debug("disconnect: {}, isNewGame: {}", reason, isNewGame);
    mReasonToDisconnect = reason;
    mIsNewGame = isNewGame;
    mWantsRoom = false;
    mIsWaiting = false;
    mLeftBeforeDeal.clear();
    mLeftRoom.clear();
    mWaitTicks.end();
    mRenewal.end();
    mRenewingTicket = false;
    net::RoomClient& client = mPhoton.roomClient();
    if (!client.isConnected()) return;
    if (client.inRoom()) client.leaveRoom();
    client.disconnect();
}

void Matchmaking::onConnectedToMaster() {
    mPhoton.log().debug("OnConnectedToMaster");
    mPhoton.roomClient().maxResendsBeforeDisconnect = 10;
}

void Matchmaking::onJoinedLobby() {
    mPhoton.log().debug("OnJoinedLobby");
    if (mWantsRoom) roomStep();
}

// Back in the lobby from the room of an earlier table, which `initPhoton` left.
void Matchmaking::onLeftRoom() {
    mPhoton.log().debug("OnLeftRoom");
    mIsWaiting = false;
    if (mWantsRoom) roomStep();
}

void Matchmaking::roomStep() {
    PhotonManager& photon = mPhoton;
    if (!photon.hasTable()) return;
    mWantsRoom = false;
    net::RoomClient& client = photon.roomClient();
    if (photon.isRandomTable()) {
        connectToRandomRoom();
    } else if (photon.isPrivateTable()) {
        client.setKeepAliveInBackground(NO_LIMIT);
        if (photon.mRoomCode.empty()) {
            createPrivateRoom();
        } else if (photon.table().mRematch) {
            createOrJoinPrivateRoom(photon.mRoomCode);
        } else {
            joinPrivateRoom(photon.mRoomCode);
        }
    }
}

void Matchmaking::connectToRandomRoom() {
    PhotonManager& photon = mPhoton;
    GameManager& table = photon.table();
    net::RoomClient& client = photon.roomClient();
    if (!table.mPlayers.empty()) client.setNickName(table.mPlayers.front().mName);
    photon.log().debug("connectToRandomRoom: {}", mExpectedPlayerCount);
    client.joinRandomRoom({{TABLE_SIZE_PROPERTY, mExpectedPlayerCount}}, mExpectedPlayerCount);
}

void Matchmaking::onJoinRandomFailed(int code, const std::string& message) {
    mPhoton.log().debug("OnJoinRandomFailed: {} {}", code, message);
    if (mPhoton.hasTable() && mPhoton.isRandomTable()) connectToOrCreateRoom();
}

std::string Matchmaking::randomRoomName() {
    PhotonManager& photon = mPhoton;
    // The run's clock gives the whole seconds; the ticks within the second are drawn, so that two players
    // who make a room at the same moment do not ask for the same name.
    const auto seconds = static_cast<std::int64_t>(photon.table().mClock);
    const std::int64_t ticks =
        std::uniform_int_distribution<std::int64_t>(0, FILE_TIME_TICKS - 1)(photon.random());
    const std::int64_t fileTime = (FILE_TIME_EPOCH + RUN_EPOCH + seconds) * FILE_TIME_TICKS + ticks;
    return RANDOM_ROOM_PREFIX + std::to_string(fileTime);
}

void Matchmaking::connectToOrCreateRoom() {
    PhotonManager& photon = mPhoton;
    net::RoomOptions options;
    options.maxPlayers = mExpectedPlayerCount;
    options.customRoomProperties = {{TABLE_SIZE_PROPERTY, mExpectedPlayerCount}};
    options.propertiesListedInLobby = {TABLE_SIZE_PROPERTY};
    options.cleanupCacheOnLeave = true;
    options.isOpen = true;
    options.isVisible = true;
    photon.mNumOfActivePlayers = 0;
    mMadeCode = false;
    photon.roomClient().createRoom(randomRoomName(), options);
}

void Matchmaking::createPrivateRoom() {
    PhotonManager& photon = mPhoton;
    photon.mRoomCode =
        std::to_string(std::uniform_int_distribution<int>(FIRST_CODE, LAST_CODE)(photon.random()));
    mMadeCode = true;
    net::RoomOptions options;
    options.maxPlayers = photon.table().mTotalPlayers;
    photon.log().debug("createPrivateRoom: {}", photon.mRoomCode);
    photon.roomClient().createRoom(photon.mRoomCode, options);
    // Every new private table shows its code, also when the link was there from an earlier table.
    photon.table().onlineLaunch.showPrivateRoomCode(photon.mRoomCode);
}

void Matchmaking::joinPrivateRoom(const std::string& code) {
    mPhoton.mRoomCode = code;
    mMadeCode = false;
    mPhoton.roomClient().joinRoom(code);
}

void Matchmaking::createOrJoinPrivateRoom(const std::string& code) {
    mPhoton.mRoomCode = code;
    mMadeCode = false;
    net::RoomOptions options;
    options.maxPlayers = mPhoton.table().mTotalPlayers;
    mPhoton.roomClient().joinOrCreateRoom(code, options);
}

// A code or a name that is in use already: a new one is drawn. Any other refusal (the server keeps as many
// rooms as it can) would be refused again: the random table plays against computer players, and the private
// one says that it could not start.
void Matchmaking::onCreateRoomFailed(int code, const std::string& message) {
    PhotonManager& photon = mPhoton;
    photon.log().debug("OnCreateRoomFailed: {} {}", code, message);
    if (!photon.hasTable()) return;
    if (code != static_cast<int>(net::ErrorCode::RoomExists)) {
        if (photon.isRandomTable()) {
            fallBackToComputers();
        } else if (photon.isPrivateTable()) {
            photon.table().onlineLaunch.onPrivateJoinRoomFailed(false);
        }
        return;
    }
    if (photon.isPrivateTable() && mMadeCode) {
        createPrivateRoom();
    } else if (photon.isRandomTable()) {
        connectToRandomRoom();
    } else if (photon.isPrivateTable()) {
        photon.table().onlineLaunch.onPrivateJoinRoomFailed(!photon.isMasterClient());
    }
}

void Matchmaking::onJoinRoomFailed(int code, const std::string& message) {
    PhotonManager& photon = mPhoton;
    photon.log().debug("OnJoinRoomFailed: {} {}", code, message);
    if (photon.hasTable() && photon.isPrivateTable())
        photon.table().onlineLaunch.onPrivateJoinRoomFailed(!photon.isMasterClient());
}

void Matchmaking::onJoinedRoom() {
    PhotonManager& photon = mPhoton;
    net::RoomClient& client = photon.roomClient();
    photon.log().debug("OnJoinedRoom: {}, players: {}", client.roomName(), client.playerCount());
    if (!photon.hasTable()) return;
    mIsWaiting = true;
    mLeftBeforeDeal.clear();
    mLeftRoom.clear();
    // The hands and turns of a room are numbered from its first.
    photon.hand.reset();
    photon.hand.mHand = 0;
    photon.hand.mTurn = 0;
    photon.mTimer = 0;
    photon.game().roomName = client.roomName();
    if (client.isMasterClient()) {
        TIME_OUT = photon.isRandomTable() ? RANDOM_TIME_OUT : PRIVATE_TIME_OUT;
        startWaitTimer();
    }
    photon.InitPhotonChat();
}

void Matchmaking::startWaitTimer() {
    mWaitTicks.end();
    waitTick();
}

void Matchmaking::waitTick() {
    PhotonManager& photon = mPhoton;
    if (!mIsWaiting || !photon.isRandomTable() || photon.mNumOfActivePlayers >= PhotonManager::MIN_PLAYERS)
        return;
    ++photon.mTimer;
    if (photon.mTimer >= TIME_OUT) {
        photon.mTimer = 0;
        photon.mIsTimeout = true;
        if (photon.isMasterClient()) sendPlayersFound();
        return;
    }
    photon.after(WAIT_TICK, [this, scope = mWaitTicks.scope()] {
        if (scope.isOpen()) waitTick();
    });
}

void Matchmaking::onPlayerEnteredRoom(const net::RoomPlayer& player) {
    PhotonManager& photon = mPhoton;
    net::RoomClient& client = photon.roomClient();
    photon.log().debug("OnPlayerEnteredRoom: {}, players: {}", player.actorNumber, client.playerCount());
    if (!photon.hasTable() || !mIsWaiting) return;
    // The room's players as the master sees them when it fills: whoever left before this join is not seated.
    mLeftBeforeDeal.clear();
    if (photon.isPrivateTable()) TIME_OUT = PRIVATE_JOINED_TIME_OUT;
    if (client.isMasterClient() && client.playerCount() == photon.table().mTotalPlayers) {
        photon.mTimer = 0;
        sendPlayersFound();
    }
}

// The room is closed first, so that nobody joins once the players are named; somebody who joined meanwhile
// is not among them, whatever each client has heard of him by the time that the call reaches it.
void Matchmaking::sendPlayersFound() {
    net::RoomClient& client = mPhoton.roomClient();
    client.setRoomOpen(false);
    client.setRoomVisible(false);
    nlohmann::json actors = nlohmann::json::array();
    for (const net::RoomPlayer& player : client.playerList()) actors.push_back(player.actorNumber);
    mPhoton.call("onPlayersFound", net::RpcTarget::All, nlohmann::json::array({actors}));
}

std::vector<net::RoomPlayer> Matchmaking::namedPlayers(const nlohmann::json& args) const {
    const net::RoomClient& client = mPhoton.roomClient();
    const std::optional<std::vector<int>> actors = wire::intsAt(args, 0);
    if (!actors) return client.playerList();
    std::vector<net::RoomPlayer> players;
    for (const int actor : *actors) {
        const net::RoomPlayer* known = client.player(actor);
        net::RoomPlayer player = known != nullptr ? *known : net::RoomPlayer{};
        player.actorNumber = actor;
        if (std::ranges::none_of(
                players, [actor](const net::RoomPlayer& seated) { return seated.actorNumber == actor; }))
            players.push_back(std::move(player));
    }
    std::ranges::sort(players, {}, &net::RoomPlayer::actorNumber);
    return players;
}

void Matchmaking::onPlayersFound(const net::RoomPlayer& /*sender*/, const nlohmann::json& args) {
    PhotonManager& photon = mPhoton;
    const std::vector<net::RoomPlayer> named = namedPlayers(args);
    const int players = static_cast<int>(named.size());
    photon.log().debug("onPlayersFound: {}", players);
    // The room's players are seated once; a second call (the time-out crossing a full room) changes nothing.
    if (!mIsWaiting) return;
    if (std::ranges::none_of(named, [&photon](const net::RoomPlayer& player) {
            return player.actorNumber == photon.localActor();
        })) {
        // Joined as the others were named: this room is theirs, and another is looked for.
        photon.log().debug("onPlayersFound: this player is not among them, another room is looked for");
        mIsWaiting = false;
        mWaitTicks.end();
        mWantsRoom = true;
        photon.roomClient().leaveRoom();
        return;
    }
    if (players < PhotonManager::MIN_PLAYERS) {
        mIsWaiting = false;
        if (photon.isRandomTable()) {
            fallBackToComputers();
        } else if (photon.isPrivateTable()) {
            photon.table().onlineLaunch.onPrivateJoinRoomFailed(false);
            disconnect("", false);
        }
        return;
    }
    if (isReadyToSeat(named)) seatFound(named);
}

// Whether the found players are the table's now; false when it waits for more, or has seated them already.
bool Matchmaking::isReadyToSeat(const std::vector<net::RoomPlayer>& named) {
    PhotonManager& photon = mPhoton;
    GameManager& table = photon.table();
    net::RoomClient& client = photon.roomClient();
    const int players = static_cast<int>(named.size());
    if (photon.isRandomTable()) {
        photon.mTimer = 0;
        client.setKeepAliveInBackground(SEATED_KEEP_ALIVE);
        return true;
    }
    if (!photon.isPrivateTable()) return false;
    if (!client.isMasterClient()) {
        // A friend takes the table's size from the master's call, and waits for its deal.
        table.mTotalPlayers = players;
        seatFound(named);
        return false;
    }
    client.setKeepAliveInBackground(NO_LIMIT);
    if (players != table.mTotalPlayers) return false;
    photon.mTimer = 0;
    table.onlineLaunch.closeShareDialog();
    return true;
}

void Matchmaking::seatFound(const std::vector<net::RoomPlayer>& named) {
    PhotonManager& photon = mPhoton;
    GameManager& table = photon.table();
    net::RoomClient& client = photon.roomClient();
    mIsWaiting = false;
    photon.mNumOfActivePlayers = static_cast<int>(named.size());
    photon.hand.awaitDeckOrder();
    table.onlineLaunch.updateJoinedPlayers(named);
    if (client.isMasterClient()) {
        photon.hand.sendCardIndices(table.getShuffledCardIndices());
        client.setRoomOpen(false);
        client.setRoomVisible(false);
    }
}

bool Matchmaking::defersLeave(const net::RoomPlayer& player) {
    PhotonManager& photon = mPhoton;
    GameManager& table = photon.table();
    if (!photon.isPrivateTable() || photon.isMasterClient()) return false;
    const bool seatedNotDealt = !mIsWaiting && !table.mPlayers.empty() && !table.mGameBegun;
    // The master names the players as the room fills: a room that was full may have been named already,
    // by a call that is still on its way. One that was not full has been named by nobody.
    net::RoomClient& client = photon.roomClient();
    const bool wasFull = mIsWaiting && client.playerCount() + 1 >= client.roomMaxPlayers();
    if (!seatedNotDealt && !wasFull) return false;
    photon.log().debug("OnPlayerLeftRoom: {} left before the deal, handled with it", player.actorNumber);
    mLeftBeforeDeal.push_back(player);
    return true;
}

void Matchmaking::replayLeaves() {
    for (const net::RoomPlayer& player : std::exchange(mLeftBeforeDeal, {}))
        mPhoton.departures.onPlayerLeftRoom(player);
}

void Matchmaking::noteLeave(const net::RoomPlayer& player) {
    mLeftRoom.insert_or_assign(player.actorNumber, player);
}

std::vector<net::RoomPlayer> Matchmaking::seatsForNextHand(const nlohmann::json& actors) {
    net::RoomClient& client = mPhoton.roomClient();
    std::vector<net::RoomPlayer> players = client.playerList();
    mLeftBeforeDeal.clear();
    for (const nlohmann::json& actor : actors) {
        const int id = actor.get<int>();
        const auto gone = mLeftRoom.find(id);
        if (client.player(id) != nullptr || gone == mLeftRoom.end()) continue;
        mPhoton.log().debug("updateAllPlayers: {} left after the master named him, seated for the deal", id);
        players.push_back(gone->second);
        mLeftBeforeDeal.push_back(gone->second);
    }
    std::sort(players.begin(), players.end(), [](const net::RoomPlayer& left, const net::RoomPlayer& right) {
        return left.actorNumber < right.actorNumber;
    });
    return players;
}

void Matchmaking::fallBackToComputers() {
    mIsWaiting = false;
    mPhoton.table().onlineLaunch.startFakeMultiPlayerGame();
    disconnect("", false);
}

void Matchmaking::onFailedToConnect(net::DisconnectCause cause) {
    mPhoton.log().debug("OnFailedToConnect: {}", net::nameOf(cause));
    if (cause == net::DisconnectCause::InvalidAuthentication && renewTicket()) return;
    reportFailure(cause);
}

void Matchmaking::reportFailure(net::DisconnectCause cause) {
    PhotonManager& photon = mPhoton;
    if (!photon.hasTable()) return;
    mErrorShown = true;
    photon.table().leaving.onConnectionFailed(std::string(net::nameOf(cause)));
}

// The server no longer knows the ticket (it was restarted, or the ticket grew old). The player does not hear
// of it: the login is renewed, and the room that was asked for is asked for again with the new ticket.
bool Matchmaking::renewTicket() {
    PhotonManager& photon = mPhoton;
    const auto& renew = photon.services().onTicketRefused;
    if (!renew) return false;
    if (!photon.hasTable() || !mWantsRoom || mTicketRenewed) {
        // Whatever comes next finds a ticket that the server knows.
        renew({});
        return false;
    }
    photon.log().debug("The room service refused the ticket: the login is renewed");
    mTicketRenewed = true;
    mRenewingTicket = true;
    renew([this, scope = mRenewal.restart()](bool renewed) {
        if (scope.isOpen()) onTicketRenewed(renewed);
    });
    return true;
}

void Matchmaking::onTicketRenewed(bool renewed) {
    PhotonManager& photon = mPhoton;
    photon.log().debug("Ticket renewed: {}", renewed);
    mRenewingTicket = false;
    if (!mWantsRoom) return;
    if (!renewed) return reportFailure(net::DisconnectCause::InvalidAuthentication);
    net::RoomClient& client = photon.roomClient();
    if (!client.isConnected()) client.connectUsingSettings(mGameVersion);
}

void Matchmaking::onConnectionFail(net::DisconnectCause cause) {
    PhotonManager& photon = mPhoton;
    photon.log().debug("OnConnectionFail: {}", net::nameOf(cause));
    if (!photon.hasTable() || photon.mIsTimeout || mErrorShown) return;
    mErrorShown = true;
    photon.table().leaving.onConnectionFailed(std::string(net::nameOf(cause)));
}

void Matchmaking::onDisconnected(net::DisconnectCause cause) {
    PhotonManager& photon = mPhoton;
    photon.log().debug("OnDisconnected: {}", net::nameOf(cause));
    mIsWaiting = false;
    mWaitTicks.end();
    // One dialog for one loss: a failure reported already is not reported again, and a link that this
    // client closed was closed by the table, which says what it has to say itself.
    if (!photon.hasTable() || mErrorShown || mRenewingTicket ||
        cause == net::DisconnectCause::DisconnectByClient)
        return;
    if (mIsNewGame) {
        if (photon.mIsTimeout || photon.mTimer >= TIME_OUT) report();
    } else if (photon.isRandomTable() || photon.isPrivateTable()) {
        if (mReasonToDisconnect.empty()) report();
    }
}

void Matchmaking::report() {
    mErrorShown = true;
    mPhoton.table().leaving.onDisconnectedFromServer(mPhoton.roomClient().playerCount());
}

} // namespace rummy
