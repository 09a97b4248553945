#pragma once

#include "engine/scene/node.h"
#include "engine/toolkit/axis.h"

namespace rummy {

/// The least room that a layout group gives this node; or none at all, leaving it where it is.
class LayoutElement final : public Component {
public:
    using Component::Component;

    Vec2 minSize() const { return mMinSize; }
    void setMinSize(Vec2 size) { change(mMinSize, size); }
    bool isIgnored() const { return mIsIgnored; }

    void load(const Fields& fields) override;

private:
    Vec2 mMinSize{0};
    bool mIsIgnored = false;
};

/// Places its node's active children, which keep their own sizes.
class LayoutGroup : public Component {
public:
    using Component::Component;

    void load(const Fields& fields) override;

protected:
    struct Item {
        Node* node;
        Vec2 room;
    };

    std::vector<Item> items() const;

    /// Where children of this size in all go, after the node has taken that size along `fitted`, if it is
    /// to fit its content.
    Rect arrange(Vec2 content, Axis fitted);

    /// Puts the child in a cell, where the group's alignment says.
    void place(Node& child, const Rect& cell) const;

private:
    Insets mPadding;
    Vec2 mAlignment{0.5f}; ///< Fractions of the spare room that lie to the left of and below the children.
    bool mFitsContent = false;
};

/// A row from left to right, or a column from top to bottom.
class StackLayout final : public LayoutGroup {
public:
    using LayoutGroup::LayoutGroup;

    void load(const Fields& fields) override;
    void layOut() override;

private:
    Axis mAxis = Axis::Horizontal;
    float mSpacing = 0;
};

/// Rows of cells in columns of fixed widths. A row is as high as its highest child.
class TableLayoutGroup : public LayoutGroup {
public:
    struct Grid {
        std::vector<float> columnWidths;
        float columnSpacing = 0;
        float rowSpacing = 0;
        float minimumRowHeight = 0;

        bool operator==(const Grid&) const = default;
    };

    using LayoutGroup::LayoutGroup;

    const Grid& grid() const { return mGrid; }
    void setGrid(const Grid& grid) { change(mGrid, grid); }

    void load(const Fields& fields) override;
    void layOut() override;

private:
    Grid mGrid;
};

} // namespace rummy
