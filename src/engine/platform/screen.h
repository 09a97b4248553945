#pragma once

#include "engine/core/geometry.h"

namespace rummy {

/// The surface that the game is drawn on, in pixels.
struct Screen {
    Vec2 size{0};
    Rect safeArea; ///< Clear of notches and rounded corners.

    static Screen ofSize(Vec2 size) { return {size, {Vec2(0), size}}; }

    /// Width over height; 0 while there is no surface.
    float aspect() const { return size.y > 0 ? size.x / size.y : 0; }

    bool operator==(const Screen&) const = default;
};

} // namespace rummy
