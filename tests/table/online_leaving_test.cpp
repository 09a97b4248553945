#include "rules/scoring.h"
#include "screens/hud/result_screen.h"
#include "table/game_manager.h"
#include "tests/support/hands.h"
#include "tests/table/online_table.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>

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
    // The seat's mark says why it went: a drop keeps the mark's own text.
    const auto mark = [&table](const Player& seat) -> Label& {
        return *table.placeOf(seat).mPlayerLeftText->find("label")->get<Label>();
    };
    EXPECT_EQ(mark(second).text(), "Left");
    EXPECT_EQ(mark(third).text(), "Wrong Show");
    EXPECT_TRUE(mark(third).fits()) << "the mark is wide enough for its text";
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

// While the local player groups the cards of his show nobody has declared yet: the leaver drops out with 80
// points, whatever his cards, and the one left wins.
TEST(OnlineLeaving, ALeaverDuringAShowPaysForHisCards) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
    seatAndDeal(game, table, {1, 2}, 1);
    table.mShowMode = true;
    network->mNumOfActivePlayers = 1;
    Player& leaver = *table.playerById(2);
    leaver.mCards = readCards("2h0 5c0 9d0 3h0 6c0 9s0 4h0 7c0 jc0 8c0 js0 qs0 ks0");
    table.leaving.opponentLeftTable(roomOf({2}, 0).front());
    EXPECT_TRUE(leaver.mDropped);
    EXPECT_EQ(leaver.mRoundPoints, 80);
    game.run(1.1f);
    EXPECT_TRUE(table.animated);
    EXPECT_EQ(table.mRoundWinner, 1);
    EXPECT_EQ(leaver.mRoundPoints, 80);
}

// The first correct show decides the hand: its winner who goes stays the winner and pays nothing, and no
// default win follows. Once the results are under way a declaration (a late tap on Declare) is no longer
// taken, and costs nothing.
TEST(OnlineLeaving, AWinnerWhoGoesStaysTheWinnerAndNoDeclarationIsTakenAfterTheResults) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
    seatAndDeal(game, table, {1, 2}, 1);
    table.declarations.onPlayerDeclare(
        2, readGroups("2h0 3h0 4h0 / 5c0 6c0 7c0 8c0 / 9d0 9s0 9c0 / js0 qs0 ks0"));
    ASSERT_TRUE(table.mShowMode);
    network->mNumOfActivePlayers = 1;
    table.leaving.removePlayer(2, "drop");
    game.run(3);
    EXPECT_FALSE(table.animated);
    EXPECT_EQ(table.mRoundWinner, 2);
    EXPECT_EQ(table.playerById(2)->mRoundPoints, 0);

    table.results.announceResults();
    ASSERT_TRUE(table.animated);
    Player& local = table.localPlayer();
    const std::int64_t chips = local.mChips;
    const int coins = game.app().profile.totalCoins();
    table.declarations.onDeclare();
    table.declarations.declareOnTimeOut();
    EXPECT_FALSE(local.mDeclared);
    EXPECT_EQ(local.mRoundPoints, 0);
    EXPECT_EQ(local.mChips, chips);
    EXPECT_EQ(game.app().profile.totalCoins(), coins);
    EXPECT_FALSE(network->hasSent("declareShow 1 13"));
}

