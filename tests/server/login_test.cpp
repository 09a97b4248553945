/*
 * Checks login, the ticket that other requests need, the handling of malformed messages, and the
 * limits on rate, idle time and connections, all against a server in the same process.
 * LoopbackPlayer logs in by itself and serves for ordinary calls, while RawClient sends text as
 * given, so a test can leave out the ticket or break the JSON. Time moves here through
 * server.advance(), which makes the rate and idle tests exact without waiting. The connections of
 * one connector count as one address.
 */
#include "tests/server/server_test_support.h"
#include "tests/support/server/loopback_server.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace rummy::testing {
namespace {

using net::ErrorCode;
using nlohmann::json;

// Asks for every part of the payload that these tests look at. nlohmann::json makes an object of
// the list because each element is a pair that starts with a string.
const json EVERYTHING{{"profile", true}, {"currencies", true}, {"titleData", true},
                      {"account", true}, {"userData", true},   {"statistics", true}};

/// A connection of its own that sends raw messages.
struct RawClient {
    explicit RawClient(LoopbackServer& server)
        : connector(server.connector()), connection(connector->connect()) {}

    // Sends one message and returns what has arrived by then, which may be nothing, as when the
    // server closes the connection instead of answering. Text that is no answer makes value()
    // throw, which fails the test.
    std::vector<net::Answer> exchange(const std::string& message) const {
        connection->send(message);
        std::vector<net::Answer> answers;
        for (const std::string& text : connection->receive())
            answers.push_back(net::readAnswer(text).value());
        return answers;
    }
    // For messages that must get exactly one answer. When none came, the count is reported and an
    // empty Answer returned, since front() on an empty vector would be undefined.
    net::Answer ask(std::int64_t id, std::string_view op, const json& body,
                    const std::string& ticket = "") const {
        auto answers = exchange(net::writeRequest({id, std::string(op), ticket, body}));
        EXPECT_EQ(answers.size(), 1u);
        return answers.empty() ? net::Answer{} : answers.front();
    }

