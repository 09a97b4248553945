#pragma once

#include "engine/scene/input.h"
#include "engine/scene/node.h"

namespace rummy {

/// A bar that shows a value from 0 to 1 by how far its fill reaches from the left. With `SliderInput` on the
/// same node the player can set it too.
class Slider final : public Component {
public:
    using Component::Component;

    float value() const { return mValue; }
    void setValue(float value) { change(mValue, glm::clamp(value, 0.0f, 1.0f)); }

    /// Raised when the player moves it, not when the code does.
    Event<float> onValueChanged;

    void load(const Fields& fields) override;
    void layOut() override;

private:
    Node* mFill = nullptr;
    float mValue = 0;
};

/// Lets a finger set a slider: a tap puts the value where it lands, and a drag carries it along.
class SliderInput final : public Component, public PressHandler, public DragHandler {
public:
    using Component::Component;

    void load(const Fields& fields) override;

private:
    void onPointerDown(const Pointer& pointer) override { follow(pointer); }
    void onBeginDrag(const Pointer& pointer) override { follow(pointer); }
    void onDrag(const Pointer& pointer) override { follow(pointer); }

    void follow(const Pointer& pointer);

    Slider* mSlider = nullptr;
};

} // namespace rummy
