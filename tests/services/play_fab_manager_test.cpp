/*
 * Runs whole games against a TestBackend and checks what sign-up, login, retries and a lost server
 * do to the player's data. The account lives in the backend and the local values in the store, so
 * a returning player is a second TestGame with the same backend, the same device identifier and
 * the contents that afterAFirstRun gave back. Answers take game time, so the tests step the game
 * with run or runUntil before they look at a result. A server that is down and a network that is
 * unreachable are different failures here: only the first is retried.
 */
#include "tests/support/game/online_game.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rummy::testing {
namespace {

/// Long enough for any screen, window or dialog to have come in.
constexpr float SETTLE = 1;

std::string labelOf(TestGame& game, std::string_view path) {
    return game.node(path).get<Label>()->text();
}

// Runs through the title first, then waits for the menu. The result is false when the wait ends
// without it, so callers assert on it before they go on.
bool reachesTheMenu(TestGame& game) {
    game.run(TITLE_BOOT);
    return runUntil(game, [&game] { return game.app().game.uiState() == UIState::MainMenuScreen; });
}

// Matches the start alone, so the tail of a log line may differ from one attempt to the next. The
// attempts at a write are counted this way.
int linesStartingWith(const TestGame& game, std::string_view start) {
    return static_cast<int>(std::ranges::count_if(
        game.logLines(), [start](const std::string& line) { return line.starts_with(start); }));
}

/// The store of a first run that signed up as Meera, after `play` did what it does.
template <class Play>
std::optional<std::string> afterAFirstRun(TestBackend& backend, Play play) {
    // The backend is the caller's and keeps the account after this game is gone.
    TestGame first(backend.game());
    signUp(first, "Meera Kapoor");
    EXPECT_TRUE(first.app().playFab.loggedInToCurrentSession);
    play(first);
    // Gives the requests that play started time to be answered; the flush then writes the store
    // out, so its contents hold the latest values when they are copied.
    first.run(SETTLE);
    first.engine().store.flush();
    return first.store.contents;
}

TEST(PlayFab, AFirstRunMakesTheAccountAndGivesItsFirstValues) {
    TestBackend backend;
    TestGame game(backend.game());
    signUp(game, "Meera Kapoor", 2);
    App& app = game.app();
    ASSERT_EQ(app.game.uiState(), UIState::MainMenuScreen);
    EXPECT_TRUE(app.playFab.loggedInToCurrentSession);
    EXPECT_TRUE(app.playFab.isNewAccount);
    EXPECT_TRUE(app.preferences.isLoggedIn());
    EXPECT_EQ(app.preferences.loginType(), LoginType::Guest);
    EXPECT_EQ(app.profile.playFabID.size(), 16U);
    EXPECT_EQ(labelOf(game, "IntroScene/splashScreenStatusLabel"), "Loading your profile...");
    EXPECT_EQ(app.profile.totalCoins(), 1000);
    EXPECT_EQ(labelOf(game, "IntroScene/coinCount"), "1000");
    EXPECT_EQ(app.profile.playerName(), "Meera") << "the first word, once the server has taken it";
    EXPECT_EQ(app.game.photonRemoteGameVersion, 6);
    EXPECT_NE(app.playFab.crossPromotionDataJSON().find("androidappurl"), std::string::npos);

    const net::UserData stored =
        storedUserData(game, {"achievements", "playerXP", "played", "guestAvatarID"});
    // The expected text is built from the game's own definitions with 0 completed steps each, then
    // compared as whole JSON, so order and fields have to agree as well.
    AchievementsData fresh;
    for (const Achievement& definition : app.achievements.achievements)
        fresh.achievements.emplace_back(definition.achievementID, 0, definition.stepsToComplete);
    ASSERT_EQ(stored.size(), 4U);
    EXPECT_EQ(stored.at("achievements").value, fresh.toJson());
    EXPECT_FALSE(stored.at("achievements").isPublic);
    EXPECT_EQ(stored.at("playerXP").value, "0");
    EXPECT_EQ(stored.at("played").value, "0");
    EXPECT_EQ(stored.at("guestAvatarID").value, "2");
    EXPECT_TRUE(stored.at("guestAvatarID").isPublic) << "other players show the picture";

    EXPECT_TRUE(std::ranges::none_of(game.logLines(), [](const std::string& line) {
        return line.find(TestGame::TEST_DEVICE) != std::string::npos;
    })) << "the device identifier is the account's secret";
}

TEST(PlayFab, AReturningPlayerGetsTheirCoinsNameGamesWinsAndAchievementsBack) {
    TestBackend backend;
    const std::optional<std::string> stored = afterAFirstRun(backend, [](TestGame& first) {
        App& app = first.app();
        // 1000 at sign-up plus 250 makes the 1250 expected after the restart; the two submissions
        // of 1 below likewise have to add up to 2 wins.
        app.profile.AddCoins(250);
        app.profile.setPlayed(3);
        app.playFab.records().SubmitStatistic("wincount", 1);
        app.playFab.records().SubmitStatistic("wincount", 1);
        app.achievements.IncrementAchievement("win5games");
        app.achievements.IncrementAchievement("win5games");
    });

    // The same identifier leads to the same account; the store brings back what the device itself
    // kept.
    TestGame again(backend.game(std::string(TestGame::TEST_DEVICE), stored));
    ASSERT_TRUE(reachesTheMenu(again));
    App& app = again.app();
    EXPECT_FALSE(app.ui.dialogBox.showingDialog());
    EXPECT_FALSE(app.playFab.isNewAccount);
    EXPECT_FALSE(again.node("IntroScene/guestLoginWindow").isShown()) << "no second sign-up";
    EXPECT_EQ(app.profile.totalCoins(), 1250);
    EXPECT_EQ(app.profile.playerName(), "Meera");
    EXPECT_EQ(app.profile.played(), 3);
    EXPECT_EQ(app.playFab.guestAvatarIndex, 2);
    // The wins may arrive after the menu is up, so they are waited for and not read at once.
    EXPECT_TRUE(runUntil(again, [&app] { return app.profile.wins() == 2; })) << app.profile.wins();
    again.run(SETTLE);
    EXPECT_EQ(labelOf(again, "IntroScene/playerName"), "Meera");
    EXPECT_EQ(labelOf(again, "IntroScene/coinCount"), "1250");
    const auto& records = app.achievements.achievementsData.achievements;
    const auto win5 = std::ranges::find(records, "win5games", &AchievementData::achievementID);
    ASSERT_NE(win5, records.end());
    EXPECT_EQ(win5->completedSteps, 2);
}

TEST(PlayFab, AReturningPlayerPlaysAgainstTheComputerWhileTheServerIsDown) {
    TestBackend backend;
    const std::optional<std::string> stored =
        afterAFirstRun(backend, [](TestGame& first) { first.app().profile.AddCoins(250); });
    // Taken down only after the first run, which needed the server to make the account.
    backend.server.down();

    TestGame again(backend.game(std::string(TestGame::TEST_DEVICE), stored));
    ASSERT_TRUE(reachesTheMenu(again));
    App& app = again.app();
    EXPECT_FALSE(app.playFab.loggedInToCurrentSession);
    EXPECT_FALSE(app.ui.dialogBox.showingDialog());
    again.run(SETTLE);
    EXPECT_EQ(labelOf(again, "IntroScene/playerName"), "Meera") << "the name that the device keeps";
    EXPECT_EQ(labelOf(again, "IntroScene/coinCount"), "1250") << "the coins as the last run left them";

    again.tap("IntroScene/vsComputer");
    again.run(SETTLE);
    again.tap("IntroScene/threePlayers");
    // Time for the table to open and for the cards to be dealt, which the counts below depend on.
    again.run(SETTLE + 6);
    ASSERT_NE(app.tableLinks.table, nullptr);
    const auto& table = dynamic_cast<GameManager&>(*app.tableLinks.table);
    ASSERT_EQ(table.mPlayers.size(), 3U);
    for (const Player& player : table.mPlayers) EXPECT_EQ(player.mCards.size(), 13U);
}

TEST(PlayFab, TwoGamesOnOneServerAreTwoPlayers) {
    TestBackend backend;
    // The device identifier decides the account, so two different ones on the same backend have to
    // give two player IDs.
    TestGame meera(backend.game("meera-phone-0000000001"));
    TestGame bodhi(backend.game("bodhi-phone-0000000002"));
    signUp(meera, "Meera", 2);
    signUp(bodhi, "Bodhi Rao", 5);
    ASSERT_TRUE(meera.app().playFab.loggedInToCurrentSession);
    ASSERT_TRUE(bodhi.app().playFab.loggedInToCurrentSession);
    EXPECT_TRUE(bodhi.app().playFab.isNewAccount);
    const std::string meeraId = meera.app().profile.playFabID;
    EXPECT_NE(meeraId, bodhi.app().profile.playFabID);

    meera.app().profile.AddCoins(500);
    meera.app().playFab.records().SubmitStatistic("wincount", 2);
    bodhi.app().playFab.records().SubmitStatistic("wincount", 1);
    meera.run(SETTLE);
    bodhi.run(SETTLE);
    EXPECT_EQ(bodhi.app().profile.totalCoins(), 1000);

    Lifetime asking;
    std::vector<std::string> board;
    bodhi.app().playFab.records().GetTopPlayersLeaderboard(
        asking.scope(), "wincount", 10, [&board](bool success, const PlayFabRecords::Entries& entries) {
            EXPECT_TRUE(success);
            for (const net::LeaderboardEntry& entry : entries)
                board.push_back(fmt::format("{} {}", entry.displayName, entry.statValue));
        });
    PictureRef picture;
    // An empty address and an index of -1 name no picture, so the index 2 that Meera chose has to
    // come from the server.
    bodhi.app().playFab.records().GetProfileImage(asking.scope(), meeraId, "", -1,
                                                  [&picture](const PictureRef& given) { picture = given; });
    EXPECT_TRUE(runUntil(bodhi, [&] { return !board.empty() && picture != nullptr; }));
    EXPECT_EQ(board, (std::vector<std::string>{"Meera 2", "Bodhi 1"}));
    EXPECT_EQ(picture, bodhi.app().ui.skinData.gameSkin().currentGameData().guestAvatars[2])
        << "Meera's picture, read from her public data";
}

TEST(PlayFab, AFailedWriteIsTriedSixTimesWhileConnectedAndOnceOffline) {
    TestBackend backend;
    TestGame game(backend.game());
    signUp(game);
    PlayFabManager& playFab = game.app().playFab;
    // After the sign-up, so the manager still counts as logged in and goes on trying.
    backend.server.down();

    playFab.UpdateUserData("playerXP", "7", true);
    game.run(SETTLE);
    EXPECT_EQ(linesStartingWith(game, "UpdateUserData key playerXP value 7"), 6);

    // Started while the network is still reachable, so one attempt is logged; the network goes
    // away before the next one. Swapping these two steps would give 0, as the write of 5 further
    // down shows.
    playFab.UpdateUserData("played", "4", true);
    game.device.networkReachable = false;
    game.run(SETTLE);
    EXPECT_EQ(linesStartingWith(game, "UpdateUserData key played value 4"), 1);
    playFab.UpdateUserData("played", "5", true);
    EXPECT_EQ(linesStartingWith(game, "UpdateUserData key played value 5"), 0) << "off-line nothing is sent";
}

} // namespace
} // namespace rummy::testing
