/*
 * Starts, times and hands on the turns of a hand, working on state that GameManager holds: the
 * seats' turn flags, the piles and each place's ring and glow. setPlayerTurn opens a turn and, at
 * a table that is not online, launches a computer's play. The turn then goes on through
 * changeTurn, after a pause, or with network play through a request to the room. When the local
 * ring fills, onTimedOut starts a routine that finishes the move for the player.
 */
#include "table/turns.h"

#include "engine/scene/tweens.h"
#include "table/game_manager.h"

namespace rummy {

namespace {

constexpr float GLOW_TURN_SECONDS = 3.5f;
constexpr float COMPUTER_HAND_OVER = 0.6f;
constexpr float LOCAL_TURN_LEAD = 0.7f;

} // namespace

void Turns::setPlayerTurn(int playerID) {
    GameManager& table = mTable;
    // In a show several rings may run at once, and stopAllTimers below would end them.
    if (table.mShowMode) return;
    // The stock is never refilled: a turn that would start without a card to draw ends the hand.
    if (!table.mTopCard) {
        table.results.onStockExhausted();
        return;
    }
    playerID = std::max(playerID, 1);
    Player* player = table.playerById(playerID);
    if (player == nullptr) return;
    for (Player& seat : table.mPlayers) seat.mIsTurn = false;
    player->mIsTurn = true;
    // The time-out reads this flag to choose between drawing a card first and only throwing one.
    player->mIsCardTaken = false;
    table.mCurrentPlayerTurn = playerID;

    const bool isLocal = table.isLocal(*player);
    makeDiscardAndDeckCardsDraggable(isLocal);
    stopAllTimers();
    startTimer(playerID);
    // Everything is switched off first, so a turn that leaves the local seat leaves nothing lit;
    // the local branch below switches on what applies.
    enableDiscardBtns(false, false);
    table.mDeckHand->setActive(false);
    if (!isLocal && !table.isOnlineTable()) table.start(table.computers.playAiTurn(playerID));
    if (isLocal) {
        if (table.mDiscardHand != nullptr) table.mDiscardHand->setActive(table.mDiscardCount() > 0);
        table.mDeckHand->setActive(table.mTopCard.has_value());
    }
}

void Turns::changePlayerTurn() {
    if (mTable.isNetworkPlay() && !mTable.mPlayers.empty())
        mTable.mPhotonMgr->changeTurn(mTable.localPlayer().mID);
}

void Turns::setTurnForPlayer(int playerID) {
    GameManager& table = mTable;
    Player* player = table.playerById(playerID);
    if (player == nullptr) return;
    for (Player& seat : table.mPlayers) seat.mIsTurn = false;
    player->mIsTurn = true;
    player->mIsCardTaken = false;
    makeDiscardAndDeckCardsDraggable(table.isLocal(*player));
    stopAllTimers();
    startTimer(playerID);
}

Player& Turns::getNextPlayer(int playerId) {
    GameManager& table = mTable;
    int candidate = playerId;
    // Each id is tried once at most, so a table where everybody dropped out ends at the local seat.
    for (int tried = 0; tried <= table.mMaxPlayerID; ++tried) {
        // With a highest id of 4, a start at 3 tries 4, 1, 2 and then 3 itself, so the last seat
        // still in can follow itself.
        candidate = candidate + 1 > table.mMaxPlayerID ? 1 : candidate + 1;
        Player* player = table.playerById(candidate);
        if (player != nullptr && (!player->mDropped || table.mDealing)) return *player;
    }
    return table.localPlayer();
}

// The pauses add up: from a computer to the local seat 0.6 + 0.7 = 1.3 seconds, from one computer
// to another 0.6, from the local seat to a computer none.
Steps Turns::changeTurn(int player) {
    GameManager& table = mTable;
    if (player != table.localPlayer().mID) co_await seconds(COMPUTER_HAND_OVER);
    const int next = player + 1 > table.mTotalPlayers ? 1 : player + 1;
    if (next == table.localPlayer().mID) co_await seconds(LOCAL_TURN_LEAD);
    setPlayerTurn(next);
}

void Turns::startTimer(int playerID) {
    Player* player = mTable.playerById(playerID);
    if (player == nullptr) return;
    SeatPlace& place = mTable.placeOf(*player);
    place.mTimer->start();
    place.mGlow->setActive(true);
    place.mGlow->setRotation(0);
    // The spin repeats without end, so it is tied to mGlowSpin, which stopTimer ends.
    tweenAngles(*place.mGlow, Vec3(0), Vec3(0, 0, -360), GLOW_TURN_SECONDS)
        .loop(Loop::Restart)
        .within(place.mGlowSpin.restart());
}

void Turns::stopTimer(int playerID) {
    Player* player = mTable.playerById(playerID);
    if (player == nullptr) return;
    SeatPlace& place = mTable.placeOf(*player);
    place.mTimer->stop();
    place.mGlow->setActive(false);
    place.mGlowSpin.end();
}

void Turns::stopAllTimers() {
    for (const Player& player : mTable.mPlayers) stopTimer(player.mID);
}

void Turns::startAllTimers() {
    for (const Player& player : mTable.mPlayers) {
        if (player.mDeclared || player.mDropped)
            stopTimer(player.mID);
        else
            startTimer(player.mID);
    }
}

void Turns::onTimedOut(int playerID) {
    // A full ring of another seat is ignored: this client finishes the move for its own player
    // only.
    if (mTable.mPlayers.empty() || playerID != mTable.localPlayer().mID) return;
    stopTimer(playerID);
    mTable.start(playYourTurnonTimeOut());
}

Steps Turns::playYourTurnonTimeOut() {
    GameManager& table = mTable;
    table.mPlayerTimeOut = true;
    if (table.mShowMode) {
        table.declarations.declareOnTimeOut();
        co_return;
    }
    table.hand.deselectAll();
    Player& local = table.localPlayer();
    if (!local.mIsCardTaken) {
        if (!table.mTopCard) co_return;
        // A copy, since mTopCard can name another card by the time the wait is over.
        const Card drawn = *table.mTopCard;
        table.draws.addToPlayerCard(drawn);
        co_await seconds(0.75f);
        // The card may have been thrown meanwhile, by hand.
        if (local.mIsTurn && contains(local.mCards, drawn)) table.draws.discardPlayerCard(drawn);
        co_return;
    }
    co_await seconds(0.4f);
    // Indexes count from 0, so NUM_OF_CARDS is the place of the first card beyond a full hand; the
    // size check keeps at() from throwing an exception.
    if (local.mIsTurn && local.mCards.size() > GameManager::NUM_OF_CARDS)
        table.draws.discardPlayerCard(local.mCards.at(GameManager::NUM_OF_CARDS));
}

// Changes only the top card of each pile, and passes over one that has no card object.
void Turns::makeDiscardAndDeckCardsDraggable(bool state) {
    GameManager& table = mTable;
    if (!table.mOpenPile.empty())
        if (CardObject* top = table.cards.find(table.mOpenPile.back())) top->mIsDraggable = state;
    if (table.mTopCard)
        if (CardObject* top = table.cards.find(*table.mTopCard)) top->mIsDraggable = state;
}

void Turns::enableDiscardBtns(bool state, bool discard) {
    if (mTable.mDiscardHand != nullptr) mTable.mDiscardHand->setActive(state);
    if (mTable.mDiscardAreaBtn != nullptr) mTable.mDiscardAreaBtn->setActive(discard);
}

} // namespace rummy
