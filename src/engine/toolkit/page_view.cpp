#include "engine/toolkit/page_view.h"

#include "engine/scene/fields.h"

#include <algorithm>
#include <cmath>

namespace rummy {

namespace {

constexpr float SLIDE_TIME = 0.35f;

/// A swipe over this share of a page turns it.
constexpr float TURNING_SWIPE = 0.08f;

/// Beyond the first and the last page the content follows the finger by this share only.
constexpr float GIVE_AT_ENDS = 0.25f;

} // namespace

PageView::PageView(Node& owner) : Component(owner) {
    expose("PreviousPage", [this] { showPage(mPage - 1); });
    expose("NextPage", [this] { showPage(mPage + 1); });
}

void PageView::showPage(int page) {
    page = std::clamp(page, 0, pageCount() - 1);
    scheduler()
        .tween(mSlide.restart(), mPosition, static_cast<float>(page), SLIDE_TIME,
               [this](float position) { change(mPosition, position); })
        .ease(Ease::OutCubic);
    if (std::exchange(mPage, page) != page) onPageChanged.raise();
}

void PageView::load(const Fields& fields) {
    mContent = &fields.node("content");
    if (pageCount() == 0) fields.data().fail("the content has no pages");
    mContent->setClipsChildren(true);
}

void PageView::layOut() {
    float place = -mPosition;
    for (const auto& page : mContent->children())
        page->setAnchoredPosition({place++ * mContent->size().x, 0});
}

void PageView::onEnable() {
    mSlide.end();
    mPage = 0;
    mPosition = 0;
    onPageChanged.raise();
}

void PageView::onBeginDrag(const Pointer& /*pointer*/) {
    mSlide.end();
    mDragOrigin = mPosition;
}

void PageView::onDrag(const Pointer& pointer) {
    const float pulled = mDragOrigin + pagesDragged(pointer);
    const float inRange = std::clamp(pulled, 0.0f, static_cast<float>(pageCount() - 1));
    change(mPosition, glm::mix(inRange, pulled, GIVE_AT_ENDS));
}

void PageView::onEndDrag(const Pointer& pointer) {
    const float dragged = pointer.isCancelled ? 0 : pagesDragged(pointer);
    const float turned = std::copysign(std::ceil(std::abs(dragged) - TURNING_SWIPE), dragged);
    showPage(mPage + static_cast<int>(turned));
}

float PageView::pagesDragged(const Pointer& pointer) const {
    const Vec2 dragged = node().fromWorld(pointer.pressPosition) - node().fromWorld(pointer.position);
    return dragged.x / std::max(mContent->size().x, 1.0f);
}

} // namespace rummy
