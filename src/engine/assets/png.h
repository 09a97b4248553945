#pragma once

#include "engine/core/geometry.h"

#include <optional>
#include <string_view>

namespace rummy {

/// The size in pixels of a PNG file that is complete and undamaged. It checks the file's own checksums,
/// which is many times quicker than decoding it.
std::optional<Vec2> soundPngSize(std::string_view bytes);

} // namespace rummy