// A hand that has a winner keeps him, whoever leaves after: when the last of the others goes, the local
// player still declares, and the winner collects what every loser pays.
TEST(OnlineLeaving, AHandThatHasAWinnerKeepsHimWhoeverLeavesAfter) {
    for (const bool isQuit : {true, false}) {
        SCOPED_TRACE(isQuit ? "the last one quits" : "the last one's connection ends");
        TestGame game;
        FakeNetwork* network = nullptr;
        GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 3);
        seatAndDeal(game, table, {1, 2, 3}, 1);
        network->mNumOfActivePlayers = 3;
        table.declarations.onPlayerDeclare(
            2, readGroups("2h0 3h0 4h0 / 5c0 6c0 7c0 8c0 / 9d0 9s0 9c0 / js0 qs0 ks0"));
        ASSERT_EQ(table.mRoundWinner, 2);
        network->mNumOfActivePlayers = 2;
        table.leaving.removePlayer(2, "drop");
        network->mNumOfActivePlayers = 1;
        if (isQuit)
            table.leaving.removePlayer(3, "drop");
        else
            table.leaving.opponentLeftTable(roomOf({3}, 0).front());
        game.run(3);
        EXPECT_FALSE(table.animated) << "no default win";
        EXPECT_EQ(table.mRoundWinner, 2);
        EXPECT_TRUE(table.mShowMode);

        Player& local = table.localPlayer();
        local.mPlayerMelds = {Meld(local.mCards)};
        table.declarations.handleCurrentPlayerDeclaration(local, false);
        EXPECT_TRUE(network->hasSent("declareShow 1 13"));
        table.declarations.startDeclareFakePlayerMelds(0);
        game.run(1);
        ASSERT_TRUE(table.playerById(3)->mDeclared);
        table.results.announceResults();
        game.run(7);
        EXPECT_EQ(table.mRoundWinner, 2);
        EXPECT_EQ(table.playerById(2)->mRoundPoints, 0);
        EXPECT_EQ(table.playerById(3)->mRoundPoints, 80);
        EXPECT_EQ(table.mRoundWinnings, 80 + local.mRoundPoints);
    }
}

// At a random table too, the winner of the local wrong first show who goes keeps the win, and his cards cost
// him nothing.
TEST(OnlineLeaving, TheWinnerOfAWrongFirstShowWhoLeavesARandomTableKeepsTheWin) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 2);
    seatAndDeal(game, table, {1, 2}, 1);
    network->mNumOfActivePlayers = 2;
    table.mShowMode = true;
    table.declarations.handleCurrentPlayerDeclaration(table.localPlayer(), false);
    ASSERT_EQ(table.mRoundWinner, 2);
    network->mNumOfActivePlayers = 1;
    table.leaving.opponentLeftTable(roomOf({2}, 0).front());
    game.run(1.1f);
    EXPECT_TRUE(table.playerById(2)->mDeclared);
    EXPECT_EQ(table.mRoundWinner, 2);
    EXPECT_EQ(table.playerById(2)->mRoundPoints, 0);
    EXPECT_EQ(table.localPlayer().mRoundPoints, 80);
}

// After the local wrong first show the other seat has won. Its player goes before the results: his seat is
// declared with his cards all the same, and the winner pays nothing for them.
TEST(OnlineLeaving, TheWinnerOfAWrongShowWhoLeavesPaysNothing) {
    for (const bool isQuit : {true, false}) {
        SCOPED_TRACE(isQuit ? "quit" : "connection lost");
        TestGame game;
        FakeNetwork* network = nullptr;
        GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
        seatAndDeal(game, table, {1, 2}, 1);
        network->mNumOfActivePlayers = 2;
        Player& local = table.localPlayer();
        local.mPlayerMelds = {Meld(local.mCards)};
        table.mShowMode = true;
        table.declarations.handleCurrentPlayerDeclaration(local, false);
        ASSERT_EQ(local.mRoundPoints, 80);
        ASSERT_EQ(table.mRoundWinner, 2);
        network->mNumOfActivePlayers = 1;
        Player& winner = *table.playerById(2);
        winner.mCards = readCards("2h0 5c0 9d0 3h0 6c0 9s0 4h0 7c0 jc0 8c0 js0 qs0 ks0");
        if (isQuit)
            table.leaving.removePlayer(2, "drop");
        else
            table.leaving.opponentLeftTable(roomOf({2}, 0).front());
        EXPECT_TRUE(winner.mDeclared);
        EXPECT_EQ(winner.mRoundPoints, 0);
        EXPECT_TRUE(network->hasSent("declareShow 2 13"));
        game.run(3);
        EXPECT_FALSE(table.animated); // no default win
        // Every seat has declared: the room announces the results.
        table.results.announceResults();
        game.run(7);
        EXPECT_EQ(table.mRoundWinner, 2);
        EXPECT_EQ(winner.mRoundPoints, 0);
        EXPECT_EQ(table.mRoundWinnings, 80);
    }
}

