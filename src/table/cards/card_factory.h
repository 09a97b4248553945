#pragma once

#include "engine/scene/scene_loader.h"
#include "rules/deck.h"
#include "table/cards/card_object.h"

#include <array>

namespace rummy {

/// Makes card objects from the scene's template and pictures.
class CardFactory final : public Component {
public:
    CardFactory(Node& owner, SharedCardState& shared) : Component(owner), mShared(shared) {}

    /// Deals the stock's next card, face up at the origin of `parent`; null once the stock is exhausted.
    CardObject* getCard(Deck& deck, Node& parent) const;

    /// The same for any card.
    CardObject& makeCard(const Card& card, Node& parent) const;

    static void turnFaceDown(const CardObject& card) { card.parts().showFace(false); }
    static void turnFaceUp(const CardObject& card) { card.parts().showFace(true); }

    void load(const Fields& fields) override;

private:
    struct SuitPictures {
        PictureRef pip;
        PictureRef small;
        PictureRef jack;
        PictureRef queen;
        PictureRef king;
    };

    void setCardValues(const CardParts& parts, const Card& card) const;
    void setCardCharacterSprite(const CardParts& parts, const Card& card) const;
    const SuitPictures& picturesOf(const Card& card) const {
        return mSuits.at(static_cast<std::size_t>(card.mSymbol));
    }

    SharedCardState& mShared;
    std::vector<Prefab> mCardPrefabs;
    int CARD_THEME = 0;
    std::array<SuitPictures, 4> mSuits; ///< By `Constants::CardSymbols`.
    PictureRef mJoker;
    PictureRef mJokerTop;
};

} // namespace rummy
