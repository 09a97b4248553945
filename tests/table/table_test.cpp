/*
 * Covers the table from its opening to the way back to the menu: chips, seats, turn timing, hints,
 * sound, the end of a hand, a second deal, online launches that find no room or no players, and
 * quitting or pausing at awkward moments. Most tests open an offline table with openTable, run the
 * game clock and read the table's state directly. Where a test needs saved data, one game's store
 * contents are handed to the next, as a restart would do. The run lengths are chosen around the
 * table's own waits, so a change to those waits has to be followed here.
 */
#include "engine/text/unicode.h"
#include "tests/support/game/online_game.h"
#include "tests/table/table_fixture.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

/// A game whose store holds the table's chips as this text, or nothing.
TestGame withChips(std::optional<std::string> chips) {
    // A first game writes the value through its own store and flushes it, so the second one reads
    // it as a saved file. With no value the key is left out altogether, which is not the same case
    // as an empty text.
    TestGame first;
    if (chips) first.engine().store.setString(GameManager::PREF_CURRENCY, *chips);
    first.engine().store.flush();
    // Returned as a temporary, so the game is built right in the caller's variable and is neither
    // copied nor moved.
    return TestGame({.stored = first.store.contents});
}

TEST(Table, ChipsBelowEightyGetABonus) {
    struct Case {
        std::optional<std::string> stored;
        std::int64_t chips;
        bool hasHint;
    };
    // The bonus is 5000 on top of what is there: 79 becomes 5079 and -20 becomes 4980, while 80 is
    // just enough to get none. A text that is no number ends at 5000 with the hint; a new player
    // also has 5000, but without one.
    for (const Case& c : {Case{"80", 80, false}, Case{"79", 5079, true}, Case{std::nullopt, 5000, false},
                          Case{"lots", 5000, true}, Case{"-20", 4980, true}}) {
        TestGame game = withChips(c.stored);
        GameManager& table = openTable(game, 2);
        EXPECT_EQ(table.localPlayer().mChips, c.chips) << c.stored.value_or("none");
        EXPECT_EQ(table.mHintToast->node().isActive(), c.hasHint) << c.stored.value_or("none");
    }
}

TEST(Table, SeatsTakeTheirPlacesByTheNumberOfPlayers) {
    struct Case {
        int seats;
        std::vector<std::string> names;
        std::vector<std::string> hidden;
    };
    for (const Case& c :
         {Case{2, {"LILY"}, {"leftPlayer", "rightPlayer"}}, Case{3, {"LILY", "THOMAS"}, {"topPlayer"}},
          Case{4, {"LILY", "THOMAS", "ROBERT"}, {}}}) {
        TestGame game;
        GameManager& table = openTable(game, c.seats);
        ASSERT_EQ(table.mPlayers.size(), static_cast<std::size_t>(c.seats));
        // The names belong to the computers, which follow the local player at index 0, hence the i
        // + 1.
        for (std::size_t i = 0; i < c.names.size(); ++i) EXPECT_EQ(table.mPlayers[i + 1].mName, c.names[i]);
        for (const Player& player : table.mPlayers) {
            // A player's ID, seat and timer ring must agree for every table size, also when some
            // places are hidden.
            EXPECT_EQ(player.mID, player.mSeatID);
            EXPECT_EQ(table.placeOf(player).mTimer->mId, player.mID);
        }
        for (const std::string& place : c.hidden) EXPECT_FALSE(game.node(place).isActive()) << place;
    }
}

