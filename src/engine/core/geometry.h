#pragma once

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace rummy {

// Everything in the engine has x to the right, y upwards and angles in degrees, anticlockwise.
using Vec2 = glm::vec2;
using Vec3 = glm::vec3;

struct Rect {
    Vec2 min{0};
    Vec2 max{0};

    Vec2 size() const { return max - min; }
    Vec2 centre() const { return (min + max) / 2.0f; }

    /// The point at these fractions of the width and the height.
    Vec2 at(Vec2 fractions) const { return min + size() * fractions; }

    bool isEmpty() const { return max.x <= min.x || max.y <= min.y; }
    bool contains(Vec2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }

    Rect grown(Vec2 margin) const { return {min - margin, max + margin}; }
    Rect intersection(const Rect& other) const {
        return {glm::max(min, other.min), glm::min(max, other.max)};
    }

    bool operator==(const Rect&) const = default;
};

/// Distances inwards from the four edges of a rectangle.
struct Insets {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;

    Vec2 total() const { return {left + right, top + bottom}; }
    Rect inside(const Rect& rect) const {
        return {rect.min + Vec2(left, bottom), rect.max - Vec2(right, top)};
    }

    bool operator==(const Insets&) const = default;
};

/// Maps points from one space to another.
struct Transform {
    Vec2 xAxis{1, 0};
    Vec2 yAxis{0, 1};
    Vec2 origin{0};

    /// Scales, turns and then moves. Turns about x and y are seen head on, so they only foreshorten.
    static Transform of(Vec2 position, Vec2 scale, Vec3 eulerAngles);

    Vec2 point(Vec2 local) const { return origin + vector(local); }
    Vec2 vector(Vec2 local) const { return xAxis * local.x + yAxis * local.y; }

    /// The smallest upright rectangle round the mapped one.
    Rect bounds(const Rect& local) const;

    /// How much longer a unit becomes, along the axis that is stretched most.
    float largestScale() const;

    /// Nothing when the space is squashed flat.
    std::optional<Transform> inverse() const;

    Transform operator*(const Transform& inner) const {
        return {vector(inner.xAxis), vector(inner.yAxis), point(inner.origin)};
    }
};

} // namespace rummy
