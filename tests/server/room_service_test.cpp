/*
 * Puts the room service through its rules over a loopback server: who is admitted, what a player
 * may change, how large a request may be, how many rooms a login may sit in and how many calls a
 * table may make. Each RawPlayer has an account with a ticket and a link of its own, on which it
 * writes requests by hand, so a test can also send what the service must refuse. Answers are
 * matched to requests by id, and events that arrive with them are kept until take() hands them
 * out. Tests that compare events therefore call take() after seating the players, to be rid of
 * those from the setup.
 */
#include "net/envelope.h"
#include "net/wire.h"
#include "server/room_service.h"
#include "tests/server/server_test_support.h"
#include "tests/support/server/loopback_server.h"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rummy::testing {
namespace {

using net::ErrorCode;
using nlohmann::json;
namespace ops = net::ops;

/// A room connection that speaks the protocol by hand, as another client would.
struct RawPlayer {
    // With `admit` false the link is open but RoomConnect has not been sent, so a test can try
    // requests before admission or present another ticket or version.
    RawPlayer(LoopbackServer& server, int device, bool admit = true)
        : account(server, deviceId(device)), connector(server.connector()), link(connector->connect()) {
        if (admit) {
            // GoogleTest's fatal assertions cannot stand in a constructor, so a refusal here is
            // recorded and the test goes on.
            EXPECT_OK(ask(ops::RoomConnect, {{"gameVersion", "v6.0"}}, account.ticket()));
        }
    }

    /// The answer; the events that came before it are kept.
    net::Answer ask(std::string_view op, const json& body = json::object(), const std::string& ticket = {}) {
        const std::int64_t id = ++lastId;
        link->send(net::writeRequest({id, std::string(op), ticket, body}));
        std::optional<net::Answer> answer;
        // Reads once and does not wait: the answer has to be there by the time send() returns. An
        // answer with another id is dropped.
        for (const std::string& message : link->receive()) {
            const json parsed = json::parse(message);
            if (parsed.contains("event"))
                events.push_back(parsed);
            else if (auto read = net::readAnswer(message); read && read->id == id)
                answer = read;
        }
        // If no answer matched, the caller gets a default Answer to judge.
        return answer.value_or(net::Answer{});
    }

    /// The answer to a request written by hand, with id `id`.
    net::Answer askText(const std::string& text, std::int64_t id) {
        // `id` must be the one written inside `text`, or the answer is not recognised. `lastId`
        // stays as it is, and events that come along are not kept, unlike in ask().
        link->send(text);
        std::optional<net::Answer> answer;
        for (const std::string& message : link->receive()) {
            if (auto read = net::readAnswer(message); read && read->id == id) answer = read;
        }
        return answer.value_or(net::Answer{});
    }

    /// The events since the last call, with those that came with answers.
    std::vector<json> take() {
        for (const std::string& message : link->receive()) events.push_back(json::parse(message));
        // Leaves `events` empty, so each event is handed out once.
        return std::exchange(events, {});
    }

