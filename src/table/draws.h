#pragma once

#include "rules/card.h"

namespace rummy {

class CardObject;
class GameManager;

/// Draws from the stock and the open pile, and discards onto it, for every seat.
class Draws {
public:
    explicit Draws(GameManager& table) : mTable(table) {}

    // The local player.

    /// A tap or the start of a drag on a card of the local player.
    void selectCard(const Card& card);
    void takeDeckCard(const Card& card);
    void addToPlayerCard(const Card& card);
    void takeDiscardCard(const Card& card);

    /// The pile's top card is now in the hand, at `index`.
    void onDiscardAdded(const Card& card);

    void discardPlayerCard(const Card& card);

    /// The discard button: throws the selected card.
    void discardPlayerCard();

    void moveCardToDiscardArea(const Card& card);
    void moveCardBackToDeck(const Card& card);

    /// Lays the local show's card face down on the pile.
    void closeCard(const Card& card);

    // Every seat.

    /// Flies a thrown card onto the pile, and makes it the pile's top card.
    void discardCard(const Card& card, bool localPlayer);
    void addDeckCard(int playerID);
    void addDiscardCardToPlayer(int playerID);
    void dropACard(int playerID, const Card& cardToDrop);

private:
    /// Shows the Show and discard controls when a card is selected in a hand of 14.
    void showSelectionControls();

    GameManager& mTable;
};

} // namespace rummy
