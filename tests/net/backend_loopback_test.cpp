/*
 * Runs BackendClient against a LoopbackServer and checks accounts, user data, statistics, friends,
 * coins and a restart. Requests go through `call`, which hands the client a callback, then moves
 * the shared clock `now` and updates the client until the answer arrives. The tests log in first
 * through `logIn`, which records a failure and hands back the account. Further players get their
 * own connector and client on the same server, so one player's changes can be looked at through
 * another.
 */
#include "net/backend_client.h"
#include "tests/support/server/loopback_server.h"

#include <gtest/gtest.h>

#include <optional>

namespace rummy::net {
namespace {

using testing::LoopbackPlayer;
using testing::LoopbackServer;

std::string device(int n) {
    return "loopback-device-" + std::to_string(1000 + n);
}

LoginRequest loginOf(const std::string& customId, bool create = true) {
    return {std::string(LoopbackPlayer::TITLE), customId, create, {}};
}

// The real server's code on a real database, answering on the client's next update.
class BackendLoopbackTest : public ::testing::Test {
protected:
    LoopbackServer server;
    // Declared between server and client because it is made by the one and handed by reference to
    // the other; members are destroyed in reverse, so the client goes first.
    std::unique_ptr<Connector> connector = server.connector();
    BackendClient client{*connector};
    // One clock for all clients of a test, so time never runs backwards when `call` switches
    // between them.
    double now = 0;

    // Asks, and updates until the one answer has come.
    template <class T, class Ask>
    Result<T> call(BackendClient& on, Ask ask) {
        std::optional<Result<T>> got;
        ask([&](const Result<T>& result) {
            EXPECT_FALSE(got.has_value()) << "a second callback";
            got = result;
        });
        // Stops at the first answer, or after ten updates, one second on the test's clock, so a
        // lost answer fails the test instead of hanging it.
        for (int frame = 0; frame < 10 && !got; ++frame) on.update(now += 0.1);
        if (!got) ADD_FAILURE() << "no callback";
        return got.value_or(Result<T>{});
    }
    template <class T, class Ask>
    Result<T> call(Ask ask) {
        return call<T>(client, ask);
    }

