/*
 * Checks what follows a finished online hand: one client asks for a rematch, the others answer,
 * and the table is then either dealt again or ended. A test drives one real table whose network is
 * a fake, so the other clients exist only as direct calls on the table and as the head count and
 * master flag set on the fake. What this client would send is read back from the fake's record of
 * calls. Game time moves only through run, so a change made between two runs falls at a chosen
 * moment of a countdown or delay.
 */
#include "table/game_manager.h"
#include "tests/table/online_table.h"
#include "ui/widgets/ui_button.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

/// A private table of two whose hand has ended, as the other player's client or the requester's.
GameManager& afterAHand(TestGame& game, FakeNetwork*& network, int local) {
    // The local argument is the seat this client plays: 1 makes it the one who asks in the tests
    // below, 2 the one who is asked.
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
    seatAndDeal(game, table, {1, 2}, local);
    network->mNumOfActivePlayers = 2;
    table.playerById(1)->mName = "Asha";
    table.playerById(2)->mName = "Ravi";
    // Ends the hand without a show having to be played; the seven seconds after it bring the
    // result screen up, from which a rematch starts.
    table.results.emergencyDeclaration(1);
    game.run(7);
    return table;
}

TEST(OnlineRematch, TheQuestionGoesToTheOthersAndANoEndsTheTable) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = afterAHand(game, network, 2);
    ASSERT_TRUE(table.hud()->resultScreen()->isShowing());
    table.nextHand.showRematchRequest(1);
    game.run(1);
    EXPECT_TRUE(showsText(game, "REMATCH?"));
    EXPECT_TRUE(showsText(game, "Asha has sent a rematch request"));
    EXPECT_TRUE(table.mRematchRequested);
    game.pressBack(); // the back key declines
    game.run(0.5f);
    EXPECT_TRUE(network->hasSent("sendRematchResponse no 1"));
    EXPECT_TRUE(network->hasSent("leaveRoom"));
    EXPECT_TRUE(showsText(game, "Quitting game..."));
    // The quitting message shows half a second after the answer and the table is gone by two
    // seconds. From here on the table reference is dead, so the last check goes through the app.
    game.run(1.5f);
    EXPECT_EQ(game.app().tableLinks.table, nullptr);
}

TEST(OnlineRematch, TheRequesterWaitsAndHearsWhenAllDecline) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = afterAHand(game, network, 1);
    table.sendRematchRequest();
    EXPECT_TRUE(network->hasSent("sendRematchRequest 1"));
    // The master's broadcast of the request: the requester is not asked.
    table.nextHand.showRematchRequest(1);
    // The same second is enough to open the dialog on the asked client, so its absence here means
    // something.
    game.run(1);
    EXPECT_FALSE(showsText(game, "REMATCH?"));
    EXPECT_EQ(table.progressMsg->text(), "Waiting for other players to join...");
    table.nextHand.allDeclinedRematch();
    game.run(1);
    EXPECT_TRUE(showsText(game, "All opponents declined for a rematch"));
}

TEST(OnlineRematch, ASecondRequestWhilePendingEndsTheTable) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = afterAHand(game, network, 1);
    table.sendRematchRequest();
    table.sendRematchRequest();
    game.run(1);
    EXPECT_TRUE(showsText(game, "All players have left the table, cannot start another match"));
    // The second request ends the table locally and is not sent: the record still holds the first
    // one alone.
    EXPECT_EQ(std::count(network->sent.begin(), network->sent.end(), "sendRematchRequest 1"), 1);
}

TEST(OnlineRematch, AnAcceptedRematchIsSeatedAndDealtAgain) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = afterAHand(game, network, 2);
    table.nextHand.showRematchRequest(1);
    game.run(1);
    // The button is found by name among the whole stage, so the check for being shown keeps the
    // tap off a hidden one of the same name.
    for (UIButton* button : game.engine().stage.root().getAllBelow<UIButton>())
        if (button->node().name() == "yesButton" && button->node().isShown())
            game.tapAt(TestGame::centreOf(button->node()));
    game.run(1);
    EXPECT_TRUE(network->hasSent("sendRematchResponse yes 1"));
    EXPECT_EQ(table.progressMsg->text(), "Waiting for game to begin");
    // The master re-seats the room on this client.
    table.resetUIForNextGame();
    // The same order as for a new table follows: the old hand is cleared first, then the seats are
    // filled and dealt. The checks below prove that the pending request, the declaration count and
    // the points do not carry over.
    table.nextHand.prepareRematch();
    seatAndDeal(game, table, {1, 2}, 2);
    EXPECT_FALSE(table.mRematchRequested);
    EXPECT_EQ(table.localPlayer().mCards.size(), 13U);
    EXPECT_EQ(table.declarations.mNoOfPlayersDeclared, 0);
    for (const Player& seat : table.mPlayers) EXPECT_EQ(seat.mRoundPoints, 0);
}