    // Members are destroyed in reverse order, so the link goes before the connector that made it,
    // and the account goes last.
    LoopbackPlayer account;
    std::unique_ptr<net::Connector> connector;
    std::unique_ptr<net::Connection> link;
    // ask() raises this before use, so the first request on a link has id 1 and no two of its
    // requests share one.
    std::int64_t lastId = 0;
    std::vector<json> events;
};

TEST(RoomService, AdmitsOnlyATicketsHolderAndOnlyThoseOfOneVersionMeet) {
    LoopbackServer server;
    RawPlayer stranger(server, 1, false);
    // Without admission even a well-formed request is refused.
    EXPECT_REFUSED(stranger.ask(ops::RoomCreate, {{"name", "table"}}), ErrorCode::NotAdmitted);
    // No ticket and an unknown ticket are refused alike, while a good ticket with an empty version
    // fails on its parameters instead.
    EXPECT_REFUSED(stranger.ask(ops::RoomConnect, {{"gameVersion", "v6.0"}}), ErrorCode::NotAuthenticated);
    EXPECT_REFUSED(
        stranger.ask(ops::RoomConnect, {{"gameVersion", "v6.0"}}, "0123456789ABCDEF0123456789ABCDEF"),
        ErrorCode::NotAuthenticated);
    EXPECT_REFUSED(stranger.ask(ops::RoomConnect, {{"gameVersion", ""}}, stranger.account.ticket()),
                   ErrorCode::InvalidParams);
    // None of the failed attempts above has let the connection in.
    EXPECT_REFUSED(stranger.ask(ops::RoomPing), ErrorCode::NotAdmitted);

    RawPlayer host(server, 2);
    ASSERT_OK(host.ask(ops::RoomCreate, {{"name", "table"}, {"maxPlayers", 4}}));
    RawPlayer newer(server, 3, false);
    const net::Answer admitted =
        newer.ask(ops::RoomConnect, {{"gameVersion", "v7.0"}}, newer.account.ticket());
    ASSERT_OK(admitted);
    // Comparing the whole text also shows that the body holds nothing else.
    EXPECT_EQ(admitted.body.dump(), R"({"silenceSeconds":14})");
    // The room "table" exists, but for version v6.0; to a v7.0 player it is not there. The same
    // name is therefore free for that player to create, which makes two rooms.
    EXPECT_REFUSED(newer.ask(ops::RoomJoin, {{"name", "table"}}), ErrorCode::RoomNotFound);
    ASSERT_OK(newer.ask(ops::RoomCreate, {{"name", "table"}}));
    EXPECT_EQ(server.server().rooms().roomCount(), 2u);
}

TEST(RoomService, APlayerSetsOnlyHisOwnPropertiesAndEveryCallCarriesItsRealSenderWithinItsRoom) {
    LoopbackServer server;
    RawPlayer first(server, 1);
    RawPlayer second(server, 2);
    RawPlayer elsewhere(server, 3);
    ASSERT_OK(first.ask(ops::RoomCreate, {{"name", "table"}}));
    ASSERT_OK(second.ask(ops::RoomJoin, {{"name", "table"}}));
    ASSERT_OK(elsewhere.ask(ops::RoomCreate, {{"name", "other"}}));
    for (RawPlayer* player : {&first, &second, &elsewhere}) player->take();

    // Naming another player or another sender changes nothing of whom it concerns.
    ASSERT_OK(second.ask(ops::RoomSetProperties, {{"actor", 1}, {"properties", {{"reason", "drop"}}}}));
    ASSERT_OK(second.ask(
        ops::RoomCall,
        {{"method", "setNextTurn"}, {"target", "All"}, {"args", {1}}, {"sender", 1}, {"actor", 1}}));
    // `first` hears both requests, in the order they were sent. Each event names actor 2, whose
    // connection made the request, although the bodies named actor 1.
    const std::vector<json> seen = first.take();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], json({{"event", "PlayerProperties"},
                             {"body", {{"actor", 2}, {"changed", {{"reason", "drop"}}}}}}));
    EXPECT_EQ(seen[1],
              json({{"event", "Call"}, {"body", {{"sender", 2}, {"method", "setNextTurn"}, {"args", {1}}}}}));
    EXPECT_TRUE(second.take().empty()) << "neither comes back to the sender";
    // A call to All goes no further than the caller's own room.
    EXPECT_TRUE(elsewhere.take().empty());

    // The master's requests need the master.
    EXPECT_REFUSED(second.ask(ops::RoomSetFlags, {{"isOpen", false}}), ErrorCode::NotMaster);
    EXPECT_REFUSED(second.ask(ops::RoomSetMaster, {{"actor", 2}}), ErrorCode::NotMaster);
    // The two refusals leave one event for the asker, which names the master that still holds,
    // actor 1. ask() had set it aside while reading the answers.
    EXPECT_EQ(second.take(),
              std::vector<json>{json({{"event", "MasterSwitched"}, {"body", {{"master", 1}}}})});
    ASSERT_OK(second.ask(ops::RoomLeave));
    EXPECT_REFUSED(second.ask(ops::RoomCall, {{"method", "x"}, {"target", "All"}, {"args", json::array()}}),
                   ErrorCode::NotInRoom);
}

