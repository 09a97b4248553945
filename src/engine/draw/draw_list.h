#pragma once

#include "engine/core/color.h"
#include "engine/draw/bitmap.h"

#include <array>
#include <memory>
#include <vector>

namespace rummy {

/// One frame as textured triangles, back to front. It is all that a renderer needs to know of the game.
struct DrawList {
    struct Vertex {
        Vec2 position;                     ///< In pixels from the top left corner.
        std::array<std::uint8_t, 4> color; ///< Red, green, blue and alpha, premultiplied.
        Vec2 uv;                           ///< In fractions of the bitmap from its top left corner.
    };

    struct Batch {
        std::shared_ptr<const Bitmap> bitmap; ///< Null for plain colour.
        Rect clip;                            ///< In pixels from the top left corner.
        std::size_t firstVertex = 0;
        std::size_t vertexCount = 0;
    };

    std::vector<Vertex> vertices;
    std::vector<Batch> batches;
};

/// Adds to a draw list in the space, the opacity and the clip of one node.
class Painter {
public:
    /// A point of the node, and the point of the bitmap (in fractions, y up) that shows there.
    struct Corner {
        Vec2 position;
        Vec2 uv;
        float opacity = 1;
    };

    Painter(DrawList& list, Vec2 screenSize);

    /// The painter for a child.
    Painter nested(const Transform& local, float alpha) const;
    Painter clipped(const Rect& local) const;

    /// Paints straight in screen pixels, y up.
    Painter inPixels() const;

    const Transform& transform() const { return mTransform; }
    bool canShow(const Rect& local) const { return !mTransform.bounds(local).intersection(mClip).isEmpty(); }

    void triangle(const std::shared_ptr<const Bitmap>& bitmap, const std::array<Corner, 3>& corners,
                  Color color) const;
    void quad(const std::shared_ptr<const Bitmap>& bitmap, const Rect& rect, Color color,
              const Rect& uv = {{0, 0}, {1, 1}}) const;

private:
    DrawList::Batch& batchFor(const std::shared_ptr<const Bitmap>& bitmap) const;
    Vec2 fromTop(Vec2 point) const { return {point.x, mScreenHeight - point.y}; }

    DrawList* mList;
    float mScreenHeight;
    Transform mTransform;
    Rect mClip;
    float mAlpha = 1;
};

} // namespace rummy
