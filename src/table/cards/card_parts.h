#pragma once

#include "engine/toolkit/image.h"
#include "engine/toolkit/label.h"

namespace rummy {

inline constexpr Color RED_SUIT_COLOR = Color::ofBytes(254, 50, 51);
inline constexpr Color BLACK_SUIT_COLOR = Color::ofBytes(49, 49, 50);

/// The named pieces of a card's template, found once.
class CardParts final : public Component {
public:
    using Component::Component;

    void showFace(bool isFaceUp) const;

    void load(const Fields& fields) override;

    Node* cardBack = nullptr;
    Node* cardFace = nullptr;
    Label* cornerText = nullptr;
    Image* cornerSuit = nullptr;
    Image* topRightMark = nullptr;
    Image* pip = nullptr;
    Image* courtPicture = nullptr;
    Image* jokerPicture = nullptr;
    Node* jokerIcon = nullptr;    ///< Marks a wild card.
    Node* jokerIconTop = nullptr; ///< Marks a printed joker.
    Node* colorTint = nullptr;
    Image* groupColor = nullptr; ///< The bar of the card's group in the hand.
    Node* groupBegin = nullptr;  ///< Marks the first card of a group.
};

} // namespace rummy
