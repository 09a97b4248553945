/*
 * Builds card nodes from the prefab that CARD_THEME picks and dresses them with the pictures of
 * their suit and rank. load must fill the prefabs and pictures before makeCard runs; getCard is
 * makeCard on the deck's next card. setCardValues first switches the pieces on or off, then fills
 * those that the card shows.
 */
#include "table/cards/card_factory.h"

#include "engine/scene/fields.h"

namespace rummy {

namespace {

using Constants::CardSymbols;

bool isRed(CardSymbols suit) {
    return suit == CardSymbols::Diamond || suit == CardSymbols::Heart;
}

std::string cornerTextOf(int faceValue) {
    switch (faceValue) {
    case ACE: return "A";
    case JACK: return "J";
    case QUEEN: return "Q";
    case KING: return "K";
    default: return std::to_string(faceValue);
    }
}

} // namespace

CardObject* CardFactory::getCard(Deck& deck, Node& parent) const {
    const std::optional<Card> card = deck.getCard();
    return card ? &makeCard(*card, parent) : nullptr;
}

CardObject& CardFactory::makeCard(const Card& card, Node& parent) const {
    Node& made = mCardPrefabs[static_cast<std::size_t>(CARD_THEME)].instantiate(parent);
    made.setName(card.toString());
    made.setLocalPosition(Vec2(0));
    made.setScale(Vec2(1));
    // CardObject takes the CardParts from the node as it is built, so the prefab must carry one.
    auto& object = made.add<CardObject>(card, mShared);
    setCardValues(object.parts(), card);
    return object;
}

void CardFactory::load(const Fields& fields) {
    for (const Data& name : fields.data().at("mCardPrefabs").items())
        mCardPrefabs.push_back(fields.prefabOf<CardParts>(name));
    fields.read("CARD_THEME", CARD_THEME);
    // An empty prefab list fails here as well, since index 0 already equals its size.
    // cmp_greater_equal compares the signed index with the unsigned size by value.
    if (CARD_THEME < 0 || std::cmp_greater_equal(CARD_THEME, mCardPrefabs.size()))
        fields.data().fail("CARD_THEME is not an index of mCardPrefabs");

    const auto picture = [&fields](const std::string& key) { return fields.require<PictureRef>(key); };
    // Builds the keys from suit and colour: Diamond reads mDiamond and mDiamondSmall, then mJackR,
    // mQueenR and mKingR. Both red suits therefore share their court pictures, as do both black
    // ones with B.
    const auto loadSuit = [&](CardSymbols suit, const std::string& key) {
        const char* colour = isRed(suit) ? "R" : "B";
        const auto court = [&](std::string face) { return picture(face.append(colour)); };
        mSuits.at(static_cast<std::size_t>(suit)) = {picture(key), picture(key + "Small"), court("mJack"),
                                                     court("mQueen"), court("mKing")};
    };
    loadSuit(CardSymbols::Club, "mClub");
    loadSuit(CardSymbols::Diamond, "mDiamond");
    loadSuit(CardSymbols::Spade, "mSpade");
    loadSuit(CardSymbols::Heart, "mHeart");
    mJoker = picture("mJoker");
    mJokerTop = picture("mJokerTop");
}

void CardFactory::setCardValues(const CardParts& parts, const Card& card) const {
    const bool isJoker = card.isPrintedJoker();
    const bool isCourt = card.mFaceValue >= JACK;
    parts.cornerText->node().setActive(!isJoker);
    parts.cornerSuit->node().setActive(!isJoker);
    parts.pip->node().setActive(!isJoker && !isCourt);
    parts.courtPicture->node().setActive(isCourt);
    parts.jokerPicture->node().setActive(isJoker);
    parts.jokerIconTop->setActive(isJoker);
    // The wild mark starts hidden; CardObject::showJokerIcon turns it on later.
    parts.jokerIcon->setActive(false);
    parts.showFace(true);

    // A printed joker has two pictures of its own and returns before the suit lookup, leaving its
    // hidden corner and pip unset.
    if (isJoker) {
        parts.jokerPicture->setPicture(mJoker);
        parts.topRightMark->setPicture(mJokerTop);
        return;
    }
    parts.cornerText->setText(cornerTextOf(card.mFaceValue));
    parts.cornerText->setColor(isRed(card.mSymbol) ? RED_SUIT_COLOR : BLACK_SUIT_COLOR);
    parts.cornerSuit->setPicture(picturesOf(card).small);
    parts.pip->setPicture(picturesOf(card).pip);
    parts.topRightMark->setPicture(picturesOf(card).pip);
    setCardCharacterSprite(parts, card);
}

// Ranks below the jack match no line, so the court picture keeps what it had; setCardValues has
// hidden its node.
void CardFactory::setCardCharacterSprite(const CardParts& parts, const Card& card) const {
    if (card.mFaceValue == JACK) parts.courtPicture->setPicture(picturesOf(card).jack);
    if (card.mFaceValue == QUEEN) parts.courtPicture->setPicture(picturesOf(card).queen);
    if (card.mFaceValue == KING) parts.courtPicture->setPicture(picturesOf(card).king);
}

} // namespace rummy
