#pragma once

#include "engine/scene/node.h"

namespace rummy::ReuseScroller {

/// A row of a recycling list, as far as its place goes. Edges are measured from the cell's anchors; setting
/// one moves the cell, and centres it across the list.
class Cell : public Component {
public:
    using Component::Component;

    float Left() const { return edges().min.x; }
    float Right() const { return edges().max.x; }
    float Top() const { return edges().max.y; }
    float Bottom() const { return edges().min.y; }
    void setLeft(float x) { node().setAnchoredPosition({x - node().rect().min.x, 0}); }
    void setRight(float x) { node().setAnchoredPosition({x - node().rect().max.x, 0}); }
    void setTop(float y) { node().setAnchoredPosition({0, y - node().rect().max.y}); }
    void setBottom(float y) { node().setAnchoredPosition({0, y - node().rect().min.y}); }

    float Width() const { return node().sizeDelta().x; }
    float Height() const { return node().sizeDelta().y; }
    void setWidth(float width) { node().setSizeDelta({width, Height()}); }
    void setHeight(float height) { node().setSizeDelta({Width(), height}); }

    void SetAnchors(Vec2 min, Vec2 max) { node().setAnchors(min, max); }
    void SetOffsetVertical(float top, float bottom) { setInsets(1, bottom, top); }
    void SetOffsetHorizontal(float left, float right) { setInsets(0, left, right); }

    /// The item that it shows. Outside the list's items, the cell is inactive.
    int dataIndex = -1;

private:
    Rect edges() const {
        const Rect rect = node().rect();
        return {rect.min + node().anchoredPosition(), rect.max + node().anchoredPosition()};
    }

    void setInsets(int axis, float low, float high) {
        Placement placement = node().placement();
        placement.setInsets(axis, low, high);
        node().setPlacement(placement);
    }
};

template <class T>
class BaseCell : public Cell {
public:
    using Cell::Cell;

    /// The item is the list's own, and stays where it is until the list is given other items.
    virtual void UpdateContent(T& item) = 0;
};

} // namespace rummy::ReuseScroller
