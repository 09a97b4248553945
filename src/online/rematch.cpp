/*
 * Settles whether the room plays another hand and re-seats it. A request goes to the master, who
 * broadcasts it; answers go to everyone, and each client keeps its own tally. Once enough answers
 * are in, the master schedules the start, while a tally with only the requester's yes is shown as
 * declined. updateJoinedPlayers() then seats the players and sends their numbers, which
 * updateAllPlayers() applies on the other clients. An empty mAnswered means that no request is
 * open.
 */
#include "online/rematch.h"

#include "online/photon_manager.h"
#include "online/wire_args.h"
#include "table/game_manager.h"

namespace rummy {

namespace {

using net::RpcTarget;
using nlohmann::json;

} // namespace

// Resets this object's tally only; the table's mRematchRequested and its copy of the accepted
// count are left as they are.
void Rematch::clear() {
    mNoOfResponsesReceived = 0;
    mNoOfRematchAccepted = 0;
    mAnswered.clear();
    mIsOwnRequestOut = false;
}

// The flag is set before the call because on the master the whole chain runs inside it:
// rematchRequest(), then broadcastRematchRequest(), which clears the flag. Set afterwards, it
// would stay true and the next change of master would send the request again.
void Rematch::sendRematchRequest(int playerID) {
    mIsOwnRequestOut = true;
    mPhoton.call("rematchRequest", RpcTarget::MasterClient, json::array({playerID}));
}

void Rematch::onMasterChanged(bool isLocal) {
    PhotonManager& photon = mPhoton;
    if (!mIsOwnRequestOut || !photon.hasTable()) return;
    const json args = json::array({photon.localActor()});
    // The table marked its own request pending, so the master that this client is now broadcasts it
    // without asking itself.
    if (isLocal) {
        photon.call("broadcastRematchRequest", RpcTarget::All, args);
    } else {
        // If the new master already has a request pending, its mRematchRequested test drops this
        // one.
        photon.call("rematchRequest", RpcTarget::MasterClient, args);
    }
}

void Rematch::rematchRequest(const net::RoomPlayer& sender, const json& args) {
    PhotonManager& photon = mPhoton;
    GameManager& table = photon.table();
    const std::optional<int> playerID = wire::intAt(args, 0);
    if (!photon.isMasterClient() || !playerID || *playerID != sender.actorNumber) {
        photon.log().debug("rematchRequest from {}: not his own, ignored", sender.actorNumber);
        return;
    }
    // A rematch is asked for at a private table once its hand has ended.
    if (!photon.isPrivateTable() || !table.animated || photon.seat(*playerID) == nullptr) {
        photon.log().debug("rematchRequest from {} while no hand has ended here: ignored",
                           sender.actorNumber);
        return;
    }
    // When two players ask at almost the same time, the first request stands; the second player
    // gets its broadcast and answers that.
    if (table.mRematchRequested) return;
    table.mRematchRequested = true;
    table.showProgress("Waiting for other players to join...");
    photon.call("broadcastRematchRequest", RpcTarget::All, json::array({*playerID}));
}

// Opens a fresh tally on every client with the requester as its first yes: one answer, one
// accepted. A requester who has left the room opens none.
void Rematch::broadcastRematchRequest(const net::RoomPlayer& sender, const json& args) {
    PhotonManager& photon = mPhoton;
    const std::optional<int> playerID = wire::intAt(args, 0);
    if (!playerID || !photon.inRoom(*playerID)) {
        photon.log().debug("broadcastRematchRequest from {}: no player, ignored", sender.actorNumber);
        return;
    }
    // Cleared by anyone's broadcast, since a request is now open for this player to answer.
    mIsOwnRequestOut = false;
    mAnswered = {*playerID};
    mNoOfResponsesReceived = 1;
    mNoOfRematchAccepted = 1;
    photon.table().mNoOfRematchAccepted = mNoOfRematchAccepted;
    photon.table().nextHand.showRematchRequest(*playerID);
}

// The id passed in is ignored: receivers accept an answer only under its sender's own actor
// number. The call also counts the answer here.
void Rematch::sendRematchResponse(bool response, int /*playerID*/) {
    mPhoton.call("rematchResponse", RpcTarget::All, json::array({mPhoton.localActor(), response}));
}

void Rematch::rematchResponse(const net::RoomPlayer& sender, const json& args) {
    PhotonManager& photon = mPhoton;
    const std::optional<int> playerID = wire::intAt(args, 0);
    const std::optional<bool> response = wire::boolAt(args, 1);
    if (!playerID || !response || *playerID != sender.actorNumber) {
        photon.log().debug("rematchResponse from {}: not his own, ignored", sender.actorNumber);
        return;
    }
    // An answer belongs to the request that the master broadcast; there is none to count it for.
    if (mAnswered.empty()) {
        photon.log().debug("rematchResponse from {} with no request pending: ignored", sender.actorNumber);
        return;
    }
    // Each player answers once; the requester's yes was counted with the request.
    if (!mAnswered.insert(*playerID).second) return;
    ++mNoOfResponsesReceived;
    if (*response) ++mNoOfRematchAccepted;
    photon.table().mNoOfRematchAccepted = mNoOfRematchAccepted;
    const int players = photon.roomClient().playerCount();
    photon.log().debug("rematchResponse: {} answers, {} accepted, {} players", mNoOfResponsesReceived,
                       mNoOfRematchAccepted, players);
    // Answers are measured against the humans who can acknowledge, yeses against everyone in the
    // room. So a paused player does not hold up the verdict, but without his yes the hand does not
    // start. With three players, two yeses and a no start nothing; if the one who declined leaves,
    // startRematchNow() finds two of two and starts.
    if (mNoOfResponsesReceived < photon.getAckReqdCount()) return;
    if (mNoOfRematchAccepted > 1 && mNoOfRematchAccepted >= players && photon.isMasterClient()) {
        startRematchLater();
        return;
    }
    // One yes is the requester's own. The client whose answer completed the count is not shown the
    // notice.
    if (mNoOfRematchAccepted == 1 && *playerID != photon.localActor())
        photon.table().nextHand.allDeclinedRematch();
}

void Rematch::startRematchNow() {
    PhotonManager& photon = mPhoton;
    const int players = photon.roomClient().playerCount();
    // Zero answers means no request is open or a start is already scheduled. Without this test a
    // departure during the delay would schedule a second start, as the accepted count is still
    // high and three yeses pass for two players.
    if (mNoOfResponsesReceived == 0 || mNoOfResponsesReceived < photon.getAckReqdCount()) return;
    if (mNoOfRematchAccepted > 1 && mNoOfRematchAccepted >= players && photon.isMasterClient()) {
        startRematchLater();
        return;
    }
    if (mNoOfRematchAccepted == 1) photon.table().nextHand.allDeclinedRematch();
}

void Rematch::startRematchLater() {
    // Keeps startRematchNow() from judging the same answers again while the start is pending.
    mNoOfResponsesReceived = 0;
    mPhoton.after(START_DELAY, [this] { mPhoton.table().nextHand.startRematch(); });
}

// The order matters: the players are seated here and the others are sent their numbers before the
// deck order goes out, so that there are seats to deal to.
void Rematch::updateJoinedPlayers() {
    PhotonManager& photon = mPhoton;
    GameManager& table = photon.table();
    net::RoomClient& client = photon.roomClient();
    const std::vector<net::RoomPlayer> players = client.playerList();
    photon.mNumOfActivePlayers = static_cast<int>(players.size());
    table.nextHand.hideResultScreen();
    photon.hand.awaitDeckOrder();
    table.onlineLaunch.updateJoinedPlayers(players);
    json actors = json::array();
    for (const net::RoomPlayer& player : players) actors.push_back(player.actorNumber);
    // Sent to the others only, because this client has just seated the players itself.
    photon.call("updateAllPlayers", RpcTarget::Others, actors);
    photon.mTimer = 0;
    photon.mNumOfPlayersDeclared = 0;
    clear();
    client.setKeepAliveInBackground(Matchmaking::SEATED_KEEP_ALIVE);
    if (!client.isMasterClient()) return;
    photon.hand.sendCardIndices(table.getShuffledCardIndices());
    client.setRoomOpen(false);
    client.setRoomVisible(false);
}

void Rematch::updateAllPlayers(const net::RoomPlayer& sender, const json& args) {
    PhotonManager& photon = mPhoton;
    GameManager& table = photon.table();
    net::RoomClient& client = photon.roomClient();
    // All entries are checked before anything changes, so one bad number leaves the table as it
    // was.
    for (std::size_t i = 0; i < args.size(); ++i)
        if (!wire::intAt(args, i)) {
            photon.log().debug("updateAllPlayers from {}: unsound arguments, ignored", sender.actorNumber);
            return;
        }
    const int received = static_cast<int>(args.size());
    photon.mNumOfActivePlayers = received;
    photon.launch().mStartingLineup = received;
    table.resetUIForNextGame();
    table.nextHand.prepareRematch();
    photon.mNumOfPlayersDeclared = 0;
    photon.mTimer = 0;
    clear();
    client.setKeepAliveInBackground(Matchmaking::SEATED_KEEP_ALIVE);
    // The seats are the master's, the same on every client.
    const std::vector<net::RoomPlayer> players = photon.matchmaking.seatsForNextHand(args);
    // Replaces the count set above with the players really seated: if the master names three and
    // two are found, mStartingLineup stays 3 and this becomes 2.
    photon.mNumOfActivePlayers = static_cast<int>(players.size());
    table.hidePlayers();
    photon.hand.awaitDeckOrder();
    table.onlineLaunch.updateJoinedPlayers(players);
}

} // namespace rummy
