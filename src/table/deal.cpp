/*
 * Opens a hand as timed coroutine steps: cards leave the stock one by one, go round the seats in
 * turn order, and are followed by the open card, the cut joker, the wild marks and the waiting top
 * card. Game state such as a player's cards, the open pile and the joker changes at once, while
 * the nodes catch up through slides that end later. The joker must be stored before the marks and
 * the top card, which both ask the table for the wild face. Later draws share the single-card
 * routine, where the dealing flag sets the speed and sound for the other seats.
 */
#include "table/deal.h"

#include "table/game_manager.h"

namespace rummy {

namespace {

constexpr float DEAL_FLIGHT = 0.3f;
// Used for a card flying to another seat outside the deal; the local hand's cards take DEAL_FLIGHT
// in both cases.
constexpr float DRAW_FLIGHT = 0.55f;

} // namespace

void Deal::onDeal() {
    if (mTable.mDealButton != nullptr) mTable.mDealButton->setActive(false);
    mTable.mMaxPlayerID = static_cast<int>(mTable.mPlayers.size());
    mTable.start(dealCardsEx());
}

Steps Deal::dealCardsEx() {
    GameManager& table = mTable;
    table.mDealing = true;
    table.mGameBegun = true;
    table.mGameFinished = false;
    // A hand has no winner until its show decides one.
    table.mRoundWinner = 0;
    table.seats.setAllProfiles();

    // Every seat gets its cards, also one whose player left before the deal and no longer counts.
    const int cardsToDeal = static_cast<int>(table.mPlayers.size()) * GameManager::NUM_OF_CARDS;
    int receiver = table.turns.getNextPlayer(0).mID;
    for (int dealt = 0; dealt < cardsToDeal; ++dealt) {
        // An empty stock yields no card, yet the receiver still moves on and the loop runs to its
        // end, so the steps after it are reached in any case.
        if (const std::optional<Card> card = table.mCardsDeck.getCard()) dealCard(receiver, *card, true);
        receiver = table.turns.getNextPlayer(receiver).mID;
        co_await seconds(0.01f);
    }
    // The open card, the cut joker and the marks run on their own while the deal keeps its pace.
    co_await seconds(0.2f);
    table.start(dealOpenCard());
    co_await seconds(0.35f);
    table.start(dealJoker());
    co_await seconds(0.35f);
    table.start(markJokers());
    // Drawn after the open card and the joker, so the three never compete for the same stock card.
    dealTopCard();
    co_await seconds(1);

    if (table.isNetworkPlay())
        table.mPhotonMgr->onDealComplete();
    else
        setTurn();
    table.mDealing = false;
    // About 2 s have passed by then since the last hand card left on its 0.3 s flight, so the sort
    // moves cards that have landed.
    table.after(0.1f, [&table] { table.hand.sort(); });
    table.hand.makeCardsDraggable(true);

    PlayerProfile& profile = table.services().profile;
    // The hand counts as played once it is dealt, whether or not it is finished.
    profile.setPlayed(profile.played() + 1);
    AchievementsManager& achievements = table.services().achievements;
    for (const std::string_view id : {"play1game", "play25games", "play50games"})
        achievements.IncrementAchievement(id);
    if (TableHud* hud = table.hud()) hud->onHandDealt();
}

// Reuses the node a card already has, such as the one made for the top card. That node may be
// scaled, turned, hidden or parented elsewhere, so each of these is set back before the card
// leaves the deck.
CardObject& Deal::cardFromStock(const Card& card) {
    CardObject* object = mTable.cards.find(card);
    if (object == nullptr) object = &mTable.cards.make(card, *mTable.mDeck);
    Node& node = object->node();
    mTable.cards.place(*object, *mTable.mDeck, Vec2(0));
    node.setScale(Vec2(1));
    node.setEulerAngles(Vec3(0));
    node.setActive(true);
    node.setParent(*mTable.mDeck->parent());
    CardFactory::turnFaceDown(*object);
    // Cleared so that onCardDealComplete turns the card over when it lands in the local hand.
    object->mIsFaceUpdated = false;
    return *object;
}

// A stock card is given a node if it has none. Any other card must already have one: without it
// the method returns before the hand is touched.
void Deal::dealCard(int playerId, const Card& card, bool isDeckCard) {
    CardObject* object = isDeckCard ? &cardFromStock(card) : mTable.cards.find(card);
    Player* player = mTable.playerById(playerId);
    if (object == nullptr) return;
    if (player == nullptr) {
        // Nobody holds this id: the card is only shown on the table.
        object->node().setParent(*mTable.mPlayerTarget->parent());
        return;
    }
    if (mTable.isLocal(*player)) {
        // Read before the card is added: a player holding 5 cards gets the new one at slot 5, the
        // first free place counted from 0.
        const int slot = static_cast<int>(player->mCards.size());
        CardNodes::setFlags(*object, false, true, false, false);
        object->setSelected(false);
        player->mIsCardTaken = true;
        player->addCard(card);
        mTable.playSound(AudioClips::CardDeal);
        // The callback runs when the flight ends, so it holds a Ref and checks it instead of
        // keeping a raw pointer.
        Ref<CardObject> ref(object);
        mTable.cards.slide(*object, *mTable.mPlayerTarget, mTable.hand.slot(slot), DEAL_FLIGHT, [ref] {
            if (CardObject* arrived = ref.get()) arrived->onMoveComplete();
        });
        return;
    }
    player->addCard(card);
    CardFactory::turnFaceDown(*object);
    // The icon is for cards that are jokers only through the wild face, so a printed joker goes
    // without it.
    if (mTable.mJokerCard && object->isJoker(mTable.wild()) && !card.isPrintedJoker())
        object->showJokerIcon();
    CardNodes::setFlags(*object, false, false, false, false);
    player->mIsCardTaken = true;
    object->node().setActive(true);
    if (!mTable.mDealing) mTable.playSound(AudioClips::CardDeal);
    mTable.seats.flyToSeat(*object, *player, mTable.mDealing ? DEAL_FLIGHT : DRAW_FLIGHT);
}

// Changes nothing for a card that already sits in the hand with its face updated, so a repeated
// call does no harm.
void Deal::onCardDealComplete(CardObject& card) {
    if (card.node().parent() != mTable.mPlayerTarget) card.node().setParent(*mTable.mPlayerTarget);
    if (!card.mIsFaceUpdated) mTable.cards.rotateCard(card);
}

Steps Deal::dealOpenCard() {
    GameManager& table = mTable;
    if (const std::optional<Card> card = table.mCardsDeck.getCard()) {
        CardObject& object = cardFromStock(*card);
        CardNodes::setFlags(object, false, false, true, false);
        // The pile holds the card before its slide ends, so markJokers can look at the pile
        // without waiting for the node.
        table.mOpenPile.push_back(*card);
        Ref<CardObject> ref(&object);
        table.cards.slide(object, *table.mDiscardArea, Vec2(0), 0.18f, [&table, ref] {
            if (CardObject* arrived = ref.get()) table.cards.rotateCard(*arrived);
        });
        table.playSound(AudioClips::CardDeal);
    }
    co_await seconds(0.2f);
}

Steps Deal::dealJoker() {
    GameManager& table = mTable;
    if (const std::optional<Card> card = table.mCardsDeck.getCard()) {
        CardObject& object = cardFromStock(*card);
        CardNodes::setFlags(object, false, false, false, false);
        table.mJokerCard = *card;
        Ref<CardObject> ref(&object);
        object.node().setParent(*table.mJokerTarget);
        table.cards.slide(object, *table.mJokerTarget, Vec2(0), 0.18f, [ref] {
            if (CardObject* arrived = ref.get()) arrived->setFaceVisible();
        });
        table.playSound(AudioClips::CardDeal);
    }
    co_await seconds(0.2f);
}

// The local hand was dealt before the joker was cut, so its wild cards are marked here in one
// pass, together with the open card.
Steps Deal::markJokers() {
    GameManager& table = mTable;
    co_await seconds(0.05f);
    const WildFace wild = table.wild();
    for (const Card& card : table.localPlayer().mCards)
        if (card.isJoker(wild) && !card.isPrintedJoker())
            if (CardObject* object = table.cards.find(card)) object->showJokerIcon();
    if (!table.mOpenPile.empty() && table.mOpenPile.back().isJoker(wild) &&
        !table.mOpenPile.back().isPrintedJoker())
        if (CardObject* object = table.cards.find(table.mOpenPile.back())) object->showJokerIcon();
    co_await seconds(0.05f);
}

void Deal::dealTopCard() {
    const std::optional<Card> card = mTable.mCardsDeck.getCard();
    // Stored before the empty check, so an exhausted stock also clears the previous top card.
    mTable.mTopCard = card;
    if (!card) return;
    CardObject& object = mTable.cards.make(*card, *mTable.mDeck);
    CardNodes::setFlags(object, true, false, false, false);
    if (card->isJoker(mTable.wild()) && !card->isPrintedJoker()) object.showJokerIcon();
    CardFactory::turnFaceDown(object);
}

// Used only without a room: the local player then opens the hand. With a room, dealCardsEx reports
// the finished deal to mPhotonMgr instead.
void Deal::setTurn() {
    mTable.mHand = mTable.services().store.getInt(GameManager::PREFERENCE_TURN);
    mTable.turns.setPlayerTurn(mTable.localPlayer().mID);
}

} // namespace rummy