TEST(OnlineRematch, TheMasterSeatsTheRoomsHumansAndAComputerTableDealsAtOnce) {
    {
        TestGame game;
        FakeNetwork* network = nullptr;
        GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 4);
        seatAndDeal(game, table, {1, 2}, 1);
        network->mNumOfActivePlayers = 2;
        table.startRematch();
        // Re-seating comes about a second after the call, so 1.1 seconds just passes it.
        game.run(1.1f);
        EXPECT_TRUE(network->hasSent("updateJoinedPlayers"));
        // The table was opened for four, but the line-up counts the two humans in the room.
        EXPECT_EQ(table.mLaunch.mStartingLineup, 2);
    }
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 3);
    table.onlineLaunch.startFakeMultiPlayerGame();
    game.run(5);
    const std::string firstName = table.mPlayers.at(1).mName;
    table.startRematch();
    game.run(5);
    EXPECT_EQ(table.mLaunch.mGameMode, Constants::FAKE_MULTIPLAYER);
    // The rematch keeps the same computer opponent in the seat.
    EXPECT_EQ(table.mPlayers.at(1).mName, firstName);
    // At least 13, since a hand in play holds a 14th card between the draw and the discard.
    EXPECT_GE(table.localPlayer().mCards.size(), 13U);
}

} // namespace
} // namespace rummy::testing

namespace rummy::testing {
namespace {

// The connection goes in the second between the countdown's end and the re-seating: the dialog that says so
// stays, and its answer leads back to the title.
TEST(OnlineRematch, ALostConnectionBeforeTheReseatingKeepsItsDialog) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 2);
    seatAndDeal(game, table, {1, 2}, 1);
    network->mNumOfActivePlayers = 2;
    table.results.emergencyDeclaration(1);
    game.run(7);
    table.startRematch();
    // The loss must come after the rematch has started and before time runs on, so that the
    // re-seating is still pending when it strikes.
    network->mNumOfActivePlayers = 0;
    table.leaving.onConnectionFailed("DisconnectByServer");
    game.run(1.5f);
    EXPECT_FALSE(network->hasSent("updateJoinedPlayers"));
    EXPECT_TRUE(showsText(game, "Connection lost. Multiplayer game cannot be started/continued"));
    EXPECT_FALSE(table.mPlayers.empty());
}

// The others leave in the second between the countdown's end and the re-seating: a random table goes on
// against computer players with at least two seats, and a private one ends as when all declined.
TEST(OnlineRematch, TheOthersLeavingBeforeTheReseatingLeaveNoTableOfOne) {
    for (const int mode : {Constants::MULTIPLAYER, Constants::PRIVATE_TABLE}) {
        SCOPED_TRACE(mode);
        TestGame game;
        FakeNetwork* network = nullptr;
        GameManager& table = openOnlineTable(game, network, mode, 2);
        seatAndDeal(game, table, {1, 2}, 1);
        network->mNumOfActivePlayers = 2;
        table.results.emergencyDeclaration(1);
        game.run(7);
        table.startRematch();
        // Two were present at the call and one is left when the delay ends, so the outcome must
        // rest on the count at the re-seating.
        network->mNumOfActivePlayers = 1;
        game.run(6);
        EXPECT_FALSE(network->hasSent("updateJoinedPlayers"));
        if (mode == Constants::MULTIPLAYER) {
            EXPECT_EQ(table.mLaunch.mGameMode, Constants::FAKE_MULTIPLAYER);
            EXPECT_GE(table.mTotalPlayers, 2);
            EXPECT_EQ(table.localPlayer().mCards.size(), 13U);
        } else {
            EXPECT_TRUE(showsText(game, "All opponents declined for a rematch"));
        }
    }
}

// The master went between hands: the countdown's end on another client leads on once it leads the room.
TEST(OnlineRematch, ANewMasterStartsTheNextHand) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 2);
    network->isMaster = false;
    seatAndDeal(game, table, {1, 2}, 2);
    network->mNumOfActivePlayers = 2;
    table.results.emergencyDeclaration(1);
    game.run(7);
    ASSERT_TRUE(table.hud()->resultScreen()->isShowing());
    // Runs past the countdown's end while this client is not the master, so nothing may be sent
    // yet.
    game.run(21);
    EXPECT_FALSE(network->hasSent("updateJoinedPlayers"));
    network->isMaster = true;
    // The test only flips the flag and lets time pass: the waiting client has to notice by itself
    // that it now leads.
    game.run(2.5f);
    EXPECT_TRUE(network->hasSent("updateJoinedPlayers"));
}

} // namespace
} // namespace rummy::testing
