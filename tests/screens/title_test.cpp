#include "screens/title/intro_screen_ui_controller.h"
#include "tests/support/game/online_game.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace rummy::testing {
namespace {

/// Long enough for any screen, window, dialog or button to have come in.
constexpr float SETTLE = 1;

/// From the start of the run to the end of the splash.
constexpr float BOOT = 0.5f + 2 + SETTLE;

void press(TestGame& game, std::string_view path) {
    game.tap(path);
    game.run(SETTLE);
}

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

bool shows(TestGame& game, std::string_view path) {
    return game.node(path).isShown();
}

/// What the store holds after a first run that reached the menu as this player.
std::optional<std::string> storedPlayer(std::string_view name, int coins) {
    TestGame game({.skin = 1});
    game.run(BOOT);
    type(game, "IntroScene/guestNameField", name);
    press(game, "IntroScene/submitButton");
    game.app().preferences.setCoins(coins);
    game.engine().store.flush();
    return game.store.contents;
}

/// A game of the offline skin on its main menu, with this many coins.
struct OnTheMenu {
    explicit OnTheMenu(int coins = 500) : game({.skin = 1, .stored = storedPlayer("Meera", coins)}) {
        game.run(BOOT);
    }
    TestGame game;
};

TEST(Title, TheFirstRunGoesFromTheBootToTheMenuByAName) {
    TestGame game({.skin = 1});
    game.run(0.4f);
    EXPECT_NE(game.find("BootScene"), nullptr);
    game.run(0.5f);
    ASSERT_NE(game.find("IntroScene"), nullptr);
    EXPECT_TRUE(shows(game, "IntroScene/splashScreen"));
    EXPECT_EQ(labelOf(game, "IntroScene/versionLabel"), "V 0.1.0");
    EXPECT_EQ(game.app().preferences.launchCount(), 1);

    game.run(2 + SETTLE);
    ASSERT_TRUE(shows(game, "IntroScene/guestLoginWindow")) << "an offline skin asks for a name alone";
    EXPECT_EQ(game.node("IntroScene/avatarStrip").children().size(), 16U);

    type(game, "IntroScene/guestNameField", "Bartholomew Fox");
    press(game, "IntroScene/submitButton");
    EXPECT_FALSE(shows(game, "IntroScene/guestLoginWindow"));
    EXPECT_TRUE(shows(game, "IntroScene/mainMenuScreen"));
    EXPECT_EQ(game.app().game.uiState(), UIState::MainMenuScreen);
    EXPECT_EQ(labelOf(game, "IntroScene/playerName"), "Bartholo");
    EXPECT_TRUE(game.app().preferences.isLoggedIn());
    EXPECT_EQ(game.app().preferences.playerName(), "Bartholomew");
    EXPECT_FALSE(shows(game, "IntroScene/profileButton")) << "an offline skin has no social buttons";
}

TEST(Title, AGuestNameNeedsAFirstWordOfFourCharacters) {
    struct Case {
        std::string typed;
        bool isValid;
    };
    const std::vector<Case> cases{
        {"Ann", false},       {"Anna", true}, {" Anna", false},
        {"Ann Marie", false}, {"Zoë", false}, {"Zoë!", true},
    };
    for (const Case& test : cases) {
        TestGame game({.skin = 1});
        game.run(BOOT);
        type(game, "IntroScene/guestNameField", test.typed);
        press(game, "IntroScene/submitButton");
        EXPECT_EQ(shows(game, "IntroScene/mainMenuScreen"), test.isValid) << test.typed;
        EXPECT_EQ(game.app().ui.dialogBox.showingDialog(), !test.isValid) << test.typed;
        if (!test.isValid) {
            EXPECT_EQ(labelOf(game, "IntroScene/dialogTitle"), "NOTICE") << test.typed;
        }
    }
}

TEST(Title, AnOnlineFirstRunWhileTheServerIsDownComesBackToTheLoginScreenAndTriesAgain) {
    TestBackend backend;
    backend.server.down();
    TestGame game(backend.game());
    game.run(BOOT + 2);
    ASSERT_TRUE(shows(game, "IntroScene/guestLoginWindow"));
    type(game, "IntroScene/guestNameField", "Meera");
    press(game, "IntroScene/submitButton");
    ASSERT_TRUE(game.app().ui.dialogBox.showingDialog()) << "no avatar was chosen";
    game.pressBack();
    game.run(SETTLE);

    press(game, "IntroScene/avatar2");
    EXPECT_EQ(game.app().playFab.guestAvatarIndex, 2);
    press(game, "IntroScene/submitButton");
    game.run(SETTLE);
    ASSERT_TRUE(game.app().ui.dialogBox.showingDialog());
    EXPECT_EQ(labelOf(game, "IntroScene/dialogTitle"), "NETWORK ERROR");
    press(game, "IntroScene/okButton");
    EXPECT_TRUE(shows(game, "IntroScene/loginScreen"));
    EXPECT_EQ(game.app().game.uiState(), UIState::LoginScreen);
    EXPECT_FALSE(game.app().preferences.isLoggedIn());

    backend.server.up();
    press(game, "IntroScene/guestButton");
    ASSERT_TRUE(shows(game, "IntroScene/guestLoginWindow"));
    press(game, "IntroScene/submitButton");
    ASSERT_TRUE(runUntil(game, [&game] { return game.app().game.uiState() == UIState::MainMenuScreen; }));
    EXPECT_TRUE(game.app().playFab.loggedInToCurrentSession);
    EXPECT_EQ(labelOf(game, "IntroScene/playerName"), "Meera");
    EXPECT_TRUE(shows(game, "IntroScene/profileButton"));
    EXPECT_EQ(game.node("IntroScene/playerAvatar").get<Image>()->picture()->name(), "avatars/mia");
}

TEST(Title, ATableTakesMoreThanEightyCoins) {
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
    game.tap("IntroScene/threePlayers");
    game.run(0.1f);
    EXPECT_NE(game.find("IntroScene"), nullptr) << "the table loads a moment later";
    game.run(SETTLE);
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
    EXPECT_EQ(game.app().tableLaunch.mGameMode, Constants::PRIVATE_TABLE);
    press(game, "IntroScene/joinTableChoice");
    const UIButton& join = *game.node("IntroScene/joinButton").get<UIButton>();
    game.tap("IntroScene/roomCodeField");
    for (const char* digit : {"4", "2", "7"}) {
        game.engine().input.typeText(digit);
        game.run();
        EXPECT_EQ(join.state(), UIButton::ButtonState::Disabled) << digit;
    }
    press(game, "IntroScene/joinButton");
    EXPECT_TRUE(shows(game, "IntroScene/joinTableWindow")) << "three digits join nothing";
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

    press(game, "IntroScene/rules/button");
    ASSERT_TRUE(shows(game, "IntroScene/rulesWindow"));
    game.pressBack();
    game.run(SETTLE);
    EXPECT_FALSE(shows(game, "IntroScene/rulesWindow"));
    EXPECT_FALSE(dialog.showingDialog()) << "closing the window is all that the key does";

    game.pressBack();
    game.run(0.5f);
    EXPECT_TRUE(dialog.showingLoadingScreen()) << "a moment's wait comes before the question";
    game.pressBack();
    game.run(SETTLE);
    ASSERT_TRUE(dialog.showingDialog());
    EXPECT_EQ(labelOf(game, "IntroScene/dialogTitle"), "QUIT");
    game.pressBack();
    game.run(SETTLE);
    EXPECT_FALSE(dialog.showingDialog()) << "the key answers with a cancel";
    EXPECT_FALSE(game.engine().hasQuit());

    game.pressBack();
    game.run(2 * SETTLE);
    press(game, "IntroScene/yesButton");
    EXPECT_TRUE(game.engine().hasQuit());
}

TEST(Title, TheCoinCounterCountsToTheNewBalance) {
    OnTheMenu menu;
    TestGame& game = menu.game;
    game.app().preferences.setCoins(420);
    game.run(0.5f);
    const int midway = std::stoi(labelOf(game, "IntroScene/coinCount"));
    EXPECT_LT(midway, 500);
    EXPECT_GT(midway, 420);
    EXPECT_TRUE(shows(game, "IntroScene/coinBurst"));
    game.run(SETTLE);
    EXPECT_EQ(labelOf(game, "IntroScene/coinCount"), "420");
}

TEST(Title, TheLanguageButtonsChangeTheLanguage) {
    OnTheMenu menu;
    TestGame& game = menu.game;
    press(game, "IntroScene/settings/button");
    press(game, "IntroScene/german");
    EXPECT_EQ(game.engine().localization.language(), Language::German);
    EXPECT_EQ(labelOf(game, "IntroScene/settingsScreen/title"), "Einstellungen");
    EXPECT_TRUE(shows(game, "IntroScene/german/mark"));
    press(game, "IntroScene/portuguese");
    EXPECT_EQ(game.engine().localization.language(), Language::Portuguese);
}

/// Pictures of every screen and window, for a person to look at: RUMMY_SHOTS=folder.
TEST(Title, Screenshots) {
    const char* folder = std::getenv("RUMMY_SHOTS");
    if (folder == nullptr) GTEST_SKIP() << "set RUMMY_SHOTS to a folder to save them";
    for (const int skin : {0, 1})
        for (const Vec2 screen : {Vec2(1280, 720), Vec2(1024, 768), Vec2(1600, 720)})
            for (const Language language : {Language::English, Language::German}) {
                TestGame game({.screen = screen, .skin = skin});
                game.engine().localization.setLanguage(language);
                const auto shot = [&](std::string_view what) {
                    game.savePng(std::filesystem::path(folder) / fmt::format("{}-{}x{}-{}-{}.png", skin,
                                                                             screen.x, screen.y,
                                                                             enumName(language), what));
                };
                game.run(1.5f);
                shot("splash");
                game.run(BOOT + 1);
                shot("guest");
                game.tap(skin == 0 ? "IntroScene/avatar3" : "IntroScene/guestNameField");
                type(game, "IntroScene/guestNameField", "Meera Kapoor");
                press(game, "IntroScene/submitButton");
                game.run(SETTLE);
                game.app().preferences.setCoins(1240);
                game.run(1.6f);
                shot("menu");
                for (const auto& [button, name] : {std::pair{"IntroScene/vsComputer", "players"},
                                                   {"IntroScene/playWithFriends", "private"},
                                                   {"IntroScene/rules/button", "rules"},
                                                   {"IntroScene/howToPlay/button", "howto"},
                                                   {"IntroScene/settings/button", "settings"}}) {
                    press(game, button);
                    shot(name);
                    if (std::string_view(name) == "private") {
                        press(game, "IntroScene/joinTableChoice");
                        shot("join");
                    }
                    if (std::string_view(name) == "howto") {
                        press(game, "IntroScene/nextPage");
                        press(game, "IntroScene/nextPage");
                        press(game, "IntroScene/nextPage");
                        shot("howto4");
                    }
                    game.pressBack();
                    game.run(SETTLE);
                }
                if (skin == 0) {
                    press(game, "IntroScene/profileButton/button");
                    shot("profile");
                }
            }
}

} // namespace
} // namespace rummy::testing
