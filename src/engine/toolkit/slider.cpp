/*
 * Turns stored values and finger positions into a fraction from 0 to 1, and draws it as the width
 * of the fill.
 */
#include "engine/toolkit/slider.h"

#include "engine/scene/fields.h"

namespace rummy {

void Slider::load(const Fields& fields) {
    mFill = &fields.node("fill");
    fields.read("value", mValue);
    setValue(mValue);
}

void Slider::layOut() {
    mFill->setActive(mValue > 0);
    mFill->setAnchors({0, 0}, {mValue, 1});
}

void SliderInput::load(const Fields& fields) {
    mSlider = &fields.sibling<Slider>();
}

void SliderInput::follow(const Pointer& pointer) {
    const Rect rect = node().rect();
    if (rect.size().x <= 0) return;
    const float before = mSlider->value();
    // With a left edge at -100 and a width of 200, a finger at -50 gives 50 / 200 = 0.25.
    mSlider->setValue((node().fromWorld(pointer.position).x - rect.min.x) / rect.size().x);
    if (mSlider->value() != before) mSlider->onValueChanged.raise(mSlider->value());
}

} // namespace rummy
