/*
 * Tests the order, paging and bounds of leaderboards through requests of logged-in players. Board
 * sets up players with given wins, asks for a page from a fixed position or around one player, and
 * turns the entries into strings such as "P04=9". While doing so it checks that the positions run
 * on without a gap, so the tests compare only names and values.
 */
#include "tests/server/server_test_support.h"
#include "tests/support/server/loopback_server.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace rummy::testing {
namespace {

using net::ErrorCode;
using nlohmann::json;
namespace ops = net::ops;

/// Players 0 to n-1, named P00, P01 ... in the order of their accounts' age, with the wins given.
class Board {
public:
    // Creating the players one after another makes a lower index an older account, which is what
    // decides between equal values.
    Board(LoopbackServer& server, const std::vector<int>& wins) {
        for (std::size_t i = 0; i < wins.size(); ++i) {
            auto player = std::make_unique<LoopbackPlayer>(server, deviceId(static_cast<int>(i)));
            EXPECT_OK(player->call(ops::UpdateDisplayName, {{"displayName", fmt::format("P{:02}", i)}}));
            // With 0 no update is sent, so the player has no statistic at all, which is not the
            // same as having one of 0. Negative values are sent.
            if (wins[i] != 0) {
                EXPECT_OK(player->call(ops::UpdateStatistics,
                                       {{"statistics", {{{"name", "wincount"}, {"value", wins[i]}}}}}));
            }
            players.push_back(std::move(player));
        }
    }

    /// The names and values of the entries, checking that their positions run on from `start`.
    static std::vector<std::string> rows(const net::Answer& answer, int start) {
        EXPECT_OK(answer);
        std::vector<std::string> rows;
        int position = start;
        for (const json& entry : answer.body["entries"]) {
            // The positions count from 0 over the whole board and not from the start of the page.
            EXPECT_EQ(entry["position"], position++);
            EXPECT_EQ(entry["profile"]["playerId"], entry["playerId"]);
            EXPECT_EQ(entry["profile"]["displayName"], entry["displayName"]);
            rows.push_back(
                fmt::format("{}={}", entry["displayName"].get<std::string>(), entry["statValue"].get<int>()));
        }
        return rows;
    }

    // Without `asking` the first player asks, so the board must have at least one.
    std::vector<std::string> top(int start, int most, LoopbackPlayer* asking = nullptr) {
        return rows((asking != nullptr ? *asking : *players[0])
                        .call(ops::GetLeaderboard,
                              {{"statistic", "wincount"}, {"startPosition", start}, {"maxResults", most}}),
                    start);
    }

    // `expectedStart` is not sent: the server chooses where the page begins, and the number only
    // says where that should be.
    std::vector<std::string> around(std::size_t player, int most, int expectedStart) {
        return rows(players[player]->call(ops::GetLeaderboardAroundPlayer,
                                          {{"statistic", "wincount"}, {"maxResults", most}}),
                    expectedStart);
    }

