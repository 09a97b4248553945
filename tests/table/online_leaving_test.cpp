#include "table/game_manager.h"
#include "tests/support/hands.h"
#include "tests/table/online_table.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

TEST(OnlineLeaving, ARemovedSeatCosts80AndTheLastOneLeftWinsByDefault) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 4);
    seatAndDeal(game, table, {1, 2, 3}, 1);
    Player& second = *table.playerById(2);
    table.leaving.removePlayer(2, "drop");
    table.leaving.removePlayer(2, "drop"); // reported twice, counted once
    EXPECT_TRUE(second.mDropped);
    EXPECT_EQ(second.mRoundPoints, 80);
    EXPECT_EQ(table.mTotalPlayers, 2);
    EXPECT_TRUE(table.placeOf(second).leftTexture->isActive());
    EXPECT_FALSE(table.mShowMode);
    // Turns pass the dropped seat by.
    EXPECT_EQ(table.turns.getNextPlayer(1).mID, 3);

    second.mName = "Asha";
    Player& third = *table.playerById(3);
    third.mName = "Ravi";
    table.leaving.removePlayer(3, "wrongshow");
    EXPECT_EQ(table.mTotalPlayers, 1);
    EXPECT_TRUE(table.mShowMode);
    game.run(0.5f);
    EXPECT_TRUE(showsText(game, "Ravi declared a wrong show, you win this game"));
    game.run(1.9f);
    EXPECT_FALSE(table.animated);
    game.run(0.2f);
    EXPECT_TRUE(table.animated);
    EXPECT_EQ(table.mRoundWinner, 1);
}

// The results settle the hand: the winner who leaves then pays nothing, and the last one left does not win
// it afterwards.
TEST(OnlineLeaving, ALeaveDuringTheResultsChangesNeitherWinnerNorPoints) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 3);
    seatAndDeal(game, table, {1, 2, 3}, 1);
    table.leaving.removePlayer(3, "drop");
    table.mRoundWinner = 2;
    table.results.announceResults();
    ASSERT_TRUE(table.animated);
    table.leaving.removePlayer(2, "drop");
    // Nor is the winner who goes without a reason declared for, though the show is under way.
    table.mShowMode = true;
    table.localPlayer().mDeclared = true;
    table.leaving.opponentLeftTable(roomOf({2}, 0).front());
    game.run(3);
    EXPECT_EQ(table.mRoundWinner, 2);
    EXPECT_EQ(table.playerById(2)->mRoundPoints, 0);
    EXPECT_EQ(table.playerById(3)->mRoundPoints, 80);
}

TEST(OnlineLeaving, ALeaverGoesOnAsAComputerAtARandomTableAndDropsOutAtAPrivateOne) {
    {
        TestGame game;
        FakeNetwork* network = nullptr;
        GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 4);
        seatAndDeal(game, table, {1, 2}, 1);
        table.leaving.opponentLeftTable(roomOf({2}, 0).front());
        EXPECT_TRUE(table.playerById(2)->mIsAI);
        EXPECT_FALSE(table.playerById(2)->mDropped);
        EXPECT_EQ(table.mTotalPlayers, 4);
    }
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
    seatAndDeal(game, table, {1, 2}, 1);
    network->mNumOfActivePlayers = 1;
    table.leaving.opponentLeftTable(roomOf({2}, 0).front());
    EXPECT_TRUE(table.playerById(2)->mDropped);
    EXPECT_EQ(table.playerById(2)->mRoundPoints, 80);
    game.run(1.1f);
    EXPECT_TRUE(table.animated);
    EXPECT_EQ(table.mRoundWinner, 1);
}

