/*
 * Runs the whole app from the boot through the title's screens: first login, menu, settings,
 * profile, logout, rating and the way to a table. The tests act as a player does, tapping nodes by
 * path and typing, then read labels, preferences, the fake device and, for the online skin, a
 * backend served inside the test. A relaunch is played by copying the store's contents out of one
 * game and handing them to the next. In these tests skin 0 is the online skin and skin 1 the
 * offline one. Waiting times matter throughout, because a tap on a screen that is still coming in
 * may miss it.
 */
#include "engine/sdl/window.h"
#include "screens/title/intro_screen_ui_controller.h"
#include "tests/support/game/fit_checks.h"
#include "tests/support/game/online_game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>

namespace rummy::testing {
namespace {

/// Long enough for any screen, window, dialog or button to have come in.
constexpr float SETTLE = 1;

/// From the start of the run to the end of the splash.
constexpr float BOOT = 0.5f + 2 + SETTLE;

// For the usual case where the result is looked at once all has settled. Tests that need to see a
// moment in between call tap() and run() themselves.
void press(TestGame& game, std::string_view path) {
    game.tap(path);
    game.run(SETTLE);
}

// Replaces what the field holds. The caret goes to the end first, so that Backspace can reach the
// whole text; the loop relies on the tap having given this field the focus and would not end
// otherwise.
void type(TestGame& game, std::string_view field, std::string_view text) {
    game.tap(field);
    game.engine().input.pressKey(Key::End);
    while (!game.node(field).get<TextField>()->text().empty()) game.engine().input.pressKey(Key::Backspace);
    game.engine().input.typeText(text);
    game.run();
}

std::string labelOf(TestGame& game, std::string_view path) {
    return game.node(path).get<Label>()->text();
}

// For nodes that are expected to exist, shown or not. Where a whole scene may be gone, the tests
// use find() and compare with null.
bool shows(TestGame& game, std::string_view path) {
    return game.node(path).isShown();
}

/// What the store holds after a first run that reached the menu as this player.
std::optional<std::string> storedPlayer(std::string_view name, int coins) {
    TestGame game({.skin = 1});
    game.run(BOOT);
    type(game, "IntroScene/guestNameField", name);
    press(game, "IntroScene/submitButton");
    // Set after the login, so that the first run's own balance does not take its place.
    game.app().preferences.setCoins(coins);
    // Written out before the contents are copied, or the coins just set could be missing from
    // them.
    game.engine().store.flush();
    return game.store.contents;
}

// The names of the settings' language buttons, not texts to show.
constexpr std::array LANGUAGES{"english", "french", "german", "spanish", "italian", "portuguese"};

/// What the store holds after this many loads of the title by a player of the offline skin.
std::optional<std::string> storedAfterLaunches(int launches, bool didRate = false) {
    TestGame game({.skin = 1, .stored = storedPlayer("Meera", 500)});
    // Writes the count directly instead of loading the title that often. The next game adds its
    // own load: with 4 stored, it runs as the fifth.
    game.app().preferences.setLaunchCount(launches);
    game.app().preferences.setDidRate(didRate);
    game.engine().store.flush();
    return game.store.contents;
}

/// A game of the offline skin on its main menu, with this many coins.
struct OnTheMenu {
    // The stored player is already logged in, so BOOT leads past the splash straight to the menu.
    explicit OnTheMenu(int coins = 500) : game({.skin = 1, .stored = storedPlayer("Meera", coins)}) {
        game.run(BOOT);
    }
    TestGame game;
};

/// A game of the online skin on a loopback server, at its menu after a first run as the guest "Meera" with
/// the third avatar. `history` runs first, on this device's account, as what it did on other runs.
struct OnlineMenu {
    // The order is what matters here: the history has to be on the server before the game logs in
    // to the same account, as the tests expect the menu to start from it.
    explicit OnlineMenu(const std::function<void(LoopbackPlayer&)>& history = {},
                        std::optional<std::string> stored = {}) {
        if (history) {
            // Uses the game's own device id and so lands on the same account. The player is gone
            // again before the game is made.
            LoopbackPlayer before(backend.server, std::string(TestGame::TEST_DEVICE));
            history(before);
        }
        game.emplace(backend.game(std::string(TestGame::TEST_DEVICE), std::move(stored)));
        signUp(*game);
        game->run(SETTLE);
    }

