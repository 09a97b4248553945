/*
 * Lays pictures over rectangles as stretched cells, a crop, a disc or a clock sweep. Each painting
 * function matches points of the rectangle to fractions of the picture, has `bitmapFor` choose a
 * level for the size on screen, and passes corners to the painter, which transforms and clips
 * them.
 */
#include "engine/draw/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rummy {

namespace {

constexpr int CIRCLE_SEGMENTS = 48;

/// The direction of a clock hand after this fraction of a turn.
Vec2 clockHand(float turn) {
    const float angle = 2 * std::numbers::pi_v<float> * turn;
    // Sine for x and cosine for y start at twelve and run clockwise with y up: a quarter turn
    // gives (1, 0).
    return {std::sin(angle), std::cos(angle)};
}

float largest(Vec2 pair) {
    return std::max(pair.x, pair.y);
}
float smallest(Vec2 pair) {
    return std::min(pair.x, pair.y);
}

/// How much the picture's unstretched parts are scaled on each axis. A picture sliced one way only is a
/// capsule: its ends follow its thickness, so they stay round.
Vec2 borderScale(const PictureShape& shape, Vec2 size) {
    const Vec2 stretch = size / shape.visibleSize();
    const auto room = [&](int axis) {
        // The scale at which the two opposite borders meet in the middle: size 16, slice 20 and
        // bleed 4 give 16 / 32 = 0.5. The floor of 1 keeps the divisor positive when the slice
        // does not exceed the bleed.
        return size[axis] / std::max(2 * (shape.slice[axis] - shape.bleed), 1.0f);
    };
    // One scale for both axes keeps the corners in proportion, and they shrink when space is short
    // but are not enlarged.
    if (shape.slice.x > 0 && shape.slice.y > 0) return Vec2(std::min({1.0f, room(0), room(1)}));
    if (shape.slice.x > 0) return {std::min(stretch.y, room(0)), stretch.y};
    if (shape.slice.y > 0) return {stretch.x, std::min(stretch.x, room(1))};
    return stretch;
}

const std::shared_ptr<const Bitmap>& bitmapFor(const Painter& painter, const Picture& picture, Vec2 scale) {
    // The axis with the larger scale decides, so that neither runs short of texels.
    return picture.bitmap(painter.transform().largestScale() * largest(scale));
}

} // namespace

void paintStretched(const Painter& painter, const Picture& picture, const Rect& rect, Color color) {
    const PictureShape& shape = picture.shape();
    const Vec2 scale = borderScale(shape, rect.size());
    const Rect outer = rect.grown(shape.bleed * scale);
    if (!painter.canShow(outer)) return;

    // With a slice of 0 the inner edge falls on the outer one, and `quad` drops the empty cells.
    const Rect inner = outer.grown(-shape.slice * scale);
    const Vec2 cut = shape.slice / shape.size;
    const std::array lines{outer.min, inner.min, inner.max, outer.max};
    const std::array uvs{Vec2(0), cut, 1.0f - cut, Vec2(1)};
    const auto& bitmap = bitmapFor(painter, picture, scale);
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            const auto cell = [=](const std::array<Vec2, 4>& grid) {
                return Rect{{grid[column].x, grid[row].y}, {grid[column + 1].x, grid[row + 1].y}};
            };
            painter.quad(bitmap, cell(lines), color, cell(uvs));
        }
    }
}

void paintCovering(const Painter& painter, const Picture& picture, const Rect& rect, Color color) {
    const Vec2 size = picture.shape().size;
    // The crop is found in the picture's own units: a 200 by 100 picture on a square shows x from
    // 50 to 150, so u runs from 0.25 to 0.75.
    const Rect shown = fittedInside({Vec2(0), size}, rect.size());
    const Rect uv{shown.min / size, shown.max / size};
    painter.quad(bitmapFor(painter, picture, rect.size() / shown.size()), rect, color, uv);
}

void paintRound(const Painter& painter, const Picture& picture, const Rect& rect, Color color) {
    if (!painter.canShow(rect)) return;
    const float radius = smallest(rect.size()) / 2;
    const Vec2 size = picture.shape().size;
    // Divided by each side so that the circle is round in the picture: 200 by 100 gives (0.25,
    // 0.5).
    const Vec2 uvRadius = smallest(size) / 2 / size;
    // The fraction of the radius painted at full opacity, which leaves about one screen pixel to
    // fade: radius 20 at scale 2 gives 0.975. Below one pixel it stays at 0.
    const float solid = std::max(0.0f, 1 - 1 / (radius * painter.transform().largestScale()));
    const auto corner = [&](Vec2 offset, float opacity) {
        return Painter::Corner{rect.centre() + offset * radius, 0.5f + offset * uvRadius, opacity};
    };

    const auto& bitmap = bitmapFor(painter, picture, Vec2(2 * radius / smallest(size)));
    for (int segment = 0; segment < CIRCLE_SEGMENTS; ++segment) {
        const Vec2 from = clockHand(static_cast<float>(segment) / CIRCLE_SEGMENTS);
        // The remainder brings the last segment back to exactly the first point, so no seam is
        // left by rounding.
        const Vec2 to = clockHand(static_cast<float>((segment + 1) % CIRCLE_SEGMENTS) / CIRCLE_SEGMENTS);
        painter.triangle(bitmap, {corner(Vec2(0), 1), corner(from * solid, 1), corner(to * solid, 1)}, color);
        // This triangle and the next make up the fading rim outside the solid core.
        painter.triangle(bitmap, {corner(from * solid, 1), corner(from, 0), corner(to, 0)}, color);
        painter.triangle(bitmap, {corner(from * solid, 1), corner(to, 0), corner(to * solid, 1)}, color);
    }
}

void paintSwept(const Painter& painter, const Picture& picture, const Rect& rect, Color color, float fill) {
    const Vec2 scale = rect.size() / picture.shape().visibleSize();
    const Rect outer = rect.grown(picture.shape().bleed * scale);
    const auto edgeAt = [&](float turn) {
        const Vec2 hand = clockHand(turn);
        // Dividing by the longer component pushes the hand out to the edge of a square: an eighth
        // of a turn lands on the corner (1, 1).
        const Vec2 fractions = 0.5f + hand / largest(glm::abs(hand)) / 2.0f;
        return Painter::Corner{outer.at(fractions), fractions};
    };

    // Eighths of a turn end at the corners and the middles of the sides, so each is one triangle.
    const auto& bitmap = bitmapFor(painter, picture, scale);
    const Painter::Corner centre{outer.centre(), Vec2(0.5f)};
    for (int eighth = 0; eighth < 8; ++eighth) {
        const float from = static_cast<float>(eighth) / 8;
        if (from >= fill) break;
        // The last triangle stops at `fill`: 0.3 draws two whole eighths and then 0.25 to 0.3.
        painter.triangle(bitmap, {centre, edgeAt(from), edgeAt(std::min(from + 0.125f, fill))}, color);
    }
}

Rect fittedInside(const Rect& rect, Vec2 size) {
    // The tighter axis sets the scale, and half the scaled size is grown to each side of the
    // centre.
    return Rect{rect.centre(), rect.centre()}.grown(size * smallest(rect.size() / size) / 2.0f);
}

} // namespace rummy
