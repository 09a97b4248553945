#include "ui/navigator/ui_panel.h"

#include "engine/scene/fields.h"
#include "engine/scene/tweens.h"

namespace rummy {
inline namespace VantoUiFramework {

void UIPanel::load(const Fields& fields) {
    fields.read("panelEntryPos", panelEntryPos);
    fields.read("panelExitPos", panelExitPos);
    fields.read("showBannerAd", showBannerAd);
}

bool UIPanel::accepts(std::string_view request, std::string_view key) const {
    mLog.debug("{} {} tweening {}", request, key, flagText(mGame.tweeningUI));
    return !mGame.tweeningUI;
}

void UIPanel::slide(const Slide& path, Action onStart, Action onComplete, Action beforeUnlock) {
    tweenPosition(node(), path.from, path.to, path.duration)
        .ease(path.ease)
        .onStart([this, started = std::move(onStart)] {
            if (started) started();
            mGame.tweeningUI = mHoldsLock = true;
        })
        .onComplete([this, completed = std::move(onComplete), ending = std::move(beforeUnlock)] {
            if (ending) ending();
            mGame.tweeningUI = mHoldsLock = false;
            if (completed) completed();
        });
}

void UIPanel::fade(float from, float to, float duration, Ease ease) {
    node().setAlpha(from);
    tweenAlpha(node(), from, to, duration).ease(ease);
}

void UIPanel::deactivate(const Action& callback) {
    node().setActive(false);
    if (callback) callback();
}

// The lock outlives the scene: a slide that is cut short by a change of scene must not leave it taken.
void UIPanel::onDestroy() {
    if (mHoldsLock) mGame.tweeningUI = false;
}

} // namespace VantoUiFramework
} // namespace rummy
