/*
 * Carries out a card's flip and selection: the end of a flip is reported through the shared event,
 * and selection is ignored unless canBeSelected allows it.
 */
#include "table/cards/card_object.h"

namespace rummy {

namespace {
constexpr float NEARLY_EDGE_ON = 85;
}

CardObject::CardObject(Node& owner, const Card& card, SharedCardState& shared)
    : Component(owner), mCard(card), mShared(shared), mParts(*owner.get<CardParts>()) {}

void CardObject::onRotate() {
    // With the limit at 85, a step at 84 degrees does nothing, the first at 85 or more shows the
    // face, and mIsFaceUpdated stops later steps.
    if (mIsFaceUpdated || !mIsFaceVisible || node().eulerAngles().y < NEARLY_EDGE_ON) return;
    setFaceVisible();
    mIsFaceUpdated = true;
}

void CardObject::onRotationCompleted() {
    setFaceVisible();
    mShared.onRotationComplete.raise(*this);
}

void CardObject::setSelected(bool isSelected, bool /*isDiscard*/) {
    if (!canBeSelected()) return;
    forceSelect(isSelected);
    mSelected = isSelected;
}

bool CardObject::select() {
    if (canBeSelected()) {
        state = !state;
        setSelected(state);
    }
    return state;
}

} // namespace rummy
