/*
 * Applies the current skin's layout record to the covered nodes at start, and writes that record
 * from them on request. Placements and nodes are paired by index alone, so both directions depend
 * on the same node order. Angles are stored with those of the ancestors added, and have them
 * subtracted again on restoring.
 */
#include "ui/layout/ui_transform.h"

#include "engine/scene/fields.h"
#include "ui/layout/layout_record.h"

namespace rummy {
inline namespace VantoUiFramework {

namespace {

// Adds up axis by axis: a node at 5 degrees under parents at 30 and 10 is recorded as 45.
Vec3 anglesOfAncestors(const Node& node) {
    Vec3 angles(0);
    for (const Node* above = node.parent(); above != nullptr; above = above->parent())
        angles += above->eulerAngles();
    return angles;
}

// The starting node is taken even when inactive, but an inactive child is left out with its whole
// subtree.
void collectActive(Node& node, std::vector<Ref<Node>>& nodes) {
    nodes.emplace_back(&node);
    for (const auto& child : node.children())
        if (child->isActive()) collectActive(*child, nodes);
}

} // namespace

void UITransform::CopyTransform() {
    std::vector<Placement> rectangles;
    for (const Ref<Node>& rect : rects()) {
        // A node that is gone still gets a default placement, so that later ones keep their index.
        Placement& placement = rectangles.emplace_back(rect ? rect->placement() : Placement());
        if (rect) placement.eulerAngles += anglesOfAncestors(*rect);
    }
    if (TransformStyle* entry = currentEntry(style))
        entry->transformJson = writeLayoutRecord(rectangles);
    else
        logMissingStyle();
}

void UITransform::load(const Fields& fields) {
    style = mStyles.named<TransformStyle>(fields);
    fields.read("editTransform", editTransform);
}

void UITransform::UpdateTransform() {
    // Fills mRects, which RestoreTransform() reads directly.
    rects();
    const TransformStyle* entry = currentEntry(style);
    if (entry != nullptr && editTransform) return;
    if (entry == nullptr || entry->transformJson.empty())
        logMissingStyle();
    else
        RestoreTransform(entry->transformJson);
}

void UITransform::RestoreTransform(const std::string& transformJson) {
    const std::optional<std::vector<Placement>> record = readLayoutRecord(transformJson);
    if (!record) {
        mLog.error("The layout record of {} is unreadable", node().name());
        return;
    }
    // Surplus placements or nodes are left alone.
    for (std::size_t index = 0; index < std::min(record->size(), mRects.size()); ++index) {
        if (!mRects[index]) continue;
        Placement placement = (*record)[index];
        // Parents come before children in the list, so the ancestors covered by the record already
        // have their restored angles here.
        placement.eulerAngles -= anglesOfAncestors(*mRects[index]);
        mRects[index]->setPlacement(placement);
    }
}

void UITransform::logMissingStyle() const {
    mLog.error("Style asset is not assigned to {}", node().name());
}

const std::vector<Ref<Node>>& UITransform::rects() {
    // coveredNodes() returns at least the node itself, so empty means not collected yet.
    if (mRects.empty()) mRects = coveredNodes();
    return mRects;
}

std::vector<Ref<Node>> UITransformGroup::coveredNodes() const {
    std::vector<Ref<Node>> nodes;
    collectActive(node(), nodes);
    return nodes;
}

} // namespace VantoUiFramework
} // namespace rummy
