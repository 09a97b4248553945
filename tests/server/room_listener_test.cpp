// The rooms over the real listener and the game's own WebSocket transport, on 127.0.0.1.

#include "net/room_client.h"
#include "net/websocket_connector.h"
#include "server/database_worker.h"
#include "server/listener.h"
#include "server/server.h"
#include "tests/server/server_test_support.h"
#include "tests/server/ws_player.h"
#include "tests/support/server/loopback_server.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace rummy::testing {
namespace {

using net::RoomClient;
using net::RpcTarget;
using nlohmann::json;

// Turns each room event it overrides into one line of text, so a test can check the content and
// the order of what a player heard by comparing strings. Other players' arrivals leave no line, as
// only the events below are overridden.
struct Lines final : net::RoomListener {
    std::vector<std::string> lines;
    void onJoinedRoom() override { lines.emplace_back("joined"); }
    void onPlayerLeftRoom(const net::RoomPlayer& player) override {
        lines.push_back(fmt::format("gone {}", player.actorNumber));
    }
    void onMasterClientSwitched(const net::RoomPlayer& player) override {
        lines.push_back(fmt::format("master {}", player.actorNumber));
    }
    void onConnectionFail(net::DisconnectCause cause) override {
        lines.push_back(fmt::format("failed {}", net::nameOf(cause)));
    }
    void onDisconnected(net::DisconnectCause cause) override {
        lines.push_back(fmt::format("disconnected {}", net::nameOf(cause)));
    }
    void onRpc(const net::RoomPlayer& sender, const std::string& method, const json& args) override {
        // A call "a" with the arguments [7] from actor 1 becomes "a 1 [7]".
        lines.push_back(fmt::format("{} {} {}", method, sender.actorNumber, args.dump()));
    }
};

// One game client with its own login, connector and record of events. The ticket callback holds
// `this`, so the object must stay at one address for its whole life; the test therefore keeps each
// one behind a unique_ptr.
struct SocketPlayer {
    // The WsPlayer is a temporary that lives only long enough to give its ticket, and is gone
    // before the connector is built. What follows runs over the RoomClient's own link.
    SocketPlayer(std::uint16_t port, int device)
        : ticket(WsPlayer(port, device).ticket), connector(net::ServerUrl{false, "127.0.0.1", port, "/"}),
          client(connector, [this] { return ticket; }) {
        // `heard` is declared after `client`, so it exists only once the initializer list is done.
        client.setListener(&heard);
    }
    std::string ticket;
    net::WebSocketConnector connector;
    RoomClient client;
    Lines heard;
};

// A steady clock, so a change of the wall clock neither cuts a wait short nor stretches it. The
// clients' frames and the deadlines read the same clock.
double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Runs the games' frames until `done`, for at most `most` seconds.
bool runUntil(const std::vector<SocketPlayer*>& players, const std::function<bool()>& done,
              double most = 10) {
    const double end = seconds() + most;
    while (seconds() < end) {
        // Every client gets its frame on each pass, not just the one being waited for, and `done`
        // is asked only after all of them have had it.
        for (SocketPlayer* player : players) player->client.update(seconds());
        if (done()) return true;
        std::this_thread::yield();
    }
    // Running out of time is only reported; the caller decides whether that fails the test.
    return false;
}

TEST(RoomListener, GamesMeetRelayCallsInOrderAndHearOfALeavingMasterAndOfTheServersEnd) {
    const TemporaryDatabase database;
    server::Server server(database.path(), LoopbackServer::defaultConfig());
    server::ListenerOptions options;
    // Port 0 lets the system pick a free port, which listener.port() then tells.
    options.port = 0;
    server::Listener listener(server.core(), options, {});
    server::DatabaseWorker worker(server.core());
    listener.start();

    std::vector<std::unique_ptr<SocketPlayer>> owned;
    std::vector<SocketPlayer*> players;
    for (int i = 0; i < 3; ++i) {
        // `owned` may move its pointers as it grows, but the players themselves stay where they
        // are, so the plain pointers in `players` hold.
        players.push_back(owned.emplace_back(std::make_unique<SocketPlayer>(listener.port(), i)).get());
        ASSERT_TRUE(players.back()->client.connectUsingSettings("v6.0"));
        ASSERT_TRUE(runUntil(players, [&] { return players.back()->client.inLobby(); }));
        net::RoomOptions table;
        // The random join below asks for the same property value and the same three seats, which
        // is how the later players find this room.
        table.customRoomProperties = {{"RUMMY", 3}};
        table.propertiesListedInLobby = {"RUMMY"};
        table.maxPlayers = 3;
        if (i == 0)
            ASSERT_TRUE(players[0]->client.createRoom("VZRoom1", table));
        else
            ASSERT_TRUE(players.back()->client.joinRandomRoom({{"RUMMY", 3}}, 3));
        // Each player is seated before the next one connects, which fixes the actor numbers at 1,
        // 2 and 3. The lines expected further down rest on that.
        ASSERT_TRUE(runUntil(players, [&] { return players.back()->client.inRoom(); }));
    }
    // The third player may know of its own seat before the first hears of it, so the first one's
    // count is awaited too.
    ASSERT_TRUE(runUntil(players, [&] { return players[0]->client.playerCount() == 3; }));
    // Drops the "joined" lines, so the counts below start from zero.
    for (SocketPlayer* player : players) player->heard.lines.clear();

    // Two senders at once: each one's calls keep their order, stamped with their sender.
    for (int i = 0; i < 30; ++i) {
        players[0]->client.call("a", RpcTarget::Others, json::array({i}));
        players[1]->client.call("b", RpcTarget::Others, json::array({i}));
    }
    ASSERT_TRUE(runUntil(players, [&] {
        // A call to Others skips its sender: the first two players hear 30 calls each and the
        // third hears 30 + 30 = 60.
        return players[0]->heard.lines.size() == 30 && players[1]->heard.lines.size() == 30 &&
               players[2]->heard.lines.size() == 60;
    }));
    std::vector<std::string> fromFirst;
    std::vector<std::string> fromSecond;
    // How the two senders' calls interleave is not fixed, so they are split by their first letter
    // and the order is checked within each.
    for (const std::string& line : players[2]->heard.lines)
        (line[0] == 'a' ? fromFirst : fromSecond).push_back(line);
    // With 60 lines in all, 30 here leave 30 for the second sender, which keeps the indexing below
    // in range.
    ASSERT_EQ(fromFirst.size(), 30u);
    for (std::size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(fromFirst[i], fmt::format("a 1 [{}]", i));
        EXPECT_EQ(fromSecond[i], fmt::format("b 2 [{}]", i));
    }

    players[0]->client.disconnect();
    for (SocketPlayer* player : {players[1], players[2]}) player->heard.lines.clear();
    ASSERT_TRUE(runUntil(
        players, [&] { return players[1]->heard.lines.size() == 2 && players[2]->heard.lines.size() == 2; }));
    // Actor 2 takes over from actor 1, and the switch must be heard before the departure.
    for (const std::size_t i : {std::size_t{1}, std::size_t{2}})
        EXPECT_EQ(players[i]->heard.lines, (std::vector<std::string>{"master 2", "gone 1"}));

    // The server ends: one report of the lost link on each game, however long they go on.
    listener.stopAccepting();
    worker.stop();
    listener.stop();
    for (SocketPlayer* player : {players[1], players[2]}) player->heard.lines.clear();
    ASSERT_TRUE(runUntil(
        players, [&] { return !players[1]->client.isConnected() && !players[2]->client.isConnected(); }));
    // The condition never holds, so this is one more second of frames, in which a repeated report
    // would show up in the lines.
    runUntil(
        players, [] { return false; }, 1);
    for (SocketPlayer* player : {players[1], players[2]}) {
        // The other may be seen to leave first, as the server closes the links one by one.
        std::vector<std::string>& lines = player->heard.lines;
        std::erase_if(lines, [](const std::string& line) { return line.starts_with("gone"); });
        EXPECT_EQ(lines,
                  (std::vector<std::string>{"failed DisconnectByServer", "disconnected DisconnectByServer"}));
    }
}

TEST(RoomListener, AReaderThatStopsIsDroppedFromItsRoomOnceWhatItIsSentWaitsTooLong) {
    const TemporaryDatabase database;
    server::Server server(database.path(), LoopbackServer::defaultConfig());
    server::ListenerOptions options;
    options.port = 0;
    // Only the time bound can act in this test: it is one second, while the bound on size lies far
    // above the bytes sent.
    options.maxUndrainedSeconds = 1;
    options.maxUnsentBytes = 64 * 1024 * 1024; // far away
    server::Listener listener(server.core(), options, {});
    server::DatabaseWorker worker(server.core());
    listener.start();

    std::vector<std::unique_ptr<WsPlayer>> senders;
    for (int i = 1; i <= 3; ++i) senders.push_back(std::make_unique<WsPlayer>(listener.port(), i));
    // A small receive buffer lets the system take in little on this player's behalf, so the rest
    // has to wait at the server.
    WsPlayer stuck(listener.port(), 4, {.receiveBufferBytes = 4096});
    // The stuck player comes last and so becomes actor 4, the number looked for below.
    for (WsPlayer* player : {senders[0].get(), senders[1].get(), senders[2].get(), &stuck}) {
        ASSERT_OK(
            player->client.ask({++player->lastId, "RoomConnect", player->ticket, {{"gameVersion", "v6.0"}}}));
        ASSERT_OK(player->ask(player == senders[0].get() ? "RoomCreate" : "RoomJoin", {{"name", "table"}}));
    }
    // Some 4 MB of calls that it does not read, more than the sockets hold, within the rate and short of the
    // bound on the size.
    const json call{{"method", "x"}, {"target", "Others"}, {"args", {std::string(32'000, 'x')}}};
    // 40 rounds of 3 senders with 32,000 characters each make 3,840,000 bytes for the stuck
    // player, though each sender makes only 40 calls. Nobody waits for an answer in between.
    for (int i = 0; i < 40; ++i) {
        for (auto& sender : senders) ASSERT_TRUE(sender->client.send(sender->request("RoomCall", call)));
    }
    bool isGone = false;
    // Answers and other players' calls are passed over. If messages stop coming before the
    // departure is seen, the loop ends with `isGone` still false.
    while (const auto message = senders[0]->client.receive()) {
        const json parsed = json::parse(*message);
        if (parsed.value("event", "") == "PlayerLeft" && parsed["body"]["actor"] == 4) {
            isGone = true;
            break;
        }
    }
    EXPECT_TRUE(isGone);
    // The room itself outlives the loss of one player.
    EXPECT_EQ(server.rooms().roomCount(), 1u);
    listener.stopAccepting();
    worker.stop();
    listener.stop();
}

} // namespace
} // namespace rummy::testing
