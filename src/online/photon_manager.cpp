/*
 * Connects the network room to the table: room events and peers' calls enter here and go on to the
 * helpers, which reach the table and each other through this object. A peer's call enters at
 * onRpc(), which finds its receiver in the map that defineCalls() fills. Moves that arrive during
 * the local deal are queued, and the per-frame update replays them in order once the deal is over.
 * The same update notices when this client stops being master and ends the master's step
 * sequences. Nothing is received until onCreate() has found the table and set the listener.
 */
#include "online/photon_manager.h"

#include "engine/scene/node.h"
#include "engine/time/scheduler.h"
#include "table/game_manager.h"

#include <algorithm>
#include <array>

namespace rummy {

// Members are initialised in the order of their declaration, so the helpers get `*this` before
// mClient and the other references are bound. A helper's constructor may keep the reference, as
// Rematch's does, but must not call through it.
PhotonManager::PhotonManager(Node& owner, net::RoomClient& client, OnlineServices& services,
                             TableLaunch& launch, Game& game, const Log& log, Random& random,
                             const ChatServices& chatServices)
    : Component(owner), matchmaking(*this), hand(*this), departures(*this), rematch(*this),
      chat(*this, chatServices), mClient(client), mServices(services), mLaunch(launch), mGame(game),
      mLog(log), mRunRandom(random) {
    defineCalls();
}

// Does only what onDestroy() has not done already. A duplicate that never listened has
// mIsListening false, so it leaves the first manager's listener in place.
PhotonManager::~PhotonManager() {
    if (mIsListening) mClient.setListener(nullptr);
    if (mServices.instance == this) mServices.instance = nullptr;
}

void PhotonManager::onCreate() {
    // A second manager goes before it touches the client: mGameComp stays null and mIsListening
    // false, so its teardown cannot disturb the manager that is registered.
    if (mServices.instance != nullptr && mServices.instance != this) {
        node().destroy();
        return;
    }
    mServices.instance = this;
    // hasTable() tests this pointer, so it is set before the listener can bring in the first call.
    mGameComp = node().get<GameManager>();
    mClient.autoJoinLobby = true;
    mClient.crcEnabled = true;
    mClient.quickResends = 3;
    mClient.maxResendsBeforeDisconnect = 10;
    mClient.setListener(this);
    mIsListening = true;
    const Scope scope = lifetime();
    scheduler().everyFrame(scope, [this](float seconds) {
        chat.update(seconds);
        // A master that handed its role on (as when it went to the background) moves no seat of the
        // computer's any more, whatever it had started, and before any of that can go on.
        const bool isMaster = mClient.isMasterClient();
        // Acts only on the change from master in the last frame to not master in this one. It
        // stands before the replay, whose carryOn() could otherwise meet steps left from the old
        // role.
        if (mWasMaster && !isMaster) endMasterSteps();
        mWasMaster = isMaster;
        replayHeldCalls();
        // Last in the frame, so that calls made by the replay above can go out in the same frame.
        if (mClient.isConnectedAndReady()) mClient.sendOutgoingCommands();
    });
    scheduler().repeat(scope, PING_PERIOD, PING_PERIOD, [this] {
        if (mClient.isConnected()) mServices.onPhotonPingBroadcastEvent.raise(mClient.ping());
    });
}

// The table is gone with its scene: the others must not wait for this player, so the room is left.
void PhotonManager::onDestroy() {
    // A duplicate destroyed by onCreate() stops here; going on would take the registered manager's
    // player out of the room.
    if (mServices.instance != this) return;
    if (mClient.inRoom()) mClient.leaveRoom();
    mClient.setListener(nullptr);
    mIsListening = false;
    mServices.instance = nullptr;
}

void PhotonManager::shutDown() {
    mLog.debug("OnApplicationQuit");
    mClient.disconnect();
    chat.shutDown();
}

// The rematch is told first and on every client, because a request lost with the old master must
// be sent again whoever leads now. A new master then picks up what the room was doing: while
// players are still awaited it starts the wait timer, otherwise it takes over the hand and drives
// it on.
void PhotonManager::onMasterClientSwitched(const net::RoomPlayer& newMaster) {
    mLog.debug("OnMasterClientSwitched: {}", newMaster.actorNumber);
    rematch.onMasterChanged(newMaster.isLocal);
    if (!newMaster.isLocal) {
        endMasterSteps();
        return;
    }
    if (!hasTable()) return;
    if (matchmaking.isWaiting()) {
        matchmaking.startWaitTimer();
        return;
    }
    hand.inherit();
    hand.carryOn();
}

// A call that cannot be sent is logged and dropped: it is not queued, and the caller is not told.
// Since a call to all runs its receiver here before this returns, callers must set the state that
// the receiver reads or resets beforehand.
void PhotonManager::call(const std::string& method, net::RpcTarget target, const nlohmann::json& args) {
    if (!mClient.call(method, target, args)) mLog.debug("{}: not sent, no room", method);
}

bool PhotonManager::isRandomTable() const {
    return mLaunch.mGameMode == Constants::MULTIPLAYER;
}

bool PhotonManager::isPrivateTable() const {
    return mLaunch.mGameMode == Constants::PRIVATE_TABLE;
}

// The seed is drawn at the first use, so a run that never asks for this generator takes no number
// from the run's own sequence.
Random& PhotonManager::random() {
    if (!mRandomGen) mRandomGen.emplace(mRunRandom());
    return *mRandomGen;
}

// Gives 0 when the client has no local player.
int PhotonManager::localActor() const {
    const net::RoomPlayer* local = mClient.localPlayer();
    return local != nullptr ? local->actorNumber : 0;
}

Player* PhotonManager::seat(int playerID) {
    return hasTable() ? mGameComp->playerById(playerID) : nullptr;
}

// With mHighestActor 3, actor 3 counts as seated and actor 4 does not, even if a computer seat has
// the id 4. This says nothing about presence: a seated player who has left still passes, which is
// what inRoom() is for.
bool PhotonManager::isSeatedHuman(int actorNumber) {
    return hasTable() && actorNumber <= mGameComp->mHighestActor;
}

bool PhotonManager::inRoom(int actorNumber) const {
    return mClient.player(actorNumber) != nullptr;
}

// Walks the room's list and not the seats, so computer seats are not counted and a player who left
// is no longer waited for.
std::vector<int> PhotonManager::ackingHumans() {
    std::vector<int> humans;
    for (const net::RoomPlayer& player : mClient.playerList()) {
        // Must precede seat(): a late joiner's number could otherwise find the computer seat with
        // the same id and count as a human.
        if (!isSeatedHuman(player.actorNumber)) continue;
        const Player* place = seat(player.actorNumber);
        if (place != nullptr && !place->mPaused && !place->mDropped) humans.push_back(player.actorNumber);
    }
    return humans;
}

// Compares the players and not their number: with humans 1 and 3, the acks {1, 2} do not cover
// them though there are two, while {1, 2, 3} do. The humans are looked up afresh at each call, so
// a pause or departure can complete a set. With no humans to wait for, the answer is true.
bool PhotonManager::covers(const std::set<int>& acks) {
    const std::vector<int> humans = ackingHumans();
    return std::ranges::all_of(humans, [&acks](int actor) { return acks.contains(actor); });
}

// Bound to the component's lifetime and not to the master's role: an action that only a master may
// do has to check that itself or go through startAsMaster().
void PhotonManager::after(float seconds, Action action) {
    scheduler().after(lifetime(), seconds, std::move(action));
}

void PhotonManager::startAsMaster(Steps steps) {
    scheduler().start(mMasterSteps.scope(), std::move(steps));
}

// Reached from leaveRoom(), from the switch of masters and from the per-frame check, so it can run
// more than once for one loss of the role.
void PhotonManager::endMasterSteps() {
    mMasterSteps.end();
    departures.onMasterStepsEnded();
}

// The entry for live and replayed calls alike. If a replayed call starts a new deal, the calls
// after it are queued again in their order.
void PhotonManager::onRpc(const net::RoomPlayer& sender, const std::string& method,
                          const nlohmann::json& args) {
    if (!hasTable()) return;
    const auto receiver = mReceivers.find(method);
    if (receiver == mReceivers.end()) {
        mLog.debug("Unknown call {} from {}: ignored", method, sender.actorNumber);
        return;
    }
    if (!args.is_array()) {
        mLog.debug("{} from {}: arguments are no list, ignored", method, sender.actorNumber);
        return;
    }
    // The moves of a hand that this client is still dealing (it was away while the others dealt) wait for
    // the end of its deal: before it, the seats do not yet hold their cards. A move that comes once the
    // deal has ended, but before those held are applied, waits behind them.
    if ((mGameComp->mDealing || !mHeldCalls.empty()) && isMoveOfTheHand(method)) {
        // The sender is stored by value with its sentAsMaster flag, so a change of master before
        // the replay does not alter how the call is judged.
        mHeldCalls.push_back({sender, method, args});
        return;
    }
    receiver->second(sender, args);
}

// A call added to defineCalls() must be listed here too if it needs the dealt cards. Calls such as
// setCardIndices and dealACK are not listed and run even during a deal.
bool PhotonManager::isMoveOfTheHand(std::string_view method) {
    static constexpr std::array<std::string_view, 11> MOVES{"setFirstTurn",
                                                            "setPlayerTurn",
                                                            "onNewCardTaken",
                                                            "onDiscardCardTaken",
                                                            "onCardDroppedByOtherPlayer",
                                                            "setNextTurn",
                                                            "cardAddedAck",
                                                            "cardDiscardedAck",
                                                            "declarePlayer",
                                                            "setPlayerMelds",
                                                            "announceResults"};
    return std::ranges::find(MOVES, method) != MOVES.end();
}

void PhotonManager::dropHeldCalls() {
    mHeldCalls.clear();
}

// The master goes on from where the held calls leave the hand, not from halfway through them: a draw's
// acknowledgement must not pass the turn of a player who has gone since while his discard still waits.
void PhotonManager::replayHeldCalls() {
    if (!hasTable() || mGameComp->mDealing) return;
    // The queue is emptied before the replay: onRpc() holds every move while mHeldCalls has
    // entries, so calls replayed from the member itself would only be queued again.
    std::vector<HeldCall> held = std::exchange(mHeldCalls, {});
    mIsReplaying = true;
    for (const HeldCall& call : held) onRpc(call.sender, call.method, call.args);
    mIsReplaying = false;
    // Runs in each frame without a deal, whether or not anything was held; carryOn() follows only
    // after a real replay.
    hand.afterDeal();
    if (!held.empty()) hand.carryOn();
}

// The names are the protocol: call() on one client finds its receiver on another by the exact
// string. The `master` wrapper checks the sender's role; a receiver registered with `anyone` has
// to check the sender itself, as rematchRequest() does by comparing the id sent with the sender's
// actor number.
void PhotonManager::defineCalls() {
    using Sender = net::RoomPlayer;
    using Args = nlohmann::json;
    // Calls that only the master makes; from anybody else they are ignored.
    const auto master = [this](const std::string& name, auto receive) {
        mReceivers[name] = [this, name, receive](const Sender& sender, const Args& args) {
            if (!sender.sentAsMaster) {
                mLog.debug("{} from {}, who is not the master: ignored", name, sender.actorNumber);
                return;
            }
            receive(sender, args);
        };
    };
    const auto anyone = [this](std::string name, auto receive) { mReceivers[std::move(name)] = receive; };

    master("onPlayersFound",
           [this](const Sender& sender, const Args& args) { matchmaking.onPlayersFound(sender, args); });
    master("setCardIndices",
           [this](const Sender& sender, const Args& args) { hand.setCardIndices(sender, args); });
    master("setFirstTurn",
           [this](const Sender& sender, const Args& args) { hand.setFirstTurn(sender, args); });
    master("setPlayerTurn",
           [this](const Sender& sender, const Args& args) { hand.setPlayerTurn(sender, args); });
    master("broadcastRematchRequest",
           [this](const Sender& sender, const Args& args) { rematch.broadcastRematchRequest(sender, args); });
    master("updateAllPlayers",
           [this](const Sender& sender, const Args& args) { rematch.updateAllPlayers(sender, args); });

    anyone("dealACK", [this](const Sender& sender, const Args& args) { hand.dealACK(sender, args); });
    // Both draws share one receiver; the flag tells it which of the two calls came.
    anyone("onNewCardTaken",
           [this](const Sender& sender, const Args& args) { hand.onCardTaken(sender, args, true); });
    anyone("onDiscardCardTaken",
           [this](const Sender& sender, const Args& args) { hand.onCardTaken(sender, args, false); });
    anyone("cardAddedAck",
           [this](const Sender& sender, const Args& args) { hand.cardAddedAck(sender, args); });
    anyone("onCardDroppedByOtherPlayer",
           [this](const Sender& sender, const Args& args) { hand.onCardDroppedByOtherPlayer(sender, args); });
    anyone("cardDiscardedAck",
           [this](const Sender& sender, const Args& args) { hand.cardDiscardedAck(sender, args); });
    anyone("setNextTurn", [this](const Sender& sender, const Args& args) { hand.setNextTurn(sender, args); });
    anyone("sendPlayerInfo",
           [this](const Sender& sender, const Args& args) { hand.sendPlayerInfo(sender, args); });
    anyone("declarePlayer",
           [this](const Sender& sender, const Args& args) { departures.declarePlayer(sender, args); });
    anyone("announceResults",
           [this](const Sender& sender, const Args& args) { departures.announceResults(sender, args); });
    anyone("setPlayerMelds",
           [this](const Sender& sender, const Args& args) { departures.setPlayerMelds(sender, args); });
    anyone("changePlayerStatus",
           [this](const Sender& sender, const Args& args) { departures.changePlayerStatus(sender, args); });
    anyone("rematchRequest",
           [this](const Sender& sender, const Args& args) { rematch.rematchRequest(sender, args); });
    anyone("rematchResponse",
           [this](const Sender& sender, const Args& args) { rematch.rematchResponse(sender, args); });
}

} // namespace rummy
