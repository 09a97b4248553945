/*
 * Keeps four parallel arrays indexed by keyOf: each card's object, its running move, its running
 * flip and the action waiting for the move to end. Starting a slide or placing a card goes through
 * newMotionOf, which ends the move and runs its waiting action, while destroying a card drops that
 * action unrun. Flips have lifetimes of their own, so a slide leaves them running, but
 * turnAndScale ends one.
 */
#include "table/card_nodes.h"

#include "engine/scene/tweens.h"
#include "table/draggable.h"
#include "table/game_manager.h"

namespace rummy {

// Each deck takes 53 keys: 0 to 51 for the suits and 52 for its printed joker. With decks numbered
// 0 and 1, the five of the suit valued 2 in deck 1 gets 53 + 2 * 13 + 4 = 83, and that deck's
// joker gets 105, the last slot.
std::size_t CardNodes::keyOf(const Card& card) {
    const int inDeck =
        card.isPrintedJoker() ? 52 : static_cast<int>(card.mSymbol) * 13 + (card.mFaceValue - 1);
    return static_cast<std::size_t>(card.mDeck * 53 + inDeck);
}

CardObject& CardNodes::make(const Card& card, Node& parent) {
    destroy(card);
    CardObject& made = mFactory->makeCard(card, parent);
    made.node().add<Draggable>(mTable, made);
    mObjects.at(keyOf(card)) = &made;
    return made;
}

void CardNodes::destroy(const Card& card) {
    mMotions.at(keyOf(card)).end();
    mFlips.at(keyOf(card)).end();
    mArrivals.at(keyOf(card)) = nullptr;
    if (CardObject* object = find(card)) object->node().destroy();
    mObjects.at(keyOf(card)) = nullptr;
}

void CardNodes::destroyAll() {
    for (std::size_t key = 0; key < CARDS; ++key) {
        mMotions.at(key).end();
        mFlips.at(key).end();
        mArrivals.at(key) = nullptr;
        if (CardObject* object = mObjects.at(key).get()) object->node().destroy();
        mObjects.at(key) = nullptr;
    }
}

Scope CardNodes::newMotionOf(const CardObject& card) {
    const std::size_t key = keyOf(card.card());
    mMotions.at(key).end();
    arrive(key);
    return mMotions.at(key).scope();
}

// The slot is emptied before the call, so an arrival runs once, and one that starts another move
// of the same card does not run itself again.
void CardNodes::arrive(std::size_t key) {
    if (const Action arrival = std::exchange(mArrivals.at(key), nullptr)) arrival();
}

void CardNodes::slide(CardObject& card, Node& parent, Vec2 to, float seconds, Action arrival) {
    const Scope motion = newMotionOf(card);
    const std::size_t key = keyOf(card.card());
    // Stored after newMotionOf, which would otherwise run this arrival at once.
    mArrivals.at(key) = std::move(arrival);
    Node& node = card.node();
    if (node.parent() != &parent) node.setParent(parent);
    // Measured after the change of parent, since the tween works in anchored positions and `to` is
    // a local one. With the node at local (100, 40) and anchored (30, -10), the offset is (70,
    // 50), so a `to` of (200, 50) becomes (130, 0).
    const Vec2 anchorPoint = node.localPosition() - node.anchoredPosition();
    tweenPosition(node, node.anchoredPosition(), to - anchorPoint, seconds)
        .within(motion)
        .onComplete([this, key] { arrive(key); });
}

void CardNodes::turnAndScale(CardObject& card, float degrees, float scale, float seconds) {
    Node& node = card.node();
    const std::size_t key = keyOf(card.card());
    // The flight turns the card itself; its face is set by the caller.
    mFlips.at(key).end();
    // Shares the slide's scope instead of opening a new one, so the next move ends the turn and
    // the scaling too.
    const Scope motion = mMotions.at(key).scope();
    tweenAngles(node, node.eulerAngles(), Vec3(0, 0, degrees), seconds).within(motion);
    tweenScale(node, node.scale(), Vec2(scale), seconds).within(motion);
}

void CardNodes::place(CardObject& card, Node& parent, Vec2 at) {
    newMotionOf(card);
    Node& node = card.node();
    if (node.parent() != &parent) node.setParent(parent);
    node.setLocalPosition(at);
}

void CardNodes::rotateCard(CardObject& card) {
    Node& node = card.node();
    const Scope motion = mFlips.at(keyOf(card.card())).restart();
    const Vec3 angles = node.eulerAngles();
    Ref<CardObject> ref(&card);
    tweenAngles(node, Vec3(0, 0, angles.z), Vec3(0, 90, angles.z), 0.2f)
        .within(motion)
        .onComplete([ref, motion] {
            CardObject* flipped = ref.get();
            if (flipped == nullptr) return;
            flipped->setFaceVisible();
            flipped->mIsFaceUpdated = true;
            Node& flippedNode = flipped->node();
            const float z = flippedNode.eulerAngles().z;
            tweenAngles(flippedNode, Vec3(0, 90, z), Vec3(0, 0, z), 0.41f).within(motion).onComplete([ref] {
                if (CardObject* done = ref.get()) done->onRotationCompleted();
            });
        });
}

void CardNodes::setFlags(CardObject& card, bool isDeckCard, bool isPlayerCard, bool isDiscardCard,
                         bool isDraggable) {
    card.mIsDeckCard = isDeckCard;
    card.mIsPlayerCard = isPlayerCard;
    card.mIsDiscardCard = isDiscardCard;
    card.mIsDraggable = isDraggable;
}

} // namespace rummy
