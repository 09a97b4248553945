/*
 * Follows the full-screen ad through three places where it appears: before the question that the
 * back key raises, before the next hand and on leaving a table. A loading screen stands for about
 * a second, then the ad opens over whatever comes next and stays until it is closed. The ads must
 * have been started, by the menu or by StartAdManager, and given some seconds to load before one
 * can show. The tests step time with run and check the state on both sides of each delay.
 */
#include "tests/table/table_fixture.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

constexpr std::string_view FULL_SCREEN = "overlays/testAds/fullScreen";
constexpr std::string_view CLOSE = "overlays/testAds/fullScreen/closeButton";
constexpr std::string_view BANNER = "overlays/testAds/banner";

TEST(AdsCalls, TheMenuStartsTheAdsAndTheBackKeyShowsAnInterstitialBeforeTheQuestion) {
    TestGame game({.skin = 1, .stored = returningPlayer(), .ads = ads::TestAdsMode::Normal});
    game.run(3.5f);
    ASSERT_EQ(game.app().game.uiState(), UIState::MainMenuScreen);
    EXPECT_FALSE(game.node(BANNER).isActive());
    game.run(2 + 2);
    EXPECT_TRUE(game.node(BANNER).isActive()) << "the ads start 2 seconds into the menu";

    game.tap("IntroScene/howToPlay/button");
    game.run(1);
    // The first press closes the how-to-play window; the next one, with no window open, raises the
    // question.
    game.pressBack();
    game.run(1.5f);
    EXPECT_TRUE(game.hasLogged("Showing Banner on window closed"));

    const DialogBox& dialog = game.app().ui.dialogBox;
    game.pressBack();
    game.run(0.5f);
    EXPECT_TRUE(dialog.showingLoadingScreen());
    EXPECT_FALSE(game.node(FULL_SCREEN).isActive());
    game.run(0.6f);
    EXPECT_TRUE(game.node(FULL_SCREEN).isActive());
    EXPECT_TRUE(dialog.showingDialog()) << "the question waits under the ad";
    game.pressBack();
    game.run(1);
    EXPECT_FALSE(game.node(FULL_SCREEN).isActive()) << "the back key closes a full-screen ad";
    EXPECT_TRUE(dialog.showingDialog()) << "and reaches nothing under it";
    EXPECT_FALSE(game.engine().hasQuit());
}

TEST(AdsCalls, TheInterstitialBeforeTheNextHandLetsTheNextHandStartWhenItCloses) {
    TestGame game({.ads = ads::TestAdsMode::Normal});
    GameManager& table = openTable(game, 2);
    // Started by hand, since this test does not wait at the menu, which would do it.
    game.app().ads.StartAdManager();
    game.run(6);
    ASSERT_TRUE(game.app().ads.interstitialAdReady());
    ASSERT_EQ(table.localPlayer().mCards.size(), 13U);

    // The handler is called by its name in place of a button. std::get throws if it holds another
    // kind than Action.
    std::get<Action> (*table.findHandler("createNewGame"))();
    EXPECT_TRUE(game.app().ui.dialogBox.showingLoadingScreen());
    game.run(1.1f);
    EXPECT_FALSE(game.app().ui.dialogBox.showingLoadingScreen());
    ASSERT_TRUE(game.node(FULL_SCREEN).isActive());

    // The table waits behind the ad, however long it stays.
    game.run(10);
    EXPECT_EQ(table.localPlayer().mCards.size(), 13U);
    EXPECT_FALSE(game.hasLogged("Interstitial Closed"));

    game.tap(CLOSE);
    // 0.3 seconds after the tap falls short of the half-second wait, and 0.6 is past it.
    game.run(0.3f);
    EXPECT_TRUE(game.hasLogged("Interstitial Closed"));
    EXPECT_EQ(table.localPlayer().mCards.size(), 13U) << "the next hand follows half a second later";
    game.run(0.3f);
    EXPECT_LT(table.localPlayer().mCards.size(), 13U) << "the table was cleared for the next hand";
    game.run(6);
    EXPECT_EQ(table.localPlayer().mCards.size(), 13U);
    // Each card is in the deck or on the table, so the sum shows that clearing and dealing again
    // lost none and doubled none.
    EXPECT_EQ(table.mCardsDeck.cardsLeft() + table.cardsOnTable().size(), 106U);
}

TEST(AdsCalls, WithoutAnInterstitialTheNextHandFollowsAtOnce) {
    TestGame game;
    GameManager& table = openTable(game, 2);
    game.run(6);
    std::get<Action> (*table.findHandler("createNewGame"))();
    // Nothing runs between the call and these checks, so the table is cleared within the handler
    // itself.
    EXPECT_FALSE(game.app().ui.dialogBox.showingLoadingScreen());
    EXPECT_LT(table.localPlayer().mCards.size(), 13U);
}

TEST(AdsCalls, LeavingTheTableShowsAnInterstitialOverTheMenu) {
    TestGame game({.skin = 1, .stored = returningPlayer(), .ads = ads::TestAdsMode::Normal});
    game.app().ads.StartAdManager();
    openTable(game, 3);
    game.run(4);
    for (const std::string_view button : {"pauseButton", "quitButton", "yesButton"}) {
        // Each button needs the panel that the tap before it opened.
        game.run(0.8f);
        game.tap(button);
    }
    // The question goes, the overlay stands a second, and the ad comes as the title takes over.
    game.run(1);
    EXPECT_TRUE(game.app().ui.dialogBox.showingLoadingScreen());
    game.run(1);
    EXPECT_TRUE(game.node(FULL_SCREEN).isActive());
    game.run(6);
    EXPECT_EQ(game.app().tableLinks.table, nullptr);
    EXPECT_EQ(game.app().game.uiState(), UIState::MainMenuScreen);
    game.tap(CLOSE);
    game.run(1);
    EXPECT_FALSE(game.node(FULL_SCREEN).isActive());
    // Closing the ad is also what starts the next hand at a table, so the close must find no table
    // here.
    EXPECT_EQ(game.app().tableLinks.table, nullptr) << "the table that has gone starts no next hand";
}

} // namespace
} // namespace rummy::testing