    LoginResult logIn(BackendClient& on, const std::string& customId) {
        const auto result = call<LoginResult>(on, [&](auto done) { on.login(loginOf(customId), done); });
        // ASSERT cannot be used in a function that returns a value, so a failed login is recorded
        // here and an empty LoginResult goes back to the caller.
        EXPECT_TRUE(result.ok()) << result.error.message;
        return result.value.value_or(LoginResult{});
    }
};

TEST_F(BackendLoopbackTest, ALoginMakesTheAccountOnceAndFindsItAgain) {
    const LoginResult first = logIn(client, device(1));
    EXPECT_TRUE(first.newlyCreated);
    EXPECT_TRUE(client.isLoggedIn());
    EXPECT_EQ(first.playerId.size(), 16u);
    const LoginPayload& payload = first.payload;
    ASSERT_TRUE(payload.currencies && payload.profile && payload.titleData && payload.titleDisplayName &&
                payload.userData && payload.statistics);
    // A new account starts with 1000 of this currency; the sums in the coin and restart tests
    // build on it.
    EXPECT_EQ(payload.currencies->at("CN"), 1000);
    EXPECT_EQ(payload.profile->playerId, first.playerId);
    EXPECT_EQ(payload.titleData->at("photongameversion"), "6");
    // Asked for but not yet filled: these parts are present and empty, unlike the absent profile
    // of the partial login below.
    EXPECT_TRUE(payload.titleDisplayName->empty());
    EXPECT_TRUE(payload.userData->empty());
    EXPECT_TRUE(payload.statistics->empty());

    auto again = server.connector();
    BackendClient second(*again);
    const LoginResult found = logIn(second, device(1));
    EXPECT_FALSE(found.newlyCreated);
    EXPECT_EQ(found.playerId, first.playerId);
    EXPECT_EQ(found.payload.currencies->at("CN"), 1000);

    LoginRequest partial = loginOf(device(1));
    partial.info = {false, true, false, false, false, false};
    const auto onlyCoins = call<LoginResult>(second, [&](auto done) { second.login(partial, done); });
    ASSERT_TRUE(onlyCoins.ok()) << onlyCoins.error.message;
    EXPECT_TRUE(onlyCoins.value->payload.currencies.has_value());
    EXPECT_FALSE(onlyCoins.value->payload.profile.has_value());

    // With `create` false, an id without an account is refused with 1001 instead of making one.
    const auto unknown = call<LoginResult>([&](auto done) { client.login(loginOf(device(2), false), done); });
    EXPECT_EQ(unknown.error.code, 1001);
}

TEST_F(BackendLoopbackTest, UserDataKeepsWhatIsPrivateFromOthers) {
    const LoginResult me = logIn(client, device(1));
    // The two writes differ in key and public flag. The second must leave the first alone, so both
    // entries are read back with their own flags.
    ASSERT_TRUE(call<Empty>([&](auto done) { client.updateUserData({{"avatar", "3"}}, true, done); }).ok());
    ASSERT_TRUE(call<Empty>([&](auto done) { client.updateUserData({{"xp", "120"}}, false, done); }).ok());

    const auto mine = call<UserData>([&](auto done) { client.getUserData("", {}, done); });
    ASSERT_TRUE(mine.ok()) << mine.error.message;
    ASSERT_EQ(mine.value->size(), 2u);
    EXPECT_TRUE(mine.value->at("avatar").isPublic);
    EXPECT_EQ(mine.value->at("xp").value, "120");
    EXPECT_FALSE(mine.value->at("xp").isPublic);
    EXPECT_GT(mine.value->at("xp").lastUpdated, 0);

    auto otherConnector = server.connector();
    BackendClient other(*otherConnector);
    logIn(other, device(2));
    const auto seen = call<UserData>(other, [&](auto done) { other.getUserData(me.playerId, {}, done); });
    ASSERT_TRUE(seen.ok()) << seen.error.message;
    // Only the public `avatar` reaches the other player; the private `xp` is left out without an
    // error.
    EXPECT_EQ(seen.value->size(), 1u);
    EXPECT_EQ(seen.value->at("avatar").value, "3");
    const auto nobody =
        call<UserData>(other, [&](auto done) { other.getUserData("0000000000000000", {}, done); });
    EXPECT_EQ(nobody.error.code, 1001);

    // The login's payload holds it too.
    const LoginResult back = logIn(client, device(1));
    EXPECT_EQ(back.payload.userData->at("xp").value, "120");
}

TEST_F(BackendLoopbackTest, StatisticsAddUpAndRankThePlayers) {
    const std::vector<int> wins = {5, 9, 2};
    // Each client is built on a reference to its connector. The unique_ptrs keep both in place
    // while the vectors grow, and declaring the connectors first destroys them last.
    std::vector<std::unique_ptr<Connector>> connectors;
    std::vector<std::unique_ptr<BackendClient>> players;
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < wins.size(); ++i) {
        connectors.push_back(server.connector());
        players.push_back(std::make_unique<BackendClient>(*connectors.back()));
        BackendClient& player = *players.back();
        ids.push_back(logIn(player, device(static_cast<int>(i))).playerId);
        // The three changes sum to the wins again, which tells adding from replacing: 9 + 1 - 1 =
        // 9, while keeping the last change would give -1.
        for (const int change : {wins[i], 1, -1}) {
            const auto updated = call<Empty>(player, [&](auto done) {
                player.updateStatistics({{"wincount", change}}, done);
            });
            ASSERT_TRUE(updated.ok()) << updated.error.message;
        }
    }
    BackendClient& second = *players[1];
    const auto statistics = call<std::vector<StatisticValue>>(second, [&](auto done) {
        // The unknown name is no error; it is just missing from the answer, hence one value for
        // two names.
        second.getStatistics({"wincount", "nothing"}, done);
    });
    ASSERT_TRUE(statistics.ok()) << statistics.error.message;
    ASSERT_EQ(statistics.value->size(), 1u);
    EXPECT_EQ(statistics.value->at(0).value, 9);

    const auto board = call<std::vector<LeaderboardEntry>>(
        second, [&](auto done) { second.getLeaderboard("wincount", 0, 10, done); });
    ASSERT_TRUE(board.ok()) << board.error.message;
    ASSERT_EQ(board.value->size(), 3u);
    // Wins of 5, 9 and 2 rank highest first: player 1, then 0, then 2, at positions counted from
    // 0.
    const std::vector<std::string> order = {ids[1], ids[0], ids[2]};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(board.value->at(i).playerId, order[i]);
        EXPECT_EQ(board.value->at(i).position, static_cast<int>(i));
        EXPECT_EQ(board.value->at(i).profile.playerId, order[i]);
    }
    EXPECT_EQ(board.value->at(0).statValue, 9);

