/*
 * Passes requests for messages, questions and the loading screen to a single Dialog, which is
 * built under the current place, mInst, when a request first needs it. Without a place or a panel,
 * requests do nothing. A message or question never displaces a message that is still showing,
 * whereas the loading screen does.
 */
#include "ui/dialogs/dialog_box.h"

#include "engine/scene/fields.h"

namespace rummy {
inline namespace VantoUiFramework {

void DialogBox::Place::load(const Fields& fields) {
    // Without this field the template stays empty, and dialog() has nothing to build.
    if (const Data* name = fields.data().find("messageBox")) mTemplate = fields.prefab(*name);
}

bool DialogBox::showingDialog() const {
    // Looks at the panel directly instead of through dialog(), so that merely asking never builds
    // one.
    return mInst && mInst->mDialog != nullptr && mInst->mDialog->showingDialog();
}

bool DialogBox::showingLoadingScreen() const {
    return mInst && mInst->mDialog != nullptr && mInst->mDialog->showingLoading();
}

void DialogBox::Show(std::string_view title, std::string_view body, std::string_view ok,
                     Dialog::Callback callback, bool showNativeAd, bool autoClose, float closeDelay) {
    mLog.debug("DialogBox.Show");
    Dialog* panel = dialog();
    if (panel == nullptr) return;
    if (showNativeAd) mEvents.onNativeAdWanted.raise(true);
    if (autoClose)
        mInst->scheduler().after(mInst->lifetime(), closeDelay, [this] { HideDialogIfAutoCloseEnabled(); });
    mEvents.onSoundWanted.raise(AudioClips::ButtonTap);
    // The message on screen wins, even while its answer slides it out: the new text is dropped and
    // its callback never runs.
    if (!panel->showingDialog()) panel->showMessage(title, body, ok, std::move(callback));
}

void DialogBox::Show(std::string_view title, std::string_view body, std::string_view yes, std::string_view no,
                     Dialog::Callback callback, bool showNativeAd, bool /*hideOnClick*/, bool skipAnimation) {
    Dialog* panel = dialog();
    if (panel == nullptr) return;
    if (panel->showingLoading()) HideLoadingScreen();
    if (showNativeAd) mEvents.onNativeAdWanted.raise(true);
    mEvents.onSoundWanted.raise(AudioClips::Slide);
    if (!panel->showingDialog())
        panel->showQuestion(title, body, yes, no, std::move(callback), skipAnimation);
}

void DialogBox::ShowLoadingScreen(std::string_view status, bool showNativeAd) {
    mLog.debug("ShowLoadingScreen: showingLoadingScreen? {}", flagText(showingLoadingScreen()));
    Dialog* panel = dialog();
    if (panel == nullptr) return;
    mEvents.onSoundWanted.raise(AudioClips::Slide);
    if (showNativeAd) mEvents.onNativeAdWanted.raise(true);
    panel->showLoading(status);
}

void DialogBox::HideLoadingScreen() {
    Dialog* panel = dialog();
    if (panel == nullptr) return;
    mEvents.onNativeAdWanted.raise(false);
    panel->hideLoading();
}

void DialogBox::CloseDialogWithCancelCallback() {
    // showingDialog is true only when a panel exists, so dialog() is not null here. A message
    // already answered is still showing, but cancel then does nothing.
    if (showingDialog()) dialog()->cancel();
}

void DialogBox::CloseDialog() {
    if (!showingDialog()) return;
    mLog.debug("Closing the dialog ");
    // Unlike a cancel, this drops the callback without calling it.
    dialog()->ForceHideDialog();
}

Dialog* DialogBox::dialog() {
    if (!mInst) return nullptr;
    // Taking the template out leaves an empty one behind, so the panel is built once at most for
    // each loaded template. If the prefab holds no Dialog, later calls return null without trying
    // again.
    if (const Prefab messageBox = std::exchange(mInst->mTemplate, {})) {
        Node& made = messageBox.instantiate(mInst->node());
        mInst->mDialog = made.get<Dialog>();
        if (mInst->mDialog == nullptr) {
            mLog.error("No message box found");
            made.destroy();
        }
    }
    return mInst->mDialog;
}

void DialogBox::HideDialogIfAutoCloseEnabled() {
    // The message goes without an answer, so its callback is not called.
    if (Dialog* panel = dialog()) panel->ForceHideDialog();
}

} // namespace VantoUiFramework
} // namespace rummy
