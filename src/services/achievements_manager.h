#pragma once

#include "engine/core/event.h"
#include "engine/core/lifetime.h"
#include "engine/core/log.h"
#include "engine/time/scheduler.h"
#include "services/player_profile.h"
#include "ui/skins/game_data.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rummy {

/// A player's progress on one achievement.
struct AchievementData {
    AchievementData() = default;
    AchievementData(std::string id, int stepsDone, int steps)
        : achievementID(std::move(id)), completedSteps(stepsDone), stepsToComplete(steps) {}

    std::string achievementID;
    int completedSteps = 0;
    int stepsToComplete = 0;
    bool completed = false;
};

/// All of a player's progress, as the backend keeps it under "achievements".
struct AchievementsData {
    std::vector<AchievementData> achievements;

    /// {"achievements":[{"achievementID":…,"completedSteps":…,"stepsToComplete":…,"completed":…},…]}
    std::string toJson() const;
    /// Nothing when the text is not that form.
    static std::optional<AchievementsData> fromJson(std::string_view json);
};

/// Advances the player's achievements, pays their rewards and keeps the progress in the backend: half a
/// second after the last change, when the game goes to the background and when it quits.
class AchievementsManager {
public:
    /// Saving needs a login of this run: `backend` says whether there was one, and takes the writes.
    AchievementsManager(std::vector<Achievement> definitions, PlayerProfile& profile, ProfileBackend& backend,
                        Scheduler& scheduler, const Log& log);

    /// The one way to advance an achievement.
    void IncrementAchievement(std::string_view achievementName, int count = 1);

    void LoadAchievementsData(const std::string& json);
    void CreateNewAchievementsData();
    void SaveAchievementsData();

    /// Raised with the definition when an achievement completes, before its reward is paid.
    Event<const Achievement&> onAchievementComplete;

    const std::vector<Achievement> achievements;
    AchievementsData achievementsData;

private:
    AchievementData* progressOf(std::string_view achievementID);
    const Achievement* definitionOf(std::string_view achievementID) const;

    PlayerProfile& mProfile;
    ProfileBackend& mBackend;
    Scheduler& mScheduler;
    const Log& mLog;
    Lifetime mPendingSave;
};

} // namespace rummy
