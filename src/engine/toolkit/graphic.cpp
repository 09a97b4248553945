#include "engine/toolkit/graphic.h"

#include "engine/scene/fields.h"

namespace rummy {

void Graphic::load(const Fields& fields) {
    fields.read("color", mColor);
    fields.read("catchesPointer", mCatchesPointer);
}

} // namespace rummy
