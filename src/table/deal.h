#pragma once

#include "engine/time/steps.h"

namespace rummy {

class CardObject;
class GameManager;
struct Card;
struct Player;

/// Deals 13 cards to each seat one at a time, turns up the open card and the cut joker, and opens the first
/// turn. It also brings any card into a hand, for the draws.
class Deal {
public:
    explicit Deal(GameManager& table) : mTable(table) {}

    void onDeal();
    Steps dealCardsEx();

    /// Gives the card to the seat at once, and flies its node there.
    void dealCard(int playerId, const Card& card, bool isDeckCard);

    Steps dealOpenCard();
    Steps dealJoker();
    Steps markJokers();

    /// Draws the next stock card ahead of time; nothing once the stock is exhausted.
    void dealTopCard();

    void onCardDealComplete(CardObject& card);
    void setTurn();

private:
    /// Makes the node of a card that leaves the stock now.
    CardObject& cardFromStock(const Card& card);

    GameManager& mTable;
};

} // namespace rummy