TEST(Table, TurnsGoRoundWithTheirWaits) {
    TestGame game;
    GameManager& table = openTable(game, 3);
    while (!table.localPlayer().mIsTurn) game.run();
    // The local ring runs out after about 92 seconds and plays the turn.
    game.run(91);
    EXPECT_TRUE(table.localPlayer().mIsTurn);
    while (table.localPlayer().mIsTurn) game.run();
    EXPECT_EQ(table.localPlayer().mCards.size(), 13U);
    EXPECT_TRUE(table.mPlayers[1].mIsTurn) << "the next seat starts at once";
    // The computer draws after 0.7 s and throws 1.1 s later; the next seat follows 0.6 s after that.
    game.run(0.65f);
    EXPECT_EQ(table.mPlayers[1].mCards.size(), 13U);
    // Since the seat's turn began 0.75 s have passed, just beyond the draw at 0.7 s. The next step
    // ends at 1.9 s, after the throw at 1.8 s but before the next seat starts at 2.4 s, and the
    // last one at 2.55 s.
    game.run(0.1f);
    EXPECT_EQ(table.mPlayers[1].mCards.size(), 14U);
    game.run(1.15f);
    EXPECT_EQ(table.mPlayers[1].mCards.size(), 13U);
    EXPECT_FALSE(table.mPlayers[2].mIsTurn);
    game.run(0.65f);
    EXPECT_TRUE(table.mPlayers[2].mIsTurn);
}

TEST(Table, AHintFadesInAndOut) {
    TestGame game;
    GameManager& table = openTable(game, 2);
    table.startHint("Show Correct", 2.5f);
    Node& hint = table.mHintToast->node();
    game.run(1.1f);
    EXPECT_FLOAT_EQ(hint.alpha(), 1);
    // At 2.6 s the hint is already fading but still active; it is switched off only once it has
    // faded, which the check at 5.1 s sees.
    game.run(1.5f);
    EXPECT_LT(hint.alpha(), 1);
    EXPECT_TRUE(hint.isActive());
    game.run(2.5f);
    EXPECT_FALSE(hint.isActive());
}

// The table's switch is the effects switch: muted, no effect plays, and the settings' switch says so too.
TEST(Table, TheSoundSwitchSilencesTheEffectsAndAgreesWithThePauseScreen) {
    TestGame game;
    openTable(game, 2);
    EXPECT_TRUE(game.node("soundToggle/sound").isActive());
    EXPECT_FALSE(game.node("soundToggle/mute").isActive());
    game.run(2);
    // Without a sound before the switch, the silence checked after it would prove nothing.
    ASSERT_FALSE(game.audio.played.empty()) << "the deal is heard";

    game.tap("soundToggle");
    game.run(0.5f);
    EXPECT_TRUE(game.node("soundToggle/mute").isActive());
    EXPECT_FALSE(game.node("soundToggle/sound").isActive());
    // The default is the opposite of the value expected, here and at the end of the test, so a
    // setting that was never stored fails the check.
    EXPECT_EQ(game.engine().store.getInt(GameManager::PREFERENCE_SOUND, 1), 0);
    EXPECT_FALSE(game.app().preferences.isSFXEnabled());
    // Forgets what was heard up to now, so that only effects played while muted can fail the next
    // check.
    game.audio.played.clear();
    game.run(4);
    EXPECT_TRUE(game.audio.played.empty()) << "the rest of the deal is silent";

    game.tap("gameplayScreen/pauseButton");
    game.run(1);
    EXPECT_FALSE(game.node("sfxRow/tick").isActive());
    game.tap("sfxRow");
    game.run(0.5f);
    EXPECT_TRUE(game.app().preferences.isSFXEnabled());
    EXPECT_TRUE(game.node("soundToggle/sound").isActive()) << "the table's icon follows the pause screen";
    EXPECT_EQ(game.engine().store.getInt(GameManager::PREFERENCE_SOUND, 0), 1);
}

