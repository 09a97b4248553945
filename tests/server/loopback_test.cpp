/*
 * Tests the test server itself, since other tests rely on how it behaves: when answers arrive, and
 * what hold, down, closing and destruction do. Messages go in by send() and their answers wait
 * until the next receive(). hold() keeps back work that needs the database until release(), and
 * down() throws that work away together with the tickets but keeps what was committed. In these
 * tests an errorCode of 0 from LoopbackPlayer::call means that no answer came.
 */
#include "tests/server/server_test_support.h"
#include "tests/support/server/loopback_server.h"

#include <nlohmann/json.hpp>

namespace rummy::testing {
namespace {

using net::Connection;
using net::ErrorCode;
using nlohmann::json;
namespace ops = net::ops;

// A login with no ticket, as text, for tests that work on a bare connection and choose the moment
// of sending themselves. createAccount is set, so it succeeds for a new device as well as for a
// known one.
std::string loginMessage(std::int64_t id, int device) {
    return net::writeRequest(
        {id,
         std::string(ops::Login),
         "",
         {{"titleId", LoopbackPlayer::TITLE}, {"customId", deviceId(device)}, {"createAccount", true}}});
}

TEST(LoopbackServer, AnswersOnTheNextReceiveAndTwoConnectorsShareIt) {
    LoopbackServer server;
    auto first = server.connector();
    auto second = server.connector();
    auto one = first->connect();
    auto two = second->connect();
    ASSERT_EQ(one->state(), Connection::State::Open);
    // Device 1 logs in here and again through the second connector. Both must get the same player
    // id, the later one with newlyCreated false, which shows that the connectors reach one server
    // and not one each.
    one->send(loginMessage(1, 1));
    one->send(loginMessage(2, 2));
    two->send(loginMessage(7, 1));
    const auto answers = one->receive();
    ASSERT_EQ(answers.size(), 2u);
    // A receive hands over everything that was waiting, so a second one finds nothing.
    EXPECT_TRUE(one->receive().empty());
    const auto other = two->receive();
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(net::readAnswer(other[0])->id, 7);
    EXPECT_EQ(net::readAnswer(other[0])->body["playerId"], net::readAnswer(answers[0])->body["playerId"]);
    EXPECT_FALSE(net::readAnswer(other[0])->body["newlyCreated"].get<bool>());
}

TEST(LoopbackServer, HoldsWorkUntilReleasedAndClosesFromItsSide) {
    LoopbackServer server;
    LoopbackPlayer player(server, deviceId(1));
    auto connector = server.connector();
    auto connection = connector->connect();
    server.hold();
    connection->send(loginMessage(1, 2));
    // A refusal needs no database, so it comes at once.
    connection->send(R"({"id": 2, "op": "Nothing"})");
    auto held = connection->receive();
    // The login was sent first but is still held, so answers need not come in the order of their
    // requests; they are matched by id.
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(net::readAnswer(held[0])->id, 2);
    server.release();
    held = connection->receive();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_OK(*net::readAnswer(held[0]));

    auto other = server.connector();
    auto kept = other->connect();
    // Given a connector, this closes only the connections made through it; without one it closes
    // them all, the player's included.
    server.closeConnections(*connector);
    EXPECT_EQ(connection->state(), Connection::State::Closed);
    EXPECT_EQ(kept->state(), Connection::State::Open);
    server.closeConnections();
    EXPECT_EQ(kept->state(), Connection::State::Closed);
    EXPECT_NE(connection->closeReason().find("closed by the server"), std::string::npos);
    EXPECT_EQ(server.openConnections(), 0u);
    EXPECT_EQ(player.call(ops::GetFriends).errorCode, 0);
    // Closing connections is not going down: the same connector can connect again at once.
    EXPECT_EQ(connector->connect()->state(), Connection::State::Open);
}

TEST(LoopbackServer, DownLosesTheTicketsAndHeldWorkButNotWhatWasCommitted) {
    LoopbackServer server;
    LoopbackPlayer player(server, deviceId(1));
    ASSERT_OK(player.call(ops::AddCurrency, {{"code", "CN"}, {"amount", 5}}));
    auto connector = server.connector();
    auto connection = connector->connect();
    // Sent before hold(), so its answer is ready and must still be readable after the close. The
    // 100 coins are added after it and stay held.
    connection->send(loginMessage(1, 1));
    server.hold();
    ASSERT_EQ(player.call(ops::AddCurrency, {{"code", "CN"}, {"amount", 100}}).errorCode, 0);

    server.down();
    EXPECT_EQ(connection->state(), Connection::State::Closed);
    EXPECT_EQ(connection->receive().size(), 1u); // what came before the close
    EXPECT_EQ(connector->connect()->state(), Connection::State::Closed);
    server.up();
    // Releasing after the restart must not revive the work that was held before it, or the balance
    // would be 1105 at the end and not 1005.
    server.release();

    auto again = connector->connect();
    ASSERT_EQ(again->state(), Connection::State::Open);
    // Carries the ticket from before the restart, which the server no longer knows, so the client
    // has to log in again.
    again->send(net::writeRequest({1, std::string(ops::GetFriends), player.ticket(), json::object()}));
    EXPECT_REFUSED(*net::readAnswer(again->receive().at(0)), ErrorCode::NotAuthenticated);
    EXPECT_EQ(LoopbackPlayer(server, deviceId(1)).loginAnswer().body["payload"]["currencies"]["CN"], 1005);
}

TEST(LoopbackServer, ConnectionsOutlivingItAreClosed) {
    auto server = std::make_unique<LoopbackServer>();
    auto connector = server->connector();
    auto connection = connector->connect();
    // Connector and connection live on without their server. From here on they must act as closed
    // and not touch what is gone: send() does nothing, and connect() gives a closed connection.
    server.reset();
    EXPECT_EQ(connection->state(), Connection::State::Closed);
    connection->send(loginMessage(1, 1));
    EXPECT_TRUE(connection->receive().empty());
    EXPECT_EQ(connector->connect()->state(), Connection::State::Closed);
}

TEST(LoopbackServer, TakesItsTimeFromAClock) {
    double now = 2'000'000'000;
    LoopbackServer server;
    // The lambda reads `now` by reference, so changing the variable moves the server's time. `now`
    // is declared before the server and therefore outlives it.
    server.setClock([&] { return now; });
    LoopbackPlayer player(server, deviceId(1));
    ASSERT_OK(player.call(ops::UpdateUserData, {{"data", {{"played", "1"}}}}));
    EXPECT_EQ(player.call(ops::GetUserData).body["data"]["played"]["lastUpdated"], 2'000'000'000);
    // One second more than the ten minutes that a connection may be idle.
    now += 601;
    EXPECT_EQ(player.call(ops::GetUserData).errorCode, 0); // idle for too long
}

} // namespace
} // namespace rummy::testing