    // Declared before the connection because the constructor uses it to connect. Destruction goes
    // the other way, so the connection goes before its connector.
    std::unique_ptr<net::Connector> connector;
    std::unique_ptr<net::Connection> connection;
};

// Lower-case digits do not pass, so this checks the exact form of ids and tickets and not just
// that they are hexadecimal.
bool isUpperHex(const std::string& text, std::size_t length) {
    return text.size() == length &&
           std::ranges::all_of(text, [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

// Uses the same title as LoopbackPlayer. An account belongs to a title and a device together, so
// with another title the same customId would not find the player's account.
json loginBody(const std::string& customId, bool create = true, const json& info = EVERYTHING) {
    return {{"titleId", LoopbackPlayer::TITLE},
            {"customId", customId},
            {"createAccount", create},
            {"info", info}};
}

TEST(Login, MakesAnAccountWithTheStartingCoinsAndTheTitleData) {
    LoopbackServer server;
    LoopbackPlayer player(server, deviceId(1));
    const net::Answer& login = player.loginAnswer();
    ASSERT_OK(login);
    EXPECT_TRUE(isUpperHex(player.playerId(), 16)) << player.playerId();
    EXPECT_TRUE(isUpperHex(player.ticket(), 32)) << player.ticket();
    EXPECT_TRUE(login.body["newlyCreated"].get<bool>());

    const json& payload = login.body["payload"];
    // Comparing whole objects also catches a field that should not be there, such as something
    // internal that slipped into the answer.
    EXPECT_EQ(payload["profile"],
              (json{{"playerId", player.playerId()}, {"displayName", ""}, {"avatarUrl", ""}}));
    EXPECT_EQ(payload["currencies"], (json{{"CN", 1000}}));
    EXPECT_EQ(payload["account"], (json{{"titleDisplayName", ""}}));
    EXPECT_EQ(payload["userData"], json::object());
    EXPECT_EQ(payload["statistics"], json::array());
    EXPECT_EQ(payload["titleData"]["photongameversion"], "6");
    // The value is itself JSON text inside a string, so it has to be parsed a second time before
    // its fields can be read.
    const json ad = json::parse(payload["titleData"]["crosspromotiondata"].get<std::string>());
    EXPECT_TRUE(ad["androidappurl"].is_string());
    EXPECT_TRUE(ad["picurlandroid"].is_string());
    EXPECT_TRUE(ad["showad"].is_boolean());
}

TEST(Login, FindsTheSameAccountAgainWithItsDataAndANewTicket) {
    LoopbackServer server;
    LoopbackPlayer first(server, deviceId(1));
    ASSERT_OK(first.call(net::ops::UpdateUserData, {{"data", {{"played", "4"}}}}));
    ASSERT_OK(
        first.call(net::ops::UpdateStatistics, {{"statistics", {{{"name", "wincount"}, {"value", 3}}}}}));
    // The balance expected after the second login comes from here: 1000 - 80 = 920.
    ASSERT_OK(first.call(net::ops::SubtractCurrency, {{"code", "CN"}, {"amount", 80}}));
    ASSERT_OK(first.call(net::ops::UpdateDisplayName, {{"displayName", "Maya"}}));

    LoopbackPlayer again(server, deviceId(1));
    const json& body = again.loginAnswer().body;
    EXPECT_EQ(again.playerId(), first.playerId());
    EXPECT_NE(again.ticket(), first.ticket());
    EXPECT_FALSE(body["newlyCreated"].get<bool>());
    EXPECT_EQ(body["payload"]["currencies"]["CN"], 920);
    EXPECT_EQ(body["payload"]["account"]["titleDisplayName"], "Maya");
    EXPECT_EQ(body["payload"]["profile"]["displayName"], "Maya");
    // Sent as the bare text "4", the value comes back with a flag and the second of its writing.
    // The time is exact because the server's clock stands still unless a test advances it.
    EXPECT_EQ(body["payload"]["userData"]["played"],
              (json{{"value", "4"}, {"public", false}, {"lastUpdated", 1'800'000'000}}));
    EXPECT_EQ(body["payload"]["statistics"], (json::array({{{"name", "wincount"}, {"value", 3}}})));
    // Both tickets work.
    EXPECT_OK(first.call(net::ops::GetFriends));
    EXPECT_OK(again.call(net::ops::GetFriends));

    // The same device in another title is another account.
    const LoopbackPlayer elsewhere(server, deviceId(1), "OTHER");
    EXPECT_NE(elsewhere.playerId(), first.playerId());
}

TEST(Login, GivesOnlyThePartsAskedForAndMakesNoAccountUnasked) {
    LoopbackServer server;
    RawClient client(server);
    // With createAccount false an unknown device is an error. The next request then creates the
    // account for the same device.
    EXPECT_REFUSED(client.ask(1, net::ops::Login, loginBody(deviceId(2), false)), ErrorCode::AccountNotFound);

    const net::Answer made =
        client.ask(2, net::ops::Login, loginBody(deviceId(2), true, {{"currencies", true}}));
    ASSERT_OK(made);
    EXPECT_EQ(made.body["payload"], (json{{"currencies", {{"CN", 1000}}}}));
    // Again without permission to create, so success means that the account from request 2 was
    // found. An empty info asks for no parts and gives an empty payload, though the player id
    // still comes.
    const net::Answer found = client.ask(3, net::ops::Login, loginBody(deviceId(2), false, json::object()));
    ASSERT_OK(found);
    EXPECT_EQ(found.body["playerId"], made.body["playerId"]);
    EXPECT_EQ(found.body["payload"], json::object());
}

TEST(Login, RefusesIdsOutsideTheirBounds) {
    LoopbackServer server;
    RawClient client(server);
    // Each row is meant to fail for one reason: a length, a character, a type or a missing
    // titleId. The 15 and 65 letters lie on either side of the allowed lengths, and the long
    // number shows that digits must come as text.
    const std::vector<json> bodies{
        {{"titleId", "5C1E2"}, {"customId", std::string(15, 'a')}},
        {{"titleId", "5C1E2"}, {"customId", std::string(65, 'a')}},
        {{"titleId", "5C1E2"}, {"customId", "device id with blanks"}},
        {{"titleId", "5C1E2"}, {"customId", 1234567890123456789}},
        {{"titleId", ""}, {"customId", deviceId(1)}},
        {{"titleId", std::string(33, 'T')}, {"customId", deviceId(1)}},
        {{"customId", deviceId(1)}},
        {{"titleId", "5C1E2"}, {"customId", deviceId(1)}, {"createAccount", "yes"}},
        {{"titleId", "5C1E2"}, {"customId", deviceId(1)}, {"info", true}},
    };
    // Raised before each use, so the first request has id 1; an id of 0 would be refused for
    // itself and hide what is being tested.
    std::int64_t id = 0;
    for (const json& body : bodies)
        EXPECT_REFUSED(client.ask(++id, net::ops::Login, body), ErrorCode::InvalidParams) << body;
    // Nothing was made by any of them.
    EXPECT_REFUSED(client.ask(++id, net::ops::Login, loginBody(deviceId(1), false)),
                   ErrorCode::AccountNotFound);
}

TEST(Login, KeepsOnlyADigestOfTheDeviceId) {
    const TemporaryDatabase database;
    const std::string secret = "secret-device-0123456789";
    {
        // The server is gone before the files are read, so what it wrote can be looked for on
        // disk.
        LoopbackServer server(database.path());
        ASSERT_OK(LoopbackPlayer(server, secret).loginAnswer());
    }
    std::string bytes;
    // With a write-ahead log, recent writes may be in the -wal file and not yet in the main one,
    // so both are searched. If there is no such file, the stream yields nothing and nothing is
    // appended.
    for (const char* suffix : {"", "-wal"}) {
        std::ifstream file(database.path().string() + suffix, std::ios::binary);
        bytes.append(std::istreambuf_iterator<char>(file), {});
    }
    // Without this, a wrong path would give empty bytes, and the searches below would pass without
    // having looked at anything.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(secret), std::string::npos);
    // The shorter search also finds an id that was stored cut off or broken up after its first
    // words.
    EXPECT_EQ(bytes.find("secret-device"), std::string::npos);
}

TEST(Requests, NeedATicketThatTheServerGave) {
    LoopbackServer server;
    RawClient client(server);
    LoopbackPlayer player(server, deviceId(1));
    // The bodies are filled in as for a real call, so that the ticket is what gets them refused.
    // Each row is sent three times and four more requests follow, 12 * 3 + 4 = 40 on one
    // connection with the clock standing still. The burst is 40 as well, so a further row could
    // run into the rate limit.
    const std::vector<std::pair<std::string_view, json>> requests{
        {net::ops::UpdateUserData, {{"data", {{"k", "v"}}}}},
        {net::ops::GetUserData, json::object()},
        {net::ops::UpdateStatistics, {{"statistics", {{{"name", "wincount"}, {"value", 1}}}}}},
        {net::ops::GetStatistics, json::object()},
        {net::ops::GetLeaderboard, {{"statistic", "wincount"}, {"maxResults", 10}}},
        {net::ops::GetLeaderboardAroundPlayer, {{"statistic", "wincount"}, {"maxResults", 10}}},
        {net::ops::GetFriends, json::object()},
        {net::ops::AddFriend, {{"playerId", player.playerId()}}},
        {net::ops::UpdateDisplayName, {{"displayName", "Intruder"}}},
        {net::ops::WriteEvent, {{"name", "Login"}}},
        {net::ops::AddCurrency, {{"code", "CN"}, {"amount", 5}}},
        {net::ops::SubtractCurrency, {{"code", "CN"}, {"amount", 5}}},
    };
    std::int64_t id = 0;
    for (const auto& [op, body] : requests) {
        SCOPED_TRACE(op);
        EXPECT_REFUSED(client.ask(++id, op, body), ErrorCode::NotAuthenticated);
        // Has the form of a real ticket, 32 upper-case hexadecimal digits, but was not given out,
        // so the form alone must not be enough.
        EXPECT_REFUSED(client.ask(++id, op, body, std::string(32, 'F')), ErrorCode::NotAuthenticated);
        // A ticket is no player id.
        EXPECT_REFUSED(client.ask(++id, op, body, player.playerId()), ErrorCode::NotAuthenticated);
    }
    // A ticket that is null is left out, and one that is no text is no ticket either.
    for (const char* ticket : {"null", "12", "[]"}) {
        SCOPED_TRACE(ticket);
        // Written by hand because net::writeRequest takes the ticket as a string and could not
        // express null, a number or an array. The doubled braces are how fmt writes a single one.
        const auto answers =
            client.exchange(fmt::format(R"({{"id": 70, "op": "GetFriends", "ticket": {}}})", ticket));
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_REFUSED(answers[0], ErrorCode::NotAuthenticated);
    }
    // A body that is null is left out.
    const auto answers = client.exchange(
        fmt::format(R"({{"id": 71, "op": "GetFriends", "ticket": "{}", "body": null}})", player.ticket()));
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_OK(answers[0]);
    LoopbackPlayer again(server, deviceId(1));
    EXPECT_EQ(again.loginAnswer().body["payload"]["currencies"]["CN"], 1000);
    // The refused UpdateUserData requests would have left the key "k" here.
    EXPECT_EQ(again.loginAnswer().body["payload"]["userData"], json::object());
}

TEST(Requests, WithoutAGoodFrameAreRefusedOrCloseTheConnection) {
    LoopbackServer server;
    LoopbackPlayer player(server, deviceId(1));
    RawClient client(server);
    // Each message is paired with the id expected in its refusal: its own if that could be read,
    // otherwise 0. 9007199254740993 is 2^53 + 1, the first id too large, and 18446744073709551615
    // does not even fit a signed 64-bit integer. The 30,000 nested arrays are well-formed JSON, so
    // they too must get an ordinary refusal and not bring down the parser.
    const std::vector<std::pair<std::string, std::int64_t>> refused{
        {"[1, 2]", 0},
        {std::string(30'000, '[') + std::string(30'000, ']'), 0},
        {"17", 0},
        {R"({"op": "GetFriends"})", 0},
        {R"({"id": 0, "op": "GetFriends"})", 0},
        {R"({"id": -4, "op": "GetFriends"})", 0},
        {R"({"id": 2.5, "op": "GetFriends"})", 0},
        {R"({"id": "7", "op": "GetFriends"})", 0},
        {R"({"id": 9007199254740993, "op": "GetFriends"})", 0},
        {R"({"id": 18446744073709551615, "op": "GetFriends"})", 0},
        {R"({"id": 7})", 7},
        {R"({"id": 7, "op": 3})", 7},
        {R"({"id": 7, "op": "DeleteEverything"})", 7},
        {R"({"id": 7, "op": "GetFriends", "body": []})", 7},
    };
    for (const auto& [message, id] : refused) {
        SCOPED_TRACE(message);
        const auto answers = client.exchange(message);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].id, id);
        EXPECT_REFUSED(answers[0], ErrorCode::InvalidParams);
    }
    // All of these were valid JSON, which costs the sender a refusal but not the connection. The
    // largest permitted id, 2^53, then still works on it.
    EXPECT_EQ(client.connection->state(), net::Connection::State::Open);
    EXPECT_EQ(client.ask(9007199254740992, net::ops::Login, loginBody(deviceId(3))).id, 9007199254740992);

    for (const std::string& message : {std::string("{\"id\": 1,"), std::string("\xff\xfe"),
                                       std::string(net::limits::MAX_MESSAGE_BYTES + 1, ' ')}) {
        // Each message needs a new connection, since the one before was closed by its message.
        RawClient closing(server);
        EXPECT_TRUE(closing.exchange(message).empty());
        EXPECT_EQ(closing.connection->state(), net::Connection::State::Closed);
        // Only the run of spaces is longer than 100 bytes, so the size tells which code to expect:
        // 1009 for too large, 1003 for text that is not JSON or not UTF-8.
        EXPECT_NE(closing.connection->closeReason().find(message.size() > 100 ? "1009" : "1003"),
                  std::string::npos)
            << closing.connection->closeReason();
    }
    // Nobody else noticed.
    EXPECT_OK(LoopbackPlayer(server, deviceId(1)).call(net::ops::GetFriends));
    // Those of `player` and `client`. The three offenders were closed, and the LoopbackPlayer in
    // the line above lived only for its statement.
    EXPECT_EQ(server.openConnections(), 2u);
}

TEST(Requests, AreLimitedToTheirRateOnEachConnection) {
    LoopbackServer server;
    LoopbackPlayer greedy(server, deviceId(1)); // its login took one token of the burst
    LoopbackPlayer other(server, deviceId(2));
    const json add{{"code", "CN"}, {"amount", 1}};
    // Starts at 1 because of the login: 1 + 39 requests use up the burst of 40 and leave the
    // balance at 1039.
    for (int i = 1; i < 40; ++i) ASSERT_OK(greedy.call(net::ops::AddCurrency, add)) << i;
    EXPECT_REFUSED(greedy.call(net::ops::AddCurrency, add), ErrorCode::TooManyRequests);
    EXPECT_OK(other.call(net::ops::AddCurrency, add));

    server.advance(0.06); // one more request's worth, and a little
    // 1039 + 1 = 1040, so the refused request before it added nothing. The 0.06 seconds earn one
    // token but not two, which is why the next call is refused again.
    EXPECT_EQ(greedy.call(net::ops::AddCurrency, add).body["balance"], 1040);
    EXPECT_REFUSED(greedy.call(net::ops::AddCurrency, add), ErrorCode::TooManyRequests);
    server.advance(10); // the whole burst again, and no more
    // 40 succeed and not more, although 10 seconds is far longer than a refill takes: unused time
    // is not saved up beyond the burst.
    for (int i = 0; i < 40; ++i) ASSERT_OK(greedy.call(net::ops::AddCurrency, add)) << i;
    EXPECT_REFUSED(greedy.call(net::ops::AddCurrency, add), ErrorCode::TooManyRequests);
    // The greedy connection has no tokens left, so a new one, with a burst of its own, reads the
    // balance: 1040 + 40 = 1080.
    EXPECT_EQ(LoopbackPlayer(server, deviceId(1)).loginAnswer().body["payload"]["currencies"]["CN"], 1080);

    // Going on regardless ends in a closed connection.
    for (int i = 0; i < 99; ++i)
        EXPECT_REFUSED(greedy.call(net::ops::GetFriends), ErrorCode::TooManyRequests);
    // After the refusal above and these 99, 100 in a row, the next request gets no answer. A
    // refusal would have carried its code, so 0 here means that the connection is gone.
    EXPECT_EQ(greedy.call(net::ops::GetFriends).errorCode, 0);
    EXPECT_OK(other.call(net::ops::GetFriends));
}

TEST(Connections, ThatIdleTooLongAreClosedAndTheOthersStay) {
    LoopbackServer server;
    LoopbackPlayer idle(server, deviceId(1));
    LoopbackPlayer busy(server, deviceId(2));
    auto connector = server.connector();
    auto silent = connector->connect();
    // One call a minute keeps `busy` from ever being quiet for more than 60 seconds, while the
    // other two reach 600.
    for (int minute = 1; minute <= 10; ++minute) {
        server.advance(60);
        ASSERT_OK(busy.call(net::ops::GetFriends)) << minute;
    }
    // The 601st second is the one that counts: it takes `idle` and `silent` past ten minutes.
    // `silent` never sent anything, so the time must run from its connecting.
    server.advance(1);
    EXPECT_EQ(silent->state(), net::Connection::State::Closed);
    EXPECT_EQ(idle.call(net::ops::GetFriends).errorCode, 0);
    EXPECT_OK(busy.call(net::ops::GetFriends));
    EXPECT_EQ(server.openConnections(), 1u);
}

TEST(Connections, AreCappedForTheServerAndForEachAddress) {
    server::Config config = LoopbackServer::defaultConfig();
    config.maxConnections = 3;
    config.maxConnectionsPerAddress = 2;
    LoopbackServer server(config);
    auto first = server.connector();
    auto second = server.connector();
    std::vector<std::unique_ptr<net::Connection>> open;
    for (int i = 0; i < 2; ++i) open.push_back(first->connect());
    // The address already has its 2, while the server still has room for one, so it is the
    // address's cap that refuses. connect() does not throw then but returns a connection that is
    // already closed.
    const auto third = first->connect();
    EXPECT_EQ(third->state(), net::Connection::State::Closed);
    open.push_back(second->connect());
    // The second address has 1 of its 2 places in use, but the server has all 3, so here the total
    // refuses.
    EXPECT_EQ(second->connect()->state(), net::Connection::State::Closed);
    for (const auto& connection : open) EXPECT_EQ(connection->state(), net::Connection::State::Open);
    // The place is free as soon as close() returns, so the next connect needs no retries. Both
    // caps have to count down for it to succeed.
    open.front()->close();
    EXPECT_EQ(first->connect()->state(), net::Connection::State::Open);
}

} // namespace
} // namespace rummy::testing
