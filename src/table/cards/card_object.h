#pragma once

#include "rules/card.h"
#include "table/cards/card_parts.h"

namespace rummy {

class CardObject;

/// What all the card objects of a game share.
struct SharedCardState {
    /// Whether cards in a hand can be selected at all.
    bool mSelectable = false;

    Event<CardObject&> onCardDealAnimComplete;
    Event<CardObject&> onOpponentCardComplete;
    Event<CardObject&> onRotationComplete;
};

/// A card as it lies on the table: which side shows, its selection and its wild mark. Where the card really
/// is, is the table's to know; the flags here only say how it looks and answers to the finger.
class CardObject final : public Component {
public:
    /// The node must have its `CardParts`.
    CardObject(Node& owner, const Card& card, SharedCardState& shared);

    const Card& card() const { return mCard; }
    const CardParts& parts() const { return mParts; }
    bool isJoker(WildFace wild) const { return mCard.isJoker(wild); }

    void setFaceVisible() const { mParts.showFace(true); }
    void showJokerIcon() const { mParts.jokerIcon->setActive(true); }

    // For the card's animations to call.

    /// On each step of a flip: shows the face once the card is nearly edge on.
    void onRotate();
    void onRotationCompleted();
    void onRotateComplete() const { setFaceVisible(); }
    void onRotateAnimComplete() const {}
    void onMoveComplete() { mShared.onCardDealAnimComplete.raise(*this); }
    void onOpponentMoveComplete() { mShared.onOpponentCardComplete.raise(*this); }

    // Selection. The first two do nothing unless cards are selectable and this one is in a hand.

    void setSelected(bool isSelected, bool isDiscard = false);

    /// Toggles `state`, which `setSelected` leaves alone, and returns it.
    bool select();

    /// Only shows or hides the tint.
    void forceSelect(bool isTinted) const { mParts.colorTint->setActive(isTinted); }

    bool mIsFaceVisible = true;  ///< A flip may show the face.
    bool mIsFaceUpdated = false; ///< The flip has shown it.
    bool mIsDeckCard = false;
    bool mIsPlayerCard = false;
    bool mOpenCard = false;
    bool mIsDraggable = true;
    bool mIsDiscardCard = false;
    bool mSelected = false;
    int mGroupId = 0; ///< From 1 up in a group of the local hand.
    bool state = false;

private:
    bool canBeSelected() const { return mShared.mSelectable && mIsPlayerCard; }

    Card mCard;
    SharedCardState& mShared;
    const CardParts& mParts;
};

} // namespace rummy