TEST(RoomService, RefusesWhatIsBeyondItsBoundsAndChangesNothing) {
    LoopbackServer server;
    RawPlayer player(server, 1);
    RawPlayer watcher(server, 2);
    ASSERT_OK(player.ask(ops::RoomCreate, {{"name", "table"}}));
    ASSERT_OK(watcher.ask(ops::RoomJoin, {{"name", "table"}}));
    watcher.take();

    json manyKeys = json::object();
    // Counts from k0 to k16, which is seventeen keys. The same object serves as a player's
    // properties here and as a room's properties further down.
    for (int i = 0; i <= 16; ++i) manyKeys[fmt::format("k{}", i)] = i;
    struct Case {
        std::string_view op;
        json body;
    };
    // Each case breaks one rule and is otherwise well formed, so a refusal points to that rule:
    // too many arguments, a bad method name, an unknown target, nested values, an actor who is not
    // there and so on.
    const std::vector<Case> cases{
        {ops::RoomCall, {{"method", "x"}, {"target", "All"}, {"args", json(std::vector<int>(33, 1))}}},
        {ops::RoomCall, {{"method", "x"}, {"target", "All"}, {"args", {std::string(33 * 1024, 'a')}}}},
        {ops::RoomCall, {{"method", std::string(65, 'm')}, {"target", "All"}, {"args", json::array()}}},
        {ops::RoomCall, {{"method", "x y"}, {"target", "All"}, {"args", json::array()}}},
        {ops::RoomCall, {{"method", "x"}, {"target", "Everyone"}, {"args", json::array()}}},
        {ops::RoomCall, {{"method", "x"}, {"target", "All"}, {"args", {{"not", "an array"}}}}},
        {ops::RoomSetProperties, {{"properties", manyKeys}}},
        {ops::RoomSetProperties, {{"properties", {{"reason", {{"nested", 1}}}}}}},
        {ops::RoomSetProperties, {{"properties", {{"reason", std::string(1025, 'r')}}}}},
        {ops::RoomSetProperties, {{"properties", {{"bad key", 1}}}}},
        {ops::RoomPause, {{"keepAlive", "long"}}},
        {ops::RoomSetMaster, {{"actor", 9}}},
    };
    for (const Case& bad : cases) {
        // Some bodies run to 33 KiB, so the trace shows only their first 80 characters.
        SCOPED_TRACE(fmt::format("{} {}", bad.op, bad.body.dump().substr(0, 80)));
        EXPECT_REFUSED(player.ask(bad.op, bad.body), ErrorCode::InvalidParams);
    }
    // Arguments nested deeper than the game's calls go, or come to more than 32 KiB as compact JSON.
    json deep = 1;
    // Starting at 0 and including the bound, this wraps the number in MAX_CALL_DEPTH + 1 arrays,
    // one too many.
    for (std::size_t level = 0; level <= server::rooms::MAX_CALL_DEPTH; ++level) deep = json::array({deep});
    // As compact JSON the brackets and quotes add four characters, so MAX_CALL_BYTES - 3 letters
    // come to one byte over the bound.
    const json tooLarge = {std::string(server::rooms::MAX_CALL_BYTES - 3, 'a')};
    for (const json& args : {deep, tooLarge}) {
        SCOPED_TRACE(args.dump().size());
        EXPECT_REFUSED(player.ask(ops::RoomCall, {{"method", "x"}, {"target", "All"}, {"args", args}}),
                       ErrorCode::InvalidParams);
    }
    // Those of ten thousand levels are refused before anything walks them, as is any request so deep.
    const std::string levels = std::string(10'000, '[') + std::string(10'000, ']');
    EXPECT_REFUSED(
        player.askText(R"({"id": 90, "op": "RoomCall", "body": {"method": "x", "target": "All", "args": )" +
                           levels + "}}",
                       90),
        ErrorCode::InvalidParams);
    // RoomPing is sent here with a field that only carries the depth; the refusal covers the
    // request as a whole, not just a call's arguments.
    EXPECT_REFUSED(player.askText(R"({"id": 91, "op": "RoomPing", "deep": )" + levels + "}", 91),
                   ErrorCode::InvalidParams);
    // The watcher shares the room, so anything that a refused request had changed or passed on
    // would show here.
    std::vector<json> seen = watcher.take();
    EXPECT_TRUE(seen.empty()) << seen.size();

    // Up to the bounds they pass.
    json deepest = 1;
    // Starting at 1, this wraps one array fewer than the bound, and json::array in the loop below
    // adds the last one.
    for (std::size_t level = 1; level < server::rooms::MAX_CALL_DEPTH; ++level)
        deepest = json::array({deepest});
    // The same four characters of brackets and quotes bring this to exactly MAX_CALL_BYTES.
    const json largest = {std::string(server::rooms::MAX_CALL_BYTES - 4, 'a')};
    for (const json& args : {json::array({deepest}), largest}) {
        ASSERT_OK(player.ask(ops::RoomCall, {{"method", "x"}, {"target", "All"}, {"args", args}}));
        seen = watcher.take();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0]["body"]["args"], args);
    }

    // A player who is still seated would be refused as AlreadyInRoom, and the bounds below would
    // go unchecked.
    ASSERT_OK(player.ask(ops::RoomLeave));
    // Again one fault to a case: a name or nickname of 65 characters, more seats than allowed or
    // none, too many properties, and a `listed` that is no array.
    const std::vector<json> rooms{
        {{"name", std::string(65, 'r')}},         {{"name", "table"}, {"maxPlayers", 9}},
        {{"name", "table"}, {"maxPlayers", 0}},   {{"name", "table"}, {"properties", manyKeys}},
        {{"name", "table"}, {"listed", "RUMMY"}}, {{"name", "table"}, {"nickname", std::string(65, 'n')}}};
    for (const json& body : rooms) {
        SCOPED_TRACE(body.dump().substr(0, 80));
        EXPECT_REFUSED(player.ask(ops::RoomCreate, body), ErrorCode::InvalidParams);
    }
    // The watcher still holds the first room, and none of the refused requests has made another.
    EXPECT_EQ(server.server().rooms().roomCount(), 1u);
}

