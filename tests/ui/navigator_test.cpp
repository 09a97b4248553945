/*
 * Checks how the controller opens, closes and replaces screens and windows, one panel movement at
 * a time. A request first closes what is in the way, then slides the new panel in, and the
 * callback and the recorded state follow at the end. While a panel moves, the shared tweeningUI
 * flag acts as a lock, and requests made under it are dropped. The fixture counts the close
 * events, and the tests step the game's clock to see what happens at once and what waits for a
 * slide.
 */
#include "tests/ui/ui_test_support.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

using ::testing::Contains;

// Settings has both animations switched off, so it opens and closes within a call. The other
// panels enter from one side and leave by the opposite one, which lets a test tell an exit from an
// entry by the final position.
constexpr const char* NAVIGATOR = R"(
name: navigator
anchor: Fill
UIController: {screens: [splash, menu, settings], windows: [profile, store]}
children:
  - name: splash
    anchor: Fill
    UIScreen: {screenName: SplashScreen, panelEntryPos: [0, -720], panelExitPos: [0, 720]}
  - name: menu
    anchor: Fill
    UIScreen: {screenName: MainMenuScreen, panelEntryPos: [1280, 0], panelExitPos: [-1280, 0]}
  - name: settings
    anchor: Fill
    UIScreen: {screenName: SettingsScreen, hasEntryAnimation: false, hasExitAnimation: false}
  - name: profile
    size: [600, 400]
    UIWindow: {type: ProfileWindow, panelEntryPos: [0, -720], panelExitPos: [0, 720]}
  - name: store
    size: [600, 400]
    UIWindow: {type: StoreWindow, panelEntryPos: [0, -720], panelExitPos: [0, 720]}
)";

/// A scene with three screens and two windows, which its controller closes as it starts.
class Navigator : public ::testing::Test {
protected:
    Navigator() {
        clearStage(game);
        addScene(game, "test/navigator", NAVIGATOR);
        game.run(); // The controller closes everything when it starts.
        // Subscribing after the run keeps the closes made at start-up out of the counters.
        game.app().ui.events.onScreenClosed.subscribe(events.scope(), [this] { ++screensClosed; });
        game.app().ui.events.onWindowClosed.subscribe(events.scope(), [this] { ++windowsClosed; });
    }

    UIController& controller() { return *game.node("navigator").get<UIController>(); }
    Node& panel(std::string_view name) { return game.node(std::string("navigator/").append(name)); }
    Game& hub() { return game.app().game; }

    /// Opens the main menu and lets it settle.
    void openMenu() {
        bool isOpen = false;
        controller().ShowScreen(UIState::MainMenuScreen, [&] { isOpen = true; });
        // Waiting for the callback rather than a fixed time means the menu is open and recorded as
        // the state when this returns. A request made earlier could meet the lock and be dropped.
        secondsUntil(game, [&] { return isOpen; });
    }

    TestGame game;
    // Declared after the game, so it is destroyed first and the subscriptions end while their
    // events still exist.
    Lifetime events;
    int screensClosed = 0;
    int windowsClosed = 0;
};

TEST_F(Navigator, AScreenThatHasOpenedSaysSoWhileItStillHoldsTheLock) {
    // The log already holds lines from start-up, so only those added after this point are
    // compared.
    const std::size_t before = game.logLines().size();
    openMenu();
    const std::vector<std::string> lines(game.logLines().begin() + static_cast<std::ptrdiff_t>(before),
                                         game.logLines().end());
    // The last line reports the lock as still held, although it is free once openMenu returns. The
    // line must therefore be logged before the lock is released.
    const std::vector<std::string> expected{"ShowScreen MainMenuScreen",
                                            "ShowScreen MainMenuScreen tweening False", "tweening False",
                                            "tweening True"};
    EXPECT_EQ(lines, expected);
    EXPECT_FALSE(hub().tweeningUI);
}

TEST_F(Navigator, StartsWithEverythingClosed) {
    for (const char* name : {"splash", "menu", "settings", "profile", "store"})
        EXPECT_FALSE(panel(name).isActive()) << name;
    EXPECT_FALSE(hub().tweeningUI);
}

