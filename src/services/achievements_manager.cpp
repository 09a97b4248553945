/*
 * Holds achievement progress in memory, advances it and writes it to the backend as one JSON text.
 * Loading or creating must come first, because an increment finds only records that already exist.
 * Increments save after a short delay, while loading brings older progress up to date and saves at
 * once if that changed it. Definitions and progress are separate lists joined by achievementID.
 */
#include "services/achievements_manager.h"

#include "hub/game.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace rummy {

namespace {

/// After the last change, before the progress goes to the backend: a burst of changes is one write.
constexpr float SAVE_DELAY = 0.5f;

/// Progress that an earlier version kept, which nothing advances any more.
constexpr std::string_view RETIRED_ID = "loginwithfacebook";
/// Counted complete for every account, reward or not.
constexpr std::string_view FIRST_WIN_ID = "win1game";
/// Added to progress kept from before it existed.
constexpr std::string_view RATE_US_ID = "rateus";

using Json = nlohmann::ordered_json;

/// Absent members keep their defaults; a member of the wrong type makes the whole text unreadable.
template <class T>
void readMember(const Json& object, const char* key, T& target) {
    const auto found = object.find(key);
    if (found != object.end()) target = found->template get<T>();
}

// An object with nothing but an id becomes a record with 0 of 0 steps, not completed.
AchievementData readRecord(const Json& object) {
    AchievementData record;
    readMember(object, "achievementID", record.achievementID);
    readMember(object, "completedSteps", record.completedSteps);
    readMember(object, "stepsToComplete", record.stepsToComplete);
    readMember(object, "completed", record.completed);
    return record;
}

} // namespace

