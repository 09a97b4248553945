/*
 * Checks how the game turns stored experience points into a level, and how its texts follow the
 * chosen language. levelOf stores the points and then asks the game, so a row of calls plays out a
 * player's progress. The order of those calls matters, because a rise is judged against the level
 * that an earlier call recorded.
 */
#include "hub/extension_utils.h"
#include "tests/support/game/test_game.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

struct Progress {
    int level = -1;
    float normalizedXP = -1;
    bool didLevelup = false;
};

/// The level of this many points, as the player's profile keeps them.
/// Offline, the player's experience is the stored one.
Progress levelOf(TestGame& game, int xp) {
    game.app().preferences.setPlayerXP(xp);
    Progress progress;
    // The callback writes to a local variable by reference, so this works only because the answer
    // comes before GetPlayerLevel returns.
    game.app().game.GetPlayerLevel([&](int level, float normalizedXP, bool didLevelup) {
        progress = {level, normalizedXP, didLevelup};
    });
    return progress;
}

TEST(PlayerLevel, EachLevelCostsTwentyFiveMoreThanTheOneBefore) {
    struct Case {
        int xp;
        int level;
        float normalizedXP;
    };
    TestGame game({.skin = 1});
    // Level n takes 50 + 25n points, so the levels start at 0, 50, 125, 225 and so on. Level 9
    // starts at 1350 and takes 275, which puts 1624 at 274/275 and 1625 at level 10. Points below
    // zero stay at level 0 with a negative share: -10/50 is -0.2.
    for (const Case& test : {Case{-10, 0, -0.2f}, Case{0, 0, 0}, Case{49, 0, 49.0f / 50}, Case{50, 1, 0},
                             Case{124, 1, 74.0f / 75}, Case{125, 2, 0}, Case{224, 2, 0.99f}, Case{225, 3, 0},
                             Case{1624, 9, 274.0f / 275}, Case{1625, 10, 0}}) {
        const Progress progress = levelOf(game, test.xp);
        EXPECT_EQ(progress.level, test.level) << test.xp;
        EXPECT_FLOAT_EQ(progress.normalizedXP, test.normalizedXP) << test.xp;
    }
}

TEST(PlayerLevel, ARiseIsReportedOnceAndNeverOnTheFirstCallOrFromLevelZero) {
    TestGame game({.skin = 1});
    EXPECT_FALSE(levelOf(game, 0).didLevelup);
    EXPECT_FALSE(levelOf(game, 60).didLevelup) << "a level of 0 counts as not yet recorded";
    EXPECT_TRUE(levelOf(game, 130).didLevelup);
    EXPECT_FALSE(levelOf(game, 130).didLevelup);
    EXPECT_FALSE(levelOf(game, 140).didLevelup);
    // From 130 points (level 2) to 400, which lies between the starts of level 4 at 350 and level
    // 5 at 500.
    EXPECT_TRUE(levelOf(game, 400).didLevelup) << "two levels at once count as one rise";
    EXPECT_EQ(levelOf(game, 400).level, 4);

    TestGame laterRun({.skin = 1});
    EXPECT_FALSE(levelOf(laterRun, 400).didLevelup) << "a new run records its first level";
    EXPECT_TRUE(levelOf(laterRun, 500).didLevelup);
    // An empty callback must be accepted.
    laterRun.app().game.GetPlayerLevel({});
}

TEST(LocalisedTexts, EveryKeyHasARowOfTheSheetAndFollowsTheLanguage) {
    TestGame game;
    Localization& localization = game.engine().localization;
    for (const std::string_view key : enumNames<LKeys>()) EXPECT_TRUE(localization.hasKey(key)) << key;
    for (const Achievement& each : game.app().achievements.achievements)
        EXPECT_TRUE(localization.hasKey(each.achievementTitle)) << each.achievementID;

    const std::string english = game.app().game.GetLocTxt(LKeys::SETTINGS);
    EXPECT_EQ(english, localization.text("SETTINGS"));
    localization.setLanguage(Language::German);
    EXPECT_EQ(game.app().game.GetLocTxt(LKeys::SETTINGS), localization.text("SETTINGS"));
    EXPECT_NE(game.app().game.GetLocTxt(LKeys::SETTINGS), english);
    EXPECT_EQ(ExtensionUtils::convertToString(LKeys::RERTY), "RERTY");
}

} // namespace
} // namespace rummy::testing
