/*
 * Resolves a named anchor, or explicit anchor fractions, together with the rest of a node's record
 * into the numbers that place it in its parent, with y growing upwards. Insets come last and are
 * rewritten as a position and a size, so the placement stores nothing extra for them.
 */
#include "engine/scene/placement.h"

#include "engine/assets/record.h"

namespace rummy {

namespace {

RUMMY_NAMED_ENUM(Anchor, Center, Top, Bottom, Left, Right, TopLeft, TopRight, BottomLeft, BottomRight, Fill,
                 TopEdge, BottomEdge, LeftEdge, RightEdge)

Rect anchorsOf(Anchor anchor) {
    const auto point = [](float x, float y) { return Rect{{x, y}, {x, y}}; };
    switch (anchor) {
    case Anchor::Center: break;
    case Anchor::Top: return point(0.5f, 1);
    case Anchor::Bottom: return point(0.5f, 0);
    case Anchor::Left: return point(0, 0.5f);
    case Anchor::Right: return point(1, 0.5f);
    case Anchor::TopLeft: return point(0, 1);
    case Anchor::TopRight: return point(1, 1);
    case Anchor::BottomLeft: return point(0, 0);
    case Anchor::BottomRight: return point(1, 0);
    case Anchor::Fill: return {{0, 0}, {1, 1}};
    case Anchor::TopEdge: return {{0, 1}, {1, 1}};
    case Anchor::BottomEdge: return {{0, 0}, {1, 0}};
    case Anchor::LeftEdge: return {{0, 0}, {0, 1}};
    case Anchor::RightEdge: return {{1, 0}, {1, 1}};
    }
    return point(0.5f, 0.5f);
}

} // namespace

// With low 10, high 30 and pivot 0.5, the size delta is -40 and the position 10 - 20 = -10.
// Between anchors 100 apart the node is then 60 long and runs from 10 to 70.
void Placement::setInsets(int axis, float low, float high) {
    sizeDelta[axis] = -(low + high);
    anchoredPosition[axis] = low + sizeDelta[axis] * pivot[axis];
}

void Placement::load(const Record& record) {
    Anchor anchor = Anchor::Center;
    record.read("anchor", anchor);
    anchorMin = anchorsOf(anchor).min;
    anchorMax = anchorsOf(anchor).max;
    // Read after the named anchor, so that either corner can override it.
    record.read("anchorMin", anchorMin);
    record.read("anchorMax", anchorMax);
    record.read("pivot", pivot);
    record.read("position", anchoredPosition);
    record.read("size", sizeDelta);
    record.read("scale", scale);
    record.read("rotation", eulerAngles.z);

    std::optional<Insets> inset;
    record.read("inset", inset);
    // Insets replace position and size on an axis whose anchors lie apart; on the other axis they
    // are ignored.
    if (inset && anchorMin.x != anchorMax.x) setInsets(0, inset->left, inset->right);
    if (inset && anchorMin.y != anchorMax.y) setInsets(1, inset->bottom, inset->top);
}

} // namespace rummy
