#include "tests/online/online_players.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

constexpr float WAIT = Matchmaking::RANDOM_TIME_OUT;

std::vector<int> idsOf(const GameManager& table) {
    std::vector<int> ids;
    for (const Player& seat : table.mPlayers) ids.push_back(seat.mIsAI ? -seat.mID : seat.mID);
    std::ranges::sort(ids);
    return ids;
}

// Two players ask for a table of three: they meet in one room, wait out the time-out, and play with a
// computer player in the third seat. A player who asks for a table of two never meets them, and, finding
// nobody, plays against computer players without the room.
TEST(RandomTable, TwoPlayersWaitOutTheTimeOutAndGetAComputerSeat) {
    OnlinePlayers players(3);
    players.openTable(0, Constants::MULTIPLAYER, 3);
    players.run(1);
    players.openTable(1, Constants::MULTIPLAYER, 3);
    players.openTable(2, Constants::MULTIPLAYER, 2);
    ASSERT_TRUE(
        players.runUntil([&] { return players.client(1).inRoom() && players.client(2).inRoom(); }, 5));
    EXPECT_EQ(players.client(0).roomName(), players.client(1).roomName());
    EXPECT_NE(players.client(2).roomName(), players.client(0).roomName());
    EXPECT_TRUE(players.client(0).isMasterClient());

    players.run(WAIT - 5);
    EXPECT_FALSE(players.isSeated(0)) << "seated before the time-out";
    ASSERT_TRUE(players.runUntil([&] { return players.isSeated(0) && players.isSeated(1); }, 5));
    for (std::size_t i : {0U, 1U}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(idsOf(players.table(i)), (std::vector<int>{-3, 1, 2}));
        EXPECT_EQ(players.photon(i).mNumOfActivePlayers, 2);
    }

    // The master's deck order deals the same hands everywhere, and the first turn is the master's.
    ASSERT_TRUE(players.runUntil([&] { return players.table(1).mCurrentPlayerTurn > 0; }, 15));
    EXPECT_EQ(players.table(0).mCurrentPlayerTurn, players.client(0).masterClientId());
    expectSameTable(players, {0, 1});

    EXPECT_EQ(players.table(2).mLaunch.mGameMode, Constants::FAKE_MULTIPLAYER);
    EXPECT_FALSE(players.client(2).inRoom());
    EXPECT_FALSE(players[2].app().ui.dialogBox.showingDialog()) << "a fall-back is no error";
}

TEST(RandomTable, AFullRoomIsSeatedAtOnce) {
    OnlinePlayers players(3);
    players.openTable(0, Constants::MULTIPLAYER, 3);
    players.run(1);
    players.openTable(1, Constants::MULTIPLAYER, 3);
    players.openTable(2, Constants::MULTIPLAYER, 3);
    ASSERT_TRUE(players.runUntil(
        [&] { return players.isSeated(0) && players.isSeated(1) && players.isSeated(2); }, 5));
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(idsOf(players.table(i)), (std::vector<int>{1, 2, 3}));
    ASSERT_TRUE(players.runUntil([&] { return players.table(2).mCurrentPlayerTurn > 0; }, 15));
    expectSameTable(players, {0, 1, 2});

    // The heads-up display shows the room's round trip, which comes every two seconds.
    players.run(2.1f);
    const Node& ping = players[1].node("GameSceneHUD/gameplayScreen/pingLabel");
    EXPECT_TRUE(ping.isShown());
    EXPECT_TRUE(ping.get<Label>()->text().ends_with("ms")) << ping.get<Label>()->text();
}

