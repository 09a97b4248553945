/*
 * Checks what PreferenceManager keeps, resets and saves, by starting it again over the same store
 * file. Device holds the file and rebuilds the store and the preferences on each start, so a value
 * counts as saved only if a later start finds it. Most setters here are followed by a flush before
 * the restart, while the setup of a first launch has to save by itself. The last test does the
 * same with a whole game, copying the file's contents into a RestartedGame.
 */
#include "engine/sdl/sdl_rasterizer.h"
#include "tests/support/game/test_game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Preferences over a store file that outlives them, as the device's does.
class Device {
public:
    /// Starts the preferences again over what the store file holds.
    PreferenceManager& start() {
        // The preferences are built over the store, so they go before it is replaced. A reference
        // from an earlier start is dead after this.
        mPreferences.reset();
        mStore = std::make_unique<KeyValueStore>(file, mLog);
        mPreferences = std::make_unique<PreferenceManager>(*mStore);
        return *mPreferences;
    }

    // Valid only after start; the store does not exist before.
    KeyValueStore& store() { return *mStore; }

    // Declared before the store and the preferences, so it is destroyed after them, and it stays
    // the same object over repeated starts.
    MemoryStoreFile file;

private:
    Log mLog{[](Log::Level, std::string_view) {}};
    std::unique_ptr<KeyValueStore> mStore;
    std::unique_ptr<PreferenceManager> mPreferences;
};

using CoinChange = std::pair<int, int>;

TEST(Preferences, AFirstLaunchGivesANewPlayersValuesAndSavesThem) {
    Device device;
    // Values without the key "1", so the setup takes this for a first launch and gives 1000 coins,
    // not the 5 found here.
    device.file.contents = R"({"playerName": "Left over", "coins": 5, "launchCount": 9})";
    PreferenceManager& preferences = device.start();
    std::vector<CoinChange> changes;
    const Lifetime listening;
    preferences.OnPlayerOfflineCoinsUpdatedEvent.subscribe(
        listening.scope(), [&](int from, int to) { changes.emplace_back(from, to); });
    preferences.SetupGamePreferenceOnFirstLaunch();

    EXPECT_THAT(changes, ElementsAre(CoinChange{0, 1000})) << "the old store is emptied first";
    EXPECT_EQ(device.store().getInt("1"), 1);
    EXPECT_TRUE(preferences.isSFXEnabled());
    EXPECT_TRUE(preferences.isMusicEnabled());
    EXPECT_EQ(preferences.coins(), 1000);
    EXPECT_EQ(preferences.avatarIndex(), 0);
    EXPECT_EQ(preferences.playerName(), "Player");
    EXPECT_EQ(preferences.launchCount(), 0);
    EXPECT_EQ(preferences.loginType(), LoginType::None);

    // Saved at once: the next start finds them.
    EXPECT_EQ(device.start().coins(), 1000);
}

TEST(Preferences, LaterStartsResetNothing) {
    Device device;
    PreferenceManager& first = device.start();
    first.SetupGamePreferenceOnFirstLaunch();
    // 0 is a real value here: a later setup must not take it for a missing one and give 1000
    // again.
    first.setCoins(0);
    first.setPlayerName("Mia");
    first.setSFXEnabled(false);
    device.store().flush();

    PreferenceManager& second = device.start();
    std::vector<CoinChange> changes;
    const Lifetime listening;
    // Subscribed before the setup, so a reset of the coins would be seen. The change from 0 to 250
    // at the end shows that the listener does work.
    second.OnPlayerOfflineCoinsUpdatedEvent.subscribe(
        listening.scope(), [&](int from, int to) { changes.emplace_back(from, to); });
    second.SetupGamePreferenceOnFirstLaunch();
    EXPECT_EQ(second.coins(), 0);
    EXPECT_EQ(second.playerName(), "Mia");
    EXPECT_FALSE(second.isSFXEnabled());
    EXPECT_THAT(changes, IsEmpty());

    second.setCoins(250);
    EXPECT_THAT(changes, ElementsAre(CoinChange{0, 250}));
}

