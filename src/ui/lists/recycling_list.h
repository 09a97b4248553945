#pragma once

#include "engine/scene/scene_loader.h"
#include "engine/toolkit/scroll_view.h"
#include "ui/lists/base_cell.h"

#include <deque>

namespace rummy::ReuseScroller {

RUMMY_NAMED_ENUM(Direction, Vertical, Horizontal)

/// Fills a scroll view with just enough cells to cover it, and moves a cell that scrolls out at one end to
/// the other. This is the half of `BaseController` that does not depend on the type of the items.
///
/// The head is the end with the first item. All distances here run from the head towards the tail.
class RecyclingList : public Component {
public:
    using Component::Component;

    /// Sizes the content for the items. With `isReset` it scrolls to the head and makes all cells anew.
    void ReloadData(bool isReset);

    /// Gives every cell its item again, and lays them out from the first.
    void UpdateCells();

    /// From the head to the tail.
    const std::deque<Cell*>& cells() const { return mCells; }

    void load(const Fields& fields) override;

protected:
    virtual float GetCellSize(int /*index*/) const { return defaultCellSize; }
    virtual int itemCount() const = 0;
    virtual void showItem(Cell& cell) = 0;

    void onCreate() override;

    Prefab cellObject;

private:
    void onEnable() override;
    void OnScrolled();
    void ReuseCells(float movement);
    void FillCells();
    Cell& CreateCell();
    void UpdateCell(Cell& cell, int index);
    void append(Cell& cell);
    void prepend(Cell& cell);
    void placeHeadAt(Cell& cell, float distance) const;

    bool isVertical() const { return scrollDirection == Direction::Vertical; }
    int axis() const { return isVertical() ? 1 : 0; }
    float sizeOf(int index) const;
    float headOf(const Cell& cell) const;
    float tailOf(const Cell& cell) const { return headOf(cell) + cell.node().size()[axis()]; }
    float headPadding() const;
    float viewLength() const { return node().size()[axis()]; }
    float viewHead() const;
    float activeHead() const { return viewHead() - activePadding; }
    float activeTail() const { return viewHead() + viewLength() + activePadding; }

    Direction scrollDirection = Direction::Vertical;
    bool scrollReverse = false; ///< From the bottom up, or from right to left.
    float defaultCellSize = 200;
    float spacing = 20;
    Insets contentPadding;
    float activePadding = 0; ///< How far beyond the view cells are kept.

    ScrollView* scrollRect = nullptr;
    float scrollPosition = 0;
    std::deque<Cell*> mCells;
    float mLoadedViewLength = 0;
};

} // namespace rummy::ReuseScroller
