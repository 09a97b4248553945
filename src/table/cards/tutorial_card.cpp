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
    parts.showFace(isPrintedJoker || !isFaceDown);
    parts.jokerIcon->setActive(isJoker && !isPrintedJoker);
    parts.jokerIconTop->setActive(isPrintedJoker);
    parts.jokerPicture->node().setActive(isPrintedJoker);
    for (Node* suitMark : {&parts.pip->node(), &parts.cornerSuit->node(), &parts.cornerText->node()})
        suitMark->setActive(!isPrintedJoker);
    if (isPrintedJoker) return;

    parts.cornerText->setColor(isRed ? RED_SUIT_COLOR : BLACK_SUIT_COLOR);
    parts.cornerText->setText(rank);
    parts.pip->setPicture(normalSprite);
    parts.cornerSuit->setPicture(smallSprite);
    parts.topRightMark->setPicture(smallSprite);
}

} // namespace rummy
