/*
 * Slides the table's own panels in and out along with the shared dimmer. Each slide restarts
 * mSlide and sets out from the panel's present position, so a hide can take over from an
 * unfinished show.
 */
#include "table/older_dialogs.h"

#include "engine/scene/tweens.h"
#include "table/game_manager.h"

namespace rummy {

void SlidingDialog::show() {
    if (!*this) return;
    mDialog->setActive(true);
    mTable.roomDialogs.showDimmer();
    isShowing = true;
    slideTo(0);
}

void SlidingDialog::hide() {
    if (!*this) return;
    mTable.roomDialogs.hideDimmer();
    isShowing = false;
    slideTo(mHiddenY);
}

void SlidingDialog::slideTo(float y) {
    tweenPosition(*mDialog, mDialog->anchoredPosition(), Vec2(0, y), SLIDE_SECONDS).within(mSlide.restart());
}

void QuitDialog::onYes() {
    hide();
    mTable.leaving.quitToTitle();
}

} // namespace rummy
