#pragma once

#include "engine/core/enum_names.h"

namespace rummy {

/// The values are the indices of x and y in a `Vec2`.
RUMMY_NAMED_ENUM(Axis, Horizontal, Vertical)

constexpr int indexOf(Axis axis) {
    return static_cast<int>(axis);
}

} // namespace rummy
