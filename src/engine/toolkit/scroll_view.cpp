#include "engine/toolkit/scroll_view.h"

#include "engine/scene/fields.h"

#include <algorithm>
#include <cmath>

namespace rummy {

namespace {

// Rates are for exponential decay, per second; speeds are in units a second.
constexpr float FRICTION = 2.2f;
constexpr float FRICTION_PAST_END = 35;
constexpr float SPRING = 12;
constexpr float VELOCITY_TRACKING = 25;
constexpr float STANDSTILL = 12;
constexpr float CATCHABLE_SPEED = 120;
constexpr float FASTEST = 6000;

constexpr float CLOSE_ENOUGH = 0.25f;
constexpr float WHEEL_NOTCH = 70;
constexpr float SHORTEST_THUMB = 0.12f;

float decay(float rate, float seconds) {
    return std::exp(-rate * seconds);
}

/// The further the content is pulled past its end, the less it follows, up to a third of the view.
float resisted(float excess, float viewLength) {
    const float limit = std::max(viewLength, 1.0f) / 3;
    return excess / (2 + std::abs(excess) / limit);
}

} // namespace

float ScrollView::offset() const {
    return (node().rect().min - mContent->localPosition() - mContent->rect().min)[indexOf(mAxis)];
}

Vec2 ScrollView::normalizedPosition() const {
    Vec2 position(0);
    const float head = mAxis == Axis::Vertical ? 1 : 0;
    position[indexOf(mAxis)] = range() > 0 ? offset() / range() : head;
    return position;
}

void ScrollView::setNormalizedPosition(Vec2 position) {
    mVelocity = 0;
    setOffset(restingOffset(position[indexOf(mAxis)] * range()));
}

void ScrollView::load(const Fields& fields) {
    mContent = &fields.node("content");
    mThumb = fields.optionalNode("thumb");
    fields.read("axis", mAxis);
    if (mContent->parent() != &node()) fields.data().fail("the content must be a child of the scroll view");
    node().setClipsChildren(true);
}

void ScrollView::layOut() {
    if (mThumb == nullptr) return;
    mThumb->setActive(range() > CLOSE_ENOUGH);
    if (!mThumb->isActive()) return;
    const int axis = indexOf(mAxis);
    const float length = std::max(viewLength() / (viewLength() + range()), SHORTEST_THUMB);
    Placement placement = mThumb->placement();
    placement.anchorMin[axis] = std::clamp(offset() / range(), 0.0f, 1.0f) * (1 - length);
    placement.anchorMax[axis] = placement.anchorMin[axis] + length;
    mThumb->setPlacement(placement);
}

void ScrollView::onEnable() {
    mVelocity = 0;
    scheduler().everyFrame(whileRunning(), [this](float seconds) { update(seconds); });
}

bool ScrollView::onTouch() {
    return std::abs(std::exchange(mVelocity, 0.0f)) > CATCHABLE_SPEED;
}

void ScrollView::onBeginDrag(const Pointer& /*pointer*/) {
    mIsDragging = true;
    mPulledOffset = mLastOffset = offset();
}

void ScrollView::onDrag(const Pointer& pointer) {
    const Vec2 moved =
        node().fromWorld(pointer.position) - node().fromWorld(pointer.position - pointer.delta);
    mPulledOffset -= moved[indexOf(mAxis)];
    const float resting = restingOffset(mPulledOffset);
    setOffset(resting + resisted(mPulledOffset - resting, viewLength()));
}

void ScrollView::onEndDrag(const Pointer& pointer) {
    mIsDragging = false;
    mVelocity = pointer.isCancelled ? 0 : std::clamp(mVelocity, -FASTEST, FASTEST);
}

bool ScrollView::onWheel(float notches) {
    mVelocity = 0;
    setOffset(restingOffset(offset() + notches * (mAxis == Axis::Vertical ? WHEEL_NOTCH : -WHEEL_NOTCH)));
    return true;
}

void ScrollView::update(float seconds) {
    if (seconds <= 0) return;
    const float present = offset();
    if (mIsDragging) {
        const float speed = (present - std::exchange(mLastOffset, present)) / seconds;
        mVelocity = glm::mix(speed, mVelocity, decay(VELOCITY_TRACKING, seconds));
        return;
    }

    const float excess = present - restingOffset(present);
    const bool isPastEnd = std::abs(excess) > CLOSE_ENOUGH;
    mVelocity *= decay(isPastEnd ? FRICTION_PAST_END : FRICTION, seconds);
    if (std::abs(mVelocity) < STANDSTILL) mVelocity = 0;
    const float spring = isPastEnd ? excess * (1 - decay(SPRING, seconds)) : excess;
    setOffset(present + mVelocity * seconds - spring);
}

void ScrollView::setOffset(float target) {
    // Rounding must not keep a resting view moving, and so drawing, for ever.
    constexpr float IMPERCEPTIBLE = 0.01f;
    const float shift = offset() - target;
    if (std::abs(shift) < IMPERCEPTIBLE) return;
    Vec2 position = mContent->anchoredPosition();
    position[indexOf(mAxis)] += shift;
    mContent->setAnchoredPosition(position);
    onValueChanged.raise(normalizedPosition());
}

float ScrollView::range() const {
    return mContent->size()[indexOf(mAxis)] - viewLength();
}

float ScrollView::restingOffset(float target) const {
    if (range() > 0) return std::clamp(target, 0.0f, range());
    return mAxis == Axis::Vertical ? range() : 0;
}

} // namespace rummy
