/*
 * Rebuilds, for each game, a picture of its room from the messages that cross its link, and
 * reports a master that goes on too early. What a game receives updates the picture: who is
 * present, which hand and turn run, who acknowledged what. What it sends is first judged against
 * that picture, if the game is the master, and then fed into it when the call also runs locally.
 * Both directions meet in the same call handling. Messages must be handed over in the order in
 * which they cross the link, since each judgement rests on what was seen before.
 */
#include "tools/sim/wire_judge.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace rummy::sim {

namespace {

using nlohmann::json;

constexpr std::size_t STOCK = 106;

// Gives nothing for a missing, misplaced or non-integer argument, and an empty optional never
// equals a number, so callers can compare the result directly.
std::optional<int> intAt(const json& args, std::size_t at) {
    if (!args.is_array() || at >= args.size() || !args[at].is_number_integer()) return std::nullopt;
    return args[at].get<int>();
}

/// Whether the order names every card of the stock once.
bool isWholeStock(const json& args) {
    // With the length fixed, indices that are in range and never repeat must cover the whole
    // stock, so no separate search for missing cards is needed.
    if (!args.is_array() || args.empty() || !args[0].is_array() || args[0].size() != STOCK) return false;
    std::set<int> seen;
    for (const json& index : args[0])
        if (!index.is_number_integer() || index.get<int>() < 0 ||
            index.get<int>() >= static_cast<int>(STOCK) || !seen.insert(index.get<int>()).second)
            return false;
    return true;
}

// The last argument turns exceptions off: malformed text gives a discarded value, which fails the
// callers' is_object() test.
json parse(const std::string& message) {
    return json::parse(message, nullptr, false);
}

std::string actorsText(const std::set<int>& actors) {
    std::string text;
    for (const int actor : actors) text += (text.empty() ? "" : ", ") + std::to_string(actor);
    return text;
}

} // namespace

void WireJudge::sent(int game, const std::string& message) {
    // A cheap text search spares parsing most other traffic. The text may also occur elsewhere in
    // a message, so the op itself is compared after parsing.
    if (message.find("\"RoomCall\"") == std::string::npos) return;
    const json request = parse(message);
    if (!request.is_object() || request.value("op", "") != "RoomCall" || !request.contains("body")) return;
    const json& body = request["body"];
    Room& room = mRooms[game];
    const std::string method = body.value("method", "");
    const json args = body.value("args", json::array());
    if (method == "setPlayerTurn" && room.master == room.actor) {
        // The turn before the one given now.
        const std::optional<int> turn = intAt(args, 1);
        // Giving turn 8 judges turn 7, and only if its discard was seen and this game was the
        // master before turn 7 began.
        if (turn && room.discarded.contains(*turn - 1) && room.masterSinceTurn < *turn - 1 &&
            !room.disturbed.contains(*turn - 1) && !room.asked.contains(*turn - 1))
            checkPassed(game, room, fmt::format("turn {}", *turn - 1), room.discardAcks[*turn - 1]);
    }
    if (method == "setFirstTurn" && room.master == room.actor && room.masterSinceHand < room.hand &&
        !room.disturbedHands.contains(room.hand))
        checkPassed(game, room, fmt::format("the first turn of hand {}", room.hand),
                    room.dealAcks[room.hand]);
    // The sender's own copy runs at once.
    if (body.value("ownCopy", false)) onCall(room, room.actor, method, args);
}

void WireJudge::received(int game, const std::string& message) {
    if (message.find("\"event\"") == std::string::npos) return;
    const json event = parse(message);
    if (!event.is_object() || !event.contains("body") || !event["body"].is_object()) return;
    const std::string name = event.value("event", "");
    const json& body = event["body"];
    Room& room = mRooms[game];
    if (name == "Joined") {
        // A fresh room drops the turns, hands and acknowledgements of the last one, whose numbers
        // could otherwise match new ones.
        room = Room{};
        room.actor = body.value("actor", 0);
        room.master = body.value("master", 0);
        for (const json& player : body.value("players", json::array()))
            room.players.insert(player.value("actor", 0));
        room.players.insert(room.actor);
    } else if (name == "PlayerEntered" || name == "PlayerLeft" || name == "MasterSwitched") {
        disturb(room);
    }
    if (name == "PlayerEntered") {
        const int actor = body.value("player", json::object()).value("actor", 0);
        room.players.insert(actor);
        // The time of entry lets seatedNow tell a player who came at the instant of the deal from
        // one who was there before.
        room.enteredAt[actor] = mClock;
    } else if (name == "PlayerLeft") {
        room.players.erase(body.value("actor", 0));
        room.paused.erase(body.value("actor", 0));
    } else if (name == "MasterSwitched") {
        const int master = body.value("master", 0);
        // Only a real change counts. A game that takes over in turn 7 is judged from turn 8 on,
        // and a repeated notice must not move that start.
        if (master == room.actor && room.master != room.actor) {
            room.masterSinceHand = room.hand;
            room.masterSinceTurn = room.turn;
        }
        room.master = master;
    } else if (name == "Call") {
        onCall(room, body.value("sender", 0), body.value("method", ""), body.value("args", json::array()));
    }
}