// A player who quits sends his groups to the others: one who declared already keeps what he declared, and
// his cards count once.
TEST(OnlineLeaving, TheGroupsOfAQuitterWhoDeclaredCountOnce) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
    seatAndDeal(game, table, {1, 2}, 1);
    const Melds melds = readGroups("2h0 3h0 4h0 / 5c0 6c0 7c0 8c0 / 9d0 9s0 kc0 / js0 qs0 ks0");
    table.playerById(2)->mCards = readCards("2h0 3h0 4h0 5c0 6c0 7c0 8c0 9d0 9s0 kc0 js0 qs0 ks0");
    table.mShowMode = true;
    table.declarations.onPlayerDeclare(2, melds);
    const Player& quitter = *table.playerById(2);
    ASSERT_TRUE(quitter.mDeclared);
    const int cost = getLosingPoints(quitter, table.validator());
    table.declarations.setPlayerMelds(2, melds);
    EXPECT_EQ(countCards(quitter.mPlayerMelds), 13);
    EXPECT_EQ(getLosingPoints(quitter, table.validator()), cost);
}

// A player who declared and then goes has paid what his declaration cost: the clients that hear of the
// leave before the results and those that hear of it after agree on his points, and his row at the results
// shows what the winner is credited for it.
TEST(OnlineLeaving, ASeatThatDeclaredKeepsItsPointsWhenItsPlayerGoes) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 4);
    seatAndDeal(game, table, {1, 2, 3, 4}, 1);
    network->mNumOfActivePlayers = 4;
    table.declarations.onPlayerDeclare(
        2, readGroups("2h0 3h0 4h0 / 5c0 6c0 7c0 8c0 / 9d0 9s0 9c0 / js0 qs0 ks0"));
    table.declarations.onPlayerDeclare(
        3, readGroups("2h0 5c0 9d0 / 3h0 6c0 9s0 / 4h0 7c0 9c0 8c0 / js0 qs0 ks0"));
    const Player& declared = *table.playerById(3);
    const int cost = declared.mRoundPoints;
    ASSERT_GT(cost, 0);
    ASSERT_LT(cost, 80);
    network->mNumOfActivePlayers = 3;
    table.leaving.removePlayer(3, "drop");
    EXPECT_TRUE(declared.mDropped);
    EXPECT_EQ(declared.mRoundPoints, cost);
    // One who had not declared pays 80.
    table.leaving.removePlayer(4, "drop");
    EXPECT_EQ(table.playerById(4)->mRoundPoints, 80);

    table.results.announceResults();
    game.run(7);
    const auto* screen = dynamic_cast<const ResultScreen*>(table.hud()->resultScreen());
    ASSERT_NE(screen, nullptr);
    std::map<int, std::string> chips;
    for (const Node* row : screen->rows())
        chips[std::stoi(row->find("points")->get<Label>()->text())] =
            row->find("chipsInfo/chips")->get<Label>()->text();
    EXPECT_EQ(
        chips,
        (std::map<int, std::string>{
            {1, "-$0"}, {2, fmt::format("+${}", cost + 80)}, {3, fmt::format("-${}", cost)}, {4, "-$80"}}));
}

// A player put out after his wrong first show has left the hand, whose declaration the others never hear:
// his client, in the room for a moment more, declares for nobody who goes meanwhile.
TEST(OnlineLeaving, APlayerPutOutAfterHisWrongShowDeclaresForNobodyElse) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 4);
    seatAndDeal(game, table, {1, 2, 3}, 1);
    network->mNumOfActivePlayers = 3;
    table.mShowMode = true;
    Player& local = table.localPlayer();
    local.mPlayerMelds = {Meld(local.mCards)};
    table.declarations.handleCurrentPlayerDeclaration(local, false);
    ASSERT_TRUE(network->hasSent("kickPlayerOutOfRoom 1 wrongshow"));
    network->mNumOfActivePlayers = 2;
    table.leaving.opponentLeftTable(roomOf({3}, 0).front());
    network->mNumOfActivePlayers = 1;
    table.leaving.removePlayer(2, "drop");
    game.run(3);
    EXPECT_FALSE(table.playerById(3)->mDeclared);
    EXPECT_TRUE(std::none_of(network->sent.begin(), network->sent.end(),
                             [](const std::string& call) { return call.starts_with("declareShow"); }));
}

