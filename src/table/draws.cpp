/*
 * Moves cards between the stock, the open pile and the hands, changing the card lists at once
 * while the card objects fly after them. A local tap enters through selectCard, which either draws
 * or changes the selection; a local discard then ends the turn and passes it on, through the
 * room's manager or through changeTurn. Seats named by an id go through addDeckCard,
 * addDiscardCardToPlayer and dropACard, which leave the local buttons alone. A local draw sets
 * mIsCardTaken, and a discard clears both that flag and mIsTurn.
 */
#include "table/draws.h"

#include "table/game_manager.h"

namespace rummy {

namespace {

constexpr float DRAW_SLIDE = 0.4f;
// The slide and the turn of a thrown card share this length, so that both end together.
constexpr float DISCARD_FLIGHT = 0.45f;
constexpr float BACK_TO_PILE = 0.15f;
constexpr float BACK_TO_STOCK = 0.45f;
constexpr float CLOSE_FLIGHT = 0.4f;

// The test for an empty pile must come first, since back() on an empty vector is undefined.
bool isTop(const std::vector<Card>& pile, const Card& card) {
    return !pile.empty() && pile.back() == card;
}

} // namespace

// During the local turn one tap does one thing: it draws from the pile, draws from the stock, or
// selects a hand card. Both draws need mIsCardTaken to be false, so a second tap cannot draw
// again.
void Draws::selectCard(const Card& card) {
    GameManager& table = mTable;
    Player& local = table.localPlayer();
    const bool isHandCard = contains(local.mCards, card);
    if (local.mIsTurn && !table.mShowMode) {
        if (!local.mIsCardTaken && isTop(table.mOpenPile, card)) {
            local.mIsCardTaken = true;
            takeDiscardCard(card);
            return;
        }
        // An empty mTopCard equals no card, so with no stock card laid out this branch is not
        // taken.
        if (!local.mIsCardTaken && table.mTopCard == card) {
            local.mIsCardTaken = true;
            takeDeckCard(card);
            return;
        }
        if (isHandCard && table.services().cards.mSelectable) {
            // This is read before deselectAll clears the list. Tapping the selected card therefore
            // only deselects it, while tapping another moves the selection there, and at most one
            // card stays selected.
            const bool wasSelected = contains(table.mSelectedCards, card);
            table.hand.deselectAll();
            if (!wasSelected) table.hand.setSelected(card, true);
            showSelectionControls();
            table.hand.makeCardsDraggable(true);
        }
        return;
    }
    // In the show, taps add and remove cards one by one, so several can be selected at a time. The
    // turn does not matter here, and a player who has declared can change nothing more.
    if (table.mShowMode && isHandCard && !local.mDeclared) {
        table.hand.makeCardsDraggable(false);
        table.hand.setSelected(card, !contains(table.mSelectedCards, card));
    }
}

void Draws::showSelectionControls() {
    GameManager& table = mTable;
    // The count is above 13 only between a draw and the discard: with 13 cards a selection leaves
    // the sort button on, with 14 it brings up the show and discard buttons instead.
    const bool canThrow = !table.mSelectedCards.empty() && table.localPlayer().mCards.size() > 13;
    table.turns.enableDiscardBtns(canThrow, canThrow);
    table.mShowBtn->setActive(canThrow);
    table.mSortBtn->setActive(!canThrow);
}

void Draws::takeDeckCard(const Card& card) {
    addToPlayerCard(card);
    mTable.turns.enableDiscardBtns(false, false);
}

// Takes the card only if it is the current stock card and the hand has not yet drawn. An empty
// mTopCard differs from every card, so it also ends the call here, before anything has changed.
void Draws::addToPlayerCard(const Card& card) {
    GameManager& table = mTable;
    Player& local = table.localPlayer();
    if (local.mCards.size() > GameManager::NUM_OF_CARDS || table.mTopCard != card) return;
    CardObject* object = table.cards.find(card);
    if (object == nullptr) object = &table.cards.make(card, *table.mDeck);
    object->node().setActive(true);
    object->node().setScale(Vec2(1));
    CardFactory::turnFaceDown(*object);
    object->mIsFaceUpdated = false;
    CardNodes::setFlags(*object, false, true, false, true);

    // The slot is the hand's size before the card is added: with 13 cards, at indices 0 to 12, the
    // new one flies to slot 13. Reading the size after addCard would aim one slot too far.
    const int slot = static_cast<int>(local.mCards.size());
    local.addCard(card);
    local.mIsCardTaken = true;
    // The object may be destroyed before the slide ends, so the callback holds a Ref and asks it
    // again on arrival instead of keeping the raw pointer.
    Ref<CardObject> ref(object);
    table.cards.slide(*object, *table.mPlayerTarget, table.hand.slot(slot), DRAW_SLIDE, [&table, ref] {
        if (CardObject* arrived = ref.get()) arrived->onMoveComplete();
        if (!table.mShowMode) table.mSortBtn->setActive(true);
    });
    // The next stock card is laid out only after the drawn one has joined the hand and started its
    // slide.
    table.deal.dealTopCard();
    table.playSound(AudioClips::CardDraw);
    if (local.mCards.size() > GameManager::NUM_OF_CARDS) table.services().cards.mSelectable = true;
    table.hand.makeCardsDraggable(true);
    table.turns.makeDiscardAndDeckCardsDraggable(false);
    if (table.isNetworkPlay()) table.mPhotonMgr->onDeckCardTaken(local.mID);
    table.mDeckHand->setActive(false);
    table.turns.enableDiscardBtns(false, false);
}

// The card joins the hand at once, so that nothing that happens during its slide finds it nowhere; the room
// hears of the draw at once too, before any discard that a tap during the slide may make.
void Draws::takeDiscardCard(const Card& card) {
    GameManager& table = mTable;
    Player& local = table.localPlayer();
    // Only the pile's top card can be taken, and only by a hand that has not drawn. The check
    // stands before pop_back, which needs a pile that is not empty.
    if (!isTop(table.mOpenPile, card) || local.mCards.size() > GameManager::NUM_OF_CARDS) return;
    CardObject* object = table.cards.find(card);
    if (object == nullptr) return;
    table.mOpenPile.pop_back();
    local.addCard(card);
    local.mIsCardTaken = true;
    // The last flag stays false during the flight; onDiscardAdded sets it to true when the card
    // arrives.
    CardNodes::setFlags(*object, false, true, false, false);
    table.turns.makeDiscardAndDeckCardsDraggable(false);
    table.playSound(AudioClips::CardDraw);
    table.mDeckHand->setActive(false);
    if (table.isNetworkPlay()) table.mPhotonMgr->discardCardTaken(local.mID);
    Ref<CardObject> ref(object);
    table.cards.slide(*object, *table.mPlayerTarget, table.hand.slot(GameManager::NUM_OF_CARDS), DRAW_SLIDE,
                      [this, ref] {
                          if (CardObject* arrived = ref.get()) {
                              onDiscardAdded(arrived->card());
                              mTable.hand.realignCards();
                          }
                      });
}

// Runs when the slide from the pile ends, not when the card is taken: the hand, the pile and the
// room were already brought up to date in takeDiscardCard. What is left is the card's flags, the
// buttons and the dragging.
void Draws::onDiscardAdded(const Card& card) {
    GameManager& table = mTable;
    Player& local = table.localPlayer();
    if (CardObject* object = table.cards.find(card)) {
        CardNodes::setFlags(*object, false, true, false, true);
        object->setSelected(false);
    }
    // A show may have begun during the slide, and its group and sort buttons must then stay as
    // they are.
    if (!table.mShowMode) {
        table.mGroupBtn->setActive(false);
        table.mSortBtn->setActive(true);
    }
    local.mIsCardTaken = true;
    if (local.mCards.size() > GameManager::NUM_OF_CARDS) table.services().cards.mSelectable = true;
    table.hand.makeCardsDraggable(true);
    table.mDeckHand->setActive(false);
    table.turns.enableDiscardBtns(false, false);
}

// A discard needs the turn, a drawn card and the card in the hand: a second tap, a time-out or a drop that
// comes late finds one of them gone and throws nothing.
void Draws::discardPlayerCard(const Card& card) {
    GameManager& table = mTable;
    Player& local = table.localPlayer();
    if (!local.mIsTurn || !local.mIsCardTaken || table.mShowMode || !contains(local.mCards, card) ||
        local.mCards.size() <= GameManager::NUM_OF_CARDS)
        return;
    // The order matters: the card leaves the hand's list before discardCard puts it on the pile,
    // so it is never listed in both, and the turn flags fall before the next turn is started.
    table.mShowBtn->setActive(false);
    table.hand.setSelected(card, false);
    table.services().cards.mSelectable = false;
    local.discardCard(card, table.rulesLog());
    discardCard(card, true);
    local.mIsCardTaken = false;
    local.mIsTurn = false;
    table.turns.stopTimer(local.mID);
    // In a network game only the drop is reported here; changeTurn is started from this place in a
    // local game alone.
    if (table.isNetworkPlay())
        table.mPhotonMgr->onCardDrop(local.mID, card);
    else
        table.start(table.turns.changeTurn(local.mID));
    table.hand.deselectAll();
    table.turns.enableDiscardBtns(false, false);
    table.mSortBtn->setActive(true);
    table.hand.realignCards();
}

// Outside the show selectCard keeps at most one card selected, so the front one is the player's
// choice. The overload it calls still checks the turn and the draw.
void Draws::discardPlayerCard() {
    if (mTable.mSelectedCards.empty()) return;
    discardPlayerCard(mTable.mSelectedCards.front());
    mTable.hand.realignCards();
    mTable.turns.enableDiscardBtns(false, false);
}

void Draws::discardCard(const Card& card, bool localPlayer) {
    GameManager& table = mTable;
    CardObject* object = table.cards.find(card);
    // The pile's list grows even if the card has no object yet, as isTop and the next draw go by
    // the list and not by the scene.
    table.mOpenPile.push_back(card);
    if (object == nullptr) object = &table.cards.make(card, *table.mDiscardArea);
    // A card thrown while it still flies to its seat would be hidden there as the flight ends.
    table.cards.settle(*object);
    Node& node = object->node();
    node.setActive(true);
    CardFactory::turnFaceUp(*object);
    object->mIsFaceUpdated = true;
    node.setParent(*table.mDiscardArea->parent());
    // Only the local player's card gets its full size at once; for the others turnAndScale brings
    // it there during the flight.
    if (localPlayer) node.setScale(Vec2(1));
    CardNodes::setFlags(*object, false, false, true, false);
    Ref<CardObject> ref(object);
    table.cards.slide(*object, *table.mDiscardArea, Vec2(0), DISCARD_FLIGHT);
    table.cards.turnAndScale(*object, 0, 1, DISCARD_FLIGHT);
    // The icon marks a card that is a joker through the wild card; a printed joker gets none.
    if (card.isJoker(table.wild()) && !card.isPrintedJoker()) object->showJokerIcon();
    table.playSound(AudioClips::CardDrop);
}

void Draws::addDeckCard(int playerID) {
    GameManager& table = mTable;
    if (!table.mTopCard) return;
    // The card is copied out first, because reset() ends the life of the value inside mTopCard.
    // The slot is emptied before the deal and filled again after it.
    const Card card = *table.mTopCard;
    table.mTopCard.reset();
    table.deal.dealCard(playerID, card, true);
    table.deal.dealTopCard();
}

void Draws::addDiscardCardToPlayer(int playerID) {
    GameManager& table = mTable;
    if (table.mOpenPile.empty()) return;
    // A reference to back() would dangle after pop_back, hence the copy.
    const Card card = table.mOpenPile.back();
    table.mOpenPile.pop_back();
    table.deal.dealCard(playerID, card, false);
}

// An unknown player changes nothing. A known player without the card throws nothing, yet both turn
// flags are still cleared, so the turn ends either way. Starting the next turn is left to the
// caller.
void Draws::dropACard(int playerID, const Card& cardToDrop) {
    GameManager& table = mTable;
    Player* player = table.playerById(playerID);
    if (player == nullptr) {
        table.log().debug("Player is null");
        return;
    }
    if (contains(player->mCards, cardToDrop)) {
        player->discardCard(cardToDrop, table.rulesLog());
        discardCard(cardToDrop, false);
    } else {
        table.log().debug("Drop card is null");
    }
    player->mIsCardTaken = false;
    player->mIsTurn = false;
}

// Moves the object only: mOpenPile is neither read nor changed, so a card that was dragged but not
// taken is still its top card.
void Draws::moveCardToDiscardArea(const Card& card) {
    GameManager& table = mTable;
    if (CardObject* object = table.cards.find(card)) {
        object->node().setScale(Vec2(1));
        CardNodes::setFlags(*object, false, false, true, true);
        table.cards.slide(*object, *table.mDiscardArea, Vec2(0), BACK_TO_PILE);
    }
    table.hand.deselectAll();
    table.mShowBtn->setActive(false);
    if (table.mDiscardHand != nullptr) table.mDiscardHand->setActive(true);
    if (table.mDiscardAreaBtn != nullptr) table.mDiscardAreaBtn->setActive(false);
}

// Like the return to the pile, this leaves mTopCard and the hand alone. The card is turned face
// down before it slides, so its face does not show on the way.
void Draws::moveCardBackToDeck(const Card& card) {
    GameManager& table = mTable;
    if (CardObject* object = table.cards.find(card)) {
        CardFactory::turnFaceDown(*object);
        object->node().setActive(true);
        object->node().setScale(Vec2(1));
        CardNodes::setFlags(*object, true, false, false, true);
        table.cards.slide(*object, *table.mDeck, Vec2(0), BACK_TO_STOCK);
    }
    table.hand.deselectAll();
    table.mShowBtn->setActive(false);
}

// Only the object moves to the pile; neither mOpenPile nor the hand's list changes here. An
// earlier flight is settled first, so that it cannot end on top of this one.
void Draws::closeCard(const Card& card) {
    GameManager& table = mTable;
    CardObject* object = table.cards.find(card);
    if (object == nullptr) return;
    table.cards.settle(*object);
    object->node().setActive(true);
    object->node().setScale(Vec2(1));
    object->node().setParent(*table.mDiscardArea->parent());
    CardNodes::setFlags(*object, false, false, true, false);
    table.cards.slide(*object, *table.mDiscardArea, Vec2(0), CLOSE_FLIGHT);
    table.playSound(AudioClips::CardDrop);
}

} // namespace rummy