TEST(Table, AnEmptyStockEndsTheHandWithNobodyPaying) {
    TestGame game;
    GameManager& table = openTable(game, 2);
    game.run(6);
    const int coins = game.app().profile.totalCoins();
    // Empties the stock behind the table's back. The top card was already taken out of it and
    // still lies there to be drawn, so exactly one draw is left.
    while (table.mCardsDeck.getCard()) {
    }
    // The local player draws the last card and throws it; the computer's turn then finds no card.
    Player& local = table.localPlayer();
    game.tapAt(TestGame::centreOf(nodeOf(table, *table.mTopCard)));
    game.run(1);
    EXPECT_FALSE(table.mTopCard.has_value());
    // Throws by a direct call instead of taps, as it doesn't matter here which card goes.
    table.draws.discardPlayerCard(local.mCards.back());
    game.run(1);
    EXPECT_EQ(table.mHintToast->text(), "The stock is empty, nobody wins this hand");
    game.run(7);
    ResultTable* results = game.app().tableLinks.hud->resultScreen();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->isShowing());
    EXPECT_EQ(table.mRoundWinnings, 0);
    for (const Player& player : table.mPlayers) EXPECT_EQ(player.mRoundPoints, 0);
    EXPECT_EQ(game.app().profile.totalCoins(), coins);
}

TEST(Table, PlayAgainDealsAFreshHandAndTheCoinsOutliveTheRun) {
    TestGame game;
    GameManager& table =
        openTable(game, 2, "as0 2s0 3s0 4s0 5h0 6h0 7h0 9c0 9d0 9h0 kc0 kd0 ks0", "2c1", "8d0", "qh1");
    game.run(6);
    game.tapAt(TestGame::centreOf(nodeOf(table, *table.mTopCard)));
    game.run(1);
    tapCard(game, table, readCard("qh1"));
    game.run(0.6f);
    game.tap("showButton");
    game.run(1);
    for (std::string_view group : {"as0 2s0 3s0 4s0", "5h0 6h0 7h0", "9c0 9d0 9h0", "kc0 kd0 ks0"}) {
        for (const Card& card : readCards(group)) tapCard(game, table, card);
        game.tap("groupButton");
        game.run(0.3f);
    }
    game.tap("declareButton");
    game.run(10);
    const Player& computer = table.mPlayers[1];
    // A new profile starts with 1000 coins and the winner gets the loser's points: if the computer
    // is left with 45, the total is 1045.
    const int coins = 1000 + computer.mRoundPoints;
    EXPECT_EQ(table.mRoundWinnings, computer.mRoundPoints);
    EXPECT_EQ(game.app().profile.totalCoins(), coins);
    EXPECT_EQ(game.app().profile.wins(), 1);

    game.tap("playAgainButton");
    game.run(6);
    EXPECT_EQ(table.localPlayer().mCards.size(), 13U);
    // Stock and table together must again hold the whole pack, so no card of the first hand was
    // lost or dealt twice.
    EXPECT_EQ(table.mCardsDeck.cardsLeft() + table.cardsOnTable().size(), 106U);

    // The test itself never flushes the store, so the coins are found here only if the game has
    // saved them on its own.
    TestGame later({.stored = game.store.contents});
    EXPECT_EQ(later.app().profile.totalCoins(), coins);
}

TEST(Table, ARandomTableThatNobodyJoinsSeatsComputerPlayers) {
    // Declared before the game, so that it is destroyed after it.
    TestBackend backend;
    TestGame game(backend.game());
    signUp(game);
    game.app().tableLaunch = TableLaunch{Constants::MULTIPLAYER, 3, ""};
    game.engine().scenes.replace("GameScene4P");
    game.engine().scenes.addOnTop("GameSceneHUD");
    game.run();
    auto& table = dynamic_cast<GameManager&>(*game.app().tableLinks.table);
    EXPECT_TRUE(game.node("progressDialog").isActive());
    // Goes past the wait for other players by five seconds, enough for the computers to sit down
    // and the whole deal to finish, as the 13 cards below require.
    game.run(OnlineLaunch::PLAYER_WAIT + 5);
    EXPECT_EQ(game.app().tableLaunch.mGameMode, Constants::FAKE_MULTIPLAYER);
    EXPECT_FALSE(game.node("progressDialog").isActive());
    ASSERT_EQ(table.mPlayers.size(), 3U);
    for (std::size_t seat = 1; seat < 3; ++seat) {
        // The made-up players don't include the local one, so seat 1 takes entry 0; the table
        // shows their names in capitals.
        EXPECT_EQ(table.mPlayers[seat].mName, unicode::toUpper(table.mFakePlayers[seat - 1].mName));
        EXPECT_EQ(table.mPlayers[seat].mCards.size(), 13U);
    }
}

