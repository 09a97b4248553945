// The online run's hostile peer: calls that no game of ours sends, on the links of the games.

#include "online/photon_manager.h"
#include "tools/sim/simulation.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rummy::sim::internal {

namespace {

constexpr int CARDS = 106;

} // namespace

// The hand's calls that a hostile peer may send again, long after, in the room where he sent them: a call
// reaches only the room that it was sent in, and in another one (or in the room again, at another table) the
// master's old move for a computer seat would be a move that it makes up, which nobody can tell from one
// that it makes.
void OnlineRun::keepCall(int game, const std::string& message) {
    static const std::set<std::string> HAND_CALLS{
        "onNewCardTaken", "onDiscardCardTaken", "onCardDroppedByOtherPlayer",
        "cardAddedAck",   "cardDiscardedAck",   "setPlayerTurn",
        "setFirstTurn",   "setNextTurn",        "dealACK"};
    if (message.find("\"RoomCall\"") == std::string::npos) return;
    const nlohmann::json request = nlohmann::json::parse(message, nullptr, false);
    if (!request.is_object() || !request.contains("body") || !request["body"].is_object()) return;
    const std::string method = request["body"].value("method", "");
    if (!HAND_CALLS.contains(method)) return;
    SentCalls& sent = mSentCalls[game];
    const std::string room = sentFrom(*mSeats.at(static_cast<std::size_t>(game))->game);
    if (sent.room != room) sent = SentCalls{room, {}};
    auto& calls = sent.calls;
    calls.emplace_back(method, request["body"].value("args", nlohmann::json::array()));
    if (calls.size() > 40) calls.erase(calls.begin());
}

// A peer that names another seat in its moves, a master whose deck order is no whole stock, and calls sent
// again long after their turn: every game must let them pass, and the checks see what they changed.
void OnlineRun::actHostile() {
    auto& random = mHostileRandom;
    const auto index = std::uniform_int_distribution<std::size_t>(0, mSeats.size() - 1)(random);
    Simulation& game = *mSeats.at(index)->game;
    GameManager* table = game.table();
    if (table == nullptr || !table->isNetworkPlay() || table->mPlayers.empty() || roomOf(game).empty())
        return;
    const auto* photon = dynamic_cast<const PhotonManager*>(table->mPhotonMgr);
    net::RoomClient& client = table->mPhotonMgr->roomClient();
    if (photon == nullptr || !client.inRoom()) return;
    const int turn = photon->hand.mTurn;
    const int actor = actorOf(game);
    std::vector<const Player*> others;
    for (const Player& seat : table->mPlayers)
        if (seat.mID != actor) others.push_back(&seat);
    const auto send = [this, &client](const std::string& method, const nlohmann::json& args,
                                      bool isMove = false) {
        mPeerSends = true;
        mPeerMoves = isMove;
        client.call(method, net::RpcTarget::Others, args);
        mPeerSends = false;
        mPeerMoves = false;
    };
    const int kind = std::uniform_int_distribution<int>(0, 2)(random);
    if (kind == 0 && !others.empty()) {
        const Player& other =
            *others.at(std::uniform_int_distribution<std::size_t>(0, others.size() - 1)(random));
        // A move for a computer seat on the master's link is the master's own, which the room follows.
        if (const auto move = madeUpMove(other, turn); move && !isMastersMove(game, other.mID)) {
            fault("hostile_other_sender");
            send(move->first, move->second, true);
        }
    } else if (kind == 1) {
        fault("hostile_deck_order");
        std::vector<int> order(CARDS);
        for (int i = 0; i < CARDS; ++i) order[static_cast<std::size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), random);
        switch (std::uniform_int_distribution<int>(0, 2)(random)) {
        case 0: order.pop_back(); break;       // A card short.
        case 1: order[3] = order[70]; break;   // One card twice.
        default: order[10] = CARDS + 5; break; // No card of the stock.
        }
        send("setCardIndices", {order, photon->hand.mHand + 1});
    } else {
        const SentCalls& sent = mSentCalls[static_cast<int>(index)];
        const auto& calls = sent.calls;
        // One of the older calls of this room, not of the turn in progress.
        if (sent.room != sentFrom(game) || calls.size() < 10) return;
        fault("stale_call");
        // A copy: the call goes out on the link, which keeps it among the calls.
        const auto [method, args] =
            calls.at(std::uniform_int_distribution<std::size_t>(0, calls.size() - 10)(random));
        send(method, args);
    }
}