    // Declared before the game, so that it is destroyed after it and the server outlasts its
    // client.
    TestBackend backend;
    // Optional because it can only be made in the constructor's body, once the history has run.
    std::optional<TestGame> game;
};

/// Another player of the same server, with this many wins.
void winner(LoopbackServer& server, std::string_view device, int wins) {
    // Each device id has an account of its own, so this one competes with the game's player for
    // the rank.
    LoopbackPlayer player(server, std::string(device));
    player.call(net::ops::UpdateStatistics, {{"statistics", {{{"name", "wincount"}, {"value", wins}}}}});
}

/// One of the player's own backend records.
std::string backendValue(TestGame& game, const std::string& key) {
    const net::UserData data = storedUserData(game, {key});
    // A record that was never written reads as an empty text.
    return data.contains(key) ? data.at(key).value : std::string();
}

TEST(Title, TheFirstRunGoesFromTheBootToTheMenuByAName) {
    TestGame game({.skin = 1});
    // The boot scene lasts half a second: at 0.4 s it is still there, and at 0.9 s the splash has
    // followed.
    game.run(0.4f);
    EXPECT_NE(game.find("BootScene"), nullptr);
    game.run(0.5f);
    ASSERT_NE(game.find("IntroScene"), nullptr);
    EXPECT_TRUE(shows(game, "IntroScene/splashScreen"));
    EXPECT_EQ(labelOf(game, "IntroScene/versionLabel"), "V 0.1.0");
    EXPECT_EQ(game.app().preferences.launchCount(), 1);

    // The splash takes two seconds, and the window then needs its time to come in.
    game.run(2 + SETTLE);
    ASSERT_TRUE(shows(game, "IntroScene/guestLoginWindow")) << "an offline skin asks for a name alone";
    EXPECT_EQ(game.node("IntroScene/avatarStrip").children().size(), 16U);

    type(game, "IntroScene/guestNameField", "Bartholomew Fox");
    press(game, "IntroScene/submitButton");
    EXPECT_FALSE(shows(game, "IntroScene/guestLoginWindow"));
    EXPECT_TRUE(shows(game, "IntroScene/mainMenuScreen"));
    EXPECT_EQ(game.app().game.uiState(), UIState::MainMenuScreen);
    // Two cuts, one after the other: "Bartholomew Fox" is stored as its first word, "Bartholomew",
    // and the menu shows the first eight characters of that, "Bartholo".
    EXPECT_EQ(labelOf(game, "IntroScene/playerName"), "Bartholo");
    EXPECT_TRUE(game.app().preferences.isLoggedIn());
    EXPECT_EQ(game.app().preferences.playerName(), "Bartholomew");
    EXPECT_FALSE(shows(game, "IntroScene/profileButton")) << "an offline skin has no social buttons";
}

// A name given in an offline skin was never a backend login; the online skin logs the player in as a guest.
TEST(Title, APlayerNamedInAnOfflineSkinIsLoggedInAsAGuestByTheOnlineSkin) {
    TestBackend backend;
    // Outlives the block below, so that the offline game has ended before the online one starts
    // from its store.
    std::optional<std::string> stored;
    {
        TestGame offline({.skin = 1});
        offline.run(BOOT);
        type(offline, "IntroScene/guestNameField", "Bartholomew");
        press(offline, "IntroScene/submitButton");
        ASSERT_TRUE(shows(offline, "IntroScene/mainMenuScreen"));
        offline.engine().store.flush();
        stored = offline.store.contents;
    }
    TestGame::Options options = backend.game();
    options.stored = stored;
    TestGame game(options);
    // A second more than the boot, for the login that the online skin makes by itself.
    game.run(BOOT + SETTLE);
    EXPECT_TRUE(shows(game, "IntroScene/mainMenuScreen")) << "not kept on the splash";
    // The offline run left a player who is logged in but has no backend account; the online skin
    // has to turn that into a guest login.
    EXPECT_EQ(game.app().preferences.loginType(), LoginType::Guest);
    EXPECT_EQ(labelOf(game, "IntroScene/playerName"), "Bartholo");
    EXPECT_TRUE(game.app().playFab.loggedInToCurrentSession);
}

TEST(Title, AGuestNameNeedsAFirstWordOfFourCharacters) {
    struct Case {
        std::string typed;
        bool isValid;
    };
    // What counts is the text before the first blank. "Ann Marie" gives three characters, and "
    // Anna" begins with a blank and so gives none. "Zoë" is three characters although it is four
    // bytes in UTF-8, so a count of bytes would wrongly let it through.
    const std::vector<Case> cases{
        {"Ann", false},       {"Anna", true}, {" Anna", false},
        {"Ann Marie", false}, {"Zoë", false}, {"Zoë!", true},
    };
    for (const Case& test : cases) {
        // A new game for each name, since a valid one leaves the login window for good.
        TestGame game({.skin = 1});
        game.run(BOOT);
        type(game, "IntroScene/guestNameField", test.typed);
        press(game, "IntroScene/submitButton");
        EXPECT_EQ(shows(game, "IntroScene/mainMenuScreen"), test.isValid) << test.typed;
        // Either the menu or the dialog: a refused name must be explained, and an accepted one
        // must not be.
        EXPECT_EQ(game.app().ui.dialogBox.showingDialog(), !test.isValid) << test.typed;
        if (!test.isValid) {
            EXPECT_EQ(labelOf(game, "IntroScene/dialogTitle"), "NOTICE") << test.typed;
        }
    }
}

TEST(Title, AnOnlineFirstRunWhileTheServerIsDownComesBackToTheLoginScreenAndTriesAgain) {
    TestBackend backend;
    // Down before the game is made, so that its first contact already fails.
    backend.server.down();
    TestGame game(backend.game());
    game.run(BOOT + 2);
    ASSERT_TRUE(shows(game, "IntroScene/guestLoginWindow"));
    type(game, "IntroScene/guestNameField", "Meera");
    press(game, "IntroScene/submitButton");
    ASSERT_TRUE(game.app().ui.dialogBox.showingDialog()) << "no avatar was chosen";
    // Closes the dialog, which would otherwise lie over the avatars.
    game.pressBack();
    game.run(SETTLE);

    press(game, "IntroScene/avatar2");
    EXPECT_EQ(game.app().playFab.guestAvatarIndex, 2);
    // With name and avatar both given, the request goes out this time and meets the dead server.
    press(game, "IntroScene/submitButton");
    game.run(SETTLE);
    ASSERT_TRUE(game.app().ui.dialogBox.showingDialog());
    EXPECT_EQ(labelOf(game, "IntroScene/dialogTitle"), "NETWORK ERROR");
    press(game, "IntroScene/okButton");
    // The failure must lead back to a usable screen and leave no half-made login in the
    // preferences.
    EXPECT_TRUE(shows(game, "IntroScene/loginScreen"));
    EXPECT_EQ(game.app().game.uiState(), UIState::LoginScreen);
    EXPECT_FALSE(game.app().preferences.isLoggedIn());

    backend.server.up();
    press(game, "IntroScene/guestButton");
    ASSERT_TRUE(shows(game, "IntroScene/guestLoginWindow"));
    // Nothing is typed or chosen again: the name and avatar of the failed try are still there, and
    // the menu below shows both.
    press(game, "IntroScene/submitButton");
    // Waits for the state itself, since the answer of a real server loop has no fixed time.
    ASSERT_TRUE(runUntil(game, [&game] { return game.app().game.uiState() == UIState::MainMenuScreen; }));
    EXPECT_TRUE(game.app().playFab.loggedInToCurrentSession);
    EXPECT_EQ(labelOf(game, "IntroScene/playerName"), "Meera");
    EXPECT_TRUE(shows(game, "IntroScene/profileButton"));
    EXPECT_EQ(game.node("IntroScene/playerAvatar").get<Image>()->picture()->name(), "avatars/mia");
}

TEST(Title, BackFromATableTheMenuOpensAtOnceAndTheLaunchCountsAgain) {
    OnlineMenu online;
    TestGame& game = *online.game;
    // Compared as a difference, because the sign-up has already counted a launch.
    const int launches = game.app().preferences.launchCount();
    game.engine().scenes.replace(Game::INTROSCENENAME);
    // Far less than the two seconds of a splash, so the menu can be there only if the splash was
    // left out.
    game.run(0.1f);
    EXPECT_EQ(game.app().game.uiState(), UIState::MainMenuScreen);
    EXPECT_FALSE(shows(game, "IntroScene/splashScreen")) << "this run's login is there already";
    EXPECT_EQ(game.app().preferences.launchCount(), launches + 1);
}

TEST(Title, AReturningOnlinePlayerWithoutAConnectionIsToldOverTheMenuAndEitherAnswerQuits) {
    std::optional<std::string> stored;
    {
        OnlineMenu earlier;
        earlier.game->engine().store.flush();
        // The store of a player who has logged in online before; both rounds below start from it.
        stored = earlier.game->store.contents;
    }
    // Each answer ends the app, so each needs a game of its own.
    for (const bool byBackKey : {false, true}) {
        TestBackend backend;
        TestGame game(backend.game(std::string(TestGame::TEST_DEVICE), stored));
        // Cut off before the first step, so that the boot already finds no connection.
        game.device.networkReachable = false;
        game.run(BOOT);
        EXPECT_TRUE(shows(game, "IntroScene/mainMenuScreen")) << byBackKey;
        ASSERT_TRUE(game.app().ui.dialogBox.showingDialog()) << byBackKey;
        EXPECT_EQ(labelOf(game, "IntroScene/dialogBody"), game.app().game.GetLocTxt(LKeys::CHECKCONNECTION));
        // The dialog alone must not quit; only the answer to it does.
        EXPECT_FALSE(game.engine().hasQuit());
        if (byBackKey)
            game.pressBack();
        else
            game.tap("IntroScene/okButton");
        game.run(SETTLE);
        EXPECT_TRUE(game.engine().hasQuit()) << byBackKey;
    }
}

TEST(Title, ATableTakesMoreThanEightyCoins) {
    // The two sides of the limit: 80 is refused and 81 gets the window.
    for (const int coins : {80, 81}) {
        OnTheMenu menu(coins);
        TestGame& game = menu.game;
        press(game, "IntroScene/vsComputer");
        EXPECT_EQ(shows(game, "IntroScene/choosePlayersWindow"), coins == 81) << coins;
        EXPECT_EQ(game.app().ui.dialogBox.showingDialog(), coins == 80) << coins;
        if (coins == 80) {
            EXPECT_EQ(labelOf(game, "IntroScene/dialogTitle"), "INSUFFICIENT COINS");
        }
    }
}

TEST(Title, ChoosingSeatsWritesTheLaunchAndLoadsTheTable) {
    OnTheMenu menu;
    TestGame& game = menu.game;
    press(game, "IntroScene/vsComputer");
    // A plain tap, since press() would let a second pass and the table would have loaded before
    // the next check.
    game.tap("IntroScene/threePlayers");
    game.run(0.1f);
    EXPECT_NE(game.find("IntroScene"), nullptr) << "the table loads a moment later";
    game.run(SETTLE);
    // The title hands its choice to the table through this record, which outlives the change of
    // scene.
    const TableLaunch& launch = game.app().tableLaunch;
    EXPECT_EQ(launch.mGameMode, Constants::OFFLINE);
    EXPECT_EQ(launch.mStartingLineup, 3);
    EXPECT_EQ(game.find("IntroScene"), nullptr);
    EXPECT_NE(game.find("GameScene4P"), nullptr);
    EXPECT_NE(game.find("GameSceneHUD"), nullptr);
}

TEST(Title, TheJoinButtonWaitsForAFourDigitCode) {
    OnTheMenu menu;
    TestGame& game = menu.game;
    press(game, "IntroScene/playWithFriends");
    // The mode is written as soon as the friends' window is chosen, before it is known whether the
    // player creates or joins.
    EXPECT_EQ(game.app().tableLaunch.mGameMode, Constants::PRIVATE_TABLE);
    press(game, "IntroScene/joinTableChoice");
    // Belongs to the title's scene, so it may be read only until the table replaces that scene.
    const UIButton& join = *game.node("IntroScene/joinButton").get<UIButton>();
    game.tap("IntroScene/roomCodeField");
    // The state is checked after each digit, so a button that lights too early is caught at the
    // digit concerned.
    for (const char* digit : {"4", "2", "7"}) {
        game.engine().input.typeText(digit);
        game.run();
        EXPECT_EQ(join.state(), UIButton::ButtonState::Disabled) << digit;
    }
    press(game, "IntroScene/joinButton");
    EXPECT_TRUE(shows(game, "IntroScene/joinTableWindow")) << "three digits join nothing";
    // Pressing the button took the focus from the field, so it is tapped again. The digits typed
    // before are kept, and the 9 completes 4279.
    game.tap("IntroScene/roomCodeField");
    game.engine().input.typeText("9");
    game.run();
    EXPECT_EQ(join.state(), UIButton::ButtonState::Enabled);
    press(game, "IntroScene/joinButton");
    game.run(SETTLE);
    EXPECT_EQ(game.app().tableLaunch.mJoinRoomCode, "4279");
    EXPECT_NE(game.find("GameScene4P"), nullptr);
}

TEST(Title, TheBackKeyClosesWhatIsOpenBeforeItAsksToQuit) {
    OnTheMenu menu;
    TestGame& game = menu.game;
    const DialogBox& dialog = game.app().ui.dialogBox;

    press(game, "IntroScene/settings/button");
    EXPECT_EQ(game.app().game.uiState(), UIState::SettingsScreen);
    game.pressBack();
    game.run(SETTLE);
    EXPECT_EQ(game.app().game.uiState(), UIState::MainMenuScreen) << "settings go back to the menu";

    press(game, "IntroScene/howToPlay/button");
    // The rules take the place of the how-to-play window instead of lying over it, so one press of
    // the key is enough to reach the menu.
    press(game, "IntroScene/rulesLink");
    ASSERT_TRUE(shows(game, "IntroScene/rulesWindow")) << "the rules are a tap away from how to play";
    EXPECT_FALSE(shows(game, "IntroScene/howToPlayWindow"));
    game.pressBack();
    game.run(SETTLE);
    EXPECT_FALSE(shows(game, "IntroScene/rulesWindow"));
    EXPECT_FALSE(dialog.showingDialog()) << "closing the window is all that the key does";

    game.pressBack();
    game.run(0.5f);
    EXPECT_TRUE(dialog.showingLoadingScreen()) << "a moment's wait comes before the question";
    // Another press during the wait neither quits nor keeps the question from coming.
    game.pressBack();
    game.run(SETTLE);
    ASSERT_TRUE(dialog.showingDialog());
    EXPECT_EQ(labelOf(game, "IntroScene/dialogTitle"), "QUIT");
    game.pressBack();
    game.run(SETTLE);
    EXPECT_FALSE(dialog.showingDialog()) << "the key answers with a cancel";
    EXPECT_FALSE(game.engine().hasQuit());

    // The same question again after a cancel. The two seconds cover the wait and the dialog's
    // entrance.
    game.pressBack();
    game.run(2 * SETTLE);
    press(game, "IntroScene/yesButton");
    EXPECT_TRUE(game.engine().hasQuit());
}

TEST(Title, TheCoinCounterCountsToTheNewBalance) {
    OnTheMenu menu;
    TestGame& game = menu.game;
    game.app().preferences.setCoins(420);
    // Caught on the way from 500 down to 420. Both bounds are strict, so a counter that jumps at
    // once or has not begun would fail.
    game.run(0.5f);
    const int midway = std::stoi(labelOf(game, "IntroScene/coinCount"));
    EXPECT_LT(midway, 500);
    EXPECT_GT(midway, 420);
    EXPECT_TRUE(shows(game, "IntroScene/coinBurst"));
    game.run(SETTLE);
    EXPECT_EQ(labelOf(game, "IntroScene/coinCount"), "420");
}

TEST(Title, TheLanguageButtonsChangeTheLanguageAndMarkTheChosenOne) {
    OnTheMenu menu;
    TestGame& game = menu.game;
    // A language counts as marked only when its mark is shown and its label has the chosen colour.
    // All such buttons are gathered, so a mark left behind on the former choice shows up as a
    // second entry.
    const auto marked = [&game] {
        std::vector<std::string> languages;
        for (const char* each : {"english", "french", "german", "spanish", "italian", "portuguese"}) {
            const std::string path = fmt::format("IntroScene/{}", each);
            const Color colour = game.node(path + "/label").get<Label>()->color();
            if (shows(game, path + "/mark") && colour == Color::parse("#f6cb5c"))
                languages.emplace_back(each);
        }
        return languages;
    };
    press(game, "IntroScene/settings/button");
    EXPECT_EQ(marked(), std::vector<std::string>{"english"})
        << "the screen comes in with the language marked";
    press(game, "IntroScene/german");
    EXPECT_EQ(game.engine().localization.language(), Language::German);
    // The open screen itself has to change its texts, not only one opened later.
    EXPECT_EQ(labelOf(game, "IntroScene/settingsScreen/title"), "Einstellungen");
    EXPECT_EQ(marked(), std::vector<std::string>{"german"});
    press(game, "IntroScene/portuguese");
    EXPECT_EQ(game.engine().localization.language(), Language::Portuguese);

    // Leaving and coming back checks that the colour survives the screen being shown again.
    game.pressBack();
    game.run(SETTLE);
    press(game, "IntroScene/settings/button");
    EXPECT_EQ(marked(), std::vector<std::string>{"portuguese"})
        << "a label's style takes its colour as it shows";
}

TEST(Title, TheSettingsFitInEveryLanguageWithEveryButtonLargeEnoughToTouch) {
    OnTheMenu menu;
    TestGame& game = menu.game;
    press(game, "IntroScene/settings/button");
    for (const char* language : LANGUAGES) {
        // The language is changed by its own button, so a button that has become unreachable in
        // one language spoils the round after it.
        press(game, fmt::format("IntroScene/{}", language));
        EXPECT_THAT(faultsBelow(game.node("IntroScene/settingsScreen")), ::testing::IsEmpty()) << language;
    }
}

TEST(Title, TheSettingsLeadToTheTermsTheGamesPageAndTheShareSheetOnlyWhenConnected) {
    for (const bool connected : {true, false}) {
        OnTheMenu menu;
        TestGame& game = menu.game;
        // Set before the settings open; each button then has to look at the connection when it is
        // tapped.
        game.device.networkReachable = connected;
        press(game, "IntroScene/settings/button");
        for (const char* button :
             {"IntroScene/termsButton", "IntroScene/pageButton", "IntroScene/shareButton"}) {
            press(game, button);
            EXPECT_EQ(game.app().ui.dialogBox.showingDialog(), !connected) << button;
            if (!connected) {
                EXPECT_EQ(labelOf(game, "IntroScene/dialogTitle"), "NO CONNECTION") << button;
                // The dialog is closed before the next button, which it would otherwise cover.
                game.pressBack();
                game.run(SETTLE);
            }
        }
        if (!connected) {
            // Being told is not enough: nothing may have been opened or copied behind the dialog.
            EXPECT_TRUE(game.device.openedAddresses.empty());
            EXPECT_TRUE(game.device.clipboardText.empty());
            continue;
        }
        // Two addresses from three buttons, in the order tapped. The share button opens none; its
        // text goes to the clipboard, checked next.
        EXPECT_EQ(game.device.openedAddresses,
                  (std::vector<std::string>{"https://parlour.example.com/privacy",
                                            "https://parlour.example.com/community"}));
        EXPECT_EQ(game.device.clipboardText,
                  "Hi there,\n\nCheck this Game out.\nRummy Parlour, It's Super Fun!\n\nPlease download and "
                  "install "
                  "the game:\nAndroid: https://play.google.com/store/apps/details?id=app.rummy.thirteencards "
                  "\niOS: https://apps.apple.com/app/id1480017246\n\nThanks.");
    }
}

TEST(Title, TheRatePromptComesTwoSecondsIntoTheMenuAtEveryFifthLaunchUntilRated) {
    struct Case {
        int launch;
        bool connected;
        bool didRate;
        bool asks;
    };
    // Launches 4 and 6 lie beside a multiple of five and stay quiet. Launch 10 asks again unless
    // the player has rated, and without a connection even the fifth does not ask.
    for (const Case& test :
         {Case{4, true, false, false}, Case{5, true, false, true}, Case{6, true, false, false},
          Case{10, true, false, true}, Case{10, true, true, false}, Case{5, false, false, false}}) {
        // One launch fewer is stored, because loading the title counts the one under test.
        TestGame game({.skin = 1, .stored = storedAfterLaunches(test.launch - 1, test.didRate)});
        game.device.networkReachable = test.connected;
        const std::string what =
            fmt::format("launch {} {} {}", test.launch, test.connected ? "online" : "offline",
                        test.didRate ? "rated" : "");
        // 4 s in all. The menu comes at 2.5 s and the prompt is due two seconds later, at 4.5 s,
        // so it must not be there yet; one second more brings it.
        game.run(0.5f + 2 + 1.5f); // the boot, the splash, and most of the wait
        ASSERT_TRUE(shows(game, "IntroScene/mainMenuScreen")) << what;
        EXPECT_FALSE(game.app().ui.dialogBox.showingDialog()) << what << ": too early";
        game.run(1);
        ASSERT_EQ(game.app().ui.dialogBox.showingDialog(), test.asks) << what;
        if (!test.asks) continue;
        EXPECT_EQ(labelOf(game, "IntroScene/dialogBody"), "Please take a moment to Rate us. Thanks!");
        EXPECT_EQ(labelOf(game, "IntroScene/yesButton/label"), "Rate now");
        EXPECT_EQ(labelOf(game, "IntroScene/noButton/label"), "Later");
        // The answer is remembered as a rating as soon as the page opens; what the player does
        // there is not known.
        press(game, "IntroScene/yesButton");
        EXPECT_TRUE(game.app().preferences.didRate()) << what;
        EXPECT_EQ(game.device.openedAddresses,
                  std::vector<std::string>{
                      "https://play.google.com/store/apps/details?id=app.rummy.thirteencards"});
    }
}

TEST(Title, TheWinPercentageHasTwoDecimalsOrIsAPlainNought) {
    struct Case {
        int wins;
        int played;
        char decimalMark;
        std::string shown;
    };
    // 2 of 3 is 66.666..., which rounds to 66.67 and takes the decimal mark that is passed in. No
    // wins give a bare "0" without the sign, and so does a count of no games, even with a win,
    // where a division by zero would lurk.
    for (const Case& test : {Case{1, 3, '.', "33.33%"}, Case{0, 3, '.', "0"}, Case{2, 2, '.', "100.00%"},
                             Case{0, 0, '.', "0"}, Case{2, 3, ',', "66,67%"}, Case{1, 0, '.', "0"}})
        EXPECT_EQ(ProfileEditor::WinPercentage(test.wins, test.played, test.decimalMark), test.shown)
            << test.wins << " in " << test.played;
}

TEST(Title, TheProfileShowsTheAccountsGamesWinsShareAndRankAndKeepsThemWhenTheBackendFails) {
    // Three games played and one won, put on the account before the game logs in: the window has
    // to work out 1 / 3 as 33.33%.
    OnlineMenu online([](LoopbackPlayer& before) {
        before.call(net::ops::UpdateUserData, {{"data", {{"played", "3"}}}, {"isPublic", false}});
        before.call(net::ops::UpdateStatistics, {{"statistics", {{{"name", "wincount"}, {"value", 1}}}}});
    });
    // Five wins against one make the player second. Added before the window opens, so that its
    // request already finds the other.
    winner(online.backend.server, "another-device-with-five-wins-000", 5);
    TestGame& game = *online.game;
    ASSERT_TRUE(shows(game, "IntroScene/profileButton")) << "the online menu shows the profile";
    press(game, "IntroScene/profileButton");
    // A second beyond the window's entrance, for the answers from the backend.
    game.run(SETTLE);
    ASSERT_TRUE(shows(game, "IntroScene/profileWindow"));
    EXPECT_EQ(labelOf(game, "IntroScene/profileName"), "Meera");
    EXPECT_EQ(labelOf(game, "IntroScene/playedStat/value"), "3");
    EXPECT_EQ(labelOf(game, "IntroScene/winsStat/value"), "1");
    EXPECT_EQ(labelOf(game, "IntroScene/winRateStat/value"), "33.33%");
    EXPECT_EQ(labelOf(game, "IntroScene/rankStat/value"), "#2") << "one player has more wins";
    EXPECT_EQ(labelOf(game, "IntroScene/profileCoins"), std::to_string(game.app().profile.totalCoins()));
    EXPECT_EQ(game.node("IntroScene/profileAvatar").get<Image>()->picture()->name(), "avatars/mia");
    EXPECT_FALSE(shows(game, "IntroScene/profileLoader"));
    EXPECT_TRUE(shows(game, "IntroScene/updateProfileButton")) << "a guest can change name and avatar";

    game.pressBack();
    game.run(SETTLE);
    // The window is closed first, so that opening it anew has to ask a server that no longer
    // answers.
    online.backend.server.down();
    press(game, "IntroScene/profileButton");
    game.run(12); // past the request's time-out
    EXPECT_TRUE(shows(game, "IntroScene/profileWindow"));
    // The figures of the earlier answer must stay, not turn into blanks or noughts.
    EXPECT_EQ(labelOf(game, "IntroScene/rankStat/value"), "#2");
    EXPECT_EQ(labelOf(game, "IntroScene/winRateStat/value"), "33.33%");
}

TEST(Title, TheProfileAndItsUpdateFitInEveryLanguageWithEveryButtonLargeEnoughToTouch) {
    // Figures of four and three digits, so that the numbers take up room as well as the words.
    OnlineMenu online([](LoopbackPlayer& before) {
        before.call(net::ops::UpdateUserData, {{"data", {{"played", "1234"}}}, {"isPublic", false}});
        before.call(net::ops::UpdateStatistics, {{"statistics", {{{"name", "wincount"}, {"value", 999}}}}});
    });
    TestGame& game = *online.game;
    for (const std::string_view name : enumNames<Language>()) {
        const Language language = *parseEnum<Language>(name);
        game.engine().localization.setLanguage(language);
        press(game, "IntroScene/profileButton");
        EXPECT_THAT(faultsBelow(game.node("IntroScene/profileWindow")), ::testing::IsEmpty()) << name;
        press(game, "IntroScene/updateProfileButton");
        EXPECT_THAT(faultsBelow(game.node("IntroScene/updateProfileWindow")), ::testing::IsEmpty()) << name;
        // The first press goes from the update to the profile and the second from there to the
        // menu, where the next language starts.
        game.pressBack();
        game.run(SETTLE);
        game.pressBack();
        game.run(SETTLE);
    }
}

TEST(Title, TheUpdateWindowDropsAnAvatarThatWasNotSubmitted) {
    OnlineMenu online;
    TestGame& game = *online.game;
    const Color selected = *Color::parse("#f6cb5c");
    press(game, "IntroScene/profileButton");
    // Two rounds in one game: the second opening meets a grid that is already filled and must
    // still end with 16 avatars, not 32.
    for (const bool byBackKey : {false, true}) {
        press(game, "IntroScene/updateProfileButton");
        ASSERT_TRUE(shows(game, "IntroScene/updateProfileWindow"));
        EXPECT_EQ(game.node("IntroScene/updateNameField").get<TextField>()->text(), "Meera");
        EXPECT_EQ(game.node("IntroScene/updateAvatarGrid").children().size(), 16U) << "rebuilt, not added to";
        EXPECT_EQ(game.node("IntroScene/updateAvatar2/background").get<Image>()->color(), selected);
        press(game, "IntroScene/updateAvatar5");
        // The tap writes the shared index at once, before anything is submitted. Closing the
        // window therefore has to put back the 2 that it found on opening.
        EXPECT_EQ(game.app().playFab.guestAvatarIndex, 5);
        EXPECT_NE(game.node("IntroScene/updateAvatar2/background").get<Image>()->color(), selected);
        if (byBackKey)
            game.pressBack();
        else
            game.tap("IntroScene/updateProfileWindow/panel/close");
        // Two movements follow each other: the update window leaves and the profile comes in.
        game.run(2 * SETTLE);
        EXPECT_EQ(game.app().playFab.guestAvatarIndex, 2) << (byBackKey ? "back key" : "close button");
        EXPECT_TRUE(shows(game, "IntroScene/profileWindow")) << "the profile comes back";
        EXPECT_FALSE(shows(game, "IntroScene/updateProfileWindow"));
    }
}

// The profile needs the connection, so it cannot come back; the window closes all the same.
TEST(Title, WithoutAConnectionTheUpdateWindowStillClosesByItsButtonAndByTheBackKey) {
    OnlineMenu online;
    TestGame& game = *online.game;
    for (const bool byBackKey : {false, true}) {
        // The round before ended without a connection, and the profile opens only with one.
        game.device.networkReachable = true;
        press(game, "IntroScene/profileButton");
        press(game, "IntroScene/updateProfileButton");
        ASSERT_TRUE(shows(game, "IntroScene/updateProfileWindow"));
        press(game, "IntroScene/updateAvatar5");
        // Cut only after the avatar was changed, so that closing has something to put back.
        game.device.networkReachable = false;
        if (byBackKey)
            game.pressBack();
        else
            game.tap("IntroScene/updateProfileWindow/panel/close");
        game.run(2 * SETTLE);
        const std::string how = byBackKey ? "back key" : "close button";
        EXPECT_FALSE(shows(game, "IntroScene/updateProfileWindow")) << how;
        // With no profile to return to, the way ends at the plain menu, without a dialog in front
        // of it.
        EXPECT_FALSE(shows(game, "IntroScene/profileWindow")) << how;
        EXPECT_FALSE(game.app().ui.dialogBox.showingDialog()) << how;
        EXPECT_EQ(game.app().playFab.guestAvatarIndex, 2) << how;
        EXPECT_TRUE(shows(game, "IntroScene/mainMenuScreen")) << how;
    }
}

TEST(Title, TheUpdateWindowAsksForAnAvatarAndAGoodNameThenTellsTheBackend) {
    OnlineMenu online;
    TestGame& game = *online.game;
    press(game, "IntroScene/profileButton");
    press(game, "IntroScene/updateProfileButton");

    game.app().playFab.guestAvatarIndex = -1; // as an account that never chose one
    press(game, "IntroScene/updateSubmitButton");
    ASSERT_TRUE(game.app().ui.dialogBox.showingDialog());
    EXPECT_EQ(labelOf(game, "IntroScene/dialogBody"), game.app().game.GetLocTxt(LKeys::CHOOSESUITABLEAVATAR));
    game.pressBack();
    game.run(SETTLE);

    // The avatar is put right first, so that the name is the only thing left to complain about.
    press(game, "IntroScene/updateAvatar4");
    // The first word, "Al", is two characters short of the four needed.
    type(game, "IntroScene/updateNameField", "Al Jolson");
    press(game, "IntroScene/updateSubmitButton");
    ASSERT_TRUE(game.app().ui.dialogBox.showingDialog());
    EXPECT_EQ(labelOf(game, "IntroScene/dialogBody"), game.app().game.GetLocTxt(LKeys::PLAYERNAMEERROR));
    game.pressBack();
    game.run(SETTLE);
    EXPECT_TRUE(shows(game, "IntroScene/updateProfileWindow")) << "the window waits for another try";

    type(game, "IntroScene/updateNameField", "Rosalind Franklin");
    press(game, "IntroScene/updateSubmitButton");
    game.run(SETTLE);
    EXPECT_TRUE(shows(game, "IntroScene/profileWindow"));
    // Only the first word is kept. It has exactly eight letters, so the menu's shorter label shows
    // it whole too.
    EXPECT_EQ(labelOf(game, "IntroScene/profileName"), "Rosalind");
    EXPECT_EQ(labelOf(game, "IntroScene/playerName"), "Rosalind");
    EXPECT_EQ(game.app().preferences.playerName(), "Rosalind");
    EXPECT_EQ(game.node("IntroScene/playerAvatar").get<Image>()->picture()->name(), "avatars/jane");
    EXPECT_EQ(backendValue(game, "guestAvatarID"), "4");
    // A fresh login on the same device asks the server itself, so the name is proved to be there
    // and not merely in this game's memory.
    LoopbackPlayer again(online.backend.server, std::string(TestGame::TEST_DEVICE));
    EXPECT_EQ(again.loginAnswer().body["payload"]["profile"]["displayName"], "Rosalind");
}

TEST(Title, LogoutForgetsThePlayerButNotTheSoundAndTheNextLoginLeadsToTheMenu) {
    OnlineMenu online;
    TestGame& game = *online.game;
    press(game, "IntroScene/settings/button");
    // Music is switched off because it is on by default; only a changed setting can show that the
    // logout keeps it.
    press(game, "IntroScene/musicRow");
    ASSERT_FALSE(game.app().preferences.isMusicEnabled());
    game.pressBack();
    game.run(SETTLE);

    press(game, "IntroScene/profileButton");
    press(game, "IntroScene/logoutButton");
    ASSERT_TRUE(game.app().ui.dialogBox.showingDialog());
    EXPECT_EQ(labelOf(game, "IntroScene/dialogBody"), game.app().game.GetLocTxt(LKeys::AREYOUSURETOLOGOUT));
    press(game, "IntroScene/noButton");
    EXPECT_TRUE(game.app().preferences.isLoggedIn()) << "cancel keeps the player";

    press(game, "IntroScene/logoutButton");
    press(game, "IntroScene/yesButton");
    game.run(SETTLE);
    EXPECT_TRUE(shows(game, "IntroScene/loginScreen"));
    // Holds a reference and not a copy, so the checks below see the state after the logout.
    const PreferenceManager& preferences = game.app().preferences;
    EXPECT_FALSE(preferences.isMusicEnabled());
    EXPECT_TRUE(preferences.isSFXEnabled());
    EXPECT_EQ(preferences.playerName(), "Player");
    EXPECT_EQ(preferences.coins(), 0) << "no new player's coins";
    EXPECT_EQ(preferences.launchCount(), 0);
    EXPECT_FALSE(preferences.isLoggedIn());
    // The raw contents are searched without a flush() from the test, so the logout has to have
    // reached the store by itself.
    ASSERT_TRUE(game.store.contents);
    EXPECT_EQ(game.store.contents->find("Meera"), std::string::npos) << "the device forgot the name";

    // No restart in between: the same run must be able to log in again after it has forgotten the
    // player.
    press(game, "IntroScene/guestButton");
    type(game, "IntroScene/guestNameField", "Meera");
    press(game, "IntroScene/submitButton");
    game.run(BOOT);
    EXPECT_TRUE(shows(game, "IntroScene/mainMenuScreen")) << "the next login leads to the menu";
    EXPECT_TRUE(game.app().preferences.isLoggedIn());
}

TEST(Title, ARisingLevelAdvancesTheThreeLevelAchievements) {
    OnlineMenu online([](LoopbackPlayer& before) {
        // 60 points are still level 1, which the label confirms before the rise.
        before.call(net::ops::UpdateUserData, {{"data", {{"playerXP", "60"}}}, {"isPublic", false}});
    });
    TestGame& game = *online.game;
    const auto steps = [&game](std::string_view id) {
        for (const AchievementData& each : game.app().achievements.achievementsData.achievements)
            if (each.achievementID == id) return each.completedSteps;
        // Not a possible count of steps, so an unknown id fails each comparison instead of passing
        // for nought.
        return -1;
    };
    ASSERT_EQ(labelOf(game, "IntroScene/levelNumber"), "1");
    EXPECT_EQ(steps("reachlevel2"), 0);
    // 130 points reach level 2. One rise is one step for all three achievements, whatever level
    // each of them aims at.
    game.app().profile.setPlayerXP(130);
    game.run(SETTLE);
    EXPECT_EQ(labelOf(game, "IntroScene/levelNumber"), "2");
    for (const char* id : {"reachlevel2", "reachlevel5", "reachlevel10"}) EXPECT_EQ(steps(id), 1) << id;
    game.app().profile.setPlayerXP(140);
    game.run(SETTLE);
    EXPECT_EQ(steps("reachlevel5"), 1) << "more experience within a level is no rise";
    // Compares the stored text itself, so the order of the fields and the lack of blanks are part
    // of what is expected.
    EXPECT_NE(backendValue(game, "achievements").find(R"({"achievementID":"reachlevel2","completedSteps":1)"),
              std::string::npos);
}

TEST(Title, RatingTheGameOnlineAdvancesItsAchievement) {
    std::optional<std::string> stored;
    {
        TestGame earlier({.skin = 0});
        // Only the launch count is prepared and nobody is logged in, so the sign-up below still
        // runs; loading the title then makes it the fifth launch.
        earlier.app().preferences.setLaunchCount(4);
        earlier.engine().store.flush();
        stored = earlier.store.contents;
    }
    OnlineMenu online({}, stored);
    TestGame& game = *online.game;
    // The two seconds that the prompt waits on the menu.
    game.run(2);
    ASSERT_TRUE(game.app().ui.dialogBox.showingDialog()) << "the fifth launch asks";
    press(game, "IntroScene/yesButton");
    for (const AchievementData& each : game.app().achievements.achievementsData.achievements) {
        if (each.achievementID == "rateus") {
            EXPECT_TRUE(each.completed);
        }
    }
}

using Shot = std::function<void(std::string_view)>;

/// The menu's windows, each from the menu and back.
void shootMenuWindows(TestGame& game, const Shot& shot) {
    // Each window is entered from the menu and left by one press of the back key, so the entries
    // do not depend on each other's order.
    for (const auto& [button, name] : {std::pair{"IntroScene/vsComputer", "players"},
                                       {"IntroScene/playWithFriends", "private"},
                                       {"IntroScene/howToPlay/button", "howto"},
                                       {"IntroScene/settings/button", "settings"}}) {
        press(game, button);
        shot(name);
        // The name is a plain character pointer here; without the view, == would compare addresses
        // and not texts.
        if (std::string_view(name) == "private") {
            press(game, "IntroScene/joinTableChoice");
            shot("join");
        }
        if (std::string_view(name) == "howto") {
            // Three steps from the first page lead to the fourth.
            press(game, "IntroScene/nextPage");
            press(game, "IntroScene/nextPage");
            press(game, "IntroScene/nextPage");
            shot("howto4");
            press(game, "IntroScene/rulesLink");
            shot("rules");
        }
        game.pressBack();
        game.run(SETTLE);
    }
}

void shootTitle(const std::filesystem::path& folder, int skin, Vec2 screen, Language language) {
    TestBackend backend;
    TestGame::Options options = backend.game();
    options.screen = screen;
    options.skin = skin;
    TestGame game(options);
    // Set before the first step, so that even the splash is drawn in this language.
    game.engine().localization.setLanguage(language);
    const Shot shot = [&](std::string_view what) {
        game.savePng(folder /
                     fmt::format("{}-{}x{}-{}-{}.png", skin, screen.x, screen.y, enumName(language), what));
    };
    // Inside the splash, which runs from 0.5 s to 2.5 s.
    game.run(1.5f);
    shot("splash");
    game.run(BOOT + 1);
    shot("guest");
    // The online skin submits only with an avatar chosen. The offline skin asks for none, so there
    // the tap merely goes to the name field.
    game.tap(skin == 0 ? "IntroScene/avatar3" : "IntroScene/guestNameField");
    type(game, "IntroScene/guestNameField", "Meera Kapoor");
    press(game, "IntroScene/submitButton");
    game.run(BOOT);
    game.app().preferences.setCoins(1240);
    // Lets the coin counter reach 1240 before the picture is taken.
    game.run(1.6f);
    shot("menu");
    shootMenuWindows(game, shot);
    // Profile, update and logout exist only in the online skin.
    if (skin != 0) return;
    press(game, "IntroScene/profileButton");
    shot("profile");
    press(game, "IntroScene/updateProfileButton");
    shot("update");
    // Goes back from the update to the profile, where the logout button is.
    game.pressBack();
    game.run(SETTLE);
    press(game, "IntroScene/logoutButton");
    shot("logout");
}

/// Pictures of every screen and window, for a person to look at: RUMMY_SHOTS=folder.
// Drawn for a while, the menu's pictures move onto shared textures; the screen must not change for it.
TEST(Title, TheMenuLooksTheSameOnceItsPicturesShareTextures) {
    OnTheMenu menu;
    Bitmap first;
    // Drawing needs a display; where there is none the test is skipped and does not fail.
    try {
        first = menu.game.capture();
    } catch (const sdl::DisplayError& error) {
        GTEST_SKIP() << "nothing to draw with: " << error.what();
    }
    Bitmap later;
    // Only the last of the 61 pictures is kept and compared with the first.
    for (int frame = 0; frame < 61; ++frame) later = menu.game.capture();
    // Equal sizes are needed before one index is used for both pictures.
    ASSERT_EQ(later.size(), first.size());
    int differing = 0;
    for (std::size_t index = 0; index < first.pixels.size(); ++index)
        for (unsigned shift = 0; shift < 32; shift += 8) {
            // The shift binds more tightly than the mask, so this takes out one eight-bit channel:
            // 0x11223344 shifted by 8 and masked gives 0x33.
            const int one = static_cast<int>(first.pixels[index] >> shift & 0xFFU);
            const int other = static_cast<int>(later.pixels[index] >> shift & 0xFFU);
            // A difference of up to 2 in a channel passes as rounding. The break counts a pixel
            // once, however many of its channels differ.
            if (std::abs(one - other) > 2) {
                ++differing;
                break;
            }
        }
    EXPECT_EQ(differing, 0);
}

TEST(Title, Screenshots) {
    const char* folder = std::getenv("RUMMY_SHOTS");
    if (folder == nullptr) GTEST_SKIP() << "set RUMMY_SHOTS to a folder to save them";
    // Two skins, three screens and three languages make 18 full runs through the title, each with
    // a game and a backend of its own.
    for (const int skin : {0, 1})
        for (const Vec2 screen : {Vec2(1280, 720), Vec2(1024, 768), Vec2(2400, 1080)})
            for (const Language language : {Language::English, Language::German, Language::Portuguese})
                shootTitle(folder, skin, screen, language);
}

} // namespace
} // namespace rummy::testing
