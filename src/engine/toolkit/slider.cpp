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

} // namespace rummy
