/*
 * Ends a hand and passes it on to the result table. emergencyDeclaration and onStockExhausted set
 * mRoundWinner and call announceResults, which hides the table and starts animateWinnings; that
 * flies the coins and then calls declareResults. The flag animated, kept on GameManager, goes up
 * when animateWinnings runs, and from then on the first three return without touching the winner.
 * Coins and totals are read from the seats' mRoundPoints, so these must be settled before the
 * coins start.
 */
#include "table/results.h"

#include "engine/scene/tweens.h"
#include "rules/scoring.h"
#include "table/game_manager.h"

namespace rummy {

namespace {

constexpr float PAUSE_BEFORE_COINS = 3;
// One second longer than COIN_FLIGHT, so the coins have landed before the results open.
constexpr float PAUSE_AFTER_COINS = 3;
constexpr float COIN_FLIGHT = 2;
constexpr float COIN_OFFSET = 50;
constexpr float RETRY_SECONDS = 0.1f;

} // namespace

void Results::hideTable() {
    GameManager& table = mTable;
    table.mTurnHint->node().setActive(false);
    for (Node* node : {table.mDeckBG, table.mDeck, table.mDiscardArea, table.mJokerTarget,
                       table.mDiscardAreaBtn, table.mDiscardHand, table.mDeckHand})
        if (node != nullptr) node->setActive(false);
    table.turns.stopAllTimers();
}

void Results::announceResults() {
    if (mTable.animated) return;
    hideTable();
    mTable.start(animateWinnings());
}

Steps Results::animateWinnings() {
    GameManager& table = mTable;
    table.animated = true;
    table.mShowMode = true;
    co_await seconds(PAUSE_BEFORE_COINS);
    // Looked up after the pause and used only up to the next one, so the pointer is not held while
    // the steps are suspended.
    const Player* winner = table.playerById(table.mRoundWinner);
    for (const Player& seat : table.mPlayers) {
        // With seat 2 as winner and points of 30, 0 and 12 for seats 1, 2 and 3, two coins fly,
        // marked 30 and 12.
        if (winner == nullptr || seat.mID == winner->mID || seat.mRoundPoints <= 0) continue;
        flyCoin(seat, *winner, seat.mRoundPoints);
    }
    co_await seconds(PAUSE_AFTER_COINS);
    declareResults();
}

void Results::flyCoin(const Player& from, const Player& to, int points) {
    GameManager& table = mTable;
    Node* start = table.placeOf(from).mProfile;
    Node* end = table.placeOf(to).mProfile;
    Node* parent = start->parent();
    Node& coin = table.mCoinAnimationPrefab.instantiate(*parent);
    if (auto* label = coin.find("coins") != nullptr ? coin.find("coins")->get<Label>() : nullptr)
        label->setText(std::to_string(points));
    coin.setScale(Vec2(1));
    coin.setActive(true);
    // The coin is put at both ends in world space just to read its anchored position there,
    // because the tween works in anchored positions and the profiles need not share a parent. It
    // goes back to the start before the tween begins.
    coin.setWorldPosition(start->worldPosition() + Vec2(COIN_OFFSET, 0));
    const Vec2 from2 = coin.anchoredPosition();
    coin.setWorldPosition(end->worldPosition() + Vec2(COIN_OFFSET, 0));
    const Vec2 to2 = coin.anchoredPosition();
    coin.setAnchoredPosition(from2);
    Ref<Node> ref(&coin);
    tweenPosition(coin, from2, to2, COIN_FLIGHT).ease(Ease::InOutSine).onComplete([ref] {
        if (Node* arrived = ref.get()) arrived->destroy();
    });
    // The delay of 0.8 and the 1.2 seconds of growth add up to COIN_FLIGHT, so the coin reaches
    // full size as it arrives.
    tweenScale(coin, Vec2(1), Vec2(1.2f), 1.2f).delay(0.8f);
}

void Results::declareResults() {
    GameManager& table = mTable;
    // A screen that is on its way in or out holds the navigator, which would drop the game-over screen and
    // leave the player without the results or a way on: the hand-off waits for it.
    if (table.services().game.tweeningUI) {
        table.after(RETRY_SECONDS, [this] { declareResults(); });
        return;
    }
    TableHud* hud = table.hud();
    ResultTable* screen = hud != nullptr ? hud->resultScreen() : nullptr;
    if (screen != nullptr && screen->isShowing()) return;
    if (hud != nullptr) hud->showGameOverScreen();
    for (const Player& seat : table.mPlayers) table.placeOf(seat).mProfile->setActive(false);
    // The result table shows every hand; the table's own cards would only show through it.
    table.mPlayerTarget->setActive(false);
    // Set ahead of the check for a missing screen, so the hand counts as finished even in a scene
    // without a result table.
    table.mGameFinished = true;
    if (screen == nullptr) {
        table.log().debug("mResultScreen is null");
        return;
    }
    table.mRoundWinnings = 0;
    // The winner, the round points and the melds are still read below, so a reset that cleared
    // them would empty the result table.
    table.nextHand.resetTable();
    ResultInfo info;
    info.mRoundWinner = table.mRoundWinner;
    info.mLocalId = table.localPlayer().mID;
    info.mWild = table.wild();
    for (Player& seat : table.mPlayers) {
        // The winner's own points stay out of the sum: 30, 0 and 12 with seat 2 as winner give 42.
        if (seat.mID != table.mRoundWinner) table.mRoundWinnings += seat.mRoundPoints;
        if (seat.mPlayerMelds.empty()) seat.mPlayerMelds.push_back(getUnmeldedCards(seat));
        const Image* picture = table.placeOf(seat).mPicture;
        // A seat without a picture still adds an empty entry, which keeps mPictures in step with
        // mPlayers by index.
        info.mPictures.push_back(picture != nullptr ? picture->picture() : PictureRef());
    }
    info.mRoundWinnings = table.mRoundWinnings;
    // Nobody collects when nobody won.
    if (table.playerById(table.mRoundWinner) == nullptr) info.mRoundWinnings = 0;
    screen->setPlayers(table.mPlayers, info);
    table.setChips();
    if (table.isNetworkPlay()) table.setLocalReason("gameover");
    if (hud != nullptr) hud->prepareTable(table.mLaunch.mGameMode);
}

void Results::emergencyDeclaration(int winner) {
    GameManager& table = mTable;
    // The results of this hand are showing already, with their winner.
    if (table.animated) return;
    table.mRoundWinner = winner;
    if (Player* seat = table.playerById(winner)) {
        Cards loose;
        for (const Card& card : seat->mCards) {
            bool isMelded = false;
            for (const Meld& meld : seat->mPlayerMelds) isMelded = isMelded || contains(meld.mCards, card);
            // A card that is in none of the seat's melds counts as loose; with 13 cards and melds
            // of 3 and 4, the other 6 become one group.
            if (!isMelded) loose.push_back(card);
        }
        if (!loose.empty()) seat->mPlayerMelds.emplace_back(loose);
    }
    announceResults();
}

Steps Results::declareWinner(int playerID, float delay) {
    co_await seconds(delay);
    // The check of animated comes after the wait, so a hand that ended in the meantime keeps its
    // winner.
    emergencyDeclaration(playerID);
}

void Results::onStockExhausted() {
    GameManager& table = mTable;
    if (table.animated) return;
    table.mShowMode = true;
    table.mRoundWinner = 0;
    for (Player& seat : table.mPlayers) {
        // Points at zero keep every coin from flying and bring the winnings to 0, whatever the
        // seats had before.
        seat.mRoundPoints = 0;
        seat.mIsTurn = false;
    }
    table.hand.deselectAll();
    table.hand.makeCardsDraggable(false);
    table.startHint("The stock is empty, nobody wins this hand", 2.5f);
    announceResults();
}

} // namespace rummy