// A third player joins just as the master names the two who waited out the time-out: the master has not
// heard of him yet, the other player has. Both seat the two named, with computer players beside them, and
// the latecomer looks for another room.
TEST(RandomTable, APlayerWhoJoinsAsThePlayersAreNamedIsNotSeated) {
    OnlinePlayers players(3);
    players.openTable(0, Constants::MULTIPLAYER, 4);
    players.run(1);
    players.openTable(1, Constants::MULTIPLAYER, 4);
    ASSERT_TRUE(players.runUntil([&] { return players.client(1).inRoom(); }, 5));
    ASSERT_TRUE(players.client(0).isMasterClient());
    const std::string room = players.client(0).roomName();
    // The master runs no frames while the third player comes in, so his arrival has not reached it.
    players.openTable(2, Constants::MULTIPLAYER, 4);
    for (float passed = 0; passed < 5 && !players.client(2).inRoom(); passed += TestGame::FRAME) {
        players[1].run();
        players[2].run();
        players.backend.server.advance(TestGame::FRAME);
    }
    ASSERT_EQ(players.client(2).roomName(), room);
    players.photon(0).mTimer = Matchmaking::RANDOM_TIME_OUT - 1;
    players.photon(0).matchmaking.startWaitTimer();

    ASSERT_TRUE(players.runUntil([&] { return players.isSeated(0) && players.isSeated(1); }, 5));
    for (std::size_t i : {0U, 1U}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(idsOf(players.table(i)), (std::vector<int>{-4, -3, 1, 2}));
        EXPECT_EQ(players.photon(i).mNumOfActivePlayers, 2);
    }
    ASSERT_TRUE(players.runUntil([&] { return players.table(1).mCurrentPlayerTurn > 0; }, 15));
    players.run(5);
    EXPECT_NE(players.client(2).roomName(), room);
    EXPECT_EQ(players.photon(0).mNumOfActivePlayers, 2) << "the latecomer's leave counts for nothing";
    expectSameTable(players, {0, 1});
}

// The code of a new private table is shown to its maker; a friend who types it joins, and one who types
// another code is told so.
TEST(PrivateTable, AFriendJoinsByTheCode) {
    OnlinePlayers players(3);
    players.openTable(0, Constants::PRIVATE_TABLE, 2);
    ASSERT_TRUE(players.runUntil([&] { return players.client(0).inRoom(); }, 5));
    const std::string code = players.photon(0).mRoomCode;
    ASSERT_EQ(code.size(), 4U);
    EXPECT_EQ(players.client(0).roomName(), code);
    EXPECT_EQ(players.table(0).mLaunch.mJoinRoomCode, code) << "the code is shown for sharing";

    const std::string wrong = code == "1000" ? "1001" : "1000";
    players.openTable(2, Constants::PRIVATE_TABLE, 2, wrong);
    players.openTable(1, Constants::PRIVATE_TABLE, 2, code);
    ASSERT_TRUE(players.runUntil([&] { return players.isSeated(0) && players.isSeated(1); }, 5));
    for (std::size_t i : {0U, 1U}) EXPECT_EQ(idsOf(players.table(i)), (std::vector<int>{1, 2}));
    ASSERT_TRUE(players.runUntil([&] { return players.table(1).mCurrentPlayerTurn > 0; }, 15));
    EXPECT_EQ(players.table(1).mCurrentPlayerTurn, players.client(0).masterClientId());
    expectSameTable(players, {0, 1});

    EXPECT_FALSE(players.client(2).inRoom());
    EXPECT_TRUE(players[2].app().ui.dialogBox.showingDialog());

    // The heads-up display hears the ping every two seconds.
    std::vector<int> pings;
    Lifetime listening;
    players[1].app().online.onPhotonPingBroadcastEvent.subscribe(
        listening.scope(), [&pings](int ping) { pings.push_back(ping); });
    players.run(6.1f);
    EXPECT_EQ(pings.size(), 3U);
}

