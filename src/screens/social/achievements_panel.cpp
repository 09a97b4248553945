/*
 * Joins the achievement definitions with the player's progress each time the panel is enabled, and
 * lists the result. Pair builds the rows, the panel keeps them in achievements and hands them to
 * the scroll view, and UIAchievementItem draws one row in UpdateContent. With no rows an alert
 * opens instead, and its callback closes the window.
 */
#include "screens/social/achievements_panel.h"

#include "engine/scene/fields.h"

#include <algorithm>

namespace rummy {

void UIAchievementItem::load(const Fields& fields) {
    nameLabel = &fields.component<Label>("nameLabel");
    rewardLabel = &fields.component<Label>("rewardLabel");
    completedSteps = &fields.component<Label>("completedSteps");
    icon = &fields.component<Image>("icon");
    completedTick = &fields.node("completedTick");
    slider = &fields.component<Slider>("slider");
    rewardHorizontalLayout = &fields.node("rewardHorizontalLayout");
}

void UIAchievementItem::UpdateContent(AchievementItem& item) {
    const AchievementData& progress = item.achievementData;
    nameLabel->setText(mServices.game.GetLocTxt(item.achievementTitle));
    rewardLabel->setText(std::to_string(item.reward));
    icon->setPicture(item.icon);
    completedTick->setActive(progress.completed);
    // The casts keep the fraction: 3 of 4 steps give 0.75, where integer division would give 0. A
    // total of zero or less sets 0 instead of dividing.
    slider->setValue(progress.stepsToComplete > 0 ? static_cast<float>(progress.completedSteps) /
                                                        static_cast<float>(progress.stepsToComplete)
                                                  : 0);
    completedSteps->setText(progress.completed
                                ? mServices.game.GetLocTxt(LKeys::COMPLETED)
                                : fmt::format("{}/{}", progress.completedSteps, progress.stepsToComplete));
}

// Rows follow the order of the definitions, and progress whose id has no definition yields no row.
// Definitions 1, 2, 3 with progress for 3 and 1 give the rows 1 and 3. If an id is repeated in the
// progress, its first entry is taken.
std::vector<AchievementItem> UIAchievementsPanel::Pair(const std::vector<Achievement>& definitions,
                                                       const std::vector<AchievementData>& progress) {
    std::vector<AchievementItem> items;
    for (const Achievement& definition : definitions) {
        const auto found =
            std::ranges::find(progress, definition.achievementID, &AchievementData::achievementID);
        if (found != progress.end())
            items.emplace_back(*found, definition.completionReward, definition.icon,
                               definition.achievementTitle);
    }
    return items;
}

void UIAchievementsPanel::load(const Fields& fields) {
    achivementsWindow = &fields.sibling<UIWindow>();
    achivementsPanelScrollView = &fields.component<UIAchievementsScrollView>("achivementsPanelScrollView");
}

void UIAchievementsPanel::onEnable() {
    const AchievementsManager& manager = mServices.achievements;
    mServices.log.debug("Achievements Count: {}", manager.achievements.size());
    achievements = Pair(manager.achievements, manager.achievementsData.achievements);
    if (!achievements.empty()) {
        achivementsPanelScrollView->StartScrollView(achievements);
        return;
    }
    // The callback holds the window through a Ref and tests it, since the window may be gone by
    // the time the alert is answered.
    mServices.alert(LKeys::ALERT, LKeys::GETFRIENDLISTFAILED, [window = Ref<UIWindow>(achivementsWindow)] {
        if (window) window->CloseWindow(false);
    });
}

} // namespace rummy
