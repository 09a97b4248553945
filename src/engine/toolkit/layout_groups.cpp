#include "engine/toolkit/layout_groups.h"

#include "engine/scene/fields.h"

#include <algorithm>
#include <numeric>

namespace rummy {

namespace {

/// The length of these in a line, with gaps between them.
float lengthOf(const std::vector<float>& lengths, float gap) {
    if (lengths.empty()) return 0;
    return std::accumulate(lengths.begin(), lengths.end(), gap * static_cast<float>(lengths.size() - 1));
}

} // namespace

void LayoutElement::load(const Fields& fields) {
    fields.read("minSize", mMinSize);
    fields.read("ignored", mIsIgnored);
}

void LayoutGroup::load(const Fields& fields) {
    fields.read("padding", mPadding);
    fields.read("alignment", mAlignment);
    fields.read("fitContent", mFitsContent);
}

std::vector<LayoutGroup::Item> LayoutGroup::items() const {
    std::vector<Item> all;
    for (const auto& child : node().children()) {
        const auto* element = child->get<LayoutElement>();
        if (!child->isActive() || (element != nullptr && element->isIgnored())) continue;
        all.push_back(
            {child.get(), glm::max(child->size(), element != nullptr ? element->minSize() : Vec2(0))});
    }
    return all;
}

Rect LayoutGroup::arrange(Vec2 content, Axis fitted) {
    if (mFitsContent) {
        Vec2 size = node().sizeDelta();
        size[indexOf(fitted)] = (content + mPadding.total())[indexOf(fitted)];
        node().setSizeDelta(size);
    }
    const Rect area = mPadding.inside(node().rect());
    const Vec2 corner = area.min + (area.size() - content) * mAlignment;
    return {corner, corner + content};
}

void LayoutGroup::place(Node& child, const Rect& cell) const {
    const Rect rect = child.rect();
    child.setLocalPosition(cell.min + (cell.size() - rect.size()) * mAlignment - rect.min);
}

void StackLayout::load(const Fields& fields) {
    LayoutGroup::load(fields);
    fields.read("axis", mAxis);
    fields.read("spacing", mSpacing);
}

void StackLayout::layOut() {
    std::vector<Item> stack = items();
    if (mAxis == Axis::Vertical) std::ranges::reverse(stack);
    const int along = indexOf(mAxis);

    Vec2 content(0);
    std::vector<float> lengths;
    for (const Item& item : stack) {
        content = glm::max(content, item.room);
        lengths.push_back(item.room[along]);
    }
    content[along] = lengthOf(lengths, mSpacing);

    Rect cell = arrange(content, mAxis);
    for (const Item& item : stack) {
        cell.max[along] = cell.min[along] + item.room[along];
        place(*item.node, cell);
        cell.min[along] = cell.max[along] + mSpacing;
    }
}

void TableLayoutGroup::load(const Fields& fields) {
    LayoutGroup::load(fields);
    fields.read("columnWidths", mGrid.columnWidths);
    fields.read("columnSpacing", mGrid.columnSpacing);
    fields.read("rowSpacing", mGrid.rowSpacing);
    fields.read("minimumRowHeight", mGrid.minimumRowHeight);
}

void TableLayoutGroup::layOut() {
    const std::size_t columns = mGrid.columnWidths.size();
    if (columns == 0) return;
    const std::vector<Item> cells = items();

    std::vector<float> heights((cells.size() + columns - 1) / columns, mGrid.minimumRowHeight);
    for (std::size_t index = 0; index < cells.size(); ++index)
        heights[index / columns] = std::max(heights[index / columns], cells[index].room.y);
    const Rect table =
        arrange({lengthOf(mGrid.columnWidths, mGrid.columnSpacing), lengthOf(heights, mGrid.rowSpacing)},
                Axis::Vertical);

    Vec2 topLeft{table.min.x, table.max.y};
    for (std::size_t index = 0; index < cells.size(); ++index) {
        const Vec2 size{mGrid.columnWidths[index % columns], heights[index / columns]};
        place(*cells[index].node, {topLeft - Vec2(0, size.y), topLeft + Vec2(size.x, 0)});
        topLeft.x += size.x + mGrid.columnSpacing;
        if ((index + 1) % columns == 0) topLeft = {table.min.x, topLeft.y - size.y - mGrid.rowSpacing};
    }
}

} // namespace rummy
