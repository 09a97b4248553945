/*
 * Listens to the achievements manager while the component runs and shows each completed
 * achievement as a banner. OnAchievementCompleteEvent plays the sound, starts the slide in, fills
 * the banner and books HideAchievementsPanel for later. mSlide holds whichever slide is under way,
 * in or out, and mHideCall holds the booked hide, so restarting either one replaces what it held.
 */
#include "screens/notifications/ui_achievements_notification.h"

#include "engine/scene/fields.h"
#include "engine/scene/tweens.h"
#include "engine/time/scheduler.h"
#include "engine/toolkit/clip_player.h"
#include "engine/toolkit/image.h"
#include "engine/toolkit/label.h"

namespace rummy {

UIAchievementsNotification::UIAchievementsNotification(Node& owner, AchievementsManager& achievements,
                                                       SoundManager& sound, const Game& game)
    : Component(owner), mAchievements(achievements), mSound(sound), mGame(game) {
    expose("HideAchievementsPanel", [this] { HideAchievementsPanel(); });
}

void UIAchievementsNotification::load(const Fields& fields) {
    achievementsRoot = &fields.node("achievementsRoot");
    achievementsNameLabel = &fields.component<Label>("achievementsNameLabel");
    icon = &fields.component<Image>("icon");
    flashAnimation = fields.optionalComponent<ClipPlayer>("flashAnimation");
    fields.read("flashSequence", mFlashSequence);
    fields.read("hideDelay", hideDelay);
    fields.read("hideYPosition", hideYPosition);
}

void UIAchievementsNotification::onCreate() {
    achievementsRoot->setAnchoredPosition(Vec2(0, 200));
}

void UIAchievementsNotification::onEnable() {
    mAchievements.onAchievementComplete.subscribe(
        whileRunning(), [this](const Achievement& achievement) { OnAchievementCompleteEvent(achievement); });
}

// Ends the slide and the booked hide before moving the banner, so that neither moves it
// afterwards, and parks it where the next slide in starts.
void UIAchievementsNotification::onDisable() {
    mSlide.end();
    mHideCall.end();
    achievementsRoot->setAnchoredPosition(Vec2(0, hideYPosition));
}

// A second achievement while the banner shows takes its place, and the banner stays its full time for the
// newer one: the hide of the older one is called off.
void UIAchievementsNotification::OnAchievementCompleteEvent(const Achievement& achievement) {
    mSound.PlayOneShot(AudioClips::LevelWin);
    tweenPosition(*achievementsRoot, Vec2(0, hideYPosition), Vec2(0, 0), SLIDE_SECONDS)
        .ease(Ease::OutBounce)
        .delay(SLIDE_DELAY)
        .within(mSlide.restart())
        .onComplete([this] {
            // The flash is optional in load, so a banner without one just slides.
            if (flashAnimation != nullptr) flashAnimation->play(mFlashSequence);
        });
    achievementsNameLabel->setText(mGame.GetLocTxt(achievement.achievementTitle));
    icon->setPicture(achievement.icon);
    // The delay counts from the event, not from the end of the slide in. With the default of 3
    // seconds, the slide in ends at 0.2 + 1 = 1.2, the hide is called at 3 and the banner starts
    // to move at 3.2.
    scheduler().after(mHideCall.restart(), hideDelay, [this] { HideAchievementsPanel(); });
}

void UIAchievementsNotification::HideAchievementsPanel() {
    tweenPosition(*achievementsRoot, Vec2(0, 0), Vec2(0, hideYPosition), SLIDE_SECONDS)
        .ease(Ease::OutBounce)
        .delay(SLIDE_DELAY)
        .within(mSlide.restart());
}

} // namespace rummy