// Whoever leaves a private room before it is seated leaves the others with nobody to play with: each falls
// back to a table of computer players and leaves the room, so that a newcomer with the code waits with
// nobody. Told by a friend who comes and goes, and by the maker who quits after a friend came.
TEST(PrivateTable, ALeaveBeforeTheSeatingSendsTheOthersToComputerPlayers) {
    for (const std::size_t leaver : {2U, 0U}) {
        SCOPED_TRACE(leaver);
        OnlinePlayers players(4);
        players.openTable(0, Constants::PRIVATE_TABLE, 4);
        ASSERT_TRUE(players.runUntil([&] { return players.client(0).inRoom(); }, 5));
        const std::string code = players.photon(0).mRoomCode;
        players.openTable(1, Constants::PRIVATE_TABLE, 4, code);
        if (leaver == 2) players.openTable(2, Constants::PRIVATE_TABLE, 4, code);
        ASSERT_TRUE(players.runUntil(
            [&] { return players.client(1).inRoom() && (leaver != 2 || players.client(2).inRoom()); }, 5));
        players[leaver].engine().scenes.replace(Game::INTROSCENENAME);
        players.run(3);
        for (std::size_t i : {0U, 1U}) {
            if (i == leaver) continue;
            SCOPED_TRACE(i);
            EXPECT_EQ(players.table(i).mLaunch.mGameMode, Constants::FAKE_MULTIPLAYER);
            EXPECT_FALSE(players.client(i).inRoom());
            EXPECT_FALSE(players[i].app().ui.dialogBox.showingDialog()) << "a fall-back is no error";
            EXPECT_EQ(players.table(i).mPlayers.size(), 4U);
            EXPECT_TRUE(players.table(i).mGameBegun) << "the computer players' hand is dealt";
        }
        players.openTable(3, Constants::PRIVATE_TABLE, 4, code);
        players.run(3);
        EXPECT_FALSE(players.client(3).inRoom() && players.client(3).playerCount() > 1)
            << "nobody waits behind the code";
    }
}

// The friend who fills a private table goes at once, before the master's call to seat the room reaches the
// other friend: that friend deals the seats that the master dealt, and both see him drop out.
TEST(PrivateTable, AFriendWhoGoesAsTheTableFillsIsSeatedAndDropsOutEverywhere) {
    OnlinePlayers players(3);
    players.openTable(0, Constants::PRIVATE_TABLE, 3);
    ASSERT_TRUE(players.runUntil([&] { return players.client(0).inRoom(); }, 5));
    const std::string code = players.photon(0).mRoomCode;
    players.openTable(1, Constants::PRIVATE_TABLE, 3, code);
    ASSERT_TRUE(players.runUntil([&] { return players.client(1).inRoom(); }, 5));
    players.openTable(2, Constants::PRIVATE_TABLE, 3, code);
    // He leaves as soon as he is in, in the frame in which the master hears that the room is full: the
    // server hears of the leave before the master's call.
    bool left = false;
    for (int frame = 0; frame < 300 && !left; ++frame) {
        players[2].run();
        if (players.client(2).inRoom()) {
            players[2].engine().scenes.replace(Game::INTROSCENENAME);
            players[2].run();
            left = true;
        }
        players[0].run();
        players[1].run();
        players.backend.server.advance(TestGame::FRAME);
    }
    ASSERT_TRUE(left);
    ASSERT_TRUE(players.runUntil([&] { return players.table(1).mCurrentPlayerTurn > 0; }, 15));
    players.run(1);
    for (std::size_t i : {0U, 1U}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(players.table(i).mPlayers.size(), 3U);
        EXPECT_TRUE(players.table(i).playerById(3)->mDropped);
    }
    expectSameTable(players, {0, 1});
}