// A move of the seat in the turn, as a peer makes it up: a draw, a pass, or a discard of one of its cards.
std::optional<std::pair<std::string, nlohmann::json>> OnlineRun::madeUpMove(const Player& seat, int turn) {
    auto& random = mHostileRandom;
    const auto of = [](const char* method, nlohmann::json args) {
        return std::pair{method, std::move(args)};
    };
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
    case 0: return of("onNewCardTaken", {seat.mID, turn});
    case 1: return of("onDiscardCardTaken", {seat.mID, turn});
    case 2: return of("setNextTurn", {seat.mID, turn});
    default: break;
    }
    if (seat.mCards.empty()) return std::nullopt;
    const Card& card =
        seat.mCards.at(std::uniform_int_distribution<std::size_t>(0, seat.mCards.size() - 1)(random));
    return of("onCardDroppedByOtherPlayer",
              {seat.mID, card.mFaceValue, static_cast<int>(card.mSymbol), card.mDeck, turn});
}

// Whether some game of the room takes `game` for the master and the seat for a computer's (or its player for
// gone): the room may take a move for it on the game's link as the master's.
bool OnlineRun::isMastersMove(Simulation& game, int seat) {
    bool isMaster = false;
    bool isComputer = false;
    for (const std::unique_ptr<Seat>& other : mSeats) {
        if (other->game.get() != &game && !isInRoomOf(game, *other->game)) continue;
        GameManager& table = *other->game->table();
        const net::RoomClient& client = table.mPhotonMgr->roomClient();
        const Player* place = table.playerById(seat);
        isMaster = isMaster || client.masterClientId() == actorOf(game);
        isComputer = isComputer || (place != nullptr && (place->mIsAI || client.player(seat) == nullptr));
    }
    return isMaster && isComputer;
}

// The games' views of who is the master lag behind the server's: a move for another seat that no game took
// for the master's as it was sent may be one as the server takes it (the role came to the sender meanwhile).
// The room follows the master's moves, so the peer's move names no turn then.
void OnlineRun::peerMoveReachesServer(int game, std::string& message) {
    const auto found = mPeerMovesOnTheirWay.find(game);
    if (found == mPeerMovesOnTheirWay.end()) return;
    std::deque<std::string>& way = found->second;
    const auto at = std::ranges::find(way, message);
    if (at == way.end()) return;
    // Those before it were lost with a link that closed.
    way.erase(way.begin(), std::next(at));
    nlohmann::json request = nlohmann::json::parse(message, nullptr, false);
    if (!request.is_object() || !request.contains("body") || !request["body"].is_object()) return;
    nlohmann::json& args = request["body"]["args"];
    if (!args.is_array() || args.empty() || !args.front().is_number_integer() ||
        !isMastersMoveAtServer(game, args.front().get<int>()))
        return;
    args.back() = -1;
    message = request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The server takes a call of the game's for that seat now: the room takes it for the master's move if its
// sender is the master, and the seat is a computer's for some game of the room, or its player is gone.
bool OnlineRun::isMastersMoveAtServer(int game, int seat) {
    const auto index = static_cast<std::size_t>(game);
    if (index >= mSeats.size() || !mServer.isUp()) return false;
    const std::string& sender = mSeats[index]->game->game().app().profile.playFabID;
    const std::optional<server::RoomService::Table> room = mServer.server().rooms().tableOf(sender);
    if (!room || room->master != sender) return false;
    bool isPlayerThere = false;
    for (const std::unique_ptr<Seat>& other : mSeats) {
        Simulation& player = *other->game;
        if (roomOf(player) != room->name) continue;
        if (actorOf(player) == seat)
            isPlayerThere = room->players.contains(player.game().app().profile.playFabID);
        const Player* place = player.table()->playerById(seat);
        if (place != nullptr && place->mIsAI) return true;
    }
    return !isPlayerThere;
}

} // namespace rummy::sim::internal