// One login is in at most one room, however many room connections it has: by one ticket or by two.
TEST(RoomService, ALoginSitsInOneRoomOnlyAndAConnectionStaysWithTheLoginThatAdmittedIt) {
    LoopbackServer server;
    RawPlayer first(server, 1);
    // Device 1 again, but this connection presents the first one's ticket.
    RawPlayer sameTicket(server, 1, false);
    ASSERT_OK(sameTicket.ask(ops::RoomConnect, {{"gameVersion", "v6.0"}}, first.account.ticket()));
    // The same device logs in once more, which gives a second ticket for the same login. It is
    // admitted under another version.
    RawPlayer otherTicket(server, 1, false);
    ASSERT_NE(otherTicket.account.ticket(), first.account.ticket());
    ASSERT_OK(otherTicket.ask(ops::RoomConnect, {{"gameVersion", "v7.0"}}, otherTicket.account.ticket()));
    RawPlayer host(server, 2);
    ASSERT_OK(host.ask(ops::RoomCreate, {{"name", "table"}}));
    // Each version now has a room named "table", so the refusals below cannot come from a missing
    // room.
    RawPlayer otherHost(server, 3, false);
    ASSERT_OK(otherHost.ask(ops::RoomConnect, {{"gameVersion", "v7.0"}}, otherHost.account.ticket()));
    ASSERT_OK(otherHost.ask(ops::RoomCreate, {{"name", "table"}}));

    ASSERT_OK(first.ask(ops::RoomJoin, {{"name", "table"}}));
    // Every way into a room is tried, by both connections, and the seat of the login counts even
    // for the one admitted under v7.0.
    for (RawPlayer* again : {&sameTicket, &otherTicket}) {
        EXPECT_REFUSED(again->ask(ops::RoomJoin, {{"name", "table"}}), ErrorCode::AlreadyInRoom);
        EXPECT_REFUSED(again->ask(ops::RoomJoinOrCreate, {{"name", "table"}}), ErrorCode::AlreadyInRoom);
        EXPECT_REFUSED(again->ask(ops::RoomCreate, {{"name", "second"}}), ErrorCode::AlreadyInRoom);
        EXPECT_REFUSED(again->ask(ops::RoomJoinRandom), ErrorCode::AlreadyInRoom);
    }
    // Neither RoomCreate nor RoomJoinOrCreate has left a room behind.
    EXPECT_EQ(server.server().rooms().roomCount(), 2u);
    host.take();
    // A connection admitted once keeps its login and its version.
    EXPECT_REFUSED(sameTicket.ask(ops::RoomConnect, {{"gameVersion", "v7.0"}}, host.account.ticket()),
                   ErrorCode::InvalidParams);
    EXPECT_REFUSED(sameTicket.ask(ops::RoomJoin, {{"name", "table"}}), ErrorCode::AlreadyInRoom);

    // Once the login is out of its room, another of its connections may take it elsewhere.
    ASSERT_OK(first.ask(ops::RoomLeave));
    ASSERT_OK(otherTicket.ask(ops::RoomJoin, {{"name", "table"}}));
    // The rule holds the other way round too: the seat in the v7.0 room now keeps the first
    // connection out of its own version's room.
    EXPECT_REFUSED(first.ask(ops::RoomJoin, {{"name", "table"}}), ErrorCode::AlreadyInRoom);
    // Closing the link frees the seat just as leaving does, since the join that follows succeeds
    // without a RoomLeave.
    otherTicket.link->close();
    ASSERT_OK(first.ask(ops::RoomJoin, {{"name", "table"}}));
    const auto table = server.server().rooms().tableOf(first.account.playerId());
    ASSERT_TRUE(table);
    // The table is kept by player id, so the login appears once, whichever of its connections came
    // and went.
    EXPECT_EQ(table->players,
              (std::set<std::string, std::less<>>{first.account.playerId(), host.account.playerId()}));
    // The host made this room and never left it, so the comings and goings of others have not
    // moved the master.
    EXPECT_EQ(table->master, host.account.playerId());
}