// The server goes in the middle of a hand: each player is told once.
TEST(PrivateTable, ALostLinkEndsInOneDialog) {
    OnlinePlayers players(2);
    players.openTable(0, Constants::PRIVATE_TABLE, 2);
    ASSERT_TRUE(players.runUntil([&] { return players.client(0).inRoom(); }, 5));
    players.openTable(1, Constants::PRIVATE_TABLE, 2, players.photon(0).mRoomCode);
    ASSERT_TRUE(players.runUntil([&] { return players.table(1).mCurrentPlayerTurn > 0; }, 15));
    players.backend.server.closeConnections();
    players.run(net::RoomClient::SERVER_SILENCE + 2);
    for (std::size_t i : {0U, 1U}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(players.client(i).isConnected());
        EXPECT_TRUE(players[i].app().ui.dialogBox.showingDialog());
        const auto reports = std::ranges::count_if(players[i].logLines(), [](const std::string& line) {
            return line.starts_with("onConnectionFailed - ") ||
                   line.starts_with("GameManager onDisconnectedFromServer");
        });
        EXPECT_EQ(reports, 1);
    }
}

long failureReports(const TestGame& game) {
    return std::ranges::count_if(game.logLines(), [](const std::string& line) {
        return line.starts_with("onConnectionFailed - ") ||
               line.starts_with("GameManager onDisconnectedFromServer");
    });
}

long renewals(const TestGame& game) {
    return std::ranges::count(game.logLines(),
                              std::string("The room service refused the ticket: the login is renewed"));
}

// The server no longer knows the logins' tickets, after a restart or because it forgot them while it ran. The
// first table after that opens as any other, whether it makes a private room, joins one by its code or looks
// for a random one: the login is renewed on the way, and nobody is told.
TEST(ForgottenTicket, TheFirstTableOpensWithoutADialog) {
    for (const bool restart : {true, false}) {
        SCOPED_TRACE(restart ? "restarted" : "forgotten");
        OnlinePlayers players(3);
        if (restart) {
            players.backend.server.down();
            players.backend.server.up();
        } else {
            players.backend.server.server().sessions().clear();
        }
        players.openTable(0, Constants::PRIVATE_TABLE, 2);
        ASSERT_TRUE(players.runUntil([&] { return players.client(0).inRoom(); }, 15));
        const std::string code = players.photon(0).mRoomCode;
        EXPECT_EQ(players.client(0).roomName(), code);
        EXPECT_EQ(players.table(0).mLaunch.mJoinRoomCode, code) << "the code is shown for sharing";

        players.openTable(1, Constants::PRIVATE_TABLE, 2, code);
        players.openTable(2, Constants::MULTIPLAYER, 4);
        ASSERT_TRUE(players.runUntil(
            [&] { return players.table(1).mCurrentPlayerTurn > 0 && players.client(2).inRoom(); }, 15));
        expectSameTable(players, {0, 1});
        for (std::size_t i = 0; i < players.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(renewals(players[i]), 1);
            EXPECT_FALSE(players[i].app().ui.dialogBox.showingDialog());
            EXPECT_EQ(failureReports(players[i]), 0);
        }
    }
}

// When the renewal itself fails (the server takes the login and never answers it), that is the one failure
// that the player is told of, at either kind of table.
TEST(ForgottenTicket, ARenewalThatFailsEndsInOneDialog) {
    for (const std::int32_t mode : {Constants::PRIVATE_TABLE, Constants::MULTIPLAYER}) {
        SCOPED_TRACE(mode);
        OnlinePlayers players(1);
        players.backend.server.down();
        players.backend.server.up();
        players.backend.server.hold();
        players.openTable(0, mode, 2);
        players.run(static_cast<float>(net::REQUEST_TIMEOUT_SECONDS) + 2);
        EXPECT_EQ(renewals(players[0]), 1);
        EXPECT_FALSE(players.client(0).isConnected());
        EXPECT_TRUE(players[0].app().ui.dialogBox.showingDialog());
        EXPECT_EQ(failureReports(players[0]), 1);

        players.backend.server.release();
        players.run(net::RoomClient::SERVER_SILENCE + 2);
        EXPECT_FALSE(players.client(0).isConnected()) << "the table that failed looks for no room";
        EXPECT_EQ(failureReports(players[0]), 1);
    }
}

} // namespace
} // namespace rummy::testing
