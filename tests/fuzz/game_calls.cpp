// The calls that reach a game from the other players of its table: two whole games seated at a private
// table on the real server, one of them handed calls as its room client hands them on, with any method,
// arguments and sender, between frames of both.
//
// The input is lines. "cGSmethod args" hands game G (0 or 1) the call `method` with the JSON list `args`,
// from the sender S: 0 the other player as the room has him, 1 the same but with the master flag turned
// over, 2 the game's own player, 3 a player whom the room does not know. "tN" lets N tenths of a second
// pass on both games (3 seconds at most). The corpus holds arguments nested some 200,000 levels deep.
//
// Seating two games takes long, so the table lives on from one input to the next, as long as both games
// are at it; only then are two new games seated. An input that found a fault may need those before it to
// show it again: keep, in found/, one that shows it from a new table.

#include "hub/constants.h"
#include "net/envelope.h"
#include "online/matchmaking.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/online/online_players.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace rummy::fuzz {
namespace {

using testing::OnlinePlayers;

/// Both games at the first turn of a private table of two; false when they did not get there.
bool seat(OnlinePlayers& players) {
    players.openTable(0, Constants::PRIVATE_TABLE, 2);
    if (!players.runUntil([&] { return players.client(0).inRoom(); }, 5)) return false;
    players.openTable(1, Constants::PRIVATE_TABLE, 2, players.photon(0).mRoomCode);
    return players.runUntil(
        [&] { return players.table(0).mCurrentPlayerTurn > 0 && players.table(1).mCurrentPlayerTurn > 0; },
        Matchmaking::RANDOM_TIME_OUT + 15);
}

net::RoomPlayer senderFor(OnlinePlayers& players, std::size_t game, int kind) {
    const net::RoomClient& client = players.client(game);
    const net::RoomClient& other = players.client(1 - game);
    const net::RoomPlayer* self = client.localPlayer();
    const net::RoomPlayer* them =
        other.localPlayer() != nullptr ? client.player(other.localPlayer()->actorNumber) : nullptr;
    net::RoomPlayer sender;
    if (kind == 2 && self != nullptr) {
        sender = *self;
    } else if (kind <= 1 && them != nullptr) {
        sender = *them;
    } else {
        sender.actorNumber = 7;
    }
    sender.sentAsMaster = sender.actorNumber == client.masterClientId();
    if (kind == 1) sender.sentAsMaster = !sender.sentAsMaster;
    return sender;
}

/// Both games are still at the table, in the room.
bool atTable(OnlinePlayers& players) {
    for (std::size_t i = 0; i < players.size(); ++i)
        if (players[i].app().online.instance == nullptr || !players.client(i).inRoom()) return false;
    return true;
}

} // namespace
} // namespace rummy::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rummy;
    using namespace rummy::fuzz;
    static std::unique_ptr<OnlinePlayers> table;
    if (!table || !atTable(*table)) {
        table.reset();
        table = std::make_unique<OnlinePlayers>(2);
        require(seat(*table), "two games could not be seated");
    }
    OnlinePlayers& players = *table;
    for (const std::string_view line : lines(data, size)) {
        if (line.size() >= 3 && line[0] == 'c' && (line[1] == '0' || line[1] == '1')) {
            const auto game = static_cast<std::size_t>(line[1] - '0');
            const std::string_view call = line.substr(3);
            const std::size_t blank = call.find(' ');
            // Read as the room client reads what comes from the server.
            const nlohmann::json args = net::parseMessage(
                blank == std::string_view::npos ? std::string_view("[]") : call.substr(blank + 1));
            if (args.is_discarded() || players[game].app().online.instance == nullptr) continue;
            const net::RoomPlayer sender = senderFor(players, game, leadingNumber(line.substr(2, 1), 3));
            players.photon(game).onRpc(sender, std::string(call.substr(0, blank)), args);
        } else if (!line.empty() && line[0] == 't') {
            players.run(static_cast<float>(leadingNumber(line.substr(1), 30)) / 10);
        }
    }
    players.run(0.5f);
    return 0;
}
