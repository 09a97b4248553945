/*
 * Appends triangles to a shared draw list in the space, clip and opacity a painter carries.
 * Deriving a painter copies it, and the copies write to the same list, so the order of calls
 * decides what lies on top. Points stay y up until they are stored, when positions and texture
 * fractions are flipped to run from the top.
 */
#include "engine/draw/draw_list.h"

#include <algorithm>

namespace rummy {

namespace {

std::array<std::uint8_t, 4> premultiplied(Color color, float opacity) {
    const float alpha = std::clamp(color.a * opacity, 0.0f, 1.0f);
    const auto byte = [alpha](float channel) {
        // The factor just under 256 lets truncation reach 255 at full value without overflowing
        // the byte; channel 1 at alpha 0.5 gives 127.
        return static_cast<std::uint8_t>(std::clamp(channel, 0.0f, 1.0f) * alpha * 255.99f);
    };
    return {byte(color.r), byte(color.g), byte(color.b), byte(1)};
}

} // namespace

Painter::Painter(DrawList& list, Vec2 screenSize)
    : mList(&list), mScreenHeight(screenSize.y), mClip{Vec2(0), screenSize} {}

Painter Painter::nested(const Transform& local, float alpha) const {
    Painter inner = *this;
    inner.mTransform = mTransform * local;
    inner.mAlpha *= alpha;
    return inner;
}

Painter Painter::clipped(const Rect& local) const {
    Painter inner = *this;
    // Intersecting means a nested clip can only narrow. A turned node clips to the upright box
    // round it.
    inner.mClip = mClip.intersection(mTransform.bounds(local));
    return inner;
}

Painter Painter::inPixels() const {
    Painter flat = *this;
    flat.mTransform = {};
    return flat;
}

void Painter::triangle(const std::shared_ptr<const Bitmap>& bitmap, const std::array<Corner, 3>& corners,
                       Color color) const {
    // Must come before the vertices are added: a new batch takes its first vertex from the list's
    // present size.
    batchFor(bitmap).vertexCount += corners.size();
    for (const Corner& corner : corners)
        mList->vertices.push_back({fromTop(mTransform.point(corner.position)),
                                   premultiplied(color, mAlpha * corner.opacity),
                                   {corner.uv.x, 1 - corner.uv.y}});
}

void Painter::quad(const std::shared_ptr<const Bitmap>& bitmap, const Rect& rect, Color color,
                   const Rect& uv) const {
    if (rect.isEmpty() || !canShow(rect)) return;
    const auto corner = [&](Vec2 fractions) {
        // Not `at`: neighbouring quads must share their edges to the last bit, or a seam shows.
        return Corner{glm::mix(rect.min, rect.max, fractions), uv.at(fractions)};
    };
    triangle(bitmap, {corner({0, 0}), corner({1, 0}), corner({1, 1})}, color);
    triangle(bitmap, {corner({0, 0}), corner({1, 1}), corner({0, 1})}, color);
}

DrawList::Batch& Painter::batchFor(const std::shared_ptr<const Bitmap>& bitmap) const {
    // Flipping y swaps the ends: on a screen 600 high, 100 to 250 becomes 350 to 500.
    const Rect clip{fromTop({mClip.min.x, mClip.max.y}), fromTop({mClip.max.x, mClip.min.y})};
    std::vector<DrawList::Batch>& batches = mList->batches;
    // Only the last batch may be extended, since joining an earlier one would change the drawing
    // order.
    if (batches.empty() || batches.back().bitmap != bitmap || batches.back().clip != clip)
        batches.push_back({bitmap, clip, mList->vertices.size(), 0});
    return batches.back();
}

} // namespace rummy
