#pragma once

#include "engine/draw/bitmap.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rummy {

/// A line of white text, and where in it the baseline begins, in pixels from the top left corner.
struct Lettering {
    Bitmap bitmap;
    Vec2 origin{0};
};

/// One font file. Its measures are in ems: multiply them by the font size.
class Typeface {
public:
    virtual ~Typeface() = default;

    virtual float width(const std::string& text) = 0;
    virtual float capHeight() const = 0;
    virtual Lettering render(const std::string& text, float pixelSize) = 0;
};

/// Turns the bytes of font and picture files into pixels. It needs no display.
class Rasterizer {
public:
    virtual ~Rasterizer() = default;

    /// Null when the bytes are no font.
    virtual std::unique_ptr<Typeface> openTypeface(std::string bytes) = 0;
    virtual std::optional<Bitmap> decodePicture(std::string_view bytes) = 0;
};

} // namespace rummy