    std::vector<std::unique_ptr<LoopbackPlayer>> players;
};

using Rows = std::vector<std::string>;

TEST(Leaderboard, RanksHigherValuesFirstAndOlderAccountsAmongEqualOnes) {
    LoopbackServer server;
    Board board(server, {3, 5, 0, 3, 9, 3, -1});
    // P02 never won: it has no statistic and is not on the board.
    EXPECT_EQ(board.top(0, 100), (Rows{"P04=9", "P01=5", "P00=3", "P03=3", "P05=3", "P06=-1"}));
    // The page starts among three equal values and keeps their order, so paging neither repeats
    // nor skips a player.
    EXPECT_EQ(board.top(2, 2), (Rows{"P00=3", "P03=3"}));
    EXPECT_EQ(board.top(5, 10), (Rows{"P06=-1"}));
    // A start behind the last entry is answered with an empty page and not refused.
    EXPECT_EQ(board.top(6, 10), Rows{});

    // A change moves the player at once.
    ASSERT_OK(board.players[5]->call(ops::UpdateStatistics,
                                     {{"statistics", {{{"name", "wincount"}, {"value", 3}}}}}));
    // The value sent is added to the old one: 3 + 3 = 6 puts P05 above the 5 of P01.
    EXPECT_EQ(board.top(0, 3), (Rows{"P04=9", "P05=6", "P01=5"}));

    // Another statistic, and the same statistic of another title, are other boards.
    LoopbackPlayer stranger(server, deviceId(0), "OTHER");
    // The same device under another title has its own statistic; on a shared board its 100 would
    // come first.
    ASSERT_OK(
        stranger.call(ops::UpdateStatistics, {{"statistics", {{{"name", "wincount"}, {"value", 100}}}}}));
    EXPECT_EQ(board.top(0, 1), (Rows{"P04=9"}));
    // The stranger never set a display name, so nothing stands before the equals sign. Leaving out
    // the start position begins at 0.
    EXPECT_EQ(
        Board::rows(stranger.call(ops::GetLeaderboard, {{"statistic", "wincount"}, {"maxResults", 5}}), 0),
        (Rows{"=100"}));
    // Only the statistics of the configuration have leaderboards.
    EXPECT_REFUSED(stranger.call(ops::GetLeaderboard, {{"statistic", "losses"}, {"maxResults", 5}}),
                   ErrorCode::InvalidParams);
}

TEST(Leaderboard, AroundThePlayerCentresHimUnlessTheEndIsNear) {
    LoopbackServer server;
    // P00 has 10 wins, P01 9 ... P09 1.
    Board board(server, {10, 9, 8, 7, 6, 5, 4, 3, 2, 1});
    // With 3 rows, one goes above him and one below, so the page starts at 5 - 1 = 4.
    EXPECT_EQ(board.around(5, 3, 4), (Rows{"P04=6", "P05=5", "P06=4"}));
    // An even number cannot centre him; the spare row goes below, and the start stays at 4.
    EXPECT_EQ(board.around(5, 4, 4), (Rows{"P04=6", "P05=5", "P06=4", "P07=3"}));
    EXPECT_EQ(board.around(5, 1, 5), (Rows{"P05=5"}));
    // There is nobody above the first, so the page starts at 0 and is filled from below.
    EXPECT_EQ(board.around(0, 3, 0), (Rows{"P00=10", "P01=9", "P02=8"}));
    // One row above would start at 8 and leave only two rows; the page moves up to 7 so that it
    // stays full.
    EXPECT_EQ(board.around(9, 3, 7), (Rows{"P07=3", "P08=2", "P09=1"}));
    EXPECT_EQ(board.around(8, 100, 0).size(), 10u);
}

TEST(Leaderboard, AroundAPlayerWithoutTheStatisticShowsHimWithNoneAfterTheOthers) {
    LoopbackServer server;
    Board board(server, {4, 0, 2, -3, 1});
    // He counts as 0, which places him behind the players with wins but before P03 with -3. That
    // is position 3, so a page of 3 starts at 2.
    EXPECT_EQ(board.around(1, 3, 2), (Rows{"P04=1", "P01=0", "P03=-3"}));
    // With 2 rows the spare one goes below, so he comes first himself.
    EXPECT_EQ(board.around(1, 2, 3), (Rows{"P01=0", "P03=-3"}));
    EXPECT_EQ(board.around(1, 10, 0), (Rows{"P00=4", "P02=2", "P04=1", "P01=0", "P03=-3"}));
    EXPECT_EQ(board.around(1, 1, 3), (Rows{"P01=0"}));
    // He is not put on the board by asking.
    EXPECT_EQ(board.top(0, 10).size(), 4u);

    // On a board without entries he still sees himself, at position 0 with the value 0.
    LoopbackServer empty;
    LoopbackPlayer alone(empty, deviceId(1));
    EXPECT_EQ(
        Board::rows(
            alone.call(ops::GetLeaderboardAroundPlayer, {{"statistic", "wincount"}, {"maxResults", 5}}), 0),
        (Rows{"=0"}));
}

TEST(Leaderboard, RefusesResultsAndPositionsOutsideTheBounds) {
    LoopbackServer server;
    LoopbackPlayer player(server, deviceId(1));
    for (const json& body :
         {json{{"statistic", "wincount"}, {"maxResults", 0}},
          json{{"statistic", "wincount"}, {"maxResults", 101}}, json{{"statistic", "wincount"}},
          json{{"statistic", "wincount"}, {"maxResults", 10}, {"startPosition", -1}},
          json{{"statistic", "win count"}, {"maxResults", 10}}, json{{"maxResults", 10}}}) {
        EXPECT_REFUSED(player.call(ops::GetLeaderboard, body), ErrorCode::InvalidParams) << body;
        // The start position belongs only to the other request, so a body that is bad for its sake
        // is left out here.
        if (!body.contains("startPosition")) {
            EXPECT_REFUSED(player.call(ops::GetLeaderboardAroundPlayer, body), ErrorCode::InvalidParams)
                << body;
        }
    }
    // A position far behind the end is within the bounds; only the page is empty.
    EXPECT_OK(
        player.call(ops::GetLeaderboard,
                    {{"statistic", "wincount"}, {"maxResults", 100}, {"startPosition", 2'000'000'000}}));
}

TEST(Leaderboard, IsTheSameAfterARestart) {
    const TemporaryDatabase database;
    Rows before;
    {
        // The first server and its players are destroyed before the second opens the same
        // database.
        LoopbackServer server(database.path());
        Board board(server, {2, 7, 2, 0, 5});
        before = board.top(0, 10);
    }
    LoopbackServer server(database.path());
    // The same device id leads back to P03's account, which was created before the restart and has
    // no statistic.
    LoopbackPlayer again(server, deviceId(3));
    EXPECT_EQ(
        Board::rows(again.call(ops::GetLeaderboard, {{"statistic", "wincount"}, {"maxResults", 10}}), 0),
        before);
    // Four players have wins, so he stands at position 4, the last. A page of 2 starting there
    // would be one short, so it begins at 3 with P02.
    EXPECT_EQ(
        Board::rows(
            again.call(ops::GetLeaderboardAroundPlayer, {{"statistic", "wincount"}, {"maxResults", 2}}), 3),
        (Rows{"P02=2", "P03=0"}));
}

} // namespace
} // namespace rummy::testing
