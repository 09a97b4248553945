#pragma once

#include "engine/core/geometry.h"
#include "engine/time/steps.h"
#include "rules/card.h"

#include <array>
#include <optional>
#include <vector>

namespace rummy {

class GameManager;
class Node;

/// The local player's row of cards: where each lies, the selection, sorting, and the groups of a show with
/// their coloured bars.
class LocalHand {
public:
    explicit LocalHand(GameManager& table) : mTable(table) {}

    /// The point of the hand area where the card at `index` lies.
    Vec2 slot(int index) const;

    /// Slides every card to its place in the row. While a card is dragged over the hand, the row leaves a
    /// gap where it would land.
    void realignCards(float seconds = 0.15f);

    void onSort();
    void sort();
    Steps sortAndSwapCardPositions();

    void onGroup();
    void group();

    void setSelected(const Card& card, bool isSelected);
    void deselectAll();
    void makeCardsDraggable(bool state);

    /// After `delay` seconds, every hand card but `except` gets the draggable flag.
    void makeCardsDraggable(const std::optional<Card>& except, bool state, float delay);

    /// 1 for the newest group, 2 for the one before...; 0 or less for a card in no group.
    int groupId(const Card& card) const { return mGroupIds.at(keyOf(card)); }

    /// The hand's cards that are in no group, in hand order.
    std::vector<Card> ungroupedCards() const;

    void resetGroups();
    void destroyGroupBars();
    void hideGroupBars();

    /// The dragged card and the gap that the row keeps for it.
    std::optional<Card> mDragged;
    int mGapIndex = -1;

private:
    static std::size_t keyOf(const Card& card);
    void setGroupId(const Card& card, int id);
    void removeCardsFromExistingGroups();
    int groupMeld();
    void moveGroupedCards();
    int moveUngroupedCards(int first);
    void addMeldStateImages();
    void showDeclareButton(int ungrouped);

    GameManager& mTable;
    std::array<int, 106> mGroupIds{};
    std::vector<Node*> mGroupImgs;
};

} // namespace rummy
