/*
 * Turns pointer gestures on one card into moves of the game. The start of a drag settles whether
 * the card comes from the hand, the pile or the stock, and that kind steers the steps after it.
 * While a hand or pile card moves, the finger's place among the other cards is kept as a gap index
 * in the shared LocalHand, and the row is realigned around it. The end takes and clears that gap,
 * then reorders the hand, discards, draws or sends the card back. The game can change under the
 * finger, so both moving and dropping first check that the card is still where the drag found it.
 */
#include "table/draggable.h"

#include "table/game_manager.h"

namespace rummy {

namespace {

constexpr float DRAGGABLE_AGAIN = 0.3f;
constexpr float DRAG_REALIGN = 0.35f;
// Last index of a 13-card hand, counted from 0.
constexpr int LAST_SLOT = 12;

} // namespace

bool Draggable::isLocalTurn() const {
    return !mTable.mPlayers.empty() && mTable.localPlayer().mIsTurn;
}

void Draggable::onTap(const Pointer& /*pointer*/) {
    if (mDraggingBegun || mTable.mPlayers.empty()) return;
    mTable.draws.selectCard(mCard.card());
}

bool Draggable::isInPlayerArea(Vec2 point) const {
    return mTable.mPlayerTarget->worldBounds().contains(point);
}

// Asks the game state, not the node. A pile card passes only while it is the last of the pile, so
// another card laid on it during the drag makes this false.
bool Draggable::isStillWhereItWas() const {
    const Card& card = mCard.card();
    switch (mKind) {
    case Kind::Hand: return contains(mTable.localPlayer().mCards, card);
    case Kind::Pile: return !mTable.mOpenPile.empty() && mTable.mOpenPile.back() == card;
    // An empty mTopCard equals no card, so an exhausted stock gives false.
    case Kind::Stock: return mTable.mTopCard == card;
    }
    return false;
}

void Draggable::onBeginDrag(const Pointer& /*pointer*/) {
    if (mDraggingBegun || !mCard.mIsDraggable || mTable.mPlayers.empty()) return;
    const Card& card = mCard.card();
    Player& local = mTable.localPlayer();
    // A card found in none of the three places starts no drag: mDraggingBegun stays false, and the
    // later drag events are ignored.
    if (contains(local.mCards, card))
        mKind = Kind::Hand;
    else if (!mTable.mOpenPile.empty() && mTable.mOpenPile.back() == card)
        mKind = Kind::Pile;
    else if (mTable.mTopCard == card)
        mKind = Kind::Stock;
    else
        return;
    mDraggingBegun = true;

    LocalHand& hand = mTable.hand;
    if (mKind == Kind::Hand) {
        if (local.mIsTurn && local.mIsCardTaken) {
            mTable.draws.selectCard(card);
            mTable.turns.enableDiscardBtns(true, true);
        }
        hand.makeCardsDraggable(card, false, 0);
        const auto at = std::find(local.mCards.begin(), local.mCards.end(), card);
        // The fourteenth card has index 13 and is held to 12.
        hand.mGapIndex = std::min(static_cast<int>(at - local.mCards.begin()), LAST_SLOT);
    } else if (mKind == Kind::Pile) {
        mTable.turns.enableDiscardBtns(false, false);
        // No gap yet: one opens only when the finger brings the pile card into the hand's area.
        hand.mGapIndex = -1;
    }
    // A stock card opens no gap in the row, so the hand is not told of it.
    if (mKind != Kind::Stock) hand.mDragged = card;
    // Drawn last of the table, over the hand too: a card drawn from the stock or the pile stays in sight
    // while the finger takes it across the hand's cards.
    Node& dragged = node();
    if (Node* above = mTable.mPlayerTarget->parent()) dragged.setParent(*above);
    // removePlaceHolder makes the node touchable again, so it has to run at the end of every drag
    // that began.
    dragged.setTouchable(false);
}

void Draggable::onDrag(const Pointer& pointer) {
    if (!mDraggingBegun) return;
    // The card stops following the finger, but the drag stays open until onEndDrag clears its
    // state.
    if (!isStillWhereItWas()) return;
    // Hand cards may be rearranged out of turn; pile and stock cards may not be moved then.
    if (mKind != Kind::Hand && !isLocalTurn()) return;
    node().setWorldPosition(pointer.position);
    if (mKind != Kind::Stock) movePlaceholder(pointer.position);
}

// The gap is where the finger is among the other cards as they lie now.
int Draggable::gapAt(Vec2 point) const {
    int gap = 0;
    for (const Card& card : mTable.localPlayer().mCards) {
        // Skipping the dragged card makes the count an index into the row without it: with the
        // others at x 10, 20 and 30 and the finger at 25, the gap is 2.
        if (card == mCard.card()) continue;
        if (const CardObject* other = mTable.cards.find(card);
            other != nullptr && other->node().worldPosition().x < point.x)
            ++gap;
    }
    return gap;
}

void Draggable::movePlaceholder(Vec2 point) {
    if (!isInPlayerArea(point)) return;
    const int gap = gapAt(point);
    // The row is realigned only when the gap changes, not on every pointer move.
    if (gap == mTable.hand.mGapIndex) return;
    if (gap <= 0) mTable.log().debug("newSiblingIndex {}", gap);
    mTable.hand.mGapIndex = gap;
    mTable.hand.realignCards(DRAG_REALIGN);
}

// Hands back the gap while clearing it, so the caller must keep the result: a second call would
// return -1.
int Draggable::removePlaceHolder() {
    LocalHand& hand = mTable.hand;
    const int gap = hand.mGapIndex;
    hand.mGapIndex = -1;
    hand.mDragged.reset();
    node().setTouchable(true);
    return gap;
}

void Draggable::onEndDrag(const Pointer& pointer) {
    if (!mDraggingBegun) {
        mTable.log().debug("Go NULL");
        return;
    }
    mDraggingBegun = false;
    // Comes before the checks below, so the early return also leaves no gap and no untouchable
    // node behind.
    const int gap = removePlaceHolder();
    if (!isStillWhereItWas()) {
        // Played meanwhile: the card already flies to its new place, and the row closes its gap.
        mTable.hand.realignCards();
        return;
    }
    const bool isInside = isInPlayerArea(pointer.position) && !pointer.isCancelled;
    switch (mKind) {
    case Kind::Hand: endHandDrag(isInside, gap); break;
    case Kind::Pile: endPileDrag(isInside, gap); break;
    case Kind::Stock: endStockDrag(isInside); break;
    }
}

void Draggable::returnToHand(int gap) {
    Player& local = mTable.localPlayer();
    const Card card = mCard.card();
    // Without a gap the card goes to the end, at most slot 12: a hand of 5 gives 4.
    if (gap < 0) gap = std::min(LAST_SLOT, static_cast<int>(local.mCards.size()) - 1);
    // The gap was counted without this card, so it is taken out before it is put back. Moving A in
    // A B C D to gap 2 leaves B C D and then gives B C A D.
    std::erase(local.mCards, card);
    gap = std::clamp(gap, 0, static_cast<int>(local.mCards.size()));
    local.mCards.insert(local.mCards.begin() + gap, card);
    mTable.cards.slide(mCard, *mTable.mPlayerTarget, mTable.hand.slot(gap), DRAG_REALIGN);
}

void Draggable::endHandDrag(bool isInside, int gap) {
    Player& local = mTable.localPlayer();
    LocalHand& hand = mTable.hand;
    const Card card = mCard.card();
    // With this flag set the drop may still reorder the hand but discards nothing. The flag is
    // spent here, so the next drag is handled normally.
    if (mTable.mPlayerTimeOut) {
        if (isInside) {
            returnToHand(gap);
        } else {
            mTable.cards.slide(mCard, *mTable.mPlayerTarget, hand.slot(0), DRAG_REALIGN);
            if (local.mIsTurn && local.mIsCardTaken) mTable.turns.enableDiscardBtns(false, false);
        }
        hand.realignCards();
        mTable.mPlayerTimeOut = false;
        // The drag's start froze the other cards; the swallowed drag frees them as any drag's end does.
        hand.makeCardsDraggable(std::nullopt, true, DRAGGABLE_AGAIN);
        return;
    }
    // A drop outside discards only on the player's turn, with a card taken, more than 13 in hand
    // and no show. Otherwise just the node slides back, and mCards keeps its order.
    if (isInside) {
        returnToHand(gap);
    } else if (local.mIsTurn && local.mIsCardTaken && local.mCards.size() > GameManager::NUM_OF_CARDS &&
               !mTable.mShowMode) {
        mTable.draws.discardPlayerCard(card);
    } else {
        mTable.cards.slide(mCard, *mTable.mPlayerTarget, hand.slot(0), DRAG_REALIGN);
    }
    hand.realignCards();
    hand.makeCardsDraggable(std::nullopt, true, DRAGGABLE_AGAIN);
    // With a card too many the player has to pick one to discard or show, and during a show he
    // picks cards for groups.
    if (local.mCards.size() > GameManager::NUM_OF_CARDS || mTable.mShowMode)
        mTable.services().cards.mSelectable = true;
}

void Draggable::endPileDrag(bool isInside, int gap) {
    mTable.services().cards.mSelectable = false;
    Player& local = mTable.localPlayer();
    const Card card = mCard.card();
    if (isLocalTurn() && isInside && !local.mIsCardTaken && local.mCards.size() < 14 && !mTable.mShowMode) {
        // onEndDrag has just confirmed that this card is the last of the pile, so the pop removes
        // the right one.
        mTable.mOpenPile.pop_back();
        // Dropped without a gap, the card takes slot 12 or the end of a shorter hand: with 10
        // cards the clamp gives 10.
        if (gap < 0) gap = LAST_SLOT;
        gap = std::clamp(gap, 0, static_cast<int>(local.mCards.size()));
        local.mCards.insert(local.mCards.begin() + gap, card);
        local.mIsCardTaken = true;
        // One card is drawn per turn, so the pile and the stock are locked once it is taken.
        mTable.turns.makeDiscardAndDeckCardsDraggable(false);
        mTable.playSound(AudioClips::CardDraw);
        mTable.cards.slide(mCard, *mTable.mPlayerTarget, mTable.hand.slot(gap), DRAG_REALIGN);
        mTable.draws.onDiscardAdded(card);
        if (mTable.isNetworkPlay()) mTable.mPhotonMgr->discardCardTaken(local.mID);
        mTable.hand.realignCards();
        return;
    }
    if (isLocalTurn())
        mTable.log().debug("handle Discard card, player's turn End drag, card not in player area");
    else
        mTable.log().debug("handle Discard card End drag, card not in player area");
    // The draw was refused and mOpenPile was not touched, so only the node has to go back.
    mTable.draws.moveCardToDiscardArea(card);
    mTable.hand.realignCards();
    mTable.hand.makeCardsDraggable(std::nullopt, true, DRAGGABLE_AGAIN);
}

void Draggable::endStockDrag(bool isInside) {
    Player& local = mTable.localPlayer();
    const Card card = mCard.card();
    // The same conditions as for a pile card; the limit of 14 leaves room for one card above the
    // 13 dealt.
    if (isInside && isLocalTurn() && !local.mIsCardTaken && local.mCards.size() < 14 && !mTable.mShowMode) {
        mTable.draws.addToPlayerCard(card);
        mTable.turns.makeDiscardAndDeckCardsDraggable(false);
        return;
    }
    mTable.draws.moveCardBackToDeck(card);
    mTable.hand.makeCardsDraggable(std::nullopt, true, DRAGGABLE_AGAIN);
}

} // namespace rummy
