/*
 * Derives the state of two buttons and a row of dots from the current page, again at each page
 * change.
 */
#include "ui/widgets/ui_page_controls.h"

#include "engine/scene/fields.h"

namespace rummy {
inline namespace VantoUiFramework {

namespace {

constexpr float OTHER_DOTS_ALPHA = 0.3f;

void enable(UIButton& button, bool isEnabled) {
    button.ChangeButtonState(isEnabled ? UIButton::ButtonState::Enabled : UIButton::ButtonState::Disabled);
}

} // namespace

void UIPageControls::load(const Fields& fields) {
    mPages = &fields.sibling<PageView>();
    mPrevious = &fields.component<UIButton>("previous");
    mNext = &fields.component<UIButton>("next");
    mDots = &fields.node("dots");
}

void UIPageControls::onEnable() {
    mPages->onPageChanged.subscribe(whileRunning(), [this] { refresh(); });
    // The event tells only of later changes, so the present page has to be shown here.
    refresh();
}

void UIPageControls::refresh() const {
    enable(*mPrevious, mPages->page() > 0);
    // With three pages this is on for pages 0 and 1; with a single page both buttons are off.
    enable(*mNext, mPages->page() < mPages->pageCount() - 1);
    int page = 0;
    // The counter gives each child its index, so the dots must stand in page order.
    for (const auto& dot : mDots->children()) dot->setAlpha(page++ == mPages->page() ? 1 : OTHER_DOTS_ALPHA);
}

} // namespace VantoUiFramework
} // namespace rummy