TEST_F(Navigator, AScreenOverAnotherOpensOnlyOnceTheOtherHasClosed) {
    openMenu();
    ASSERT_EQ(hub().uiState(), UIState::MainMenuScreen);
    game.audio.played.clear();
    // The callback captures this by reference, so the count is reset just before the request whose
    // close is being measured.
    screensClosed = 0;

    bool isOpen = false;
    controller().ShowScreen(UIState::SplashScreen, [&] { isOpen = true; });
    EXPECT_EQ(screensClosed, 1) << "raised when the close is asked for, not when it ends";

    // The menu needs 0.125 s to leave, and the splash screen starts only then. The second wait
    // counts from that moment, so the whole change takes about 0.375 s.
    const float closing = secondsUntil(game, [&] { return !panel("menu").isActive(); });
    EXPECT_NEAR(closing, 0.125f, FRAMES_OF_SLACK);
    EXPECT_FALSE(isOpen);
    EXPECT_EQ(hub().uiState(), UIState::MainMenuScreen);

    const float opening = secondsUntil(game, [&] {
        if (!isOpen) {
            // This check runs each time the wait polls, so a state recorded anywhere during the
            // slide would fail it.
            EXPECT_EQ(hub().uiState(), UIState::MainMenuScreen) << "recorded before the end";
        }
        return isOpen;
    });
    EXPECT_NEAR(opening, 0.25f, FRAMES_OF_SLACK);
    EXPECT_EQ(hub().uiState(), UIState::SplashScreen);
    EXPECT_EQ(hub().prevUIState(), UIState::MainMenuScreen);
    EXPECT_TRUE(panel("splash").isActive());
    EXPECT_EQ(panel("splash").anchoredPosition(), Vec2(0));
    EXPECT_FLOAT_EQ(panel("splash").alpha(), 1);
    EXPECT_FALSE(hub().tweeningUI);
    EXPECT_THAT(game.audio.played, Contains("Slide"));
}

TEST_F(Navigator, RequestsWhileAPanelMovesAreDroppedWithTheirCallbacks) {
    openMenu();
    controller().HideScreen(UIState::MainMenuScreen);
    // The run gets the closing slide under way; the assertion then makes sure that the requests
    // below really meet the lock.
    game.run();
    ASSERT_TRUE(hub().tweeningUI);

    int callbacks = 0;
    controller().ShowScreen(UIState::SplashScreen, [&] { ++callbacks; });
    controller().ShowWindow(WindowType::ProfileWindow, [&] { ++callbacks; });
    // A full second is ample for the slide to end. Both panels are still closed after it, so the
    // requests were dropped and not queued.
    game.run(1);

    EXPECT_FALSE(panel("menu").isActive());
    EXPECT_FALSE(panel("splash").isActive());
    EXPECT_FALSE(panel("profile").isActive());
    EXPECT_EQ(callbacks, 0);
    EXPECT_FALSE(hub().tweeningUI);
    EXPECT_TRUE(game.hasLogged("ShowWindow ProfileWindow tweening True"));
}

TEST_F(Navigator, AnUnknownKeyClosesWhatWasOpenAndLogsAnError) {
    openMenu();
    bool called = false;
    // Quests has no screen in this scene. The menu is closed before the search fails, so the
    // player is left with no screen, no callback comes, and the recorded state still names the
    // menu.
    controller().ShowScreen(UIState::Quests, [&] { called = true; });
    game.run(1);
    EXPECT_FALSE(panel("menu").isActive());
    EXPECT_TRUE(game.hasLogged("Error: Did not find the screen Quests"));

    controller().ShowWindow(WindowType::KiwaAdsWindow, [&] { called = true; });
    game.run(1);
    EXPECT_TRUE(game.hasLogged("Error: Did not find the window KiwaAdsWindow"));
    EXPECT_FALSE(called);
    EXPECT_EQ(hub().uiState(), UIState::MainMenuScreen);
}

