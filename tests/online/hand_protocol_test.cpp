#include "tests/online/online_players.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

/// A turn's ring, and a little more for the move that the time-out makes.
constexpr float TURN = 32;

/// Seats a table of `humans` players of this mode (a random table of `seats` seats fills its other seats
/// with computer players at the time-out), and runs it to the first turn.
void seat(OnlinePlayers& players, std::int32_t mode, int seats) {
    players.openTable(0, mode, seats);
    ASSERT_TRUE(players.runUntil([&] { return players.client(0).inRoom(); }, 5));
    const std::string code = players.photon(0).mRoomCode;
    for (std::size_t i = 1; i < players.size(); ++i)
        players.openTable(i, mode, seats, mode == Constants::PRIVATE_TABLE ? code : "");
    ASSERT_TRUE(players.runUntil(
        [&] {
            for (std::size_t i = 0; i < players.size(); ++i)
                if (players.table(i).mCurrentPlayerTurn <= 0) return false;
            return true;
        },
        Matchmaking::RANDOM_TIME_OUT + 15));
}

std::vector<std::size_t> all(OnlinePlayers& players) {
    std::vector<std::size_t> who;
    for (std::size_t i = 0; i < players.size(); ++i) who.push_back(i);
    return who;
}

/// The game whose local seat has this id.
std::size_t gameOf(OnlinePlayers& players, int id) {
    for (std::size_t i = 0; i < players.size(); ++i)
        if (players.table(i).localPlayer().mID == id) return i;
    ADD_FAILURE() << "no game plays seat " << id;
    return 0;
}

int turnOf(OnlinePlayers& players, std::size_t i) {
    return players.table(i).mCurrentPlayerTurn;
}

// A human's draw is acknowledged by every other client and changes nothing else; his discard is acknowledged
// by all, and the master then passes the turn on.
TEST(HandProtocol, AHumanMoveGoesOnWhenEveryClientHasAcknowledgedIt) {
    OnlinePlayers players(2);
    seat(players, Constants::PRIVATE_TABLE, 2);
    const std::size_t master = players.master();
    const std::size_t other = 1 - master;
    const int masterId = players.client(master).masterClientId();
    ASSERT_EQ(turnOf(players, master), masterId);

    // The master's ring runs out: it draws and throws, and the other player has the turn.
    const int otherId = players.table(other).localPlayer().mID;
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) == otherId; }, TURN));
    players.run(1);
    expectSameTable(players, {0, 1});
    EXPECT_EQ(players.table(other).playerById(masterId)->mCards.size(), 13U);

    // The other player draws: one acknowledgement, the master's, and the turn stays.
    ASSERT_TRUE(players.runUntil(
        [&] { return players.table(master).playerById(otherId)->mCards.size() == 14; }, TURN));
    players.run(0.1f);
    EXPECT_EQ(players.photon(master).hand.mCardAddedAck, 1);
    EXPECT_EQ(turnOf(players, master), otherId);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) == masterId; }, 5));
    players.run(1);
    expectSameTable(players, {0, 1});
}

// The computer seat is played on the master alone, once, and every client sees its moves.
TEST(HandProtocol, AComputerSeatMovesOnceOnTheMaster) {
    OnlinePlayers players(2);
    seat(players, Constants::MULTIPLAYER, 3);
    const std::size_t master = players.master();
    const int computer = 3;
    ASSERT_TRUE(players.table(0).playerById(computer)->mIsAI);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) == computer; }, 3 * TURN));
    const std::size_t pile = players.table(master).mOpenPile.size();
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) != computer; }, 15));
    players.run(1);
    EXPECT_EQ(players.table(master).mOpenPile.size(), pile + (players.table(master).mShowMode ? 0 : 1));
    for (std::size_t i : all(players)) EXPECT_EQ(players.table(i).playerById(computer)->mCards.size(), 13U);
    expectSameTable(players, all(players));
}

// A player who leaves the table in the middle of his turn: at a random table his seat goes on as a computer
// seat, played by the master, and the hand goes on for the others.
TEST(HandProtocol, ALeaverInHisTurnIsPlayedOnByTheMaster) {
    OnlinePlayers players(3);
    seat(players, Constants::MULTIPLAYER, 3);
    const std::size_t master = players.master();
    const int masterId = players.client(master).masterClientId();
    const int nextId = players.table(master).turns.getNextPlayer(masterId).mID;
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) == nextId; }, TURN));
    const std::size_t leaver = gameOf(players, nextId);
    players[leaver].engine().scenes.replace(Game::INTROSCENENAME);
    players.run(0.5f);
    EXPECT_FALSE(players.client(leaver).inRoom()) << "leaving the table leaves the room";

    std::vector<std::size_t> stay;
    for (std::size_t i : all(players))
        if (i != leaver) stay.push_back(i);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) != nextId; }, 15));
    players.run(1);
    EXPECT_TRUE(players.table(master).playerById(nextId)->mIsAI);
    EXPECT_EQ(players.table(master).playerById(nextId)->mCards.size(), 13U);
    expectSameTable(players, stay);
}

