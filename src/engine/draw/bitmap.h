#pragma once

#include "engine/core/geometry.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace rummy {

/// Pixels as 0xAARRGGBB with premultiplied alpha, row by row from the top.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Bitmap() = default;

    /// All clear.
    Bitmap(int columns, int rows)
        : width(columns), height(rows),
          pixels(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows)) {}

    Vec2 size() const { return {width, height}; }

    /// The bytes in a row.
    int pitch() const { return width * static_cast<int>(sizeof(std::uint32_t)); }

    std::uint32_t& at(int x, int y) { return pixels[indexOf(x, y)]; }
    std::uint32_t at(int x, int y) const { return pixels[indexOf(x, y)]; }

    /// Half as wide and half as high, each pixel the average of four.
    Bitmap halved() const;

    /// No pixel shows anything.
    bool isClear() const;
    /// Every pixel covers what lies under it.
    bool isOpaque() const;
    /// The largest upright rectangle round the middle row whose pixels are all opaque, in pixels from the top
    /// left; nothing when the middle pixel is not.
    std::optional<Rect> opaqueArea() const;

    bool operator==(const Bitmap&) const = default;

private:
    std::size_t indexOf(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
    }
};

} // namespace rummy
