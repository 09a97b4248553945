#pragma once

#include "engine/time/tween.h"
#include "table/cards/card_factory.h"

#include <array>

namespace rummy {

class GameManager;

/// The node that shows each card on the table, and the moves that take it from place to place. A new move
/// of a card ends the one before, wherever it stood; what was to happen when that one arrived happens at
/// once. A flip runs to its end whatever moves the card meanwhile.
class CardNodes {
public:
    static constexpr std::size_t CARDS = 106;

    /// Each card of the two decks has its own number below `CARDS`.
    static std::size_t keyOf(const Card& card);

    explicit CardNodes(GameManager& table) : mTable(table) {}

    void setFactory(const CardFactory& factory) { mFactory = &factory; }

    /// Makes the card's node under `parent`, at its origin.
    CardObject& make(const Card& card, Node& parent);

    /// The card's node, if it has one.
    CardObject* find(const Card& card) const { return mObjects.at(keyOf(card)).get(); }

    void destroy(const Card& card);
    void destroyAll();

    /// Puts the card under `parent` at the same point of the screen, and slides it to `to`, a point of the
    /// parent's own space, in `seconds`. `arrival` runs when it gets there, or when a new move cuts the slide
    /// short.
    void slide(CardObject& card, Node& parent, Vec2 to, float seconds, Action arrival = {});

    /// Turns and scales the card while it slides, all in the same time; the slide must come first.
    void turnAndScale(CardObject& card, float degrees, float scale, float seconds);

    /// Puts the card there at once, ending any move.
    void place(CardObject& card, Node& parent, Vec2 at);

    /// Ends the card's move where it stands: what was to happen when it arrived happens now, before the
    /// caller dresses the card for its next place.
    void settle(const CardObject& card) { newMotionOf(card); }

    /// The flip that shows the face: edge on in 0.2 s, then back in 0.41 s.
    void rotateCard(CardObject& card);

    /// The card's face and flags for each place it can lie in.
    static void setFlags(CardObject& card, bool isDeckCard, bool isPlayerCard, bool isDiscardCard,
                         bool isDraggable);

private:
    /// Ends the card's move, and makes what was to follow it happen now.
    Scope newMotionOf(const CardObject& card);
    void arrive(std::size_t key);

    GameManager& mTable;
    const CardFactory* mFactory = nullptr;
    std::array<Ref<CardObject>, CARDS> mObjects;
    std::array<Lifetime, CARDS> mMotions;
    std::array<Lifetime, CARDS> mFlips;
    std::array<Action, CARDS> mArrivals;
};

} // namespace rummy
