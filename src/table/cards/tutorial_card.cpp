/*
 * Dresses an illustrative card from the scene's values: load fetches them and the node's
 * CardParts, and Init, run from onCreate, applies them. load must come first, as Init dereferences
 * mParts.
 */
#include "table/cards/tutorial_card.h"

#include "engine/scene/fields.h"

namespace rummy {

void TutorialCard::load(const Fields& fields) {
    mParts = &fields.sibling<CardParts>();
    fields.read("isPrintedJoker", isPrintedJoker);
    fields.read("isJoker", isJoker);
    fields.read("isRed", isRed);
    fields.read("isFaceDown", isFaceDown);
    fields.read("rank", rank);
    fields.read("normalSprite", normalSprite);
    fields.read("smallSprite", smallSprite);
}

void TutorialCard::Init() const {
    const CardParts& parts = *mParts;
    // A printed joker is handled first, so isFaceDown, isJoker and rank have no effect on it.
    if (isPrintedJoker) {
        parts.showFace(true);
        for (Node* mark :
             {&parts.pip->node(), &parts.cornerSuit->node(), &parts.cornerText->node(), parts.jokerIcon})
            mark->setActive(false);
        parts.jokerIconTop->setActive(true);
        parts.jokerPicture->node().setActive(true);
        return;
    }
    // Only the back shows here, so the face's text and pictures are left as they were.
    if (isFaceDown) {
        parts.showFace(false);
        return;
    }
    // The rest of the face is as the scene drew it.
    parts.showFace(true);
    parts.jokerIcon->setActive(false);
    parts.cornerText->setColor(isRed ? RED_SUIT_COLOR : BLACK_SUIT_COLOR);
    parts.cornerText->setText(rank);
    parts.pip->setPicture(normalSprite);
    parts.cornerSuit->setPicture(smallSprite);
    parts.jokerIcon->setActive(isJoker);
}

} // namespace rummy
