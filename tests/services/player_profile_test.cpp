/*
 * Checks PlayerProfile's rules for coins, experience, wins and avatars, off-line and with a
 * server. In the online case the preferences supply the coins until InitCurrency sets a balance;
 * from then on the balance counts and is copied into the preferences, which are read again when
 * the network goes. The events carry the values left after the limits were applied, so listeners
 * see no negative balance or experience there.
 */
#include "tests/support/game/online_game.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

int jingles(const TestGame& game) {
    return static_cast<int>(
        std::count_if(game.audio.played.begin(), game.audio.played.end(),
                      [](const std::string& name) { return name.find("CoinJingle") != std::string::npos; }));
}

TEST(PlayerProfile, OfflineCoinsLiveInThePreferencesAndMayGoBelowZero) {
    TestGame game({.skin = 1});
    PlayerProfile& profile = game.app().profile;
    EXPECT_EQ(profile.totalCoins(), 1000);
    profile.AddCoins(250);
    // 1000 + 250 - 1300 = -50: off-line no limit holds the sum at zero. Each of the two changes
    // plays one jingle.
    profile.SubtractCoins(1300);
    EXPECT_EQ(game.app().preferences.coins(), -50);
    EXPECT_EQ(jingles(game), 2);
}

TEST(PlayerProfile, OnlineTheBackendBalanceStopsAtZeroAndMirrorsIntoThePreferences) {
    TestGame game({.skin = 0});
    PlayerProfile& profile = game.app().profile;
    EXPECT_EQ(profile.totalCoins(), game.app().preferences.coins()) << "no balance before a login";
    std::vector<std::pair<int, int>> changes;
    Lifetime watching;
    profile.OnPlayerCoinsUpdatedEvent.subscribe(
        watching.scope(), [&changes](int from, int to) { changes.emplace_back(from, to); });
    profile.InitCurrency(30);
    // 30 - 80 would be -50, but the balance stops at 0, and the event reports the step from 30 to
    // 0 and not the amount asked for.
    profile.SubtractCoins(80);
    EXPECT_EQ(profile.totalCoins(), 0);
    EXPECT_EQ(game.app().preferences.coins(), 0);
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{0, 30}, {30, 0}}));

    game.device.networkReachable = false;
    EXPECT_EQ(profile.totalCoins(), game.app().preferences.coins());
}

TEST(PlayerProfile, ExperienceNeverGoesBelowZeroAndWinsOfflineAreKept) {
    TestGame game({.skin = 1});
    PlayerProfile& profile = game.app().profile;
    // Starts at a value that the event must not report, so an event that never fired would show.
    int reported = -1;
    Lifetime watching;
    profile.onPlayerXPModifiedEvent.subscribe(watching.scope(), [&reported](int xp) { reported = xp; });
    profile.setPlayerXP(-5);
    EXPECT_EQ(profile.playerXP(), 0);
    EXPECT_EQ(reported, 0);
    profile.setWins(profile.wins() + 1);
    EXPECT_EQ(profile.wins(), 1);
    EXPECT_EQ(game.app().preferences.winCount(), 1);
}

TEST(PlayerProfile, AnAvatarIndexThatIsNoneOfTheSkinsPicturesShowsTheFirst) {
    TestGame game({.skin = 1});
    const std::vector<PictureRef>& avatars = game.app().ui.skinData.gameSkin().currentGameData().guestAvatars;
    // Each pair holds a stored index and the avatar shown for it; 99 and -1 lie outside the list
    // and fall to 0.
    for (const auto& [index, shown] : {std::pair{3, 3}, std::pair{99, 0}, std::pair{-1, 0}}) {
        game.app().preferences.setAvatarIndex(index);
        PictureRef picture;
        Lifetime asking;
        game.app().profile.GetLocalPlayerProfileImage(
            asking.scope(), [&picture](const PictureRef& given) { picture = given; });
        EXPECT_EQ(picture, avatars[static_cast<std::size_t>(shown)]) << index;
    }
}

TEST(PlayerProfile, OnlineEveryChangeOfCoinsIsToldToTheServerInFull) {
    TestBackend backend;
    TestGame game(backend.game());
    signUp(game);
    PlayerProfile& profile = game.app().profile;
    // 1000 - 970 leaves 30, and taking 80 more stops at 0; both balances are expected in the log.
    profile.SubtractCoins(970);
    profile.SubtractCoins(80);
    EXPECT_EQ(profile.totalCoins(), 0);
    // The next login's balance replaces this one before the server answers.
    profile.InitCurrency(profile.totalCoins());
    game.run(1);
    EXPECT_TRUE(game.hasLogged("Coins Updated. Balance : 30"));
    EXPECT_TRUE(game.hasLogged("Coins Updated. Balance : 0"));
    // Reaches the same account through the same device identifier; adding 0 reads the server's
    // balance without changing it.
    LoopbackPlayer same(backend.server, std::string(TestGame::TEST_DEVICE));
    EXPECT_EQ(same.call("AddCurrency", {{"code", "CN"}, {"amount", 0}}).body["balance"], 0);
}

} // namespace
} // namespace rummy::testing
