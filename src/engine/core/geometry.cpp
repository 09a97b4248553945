/*
 * Builds, measures and inverts flat transforms, each held as two axes and an origin.
 */
#include "engine/core/geometry.h"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace rummy {

Transform Transform::of(Vec2 position, Vec2 scale, Vec3 eulerAngles) {
    if (eulerAngles == Vec3(0)) return {{scale.x, 0}, {0, scale.y}, position};
    const Vec3 angles = glm::radians(eulerAngles);
    const Vec2 right{std::cos(angles.z), std::sin(angles.z)};
    const Vec2 up{-right.y, right.x};
    // A turn of 60 degrees about x halves the height, as its cosine is 0.5.
    return {right * (scale.x * std::cos(angles.y)), up * (scale.y * std::cos(angles.x)), position};
}

Rect Transform::bounds(const Rect& local) const {
    const Vec2 centre = point(local.centre());
    const Vec2 half = local.size() / 2.0f;
    // Both axes add to the reach in each direction: a 2 by 2 square turned by 45 degrees reaches
    // 0.707 + 0.707 = 1.414 from its centre.
    return Rect{centre, centre}.grown(glm::abs(xAxis) * half.x + glm::abs(yAxis) * half.y);
}

float Transform::largestScale() const {
    return std::max(glm::length(xAxis), glm::length(yAxis));
}

std::optional<Transform> Transform::inverse() const {
    const float determinant = xAxis.x * yAxis.y - xAxis.y * yAxis.x;
    if (std::abs(determinant) < 1e-8f) return std::nullopt;
    Transform result{Vec2(yAxis.y, -xAxis.y) / determinant, Vec2(-yAxis.x, xAxis.x) / determinant};
    // Needs the inverted axes to be in place already, as `vector` uses them.
    result.origin = -result.vector(origin);
    return result;
}

} // namespace rummy
