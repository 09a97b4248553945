/*
 * Checks achievement progress from its stored text, through counting, completing and paying, to
 * the copy that the server keeps. The offline tests drive the manager of a running game directly
 * and read its records, the coins and the log. The online ones sign up against a test backend,
 * advance the virtual time, and compare the number of saves in the log with what the server holds.
 * Lookups go by achievement id, so those tests do not depend on the order of the records.
 */
#include "tests/support/game/online_game.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rummy::testing {
namespace {

constexpr int OFFLINE_SKIN = 1;

// Null when there is no record for the id. The tests dereference the result unchecked, so they
// pass ids that must have one, and look the record up again after a change rather than keep a
// pointer into the list.
const AchievementData* progressOf(const AchievementsManager& manager, std::string_view id) {
    const auto& records = manager.achievementsData.achievements;
    const auto found = std::ranges::find(records, id, &AchievementData::achievementID);
    return found == records.end() ? nullptr : &*found;
}

// Returns a reference, so a missing id has to throw. gtest then reports the exception as a failure
// of the running test.
const Achievement& definitionOf(const AchievementsManager& manager, std::string_view id) {
    const auto found = std::ranges::find(manager.achievements, id, &Achievement::achievementID);
    if (found == manager.achievements.end()) throw std::runtime_error(fmt::format("no achievement {}", id));
    return *found;
}

TEST(AchievementsData, IsStoredInOneCompactFormAndReadBack) {
    AchievementsData data;
    data.achievements.emplace_back("rateus", 0, 1);
    // emplace_back returns the new record, so the flag is set on the one in the list and not on a
    // copy.
    data.achievements.emplace_back("win5games", 5, 5).completed = true;
    const std::string json = data.toJson();
    // Comparing the whole text fixes the order of the keys and the absence of spaces, not just the
    // values.
    EXPECT_EQ(json,
              R"({"achievements":[{"achievementID":"rateus","completedSteps":0,"stepsToComplete":1,)"
              R"("completed":false},{"achievementID":"win5games","completedSteps":5,"stepsToComplete":5,)"
              R"("completed":true}]})");
    const std::optional<AchievementsData> read = AchievementsData::fromJson(json);
    ASSERT_TRUE(read);
    // Comparing the rewritten text covers the fields of both records at once.
    EXPECT_EQ(read->toJson(), json);
}

TEST(AchievementsData, TextThatIsNotProgressReadsAsNothing) {
    struct Case {
        std::string json;
        bool readable;
    };
    // A field that is absent is accepted, as in the second case, while one of the wrong type makes
    // the whole text unreadable: steps given as "3" are refused, not converted. Empty text and a
    // list cut short must also give an empty result.
    const std::vector<Case> cases{
        {R"({"achievements":[]})", true},
        {R"({"achievements":[{"achievementID":"rateus"}]})", true},
        {"", false},
        {"achievements", false},
        {R"({"achievements":[{"achievementID":"rateus")", false},
        {"[]", false},
        {R"({"records":[]})", false},
        {R"({"achievements":{"achievementID":"rateus"}})", false},
        {R"({"achievements":[7]})", false},
        {R"({"achievements":[{"achievementID":"rateus","completedSteps":"3"}]})", false},
        {R"({"achievements":[{"achievementID":4}]})", false},
    };
    for (const Case& test : cases)
        EXPECT_EQ(AchievementsData::fromJson(test.json).has_value(), test.readable) << test.json;
}

TEST(Achievements, EveryIdThatTheGameAdvancesIsDefinedWithStepsARewardAndAnIcon) {
    TestGame game;
    const AchievementsManager& manager = game.app().achievements;
    for (const std::string_view id :
         {"play1game", "play25games", "play50games", "win1game", "win5games", "win10games", "win20games",
          "reachlevel2", "reachlevel5", "reachlevel10", "rateus"}) {
        const Achievement& definition = definitionOf(manager, id);
        EXPECT_FALSE(definition.achievementTitle.empty()) << id;
        EXPECT_GE(definition.stepsToComplete, 1) << id;
        EXPECT_GT(definition.completionReward, 0) << id;
        EXPECT_NE(definition.icon, nullptr) << id;
    }
}

TEST(Achievements, OnlyTheExactLastStepCompletesAndPaysOnce) {
    TestGame game({.skin = OFFLINE_SKIN});
    AchievementsManager& manager = game.app().achievements;
    manager.CreateNewAchievementsData();
    std::vector<std::string> completed;
    Lifetime watching;
    // Notes the coin total at the moment of the event, which makes the order of announcing and
    // paying visible: a total without the reward means that the event came first.
    manager.onAchievementComplete.subscribe(watching.scope(), [&](const Achievement& achievement) {
        completed.push_back(
            fmt::format("{} at {}", achievement.achievementID, game.app().profile.totalCoins()));
    });
    const int coins = game.app().profile.totalCoins();
    const int reward = definitionOf(manager, "win5games").completionReward;

    // One win more than the five needed. The fifth completes and pays, and the sixth must change
    // neither the steps nor the coins.
    for (int win = 0; win < 6; ++win) manager.IncrementAchievement("win5games");
    EXPECT_EQ(progressOf(manager, "win5games")->completedSteps, 5) << "a completed one no longer counts";
    EXPECT_TRUE(progressOf(manager, "win5games")->completed);
    EXPECT_EQ(game.app().profile.totalCoins(), coins + reward);
    EXPECT_EQ(completed, std::vector<std::string>{fmt::format("win5games at {}", coins)})
        << "announced before it pays";

    // Thirty steps at once go past the end without landing on it. The count is kept as 30, but
    // completion needs the exact number, so there is no reward.
    manager.IncrementAchievement("play25games", 30);
    EXPECT_EQ(progressOf(manager, "play25games")->completedSteps, 30);
    EXPECT_FALSE(progressOf(manager, "play25games")->completed) << "a jump past the end never completes";
    EXPECT_EQ(game.app().profile.totalCoins(), coins + reward);

    // An unknown id leaves a line in the log and does not throw.
    manager.IncrementAchievement("findthejoker");
    EXPECT_TRUE(game.hasLogged("findthejoker not found"));
}

TEST(Achievements, StoredProgressIsMendedAndAFirstWinCountsWithoutPay) {
    TestGame game({.skin = OFFLINE_SKIN});
    AchievementsManager& manager = game.app().achievements;
    int announced = 0;
    Lifetime watching;
    manager.onAchievementComplete.subscribe(watching.scope(),
                                            [&announced](const Achievement&) { ++announced; });
    const int coins = game.app().profile.totalCoins();
    // Loading treats these three records differently: the first is dropped, win1game goes from 0
    // to 1 step and is completed, and play25games keeps its 7 steps. A rateus record, absent here,
    // is added at the end with no steps.
    manager.LoadAchievementsData(
        R"({"achievements":[{"achievementID":"loginwithfacebook","completedSteps":0,"stepsToComplete":1,)"
        R"("completed":false},{"achievementID":"win1game","completedSteps":0,"stepsToComplete":1,)"
        R"("completed":false},{"achievementID":"play25games","completedSteps":7,"stepsToComplete":25,)"
        R"("completed":false}]})");
    EXPECT_EQ(manager.achievementsData.toJson(),
              R"({"achievements":[{"achievementID":"win1game","completedSteps":1,"stepsToComplete":1,)"
              R"("completed":true},{"achievementID":"play25games","completedSteps":7,"stepsToComplete":25,)"
              R"("completed":false},{"achievementID":"rateus","completedSteps":0,"stepsToComplete":1,)"
              R"("completed":false}]})");
    // Completing a record while loading bypasses both the event and the reward.
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(game.app().profile.totalCoins(), coins);
    manager.IncrementAchievement("win1game");
    EXPECT_EQ(game.app().profile.totalCoins(), coins) << "the first win never pays after a load";
    manager.IncrementAchievement("play50games");
    EXPECT_TRUE(game.hasLogged("play50games not found"))
        << "a definition newer than the progress has no record";
}

TEST(Achievements, ProgressThatCannotBeReadStartsAgain) {
    // The first text is readable but holds no records, the second is cut off and the third is not
    // JSON. All three must lead to the same fresh progress, so an empty list is not kept as it is.
    for (const std::string_view stored : {"{\"achievements\":[]}", "{\"achievements\":[", "\x01\x02"}) {
        TestGame game({.skin = OFFLINE_SKIN});
        AchievementsManager& manager = game.app().achievements;
        manager.LoadAchievementsData(std::string(stored));
        // Fatal on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(manager.achievementsData.achievements.size(), manager.achievements.size()) << stored;
        for (std::size_t index = 0; index < manager.achievements.size(); ++index) {
            const AchievementData& record = manager.achievementsData.achievements[index];
            EXPECT_EQ(record.achievementID, manager.achievements[index].achievementID);
            EXPECT_EQ(record.completedSteps, 0);
            EXPECT_EQ(record.stepsToComplete, manager.achievements[index].stepsToComplete);
        }
    }
}

// Counts the update lines in the log. The log also holds what sign-up wrote, so the tests compare
// with a count taken beforehand instead of expecting a fixed number.
int savesOf(const TestGame& game) {
    return static_cast<int>(std::ranges::count_if(game.logLines(), [](const std::string& line) {
        return line.starts_with("UpdateUserData key achievements ");
    }));
}

/// The progress as the server keeps it.
AchievementsData storedProgress(TestGame& game) {
    // Missing and unreadable progress both come back as an empty list, for which stepsOf answers
    // -1.
    const net::UserData stored = storedUserData(game, {"achievements"});
    const auto found = stored.find("achievements");
    if (found == stored.end()) return {};
    return AchievementsData::fromJson(found->second.value).value_or(AchievementsData());
}

// -1 means that there is no record, which keeps it apart from a record with 0 steps.
int stepsOf(const AchievementsData& data, std::string_view id) {
    const auto found = std::ranges::find(data.achievements, id, &AchievementData::achievementID);
    return found == data.achievements.end() ? -1 : found->completedSteps;
}

TEST(Achievements, ABurstOfChangesIsSavedOnceHalfASecondAfterItsLast) {
    TestBackend backend;
    TestGame game(backend.game());
    signUp(game);
    AchievementsManager& manager = game.app().achievements;
    // Lets any save left over from signing up go out before the count is taken.
    game.run(1);
    const int before = savesOf(game);

    // The changes come at 0, 0.2 and 0.4 seconds. At 0.85 nothing may have been sent, although a
    // delay counted from the first change would have ended at 0.5. At 0.95 the last change is 0.55
    // seconds old and the single save has gone, with all three steps in it.
    manager.IncrementAchievement("win5games");
    game.run(0.2f);
    manager.IncrementAchievement("win5games");
    game.run(0.2f);
    manager.IncrementAchievement("win5games");
    game.run(0.45f);
    EXPECT_EQ(savesOf(game), before);
    game.run(0.1f);
    EXPECT_EQ(savesOf(game), before + 1);
    EXPECT_EQ(stepsOf(storedProgress(game), "win5games"), 3);
}

TEST(Achievements, ProgressIsSavedAtOnceOnGoingToTheBackgroundAndOnQuitting) {
    TestBackend backend;
    TestGame game(backend.game());
    signUp(game);
    AchievementsManager& manager = game.app().achievements;
    game.run(1);
    const int before = savesOf(game);

    manager.IncrementAchievement("win10games");
    // No frame runs between the change and the check, so the save has to come from the switch
    // itself and not from the delay.
    game.engine().setInBackground(true);
    EXPECT_EQ(savesOf(game), before + 1);
    game.engine().setInBackground(false);
    // A second is longer than the half-second delay, so a save still waiting would show up here.
    game.run(1);
    EXPECT_EQ(savesOf(game), before + 1) << "the save that was waiting had nothing left to send";
    EXPECT_EQ(stepsOf(storedProgress(game), "win10games"), 1);

    manager.IncrementAchievement("win10games");
    // Quits before the delay can pass, so the second step would be lost if quitting did not send
    // it.
    game.engine().quit();
    EXPECT_EQ(savesOf(game), before + 2);
}

TEST(Achievements, UnreadableStoredProgressIsMadeAfreshAtLogin) {
    TestBackend backend;
    std::optional<std::string> stored;
    {
        // The first game ends with this block, before the damaged text is written, so no later
        // save of its own can replace that text.
        TestGame first(backend.game());
        signUp(first);
        first.engine().store.flush();
        stored = first.store.contents;
    }
    // Another login of the same device overwrites the progress with JSON that is cut off.
    LoopbackPlayer(backend.server, std::string(TestGame::TEST_DEVICE))
        .call("UpdateUserData", {{"data", {{"achievements", R"({"achievements":[{"achievementID":)"}}}});

    TestGame again(backend.game(std::string(TestGame::TEST_DEVICE), stored));
    again.run(TITLE_BOOT);
    ASSERT_TRUE(runUntil(again, [&again] { return again.app().game.uiState() == UIState::MainMenuScreen; }));
    EXPECT_TRUE(again.hasLogged("The stored achievements cannot be read"));
    const AchievementsData progress = storedProgress(again);
    ASSERT_EQ(progress.achievements.size(), again.app().achievements.achievements.size());
    // 0 and not -1: the fresh record has reached the server.
    EXPECT_EQ(stepsOf(progress, "play1game"), 0);
}

} // namespace
} // namespace rummy::testing
