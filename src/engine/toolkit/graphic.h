#pragma once

#include "engine/core/color.h"
#include "engine/scene/node.h"

namespace rummy {

/// A component that paints its node's rectangle in a colour.
class Graphic : public Component {
public:
    using Component::Component;

    Color color() const { return mColor; }
    void setColor(Color color) { change(mColor, color); }

    void load(const Fields& fields) override;
    bool catchesPointer() const override { return mCatchesPointer; }

private:
    Color mColor;
    bool mCatchesPointer = false;
};

} // namespace rummy