// While the show is under way the leaver's cards are declared as they lie: they pay what they cost, and the
// one left wins.
TEST(OnlineLeaving, ALeaverDuringAShowPaysForHisCards) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
    seatAndDeal(game, table, {1, 2}, 1);
    table.mShowMode = true;
    table.localPlayer().mDeclared = true;
    network->mNumOfActivePlayers = 1;
    Player& leaver = *table.playerById(2);
    leaver.mCards = readCards("2h0 5c0 9d0 3h0 6c0 9s0 4h0 7c0 jc0 8c0 js0 qs0 ks0");
    table.leaving.opponentLeftTable(roomOf({2}, 0).front());
    EXPECT_TRUE(leaver.mDeclared);
    EXPECT_EQ(leaver.mRoundPoints, 80);
    game.run(1.1f);
    EXPECT_TRUE(table.animated);
    EXPECT_EQ(table.mRoundWinner, 1);
    EXPECT_EQ(leaver.mRoundPoints, 80);
}

// The local player has shown but not yet declared when a player leaves: nobody has declared, so the leaver
// drops out as at any turn, on this client as on the others, and the local declaration is the first.
TEST(OnlineLeaving, ALeaverBeforeTheFirstDeclarationDropsOutAndTheShowStillWins) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 3);
    seatAndDeal(game, table, {1, 2, 3}, 1);
    table.mShowMode = true;
    network->mNumOfActivePlayers = 2;
    Player& leaver = *table.playerById(2);
    table.leaving.opponentLeftTable(roomOf({2}, 0).front());
    EXPECT_TRUE(leaver.mDropped);
    EXPECT_FALSE(leaver.mDeclared);
    EXPECT_EQ(leaver.mRoundPoints, 80);
    EXPECT_FALSE(network->hasSent("declareShow 2 13"));
    table.declarations.handleCurrentPlayerDeclaration(table.localPlayer(), true);
    EXPECT_EQ(table.mRoundWinner, 1);
    EXPECT_EQ(table.localPlayer().mRoundPoints, 0);
}

// The local player's first show is wrong and he stays, so the other player wins; that player then goes
// without a reason: he keeps the win, and his cards cost him nothing, at either kind of table.
TEST(OnlineLeaving, TheWinnerOfAWrongFirstShowWhoLeavesKeepsTheWin) {
    for (const std::int32_t mode : {Constants::PRIVATE_TABLE, Constants::MULTIPLAYER}) {
        SCOPED_TRACE(mode);
        TestGame game;
        FakeNetwork* network = nullptr;
        GameManager& table = openOnlineTable(game, network, mode, 2);
        seatAndDeal(game, table, {1, 2}, 1);
        network->mNumOfActivePlayers = 2;
        table.mShowMode = true;
        table.declarations.handleCurrentPlayerDeclaration(table.localPlayer(), false);
        ASSERT_EQ(table.mRoundWinner, 2);
        network->mNumOfActivePlayers = 1;
        table.leaving.opponentLeftTable(roomOf({2}, 0).front());
        game.run(1.1f);
        // The private table ends the hand itself; the random one when the room announces the results.
        if (mode == Constants::PRIVATE_TABLE) {
            EXPECT_TRUE(table.animated);
        }
        EXPECT_TRUE(table.playerById(2)->mDeclared);
        EXPECT_EQ(table.mRoundWinner, 2);
        EXPECT_EQ(table.playerById(2)->mRoundPoints, 0);
        EXPECT_EQ(table.localPlayer().mRoundPoints, 80);
    }
}

// A player declares a correct show and then quits: his declaration stands, and his leave costs him nothing.
TEST(OnlineLeaving, APlayerWhoQuitsAfterHisDeclarationPaysWhatItSaid) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 3);
    seatAndDeal(game, table, {1, 2, 3}, 1);
    const Melds show = readGroups("2h0 3h0 4h0 / 5c0 6c0 7c0 8c0 / 9d0 9s0 9c0 / js0 qs0 ks0");
    table.declarations.onPlayerDeclare(2, show);
    ASSERT_EQ(table.mRoundWinner, 2);
    table.leaving.removePlayer(2, "drop");
    EXPECT_TRUE(table.playerById(2)->mDropped);
    EXPECT_EQ(table.playerById(2)->mRoundPoints, 0);
    EXPECT_EQ(table.mRoundWinner, 2);
}