std::string AchievementsData::toJson() const {
    Json list = Json::array();
    for (const AchievementData& record : achievements)
        list.push_back({{"achievementID", record.achievementID},
                        {"completedSteps", record.completedSteps},
                        {"stepsToComplete", record.stepsToComplete},
                        {"completed", record.completed}});
    const Json whole{{"achievements", std::move(list)}};
    // -1 writes compact text on one line. With replace, invalid UTF-8 in an id becomes U+FFFD,
    // where the default handler would throw.
    return whole.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Bad syntax, a missing list and a member of the wrong type all throw a Json::exception and end as
// nothing. A single bad entry refuses the whole text, so the caller never receives partial
// progress.
std::optional<AchievementsData> AchievementsData::fromJson(std::string_view json) {
    try {
        const Json whole = Json::parse(json);
        const Json& list = whole.at("achievements");
        if (!list.is_array()) return std::nullopt;
        AchievementsData data;
        for (const Json& object : list) {
            if (!object.is_object()) return std::nullopt;
            data.achievements.push_back(readRecord(object));
        }
        return data;
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

AchievementsManager::AchievementsManager(std::vector<Achievement> definitions, PlayerProfile& profile,
                                         ProfileBackend& backend, Scheduler& scheduler, const Log& log)
    : achievements(std::move(definitions)), mProfile(profile), mBackend(backend), mScheduler(scheduler),
      mLog(log) {}

// The pointer leads into the vector and is good only until records are added, removed or replaced.
AchievementData* AchievementsManager::progressOf(std::string_view achievementID) {
    const auto found =
        std::ranges::find(achievementsData.achievements, achievementID, &AchievementData::achievementID);
    return found == achievementsData.achievements.end() ? nullptr : &*found;
}

// Null for an id that has progress but no definition; such a record can still complete, but with
// no event and no reward.
const Achievement* AchievementsManager::definitionOf(std::string_view achievementID) const {
    const auto found = std::ranges::find(achievements, achievementID, &Achievement::achievementID);
    return found == achievements.end() ? nullptr : &*found;
}

void AchievementsManager::IncrementAchievement(std::string_view achievementName, int count) {
    AchievementData* record = progressOf(achievementName);
    if (record == nullptr) {
        mLog.error("{} not found", achievementName);
        return;
    }
    // A completed achievement takes no more steps, pays nothing again and causes no save.
    if (record->completed) return;
    mLog.debug("IncrementAchievement achievementName {}, achivementData.completedSteps: {}", achievementName,
               record->completedSteps);
    record->completedSteps += count;
    // Only an exact landing completes: a jump past the last step never pays.
    if (record->completedSteps == record->stepsToComplete) {
        mLog.debug("IncrementAchievement completed {}", achievementName);
        // Set before the event is raised, so a handler that increments the same achievement
        // returns at the check above and the reward is paid once.
        record->completed = true;
        if (const Achievement* definition = definitionOf(achievementName)) {
            onAchievementComplete.raise(*definition);
            mProfile.AddCoins(definition->completionReward);
        }
    }
    // Each change restarts the wait: changes at 0, 0.3 and 0.6 seconds lead to one save at about
    // 1.1.
    mScheduler.after(mPendingSave.restart(), SAVE_DELAY, [this] { SaveAchievementsData(); });
}

// Works on a local copy and replaces the progress in memory only once the text has been read and
// brought up to date.
void AchievementsManager::LoadAchievementsData(const std::string& json) {
    mLog.debug("AchievementsManager LoadAchievementsData");
    std::optional<AchievementsData> loaded = AchievementsData::fromJson(json);
    if (!loaded) {
        mLog.warning("The stored achievements cannot be read; they start again");
        CreateNewAchievementsData();
        return;
    }
    // An empty list must not go on to the steps below: they would add one record, and the other
    // achievements would have none to advance.
    if (loaded->achievements.empty()) {
        CreateNewAchievementsData();
        return;
    }
    std::vector<AchievementData>& records = loaded->achievements;
    bool changed = false;
    if (std::erase_if(records,
                      [](const AchievementData& record) { return record.achievementID == RETIRED_ID; }) > 0)
        changed = true;
    for (AchievementData& record : records)
        if (record.achievementID == FIRST_WIN_ID) {
            // Completes the record directly, so no event is raised and no coins are paid. It
            // counts as a change even when the record was complete before, so progress holding
            // this id is saved on each load.
            record.completedSteps = 1;
            record.completed = true;
            changed = true;
        }
    if (std::ranges::find(records, RATE_US_ID, &AchievementData::achievementID) == records.end()) {
        records.emplace_back(std::string(RATE_US_ID), 0, 1);
        changed = true;
    }
    mLog.debug("achievementsDataTemp: {}", loaded->toJson());
    // records refers into loaded, so it must not be used after this move.
    achievementsData = std::move(*loaded);
    mLog.debug("Flag: {}", flagText(changed));
    mLog.debug("Loaded Achievements Data: {}", achievementsData.toJson());
    if (changed) SaveAchievementsData();
}

// Drops the progress in memory and gives each definition a record with no steps done. The save
// follows at once, so with a login the stored progress is overwritten too.
void AchievementsManager::CreateNewAchievementsData() {
    mLog.debug("AchievementsManager CreateNewAchievementsData");
    achievementsData = AchievementsData();
    for (const Achievement& definition : achievements) {
        mLog.debug("Achivement ID: {} Achievementsdata. Count: {}", definition.achievementID,
                   achievementsData.achievements.size());
        // The number of steps is copied, and IncrementAchievement compares with this copy. A
        // definition changed later does not alter records already stored.
        achievementsData.achievements.emplace_back(definition.achievementID, 0, definition.stepsToComplete);
    }
    SaveAchievementsData();
}

// A save sends the whole progress, so one that was waiting has nothing left to do.
void AchievementsManager::SaveAchievementsData() {
    // Comes before the login check, so a waiting save is dropped even when nothing is sent. The
    // progress itself stays in memory and goes out with the next save that finds a login.
    mPendingSave.end();
    if (!mBackend.isLoggedInToCurrentSession()) return;
    const std::string json = achievementsData.toJson();
    if (!json.empty()) mBackend.UpdateUserData(Game::PLAYERDATA_ACHIEVEMENTS, json, true);
    mLog.debug("SaveAchievementsData \n{}", json);
}

} // namespace rummy