TEST(Table, APrivateTableWithoutARoomTellsThePlayerAndLeaves) {
    TestGame game;
    game.app().tableLaunch = TableLaunch{Constants::PRIVATE_TABLE, 2, ""};
    game.engine().scenes.replace("GameScene4P");
    game.engine().scenes.addOnTop("GameSceneHUD");
    // Unlike the random table, a private one does not fill up with computer players but raises a
    // dialog.
    game.run(2);
    EXPECT_TRUE(game.app().ui.dialogBox.showingDialog());
}

TEST(Table, QuittingFromThePauseScreenGoesBackToTheMenu) {
    TestGame game({.skin = 1, .stored = returningPlayer()});
    openTable(game, 3);
    game.run(4);
    for (const std::string_view button : {"pauseButton", "quitButton", "yesButton"}) {
        // Each button sits on a screen that the tap before it opened, so that screen gets time to
        // arrive.
        game.run(0.8f);
        game.tap(button);
    }
    game.run(6);
    EXPECT_EQ(game.app().tableLinks.table, nullptr);
    EXPECT_EQ(game.app().game.uiState(), UIState::MainMenuScreen);
}

TEST(Table, TheBackKeyDuringTheNextDealStillQuits) {
    TestGame game({.skin = 1, .stored = returningPlayer()});
    GameManager& table = openTable(game, 2);
    runUntilResults(game, table);
    game.run(8);
    game.tap("playAgainButton");
    game.run(0.5f);
    // Makes sure the back key really falls into the deal; were the deal over by now, the test
    // would pass without trying its case.
    ASSERT_TRUE(table.mDealing || !table.mGameBegun);
    game.pressBack();
    game.run(1);
    ASSERT_NE(game.find("yesButton"), nullptr);
    EXPECT_TRUE(game.app().ui.dialogBox.showingDialog());
    game.tap("yesButton");
    game.run(6);
    EXPECT_EQ(game.app().game.uiState(), UIState::MainMenuScreen);
}

TEST(Table, TheResultsWaitForAScreenOnItsWay) {
    TestGame game;
    GameManager& table = openTable(game, 2);
    runUntilResults(game, table);
    // The pause screen, say, is still sliding when the coins have flown.
    game.app().game.tweeningUI = true;
    // The results would be up by now if the flag were not set. They must be held back and not
    // dropped, since clearing the flag alone brings them up within a second.
    game.run(7);
    ResultTable* results = game.app().tableLinks.hud->resultScreen();
    EXPECT_FALSE(results->isShowing());
    game.app().game.tweeningUI = false;
    game.run(1);
    EXPECT_TRUE(results->isShowing());
    EXPECT_EQ(game.app().game.uiState(), UIState::GameOverScreen);
}

TEST(Table, ResultsThatComeDuringAPauseStayUpAfterIt) {
    TestGame game;
    GameManager& table = openTable(game, 2);
    runUntilResults(game, table);
    game.pressBack();
    game.run(1);
    ASSERT_EQ(game.app().game.uiState(), UIState::PauseScreen);
    // The hand's end goes on behind the pause screen, and the results then take its place.
    game.run(7);
    EXPECT_EQ(game.app().game.uiState(), UIState::GameOverScreen);
    // Another back asks to quit; no answer brings the table back over the results.
    game.pressBack();
    game.run(1);
    game.tap("noButton");
    game.run(1);
    EXPECT_EQ(game.app().game.uiState(), UIState::GameOverScreen);
    EXPECT_TRUE(game.node("playAgainButton").isShown());
}

} // namespace
} // namespace rummy::testing