// The dropped seat's 80 points hold through its automatic declaration, into the results.
TEST(OnlineLeaving, ADroppedSeatKeepsIts80PointsWhenItIsDeclared) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 4);
    seatAndDeal(game, table, {1, 2, 3}, 1);
    network->mNumOfActivePlayers = 2;
    table.leaving.opponentLeftTable(roomOf({2}, 0).front());
    table.declarations.onPlayerDeclare(
        3, readGroups("2h0 3h0 4h0 / 5c0 6c0 7c0 8c0 / 9d0 9s0 9c0 / js0 qs0 ks0"));
    ASSERT_TRUE(table.mShowMode);
    table.declarations.startDeclareFakePlayerMelds(0);
    game.run(1);
    const Player& dropped = *table.playerById(2);
    EXPECT_TRUE(dropped.mDeclared);
    EXPECT_EQ(dropped.mRoundPoints, 80);
    EXPECT_FALSE(table.placeOf(dropped).mDeclareIcon->isActive());
    // Only the master tells the room of a leaver's declaration; this client is it.
    EXPECT_TRUE(network->hasSent("declareShow 2 13"));
    table.declarations.declarePlayerCardsInPrivateTable(2);
    EXPECT_EQ(std::count(network->sent.begin(), network->sent.end(), "declareShow 2 13"), 1);

    table.results.announceResults();
    game.run(7);
    EXPECT_GE(table.mRoundWinnings, 80);
}

TEST(OnlineLeaving, TheTimeAwayIsTheTurnLeftAndTooLongLeavesTheTable) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 2);
    seatAndDeal(game, table, {1, 2}, 1);
    table.turns.setPlayerTurn(1);
    game.run(12);
    const float used = table.placeOf(table.localPlayer()).mTimer->totalSecs();
    game.engine().setInBackground(true);
    EXPECT_NEAR(table.leaving.mBgTimeOut, Timer::waitTime - used, 0.01);
    EXPECT_TRUE(network->hasSent("setPlayerAsAi 1 true"));
    game.run(table.leaving.mBgTimeOut - 1);
    game.engine().setInBackground(false);
    game.run(0.5f);
    EXPECT_TRUE(network->hasSent("getCurrentStateOfGame 1"));
    EXPECT_FALSE(game.app().ui.dialogBox.showingDialog());

    game.engine().setInBackground(true);
    game.run(table.leaving.mBgTimeOut + 0.1f);
    game.engine().setInBackground(false);
    game.run(0.5f);
    EXPECT_TRUE(showsText(game, "You left table"));
    EXPECT_TRUE(network->hasSent("disconnect "));
}

TEST(OnlineLeaving, APrivateTableBeforeItsFirstDealWaitsForAsLongAsItTakes) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
    table.onlineLaunch.showPrivateRoomCode("1234");
    game.engine().setInBackground(true);
    game.run(3600);
    game.engine().setInBackground(false);
    game.run(1);
    EXPECT_FALSE(game.app().ui.dialogBox.showingDialog());
}

TEST(OnlineLeaving, ALostConnectionEndsInOneDialogAndItsAnswerLeaves) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 2);
    seatAndDeal(game, table, {1, 2}, 1);
    table.leaving.onConnectionFailed("ServerTimeout");
    table.leaving.onConnectionFailed("ServerTimeout");
    game.run(1);
    EXPECT_TRUE(showsText(game, "Connection lost. Multiplayer game cannot be started/continued"));
    const auto record = network->record; // the table, and the layer with it, go with the answer
    game.pressBack();
    game.run(1);
    EXPECT_NE(std::find(record->begin(), record->end(), "disconnect  new"), record->end());
    game.run(2);
    EXPECT_EQ(game.app().tableLinks.table, nullptr);
}

TEST(OnlineLeaving, QuittingAPrivateTablePutsThePlayerOutFirst) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
    seatAndDeal(game, table, {1, 2}, 2);
    table.quitApp();
    const std::vector<std::string> expected{"kickPlayerOutOfRoom 2 drop", "leaveRoom", "disconnect drop",
                                            "shutDown"};
    const auto from = std::find(network->sent.begin(), network->sent.end(), expected.front());
    ASSERT_NE(from, network->sent.end());
    EXPECT_EQ(std::vector<std::string>(from, network->sent.end()), expected);
}

} // namespace
} // namespace rummy::testing
