#pragma once

#include "engine/scene/input.h"
#include "engine/toolkit/axis.h"

namespace rummy {

/// Shows part of a longer child, its content, which is dragged along one axis, coasts on after a flick and
/// springs back from beyond its ends.
class ScrollView final : public Component, public DragHandler {
public:
    using Component::Component;

    Node& content() const { return *mContent; }
    Axis axis() const { return mAxis; }
    void setAxis(Axis axis) { mAxis = axis; }

    /// How far the view is from the content's left or bottom end, in units.
    float offset() const;

    /// From 0 at the content's left or bottom end to 1 at the other; 0 across the axis.
    Vec2 normalizedPosition() const;

    /// Also stops any coasting.
    void setNormalizedPosition(Vec2 position);

    /// Raised with the normalised position whenever the content has moved.
    Event<Vec2> onValueChanged;

    void load(const Fields& fields) override;
    void layOut() override;

private:
    void onEnable() override;
    bool onTouch() override;
    void onBeginDrag(const Pointer& pointer) override;
    void onDrag(const Pointer& pointer) override;
    void onEndDrag(const Pointer& pointer) override;
    bool onWheel(float notches) override;

    void update(float seconds);
    void setOffset(float target);
    float viewLength() const { return node().size()[indexOf(mAxis)]; }
    float range() const;

    /// Where the offset would rest: inside the range, or at the head of a content shorter than the view.
    float restingOffset(float target) const;

    Node* mContent = nullptr;
    Node* mThumb = nullptr;
    Axis mAxis = Axis::Vertical;

    bool mIsDragging = false;
    float mPulledOffset = 0; ///< Where the finger has pulled the content, before the ends resist.
    float mLastOffset = 0;
    float mVelocity = 0;
};

} // namespace rummy
