#pragma once

#include "engine/draw/bitmap.h"

#include <functional>
#include <memory>
#include <string>

namespace rummy {

/// How a picture sits on a rectangle, in layout units.
struct PictureShape {
    Vec2 size{0};  ///< The whole file.
    Vec2 slice{0}; ///< This far in from each edge the picture is not stretched; 0 stretches all of that axis.
    float bleed = 0; ///< This much of each edge lies outside the rectangle: a shadow, or a clear margin.

    Vec2 visibleSize() const { return size - 2 * bleed; }
};

/// A picture whose pixels are decoded when it is first drawn.
class Picture {
public:
    Picture(std::string name, PictureShape shape, std::function<Bitmap()> decode);

    const std::string& name() const { return mName; }
    const PictureShape& shape() const { return mShape; }

    /// The pixels, reduced to suit this many screen pixels for each unit, so that a small picture is smooth.
    const std::shared_ptr<const Bitmap>& bitmap(float pixelsPerUnit) const;

private:
    std::string mName;
    PictureShape mShape;
    mutable std::function<Bitmap()> mDecode;
    mutable std::vector<std::shared_ptr<const Bitmap>> mLevels; ///< Each half the size of the one before.
};

using PictureRef = std::shared_ptr<const Picture>;

} // namespace rummy