TEST(Preferences, LogoutForgetsThePlayerButNotTheDevicesSettings) {
    Device device;
    PreferenceManager& preferences = device.start();
    preferences.SetupGamePreferenceOnFirstLaunch();
    preferences.setSFXEnabled(false);
    preferences.setPlayerName("Mia");
    preferences.setCoins(700);
    preferences.setPlayerXP(300);
    preferences.setPlayed(5);
    preferences.setWinCount(3);
    preferences.setLoginType(LoginType::Guest);
    preferences.setLoggedIn(true);
    preferences.setLaunchCount(4);
    // This change and the report below are expected to outlast the logout, though the coins and
    // wins themselves go back to 0.
    preferences.setUnsentChange(Figure::Coins, -250);
    preferences.setSentReport(Figure::Wins, SentReport{.amount = 2, .base = 7});
    device.store().setString("language", "French");
    device.store().flush();
    // Taken after the flush, so that a write by the logout alone would raise it.
    const int writes = device.file.writes;

    preferences.resetForLogout();
    EXPECT_FALSE(preferences.isSFXEnabled());
    EXPECT_TRUE(preferences.isMusicEnabled());
    EXPECT_EQ(device.store().getString("language"), "French");
    EXPECT_EQ(preferences.coins(), 0) << "not the 1000 of a new player";
    EXPECT_EQ(preferences.playerName(), "Player");
    EXPECT_EQ(preferences.playerXP(), 0);
    EXPECT_EQ(preferences.played(), 0);
    EXPECT_EQ(preferences.winCount(), 0);
    EXPECT_EQ(preferences.launchCount(), 0);
    EXPECT_EQ(preferences.loginType(), LoginType::None);
    EXPECT_FALSE(preferences.isLoggedIn());
    EXPECT_EQ(preferences.unsentChange(Figure::Coins), -250) << "the account gets it at its next login";
    ASSERT_TRUE(preferences.sentReport(Figure::Wins));
    EXPECT_EQ(preferences.sentReport(Figure::Wins)->base, 7);
    EXPECT_FALSE(preferences.sentReport(Figure::Coins));
    EXPECT_EQ(device.file.writes, writes) << "logout does not save by itself";

    // The setup has to find the first launch already recorded in the file, or it would give 1000
    // coins again.
    device.store().flush();
    PreferenceManager& next = device.start();
    next.SetupGamePreferenceOnFirstLaunch();
    EXPECT_EQ(next.coins(), 0) << "a logged-out player is not a new one";
}

TEST(Preferences, OnlyTheNumberOneReadsAsTrue) {
    Device device;
    PreferenceManager& preferences = device.start();
    struct Case {
        const char* key;
        // Lets one loop run the same checks on each getter together with the key that it reads.
        bool (PreferenceManager::*read)() const;
    };
    for (const Case& test : {Case{"didRate", &PreferenceManager::didRate},
                             Case{"isSFXEnabled", &PreferenceManager::isSFXEnabled},
                             Case{"isMusicEnabled", &PreferenceManager::isMusicEnabled},
                             Case{"isLoggedIn", &PreferenceManager::isLoggedIn}}) {
        SCOPED_TRACE(test.key);
        EXPECT_FALSE((preferences.*test.read)()) << "missing";
        for (const int stored : {0, 2, -1}) {
            device.store().setInt(test.key, stored);
            EXPECT_FALSE((preferences.*test.read)()) << stored;
        }
        device.store().setString(test.key, "1");
        EXPECT_FALSE((preferences.*test.read)()) << "a text";
        // Checked last, over the key refused five times just before, so the refusals came from the
        // values and not from a wrong key.
        device.store().setInt(test.key, 1);
        EXPECT_TRUE((preferences.*test.read)());
    }
}

TEST(Preferences, TheLoginTypeIsKeptByName) {
    Device device;
    PreferenceManager& preferences = device.start();
    preferences.setLoginType(LoginType::Guest);
    EXPECT_EQ(device.store().getString("loginType"), "Guest");
    EXPECT_EQ(preferences.loginType(), LoginType::Guest);
    // A name that matches no known type reads as None instead of failing.
    device.store().setString("loginType", "Twitter");
    EXPECT_EQ(preferences.loginType(), LoginType::None);
}

/// A whole game started over the store file that an earlier game left.
class RestartedGame {
public:
    explicit RestartedGame(const MemoryStoreFile& earlier) {
        // Only the contents pass over, so this game works on its own copy of the file.
        store.contents = earlier.contents;
        const Platform platform{
            device, audio, *mRasterizer, store, clock, mLog, builtAssets(), Screen::ofSize({1280, 720}), 1};
        app = std::make_unique<App>(platform, LaunchOptions{});
        app->start();
        app->engine.step(TestGame::FRAME);
    }

    FakeDevice device;
    FakeAudio audio;
    MemoryStoreFile store;
    VirtualClock clock;
    std::unique_ptr<App> app;

private:
    Log mLog{[](Log::Level, std::string_view) {}};
    std::unique_ptr<Rasterizer> mRasterizer = sdl::makeRasterizer();
};

TEST(Preferences, TheChosenLanguageAndTheProfileSurviveARestart) {
    TestGame game;
    EXPECT_EQ(game.app().preferences.coins(), 1000);
    // Differs from the 1000 of a new player, so finding 250 later proves that it was saved.
    game.app().preferences.setCoins(250);
    game.engine().localization.setLanguage(Language::French);
    const std::string french = game.app().game.GetLocTxt(LKeys::SETTINGS);
    // The test flushes nothing itself, so the language and the coins have to be saved by the time
    // the game has quit.
    game.engine().quit();

    const RestartedGame restarted(game.store);
    EXPECT_EQ(restarted.app->engine.localization.language(), Language::French);
    EXPECT_EQ(restarted.app->game.GetLocTxt(LKeys::SETTINGS), french);
    EXPECT_EQ(restarted.app->preferences.coins(), 250);
}

} // namespace
} // namespace rummy::testing
