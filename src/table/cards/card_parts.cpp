/*
 * Looks up the pieces of a card's node by path and switches between its two sides.
 */
#include "table/cards/card_parts.h"

#include "engine/scene/fields.h"

namespace rummy {

// Exactly one side is active after each call.
void CardParts::showFace(bool isFaceUp) const {
    cardFace->setActive(isFaceUp);
    cardBack->setActive(!isFaceUp);
}

// The paths must match the node names of the card template. All pieces but cardBack and cardFace
// itself lie under cardFace, and groupBegin lies under the group's bar, so moving a node means
// changing its path here.
void CardParts::load(const Fields& fields) {
    cardBack = &fields.child("cardBack");
    cardFace = &fields.child("cardFace");
    cornerText = &fields.child<Label>("cardFace/letter_top_left");
    cornerSuit = &fields.child<Image>("cardFace/letter_bottom_left");
    topRightMark = &fields.child<Image>("cardFace/letter_top_right");
    pip = &fields.child<Image>("cardFace/char_normal");
    courtPicture = &fields.child<Image>("cardFace/face_card");
    jokerPicture = &fields.child<Image>("cardFace/joker_card");
    jokerIcon = &fields.child("cardFace/jokerIcon");
    jokerIconTop = &fields.child("cardFace/jokerIconTop");
    colorTint = &fields.child("cardFace/colorTint");
    groupColor = &fields.child<Image>("cardFace/groupColor");
    groupBegin = &fields.child("cardFace/groupColor/groupBegin");
}

} // namespace rummy