    BackendClient& last = *players[2];
    const auto around = call<std::vector<LeaderboardEntry>>(
        last, [&](auto done) { last.getLeaderboardAroundPlayer("wincount", 1, done); });
    ASSERT_TRUE(around.ok()) << around.error.message;
    ASSERT_EQ(around.value->size(), 1u);
    EXPECT_EQ(around.value->at(0).playerId, ids[2]);
    EXPECT_EQ(around.value->at(0).position, 2);
}

TEST_F(BackendLoopbackTest, FriendsNamesAndEvents) {
    auto otherConnector = server.connector();
    BackendClient other(*otherConnector);
    const std::string friendId = logIn(other, device(2)).playerId;
    ASSERT_TRUE(call<std::string>(other, [&](auto done) { other.updateDisplayName("Bob", done); }).ok());

    logIn(client, device(1));
    const auto named = call<std::string>([&](auto done) { client.updateDisplayName("  Maya ", done); });
    EXPECT_EQ(named.value, "Maya");
    EXPECT_EQ(call<std::string>([&](auto done) { client.updateDisplayName("\x01", done); }).error.code, 1007);

    ASSERT_TRUE(call<Empty>([&](auto done) { client.addFriend(friendId, done); }).ok());
    EXPECT_EQ(call<Empty>([&](auto done) { client.addFriend("0000000000000000", done); }).error.code, 1001);
    const auto friends = call<std::vector<FriendInfo>>([&](auto done) { client.getFriends(done); });
    ASSERT_TRUE(friends.ok()) << friends.error.message;
    // The refused request above must leave no entry, so Bob is the only friend.
    ASSERT_EQ(friends.value->size(), 1u);
    EXPECT_EQ(friends.value->at(0).playerId, friendId);
    EXPECT_EQ(friends.value->at(0).displayName, "Bob");

    EXPECT_TRUE(call<Empty>([&](auto done) {
                    client.writeEvent("Login", {{"loginType", "Guest"}}, done);
                }).ok());
}

TEST_F(BackendLoopbackTest, CoinsNeverGoBelowZero) {
    logIn(client, device(1));
    EXPECT_EQ(call<int>([&](auto done) { client.addCurrency("CN", 50, done); }).value, 1050);
    EXPECT_EQ(call<int>([&](auto done) { client.subtractCurrency("CN", 80, done); }).value, 970);
    // Taking 5000 from 970 stops at 0, and the answer carries that balance.
    EXPECT_EQ(call<int>([&](auto done) { client.subtractCurrency("CN", 5000, done); }).value, 0);
    // Here 1000 is an error code, not a balance: a negative amount is refused, so adding cannot
    // take coins away.
    EXPECT_EQ(call<int>([&](auto done) { client.addCurrency("CN", -1, done); }).error.code, 1000);
    // A new login reads the balance afresh, showing that the refused change left it at 0.
    EXPECT_EQ(logIn(client, device(1)).payload.currencies->at("CN"), 0);
}

// A restart closes the link and forgets the ticket: the next request makes a new link, is refused, and the
// client logs in again on its own and gets its answer.
TEST_F(BackendLoopbackTest, AfterARestartTheClientLogsInAgainByItself) {
    const std::string playerId = logIn(client, device(1)).playerId;
    ASSERT_TRUE(call<int>([&](auto done) { client.addCurrency("CN", 10, done); }).ok());
    server.down();
    // With the server gone the request still gets its one callback, now with error 1123, and its
    // 10 coins must not turn up later.
    const auto whileDown = call<int>([&](auto done) { client.addCurrency("CN", 10, done); });
    EXPECT_EQ(whileDown.error.code, 1123);
    server.up();

    const auto after = call<int>([&](auto done) { client.addCurrency("CN", 10, done); });
    ASSERT_TRUE(after.ok()) << after.error.message;
    // 1000 + 10 before the stop + 10 now. 1030 would mean that the request made while down had
    // counted, or that the repeated one had counted twice.
    EXPECT_EQ(after.value, 1020);
    EXPECT_TRUE(client.isLoggedIn());

    auto otherConnector = server.connector();
    BackendClient other(*otherConnector);
    // The same id through a new client shows that accounts, unlike tickets, outlive the restart.
    EXPECT_EQ(logIn(other, device(1)).playerId, playerId);
}

} // namespace
} // namespace rummy::net