TEST(RoomService, AFourPlayerHandStaysWellInsideTheRate) {
    LoopbackServer server;
    std::vector<std::unique_ptr<RawPlayer>> table;
    for (int i = 0; i < 4; ++i) {
        table.push_back(std::make_unique<RawPlayer>(server, i));
        ASSERT_OK(table.back()->ask(i == 0 ? ops::RoomCreate : ops::RoomJoin, {{"name", "table"}}));
    }
    // Drops the arrivals of the other three, so the count at the end is of calls alone.
    table[0]->take();
    // A busier hand than the game plays: five calls a second from every seat, each in a burst at the start of
    // its second, and a heartbeat every two.
    int refused = 0;
    for (int second = 0; second < 120; ++second) {
        // Time moves once for the whole table, so all the calls of a second fall on the same
        // instant. Over the 120 seconds each seat makes 600 calls and 60 pings, or 5.5 requests a
        // second.
        server.advance(1);
        for (auto& player : table) {
            for (int call = 0; call < 5; ++call) {
                const json body{{"method", "move"}, {"target", "Others"}, {"args", {second, call}}};
                // Refusals are counted instead of asserted, so a failure shows how many there were
                // and not a line for each.
                if (!player->ask(ops::RoomCall, body).ok) ++refused;
            }
            if (second % 2 == 0 && !player->ask(ops::RoomPing).ok) ++refused;
        }
    }
    EXPECT_EQ(refused, 0);
    // The other three seats make 5 calls in each of 120 seconds, 1800 in all. The first seat's own
    // asks gathered them on the way, and none may be missing.
    EXPECT_EQ(table[0]->take().size(), 3u * 5 * 120);
}

} // namespace
} // namespace rummy::testing
