#pragma once

#include "engine/core/geometry.h"

namespace rummy {

class Record;

/// Where a node lies in its parent's rectangle. The node's own space has its origin at the pivot.
struct Placement {
    Vec2 anchorMin{0.5f}; ///< Fractions of the parent. Anchors that lie apart stretch the node with it.
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};         ///< Fractions of the node; it turns and scales about this point.
    Vec2 anchoredPosition{0}; ///< Of the pivot, from the same fractions of the anchors' rectangle.
    Vec2 sizeDelta{0};        ///< How much larger than the anchors' rectangle the node is.
    Vec2 scale{1};
    Vec3 eulerAngles{0};

    Rect rect(const Rect& parent) const {
        const Vec2 size = parent.size() * (anchorMax - anchorMin) + sizeDelta;
        return {-pivot * size, (1.0f - pivot) * size};
    }
    Vec2 anchorPoint(const Rect& parent) const { return parent.at(glm::mix(anchorMin, anchorMax, pivot)); }
    Transform toParent(const Rect& parent) const {
        return Transform::of(anchorPoint(parent) + anchoredPosition, scale, eulerAngles);
    }

    /// Along one axis, puts the edges this far inside the anchors.
    void setInsets(int axis, float low, float high);

    void load(const Record& record);

    bool operator==(const Placement&) const = default;
};

} // namespace rummy