// The master leaves while he holds the turn: the new master plays his seat on, and the hand goes on.
TEST(HandProtocol, ANewMasterCarriesOnWhatTheOldOneWasDoing) {
    OnlinePlayers players(3);
    seat(players, Constants::MULTIPLAYER, 3);
    const std::size_t master = players.master();
    const int masterId = players.client(master).masterClientId();
    players.run(1);
    players[master].engine().scenes.replace(Game::INTROSCENENAME);
    players.run(0.5f);

    std::vector<std::size_t> stay;
    for (std::size_t i : all(players))
        if (i != master) stay.push_back(i);
    const std::size_t heir = players.master();
    EXPECT_NE(heir, master);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, heir) != masterId; }, 15));
    // Two more turns at least, whoever holds them.
    const int after = turnOf(players, heir);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, heir) != after; }, TURN + 15));
    players.run(1);
    expectSameTable(players, stay);
}

// A paused player is left out of the threshold: the others' acknowledgements are enough.
TEST(HandProtocol, APauseLowersTheThreshold) {
    OnlinePlayers players(3);
    seat(players, Constants::PRIVATE_TABLE, 3);
    const std::size_t master = players.master();
    const int masterId = players.client(master).masterClientId();
    const int nextId = players.table(master).turns.getNextPlayer(masterId).mID;
    const int lastId = players.table(master).turns.getNextPlayer(nextId).mID;
    const std::size_t sleeper = gameOf(players, lastId);

    players[sleeper].engine().setInBackground(true);
    std::vector<std::size_t> awake;
    for (std::size_t i : all(players))
        if (i != sleeper) awake.push_back(i);
    OnlinePlayers& p = players;
    ASSERT_TRUE(p.runUntil([&] { return p.table(master).playerById(lastId)->mPaused; }, 2));
    EXPECT_EQ(p.photon(master).getAckReqdCount(), 2);
    ASSERT_TRUE(p.runUntil([&] { return turnOf(p, master) == nextId; }, TURN));
    players.run(1);
    expectSameTable(players, awake);
}

// Two declarations that cross on the wire: each client counts the two seats and the results come, once.
TEST(HandProtocol, CrossingDeclarationsBothCount) {
    OnlinePlayers players(2);
    seat(players, Constants::PRIVATE_TABLE, 2);
    for (std::size_t i : all(players)) {
        Player& local = players.table(i).localPlayer();
        players.photon(i).declareShow(local.mID, {Meld(local.mCards)});
    }
    players.run(1);
    for (std::size_t i : all(players)) {
        SCOPED_TRACE(i);
        EXPECT_EQ(players.photon(i).mNumOfPlayersDeclared, 2);
        EXPECT_EQ(std::ranges::count(players[i].logLines(), std::string("announceResults")), 1);
    }
}

// A private table of two asks for a rematch: the other accepts, and the master deals a new hand to both.
TEST(Rematch, AcceptedByAllDealsANewHand) {
    OnlinePlayers players(2);
    seat(players, Constants::PRIVATE_TABLE, 2);
    const std::size_t master = players.master();
    const std::size_t other = 1 - master;
    const int otherId = players.table(other).localPlayer().mID;
    const int turn = players.photon(other).hand.mTurn;
    players.photon(other).sendRematchRequest(otherId);
    players.run(0.5f);
    EXPECT_TRUE(players.table(master).mRematchRequested);
    EXPECT_EQ(players.photon(master).rematch.mNoOfRematchAccepted, 1);
    players.photon(master).sendRematchResponse(true, otherId);
    players.run(0.5f);
    for (std::size_t i : all(players)) EXPECT_EQ(players.photon(i).rematch.mNoOfRematchAccepted, 2);
    ASSERT_TRUE(players.runUntil([&] { return players.photon(other).hand.mHand == 2; }, 5));
    ASSERT_TRUE(players.runUntil(
        [&] { return turnOf(players, other) > 0 && players.photon(other).hand.mTurn > turn; }, 15));
    expectSameTable(players, all(players));
}

} // namespace
} // namespace rummy::testing