void WireJudge::onCall(Room& room, int sender, const std::string& method, const json& args) const {
    if (method == "onPlayersFound" && sender == room.master && !args.empty() && args[0].is_array()) {
        room.lineup.clear();
        for (const json& actor : args[0])
            if (actor.is_number_integer()) room.lineup.insert(actor.get<int>());
        room.lineupAt = mClock;
    } else if (method == "setCardIndices" && sender == room.master && isWholeStock(args)) {
        // A deck order without a hand number counts as the next hand. The seats are fixed here, so
        // a player who enters later in the hand is not waited for.
        room.hand = intAt(args, 1).value_or(room.hand + 1);
        room.seated = seatedNow(room);
    } else if (method == "dealACK" && intAt(args, 1) == room.hand) {
        // Acknowledgements of any other hand are dropped, and the set makes a repeated one
        // harmless.
        room.dealAcks[room.hand].insert(sender);
    } else if ((method == "setFirstTurn" || method == "setPlayerTurn") && sender == room.master) {
        // The turn never runs backwards: after turn 9, a call that names turn 8 or no turn leaves
        // it at 9.
        room.turn = std::max(room.turn, intAt(args, 1).value_or(room.turn));
    } else if (method == "cardDiscardedAck") {
        // Filed under the turn it names, even if that is not the current one here.
        if (const std::optional<int> turn = intAt(args, 1)) room.discardAcks[*turn].insert(sender);
    } else {
        onMove(room, sender, method, args);
    }
}

// A move names its seat, which its own player or the master may make.
void WireJudge::onMove(Room& room, int sender, const std::string& method, const json& args) {
    const std::optional<int> seat = intAt(args, 0);
    if (!seat || (sender != *seat && sender != room.master)) return;
    if (method == "onCardDroppedByOtherPlayer") {
        const std::optional<int> turn = intAt(args, 4);
        // A discard for any turn but the current one is ignored, and a turn without a recorded
        // discard is never judged.
        if (turn && *turn == room.turn) room.discarded.insert(*turn);
    } else if (method == "setNextTurn") {
        // The player to move may ask the master to go on: the master does, without more acknowledgements.
        if (const std::optional<int> turn = intAt(args, 1)) room.asked.insert(*turn);
    } else if (method == "changePlayerStatus") {
        // Pausing and coming back both change who is waited for midway, so either one exempts the
        // current turn.
        disturb(room);
        if (args.size() > 1 && args[1].is_boolean() && args[1].get<bool>())
            room.paused.insert(*seat);
        else
            room.paused.erase(*seat);
    }
}

// A link hands over what came at once, and the game reads it one message after another, sending as it goes:
// a player whose entry came at the very instant of the deal may be one that the game had not heard of yet.
// He is seated only if the master named him then.
std::set<int> WireJudge::seatedNow(const Room& room) const {
    std::set<int> seated;
    for (const int player : room.players) {
        const auto entered = room.enteredAt.find(player);
        // An entry at 3.5 is new to a deck order at 3.5, but not to one at 3.6. Players listed on
        // joining have no entry time and are never new.
        const bool isNew = entered != room.enteredAt.end() && entered->second >= mClock;
        if (!isNew || (room.lineupAt >= mClock && room.lineup.contains(player))) seated.insert(player);
    }
    return seated;
}

void WireJudge::disturb(Room& room) {
    // A pause in turn 7 exempts turn 7 and the first turn of the current hand, while turn 8 is
    // judged again.
    room.disturbed.insert(room.turn);
    room.disturbedHands.insert(room.hand);
}

// The master itself acknowledges at once, on its own; every other player that it waits for must have.
void WireJudge::checkPassed(int game, Room& room, const std::string& what, const std::set<int>& acks) {
    // Counted before the outcome is known, so passes that bring a complaint are included.
    ++mTurnsChecked;
    std::set<int> missing;
    for (const int player : room.players)
        if (player != room.actor && room.seated.contains(player) && !room.paused.contains(player) &&
            !acks.contains(player))
            missing.insert(player);
    if (!missing.empty())
        mComplain(fmt::format("game {}, the master, went on from {} before player {} acknowledged it", game,
                              what, actorsText(missing)));
}

} // namespace rummy::sim
