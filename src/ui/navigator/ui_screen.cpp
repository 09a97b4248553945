#include "ui/navigator/ui_screen.h"

#include "engine/scene/fields.h"
#include "engine/scene/tweens.h"

namespace rummy {
inline namespace VantoUiFramework {

void UIScreen::ShowScreen(const ScreenTweenCallback& callback) {
    if (!accepts("ShowScreen", enumName(screenName))) return;
    if (hasEntryAnimation) {
        slideIn(callback);
        return;
    }
    node().setAnchoredPosition(Vec2(0));
    node().setActive(true);
    node().setAlpha(1);
    finishOpening(callback);
}

void UIScreen::CloseScreen(bool forceClose, const ScreenTweenCallback& callback) {
    if (!accepts("CloseScreen", enumName(screenName))) return;
    if (hasExitAnimation && isActive() && !forceClose)
        slideOut(callback);
    else
        deactivate(callback);
    mEvents.onScreenClosed.raise();
}

void UIScreen::load(const Fields& fields) {
    UIPanel::load(fields);
    screenName = fields.require<UIState>("screenName");
    separateBG = fields.optionalNode("separateBG");
    fields.read("hasEntryAnimation", hasEntryAnimation);
    fields.read("hasExitAnimation", hasExitAnimation);
}

void UIScreen::onDisable() {
    UIPanel::onDisable();
    if (separateBG != nullptr) separateBG->setActive(false);
}

void UIScreen::slideIn(const ScreenTweenCallback& callback) {
    node().setAnchoredPosition(panelEntryPos);
    fade(0, 1, SCREENANIMATIONTIME, Ease::OutCirc);
    mEvents.onSoundWanted.raise(AudioClips::Slide);
    if (separateBG != nullptr) {
        separateBG->setActive(true);
        separateBG->setAnchoredPosition(panelEntryPos);
        tweenPosition(*separateBG, panelEntryPos, Vec2(0), SCREENANIMATIONTIME).ease(Ease::OutCirc);
    }
    node().setActive(true);

    const auto logLock = [this] { mLog.debug("tweening {}", flagText(mGame.tweeningUI)); };
    const auto showBanner = [this, logLock] {
        mEvents.onBannerWanted.raise(showBannerAd);
        logLock();
    };
    slide(
        {panelEntryPos, Vec2(0), SCREENANIMATIONTIME, Ease::OutCirc}, logLock,
        [this, callback] { finishOpening(callback); }, showBanner);
}

void UIScreen::slideOut(const ScreenTweenCallback& callback) {
    constexpr float HALF_TIME = SCREENANIMATIONTIME / 2;
    fade(1, 0, HALF_TIME, Ease::InCirc);
    if (separateBG != nullptr) separateBG->setActive(false);
    slide({Vec2(0), panelExitPos, HALF_TIME, Ease::InCirc}, {}, [this, callback] { deactivate(callback); });
}

void UIScreen::finishOpening(const ScreenTweenCallback& callback) {
    mGame.SetUIState(screenName);
    if (callback) callback();
}

} // namespace VantoUiFramework
} // namespace rummy
