/*
 * Keeps a chain of cells over the visible part of a scroll view, with consecutive item indices
 * from front to back. A scroll first moves cells from one end of the chain to the other, then
 * creates more where the view is still uncovered. New places are derived from the neighbouring
 * cell, so the chain must be extended only through append() and prepend(). Distances from the head
 * are turned into coordinates in placeHeadAt() and back in headOf(), which must agree on signs.
 */
#include "ui/lists/recycling_list.h"

#include "engine/scene/fields.h"

#include <algorithm>

namespace rummy::ReuseScroller {

namespace {

/// Rows that took up no room would never fill the view, so each takes at least this much with its gap.
constexpr float SMALLEST_STRIDE = 4;

} // namespace

void RecyclingList::ReloadData(bool isReset) {
    float length = contentPadding.total()[axis()];
    // Gaps lie only between items: three of 200 with a spacing of 20 make 640, plus padding.
    for (int index = 0; index < itemCount(); ++index) length += sizeOf(index) + (index > 0 ? spacing : 0);
    // Remembered so that the check in onEnable() notices a later resize.
    mLoadedViewLength = viewLength();

    Node& content = scrollRect->content();
    Vec2 size = content.sizeDelta();
    size[axis()] = std::max(length, viewLength());
    content.setSizeDelta(size);

    if (isReset) {
        // The chain is emptied before its nodes are destroyed, so nothing reached from here on
        // meets a dead cell.
        for (Cell* cell : std::exchange(mCells, {})) cell->node().destroy();
        // Along the scroll axis, onCreate() set this anchor to the head's side, 1 or 0, which is
        // also the head's normalized position.
        scrollRect->setNormalizedPosition(content.placement().anchorMin);
        OnScrolled();
    } else {
        UpdateCells();
        FillCells();
    }
}

void RecyclingList::UpdateCells() {
    if (mCells.empty()) return;
    const std::deque<Cell*> chain = std::exchange(mCells, {mCells.front()});
    // Read before the update, because a new size can shift the cell's edges.
    const float head = headOf(*chain.front());
    UpdateCell(*chain.front(), chain.front()->dataIndex);
    placeHeadAt(*chain.front(), head);
    for (std::size_t index = 1; index < chain.size(); ++index) append(*chain[index]);
}

void RecyclingList::load(const Fields& fields) {
    scrollRect = &fields.sibling<ScrollView>();
    fields.read("scrollDirection", scrollDirection);
    fields.read("scrollReverse", scrollReverse);
    fields.read("defaultCellSize", defaultCellSize);
    fields.read("spacing", spacing);
    fields.read("contentPadding", contentPadding);
    fields.read("activePadding", activePadding);
}

void RecyclingList::onCreate() {
    Placement placement{.anchorMin = Vec2(0), .anchorMax = Vec2(1)};
    const float headSide = isVertical() != scrollReverse ? 1 : 0;
    // Anchors and pivot all sit at the head, so content that grows extends towards the tail and
    // the first item stays put.
    placement.anchorMin[axis()] = placement.anchorMax[axis()] = placement.pivot[axis()] = headSide;
    scrollRect->content().setPlacement(placement);
    scrollRect->setAxis(isVertical() ? Axis::Vertical : Axis::Horizontal);
    scrollRect->onValueChanged.subscribe(lifetime(), [this](Vec2 /*position*/) { OnScrolled(); });
}

void RecyclingList::onEnable() {
    scheduler().everyFrame(whileRunning(), [this](float /*seconds*/) {
        const bool wasResized = !mCells.empty() && viewLength() != mLoadedViewLength;
        if (wasResized) ReloadData(false);
    });
}

void RecyclingList::OnScrolled() {
    const float position = viewHead();
    // Positive movement is towards the tail.
    ReuseCells(position - std::exchange(scrollPosition, position));
    FillCells();
}

void RecyclingList::ReuseCells(float movement) {
    if (mCells.empty()) return;
    while (movement > 0 && activeHead() >= tailOf(*mCells.front())) {
        // Append before popping: the new place and index come from the back cell, which in a chain
        // of one is this same cell.
        append(*mCells.front());
        mCells.pop_front();
    }
    while (movement < 0 && activeTail() <= headOf(*mCells.back())) {
        prepend(*mCells.back());
        mCells.pop_back();
    }
}

// Runs past the last item if need be, with inactive cells. A view of 1000 with cells of 200 and
// gaps of 20 gets five, whose last tail is at 1080. The first loop leaves at least one cell, which
// the second relies on.
void RecyclingList::FillCells() {
    while (mCells.empty() || activeTail() >= tailOf(*mCells.back()) + spacing) append(CreateCell());
    // After a jump, the chain can be one cell short when the list turns back.
    while (mCells.front()->dataIndex > 0 && activeHead() < headOf(*mCells.front()) - spacing)
        prepend(CreateCell());
}

Cell& RecyclingList::CreateCell() {
    Node& content = scrollRect->content();
    Cell& cell = *cellObject.instantiate(content).get<Cell>();
    cell.SetAnchors(content.placement().anchorMin, content.placement().anchorMax);
    return cell;
}

// A cell outside the items is hidden but still sized, so that its neighbours can be placed from
// it.
void RecyclingList::UpdateCell(Cell& cell, int index) {
    cell.dataIndex = index;
    if (isVertical())
        cell.setHeight(sizeOf(index));
    else
        cell.setWidth(sizeOf(index));
    const bool hasItem = index >= 0 && index < itemCount();
    cell.node().setActive(hasItem);
    if (hasItem) showItem(cell);
}

void RecyclingList::append(Cell& cell) {
    // Taken before UpdateCell(), which may resize the very cell that is measured here.
    const float head = mCells.empty() ? headPadding() : tailOf(*mCells.back()) + spacing;
    UpdateCell(cell, mCells.empty() ? 0 : mCells.back()->dataIndex + 1);
    placeHeadAt(cell, head);
    mCells.push_back(&cell);
}

void RecyclingList::prepend(Cell& cell) {
    const float tail = headOf(*mCells.front()) - spacing;
    UpdateCell(cell, mCells.front()->dataIndex - 1);
    placeHeadAt(cell, tail - sizeOf(cell.dataIndex));
    mCells.push_front(&cell);
}

// Y grows upwards, so a distance down from the top is negated, as is one leftwards from the right
// edge. The insets come last because setting an edge resets the position across the list.
void RecyclingList::placeHeadAt(Cell& cell, float distance) const {
    if (isVertical()) {
        scrollReverse ? cell.setBottom(distance) : cell.setTop(-distance);
        cell.SetOffsetHorizontal(contentPadding.left, contentPadding.right);
    } else {
        scrollReverse ? cell.setRight(-distance) : cell.setLeft(distance);
        cell.SetOffsetVertical(contentPadding.top, contentPadding.bottom);
    }
}

float RecyclingList::sizeOf(int index) const {
    const float size = index >= 0 && index < itemCount() ? GetCellSize(index) : defaultCellSize;
    // With no spacing a cell takes at least 4, and with a spacing of -10 at least 14, so each cell
    // advances the chain and the loops end.
    return std::max({0.0f, SMALLEST_STRIDE - spacing, size});
}

float RecyclingList::headOf(const Cell& cell) const {
    if (isVertical()) return scrollReverse ? cell.Bottom() : -cell.Top();
    return scrollReverse ? -cell.Right() : cell.Left();
}

float RecyclingList::headPadding() const {
    if (isVertical()) return scrollReverse ? contentPadding.bottom : contentPadding.top;
    return scrollReverse ? contentPadding.right : contentPadding.left;
}

// The offset counts from the low end. For a list that starts at the top, with content of 2000 and
// a view of 800, an offset of 1200 is the head, at distance 0.
float RecyclingList::viewHead() const {
    const bool startsAtHighEnd = isVertical() != scrollReverse;
    const float range = scrollRect->content().size()[axis()] - viewLength();
    return startsAtHighEnd ? range - scrollRect->offset() : scrollRect->offset();
}

} // namespace rummy::ReuseScroller
