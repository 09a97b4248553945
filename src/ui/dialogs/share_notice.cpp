/*
 * Shows a toast for a short while after each copy report, with one text for success and another
 * for failure.
 */
#include "ui/dialogs/share_notice.h"

#include "engine/scene/fields.h"
#include "engine/scene/tweens.h"
#include "ui/widgets/ui_text.h"

namespace rummy {
inline namespace VantoUiFramework {

namespace {

constexpr float FADE_TIME = 0.25f;
constexpr float READING_TIME = 2.5f;

} // namespace

void ShareNotice::load(const Fields& fields) {
    mToast = &fields.component<Toast>("toast");
    mCopiedKey = requireTextKey(fields, "copiedKey", mLocalization);
    mFailedKey = requireTextKey(fields, "failedKey", mLocalization);
}

void ShareNotice::onEnable() {
    mSharing.onCopied.subscribe(whileRunning(), [this](bool wasCopied) { show(wasCopied); });
}

void ShareNotice::show(bool wasCopied) {
    Node& toast = mToast->node();
    // Both fades belong to this scope, so restarting it drops a fade-out left from an earlier
    // report, which would otherwise hide the new toast.
    const Scope showing = mShowing.restart();
    toast.setActive(true);
    mToast->setText(mLocalization.text(wasCopied ? mCopiedKey : mFailedKey));
    tweenAlpha(toast, toast.alpha(), 1, FADE_TIME).within(showing);
    // The delay runs alongside the fade-in, so the toast is gone after 2.5 + 0.25 = 2.75 seconds.
    tweenAlpha(toast, 1, 0, FADE_TIME).delay(READING_TIME).within(showing).onComplete([&toast] {
        toast.setActive(false);
    });
}

} // namespace VantoUiFramework
} // namespace rummy
