#pragma once

#include "engine/scene/input.h"
#include "rules/card.h"

#include <optional>

namespace rummy {

class CardObject;
class GameManager;

/// Lets the finger play a card: a tap plays it as `selectCard` does; a drag rearranges the hand, throws a
/// card out of it, or draws the stock's or the pile's top card into it.
class Draggable final : public Component, public PressHandler, public DragHandler {
public:
    Draggable(Node& owner, GameManager& table, CardObject& card)
        : Component(owner), mTable(table), mCard(card) {}

    bool catchesPointer() const override { return true; }

    void onTap(const Pointer& pointer) override;
    void onBeginDrag(const Pointer& pointer) override;
    void onDrag(const Pointer& pointer) override;
    void onEndDrag(const Pointer& pointer) override;

private:
    enum class Kind { Hand, Pile, Stock };

    bool isInPlayerArea(Vec2 point) const;
    bool isLocalTurn() const;
    void movePlaceholder(Vec2 point);
    int gapAt(Vec2 point) const;

    /// Drops the gap in the row before anything else happens at the end of a drag.
    int removePlaceHolder();

    void endHandDrag(bool isInside, int gap);
    void endPileDrag(bool isInside, int gap);
    void endStockDrag(bool isInside);
    void returnToHand(int gap);

    /// Whether the card still lies where the drag found it: a time-out may have played it meanwhile.
    bool isStillWhereItWas() const;

    GameManager& mTable;
    CardObject& mCard;
    Kind mKind = Kind::Hand;
    bool mDraggingBegun = false;
};

} // namespace rummy
