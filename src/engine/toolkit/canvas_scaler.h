#pragma once

#include "engine/scene/node.h"

namespace rummy {

/// Makes the root of a scene cover the screen in layout units: at least the reference size both ways, and
/// more along the axis that the screen has to spare.
class CanvasScaler final : public Component {
public:
    using Component::Component;

    /// The scale of the scene that holds `node`, whatever else scales the node within it.
    static float pixelsPerUnit(const Node& node);

    Vec2 referenceSize() const { return mReference; }
    void setReferenceHeight(float height);

    void load(const Fields& fields) override;

private:
    void onCreate() override;
    void fit();

    Vec2 mReference{1280, 720};
};

} // namespace rummy