// The others learn of a show from its declaration. A player who leaves while the local player still groups
// the cards of his show drops out as before any show, and the show wins.
TEST(OnlineLeaving, ALeaverDuringALocalShowNotYetDeclaredDropsOut) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 3);
    seatAndDeal(game, table, {1, 2, 3}, 1);
    table.mShowMode = true; // as the Show button leaves it
    network->mNumOfActivePlayers = 2;
    table.leaving.opponentLeftTable(roomOf({2}, 0).front());
    const Player& leaver = *table.playerById(2);
    EXPECT_TRUE(leaver.mDropped);
    EXPECT_FALSE(leaver.mDeclared);
    EXPECT_EQ(leaver.mRoundPoints, 80);
    Player& local = table.localPlayer();
    local.mPlayerMelds = {Meld(local.mCards)};
    table.declarations.handleCurrentPlayerDeclaration(local, true);
    EXPECT_EQ(table.mRoundWinner, 1);
}

// The last player left wins by default as the other goes: a show that he declares after that, wrong as it
// may be, neither costs him nor takes his win.
TEST(OnlineLeaving, TheDefaultWinHoldsThoughItsPlayerDeclaresAWrongShowAfter) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
    seatAndDeal(game, table, {1, 2}, 1);
    Player& local = table.localPlayer();
    ASSERT_FALSE(table.validator().isShow({Meld(local.mCards)}));
    const auto coins = game.app().profile.totalCoins();
    table.mShowMode = true; // as the Show button leaves it
    network->mNumOfActivePlayers = 1;
    table.leaving.removePlayer(2, "drop");
    game.run(1);
    table.declarations.onDeclare();
    game.run(10);
    ASSERT_TRUE(table.animated);
    EXPECT_EQ(table.mRoundWinner, 1);
    EXPECT_EQ(local.mRoundPoints, 0);
    EXPECT_EQ(table.mRoundWinnings, 80);
    EXPECT_EQ(game.app().profile.totalCoins(), coins + 80);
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
    // The online layer hears of a leaver's declaration once.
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

// Also when a question is open as the connection goes (as whether to quit): the loss takes its place.
TEST(OnlineLeaving, ALostConnectionEndsInOneDialogAndItsAnswerLeaves) {
    for (const bool questionOpen : {false, true}) {
        SCOPED_TRACE(questionOpen ? "a question open" : "no dialog");
        TestGame game;
        FakeNetwork* network = nullptr;
        GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 2);
        seatAndDeal(game, table, {1, 2}, 1);
        bool answered = false;
        if (questionOpen) {
            table.services().dialogBox.Show("QUIT", "Do you want to quit?", "QUIT", "CANCEL",
                                            [&answered](bool, bool) { answered = true; });
            game.run(1);
        }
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
        EXPECT_FALSE(answered) << "the question went unanswered with the table";
    }
}

TEST(OnlineLeaving, ALostConnectionIsHeardOverAnOpenQuestion) {
    // The back key at the results asks whether to quit; the loss comes while the question is up.
    const std::vector<std::pair<std::function<void(TestGame&, GameManager&)>, std::string>> losses{
        {[](TestGame&, GameManager& table) { table.leaving.onConnectionFailed("DisconnectByServer"); },
         "Connection lost. Multiplayer game cannot be started/continued"},
        {[](TestGame&, GameManager& table) { table.leaving.onDisconnectedFromServer(1); },
         "Game cannot be started/continued"},
        // Away for longer than the table waits: the return ends the table as surely as a loss.
        {[](TestGame& game, GameManager& table) {
             game.engine().setInBackground(true);
             game.run(table.leaving.mBgTimeOut + 1);
             game.engine().setInBackground(false);
         },
         "You left table"},
    };
    for (const auto& [lose, text] : losses) {
        SCOPED_TRACE(text);
        TestGame game;
        FakeNetwork* network = nullptr;
        GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 2);
        seatAndDeal(game, table, {1, 2}, 1);
        game.app().ui.dialogBox.Show("Quit", "Do you want to quit?", "Quit", "Cancel", [](bool, bool) {});
        game.run(1);
        lose(game, table);
        game.run(1);
        EXPECT_TRUE(showsText(game, text));
        game.pressBack();
        game.run(3);
        EXPECT_EQ(game.app().tableLinks.table, nullptr);
    }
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
