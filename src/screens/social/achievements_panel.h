#pragma once

#include "engine/toolkit/image.h"
#include "engine/toolkit/label.h"
#include "engine/toolkit/slider.h"
#include "screens/social/social_rows.h"
#include "screens/social/social_services.h"
#include "ui/lists/base_controller.h"
#include "ui/navigator/ui_window.h"

namespace rummy {

/// An achievement with its icon, reward and progress.
class UIAchievementItem final : public ReuseScroller::BaseCell<AchievementItem> {
public:
    UIAchievementItem(Node& owner, const SocialServices& services) : BaseCell(owner), mServices(services) {}

    void UpdateContent(AchievementItem& item) override;

    void load(const Fields& fields) override;

    Label* nameLabel = nullptr;
    Label* rewardLabel = nullptr;
    Label* completedSteps = nullptr;
    Image* icon = nullptr;
    Node* completedTick = nullptr;
    Slider* slider = nullptr;
    /// Lays the coin just after the number, however long it is, before the frame is drawn.
    Node* rewardHorizontalLayout = nullptr;

private:
    const SocialServices& mServices;
};

class UIAchievementsScrollView final : public ReuseScroller::BaseController<AchievementItem> {
public:
    using BaseController::BaseController;

    void StartScrollView(std::vector<AchievementItem> items) { setCellData(std::move(items)); }
};

/// The achievements window: at each opening, every achievement of the skin with the player's progress.
class UIAchievementsPanel final : public Component {
public:
    UIAchievementsPanel(Node& owner, const SocialServices& services)
        : Component(owner), mServices(services) {}

    /// Each definition with the progress of the same id; one without progress (there was no login) is left
    /// out.
    static std::vector<AchievementItem> Pair(const std::vector<Achievement>& definitions,
                                             const std::vector<AchievementData>& progress);

    void load(const Fields& fields) override;

    UIWindow* achivementsWindow = nullptr;
    UIAchievementsScrollView* achivementsPanelScrollView = nullptr;
    std::vector<AchievementItem> achievements;

private:
    void onEnable() override;

    const SocialServices& mServices;
};

} // namespace rummy