TEST_F(Navigator, WindowsReplaceEachOtherOverTheScreenWithoutChangingTheState) {
    openMenu();
    const UIState before = hub().prevUIState();
    bool isOpen = false;
    controller().ShowWindow(WindowType::ProfileWindow, [&] { isOpen = true; });
    EXPECT_FALSE(panel("profile").isActive()) << "a window comes on with its slide's first step";
    game.run();
    EXPECT_TRUE(panel("profile").isActive());
    // One step of the 0.25 s slide was already spent in the run above, so a frame is taken off.
    EXPECT_NEAR(secondsUntil(game, [&] { return isOpen; }), 0.25f - TestGame::FRAME, FRAMES_OF_SLACK);
    EXPECT_EQ(controller().GetActiveWindow(), panel("profile").get<UIWindow>());

    isOpen = false;
    controller().ShowWindow(WindowType::StoreWindow, [&] { isOpen = true; });
    EXPECT_EQ(windowsClosed, 1);
    // Replacing a window takes two slides, 0.25 s out and 0.25 s in. The close event is counted
    // already when the request is made.
    EXPECT_NEAR(secondsUntil(game, [&] { return isOpen; }), 0.5f, FRAMES_OF_SLACK);
    EXPECT_FALSE(panel("profile").isActive());
    EXPECT_TRUE(panel("store").isActive());
    EXPECT_TRUE(panel("menu").isActive());
    EXPECT_EQ(hub().uiState(), UIState::MainMenuScreen);
    // Windows lie over a screen, so neither the current state nor the previous one may change.
    EXPECT_EQ(hub().prevUIState(), before);
}

TEST_F(Navigator, AClosingWindowFadesOutBeforeItHasSlidAway) {
    controller().ShowWindow(WindowType::ProfileWindow);
    game.run(0.5f);
    ASSERT_FLOAT_EQ(panel("profile").alpha(), 1);
    bool isClosed = false;
    controller().HideWindow(WindowType::ProfileWindow, [&] { isClosed = true; });
    const float faded = secondsUntil(game, [&] { return panel("profile").alpha() <= 0; });
    EXPECT_NEAR(faded, 0.2f, FRAMES_OF_SLACK);
    EXPECT_TRUE(panel("profile").isActive());
    EXPECT_FALSE(isClosed);
    // The second wait starts where the fade ended, so the two are added: about 0.2 s of fading and
    // 0.05 s more of sliding while invisible. The panel stays active until the slide is over.
    EXPECT_NEAR(faded + secondsUntil(game, [&] { return isClosed; }), 0.25f, FRAMES_OF_SLACK);
    EXPECT_FALSE(panel("profile").isActive());
    EXPECT_EQ(panel("profile").anchoredPosition(), Vec2(0, 720));
}

TEST_F(Navigator, OnlyAWindowClosedOverTheMainMenuIsAnnounced) {
    controller().ShowScreen(UIState::SettingsScreen);
    // Settings opens within its call and leaves the lock free, so the window can be asked for
    // straight away.
    controller().ShowWindow(WindowType::ProfileWindow);
    game.run(0.5f);
    bool isClosed = false;
    controller().HideWindow(WindowType::ProfileWindow, [&] { isClosed = true; });
    secondsUntil(game, [&] { return isClosed; });
    EXPECT_EQ(windowsClosed, 0);

    openMenu();
    controller().ShowWindow(WindowType::ProfileWindow);
    game.run(0.5f);
    controller().HideWindow(WindowType::ProfileWindow);
    // The event comes with the request, before any time has passed. The earlier close over
    // settings was waited for to its end and still raised none.
    EXPECT_EQ(windowsClosed, 1);
}

TEST_F(Navigator, ClosesThatNeedNoSlideHappenAtOnce) {
    // A screen without animations opens and closes within the call.
    bool isOpen = false;
    // Nothing runs the clock between the call and the checks, so callback, panel and state must
    // all be settled when it returns.
    controller().ShowScreen(UIState::SettingsScreen, [&] { isOpen = true; });
    EXPECT_TRUE(isOpen);
    EXPECT_TRUE(panel("settings").isActive());
    EXPECT_EQ(hub().uiState(), UIState::SettingsScreen);

    // A screen that is not open closes at once, and still says so.
    screensClosed = 0;
    bool isClosed = false;
    controller().HideScreen(UIState::SplashScreen, [&] { isClosed = true; });
    EXPECT_TRUE(isClosed);
    EXPECT_EQ(screensClosed, 1);

    // Forced, an open window goes without its slide or callback.
    controller().ShowWindow(WindowType::StoreWindow);
    game.run(0.5f);
    // The forced close must also leave the lock free, since no slide follows that could release it
    // later.
    controller().HideAllWindows(true);
    EXPECT_FALSE(panel("store").isActive());
    EXPECT_FALSE(controller().IsAnyWindowOpen());
    EXPECT_FALSE(hub().tweeningUI);
}

} // namespace
} // namespace rummy::testing
