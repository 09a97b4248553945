#pragma once

#include "engine/scene/component.h"
#include "hub/game.h"
#include "services/achievements_manager.h"
#include "services/sound_manager.h"

namespace rummy {

class ClipPlayer;
class Image;
class Label;

/// The banner of an achievement that has just completed, with its title and icon: it bounces down from the
/// top edge, flashes, and goes back up a few seconds later.
class UIAchievementsNotification final : public Component {
public:
    static constexpr float SLIDE_SECONDS = 1;
    static constexpr float SLIDE_DELAY = 0.2f;

    UIAchievementsNotification(Node& owner, AchievementsManager& achievements, SoundManager& sound,
                               const Game& game);

    void load(const Fields& fields) override;

    void OnAchievementCompleteEvent(const Achievement& achievement);
    void HideAchievementsPanel();

    float hideDelay = 3;
    float hideYPosition = 200;

private:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    AchievementsManager& mAchievements;
    SoundManager& mSound;
    const Game& mGame;
    Node* achievementsRoot = nullptr;
    Label* achievementsNameLabel = nullptr;
    Image* icon = nullptr;
    ClipPlayer* flashAnimation = nullptr;
    std::string mFlashSequence;
    Lifetime mSlide;
    Lifetime mHideCall;
};

} // namespace rummy
