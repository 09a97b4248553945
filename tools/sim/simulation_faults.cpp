// The faults that a simulated player plays: stray input, taps in flight, drags in the deal and held cards,
// time-outs, wrong shows and pauses.

#include "tools/sim/simulation.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace rummy::sim::internal {

namespace {

/// How long a finger that holds a card waits at most, in seconds.
constexpr float HELD_DRAG_MOST = 40;

} // namespace

// The player lets his turn run out. Now and then his finger holds a card meanwhile, and lets go after.
void Simulation::waitForTimeOut(GameManager& table) {
    const Player& local = table.localPlayer();
    if (!local.mCards.empty() && lateChance(mRates.heldDragPerTimeOutWait)) {
        // A finger that holds a card while the turn runs out, and lets go after.
        fault("held_drag_time_out");
        // Half the time the player draws first, and holds the card that the time-out throws.
        if (!local.mIsCardTaken && table.mTopCard &&
            std::uniform_int_distribution<int>(0, 1)(mFaultRandom) == 0) {
            tapCard(*table.mTopCard);
            wait(0.5f);
        }
        if (this->table() != &table) return;
        const Cards& cards = table.localPlayer().mCards;
        if (cards.empty()) return;
        const Card card = cards.size() > GameManager::NUM_OF_CARDS
                              ? cards.back()
                              : cards.at(static_cast<std::size_t>(pick(static_cast<int>(cards.size()))));
        holdDrag(table, card,
                 [this, &table] { return this->table() != &table || !table.localPlayer().mIsTurn; });
        return;
    }
    wait(0.5f);
}
// The finger takes the card and holds it until something happens at the table (or for long), moving a little,
// then lets go over the hand or over the table.
void Simulation::holdDrag(GameManager& table, const Card& card, const std::function<bool()>& isOver) {
    const CardObject* object = table.cards.find(card);
    const std::optional<Vec2> from = object != nullptr ? pointOn(object->node()) : std::nullopt;
    if (!from) {
        wait(0.25f);
        return;
    }
    // Where the finger goes is read while the table is there: each frame may end it.
    const Vec2 away = uniform(0, 1) < 0.5f ? handSlotPoint(pick(13)) : tableMiddle();
    Input& input = mGame.engine().input;
    input.pointerDown(*from);
    frame();
    Vec2 at = *from;
    for (int move = 1; move <= 4 && this->table() == &table; ++move) {
        at = *from + (away - *from) * (static_cast<float>(move) / 4);
        input.pointerMove(at);
        frame();
    }
    // Past the happening, a moment more.
    float held = 0;
    for (; held < HELD_DRAG_MOST && !mShouldStop && !isOver(); held += 0.25f) {
        wait(0.25f);
        at += Vec2(uniform(-6, 6), uniform(-6, 6));
        input.pointerMove(at);
    }
    wait(uniform(0.1, 1.5));
    if (this->table() != &table) {
        // The table went while the finger held the card.
        input.pointerUp(at);
        frame();
        return;
    }
    const Vec2 to = uniform(0, 1) < 0.5f ? handSlotPoint(pick(13)) : tableMiddle();
    input.pointerMove(to);
    frame();
    input.pointerUp(to);
    frame();
}
void Simulation::strayInput(GameManager& table) {
    if (chance(mRates.strayPerDecision)) {
        fault("stray_tap");
        const Vec2 size = mGame.engine().stage.screen().size;
        if (uniform(0, 1) < 0.5f)
            tapAt({uniform(0, size.x), uniform(0, size.y)});
        else
            drag({uniform(0, size.x), uniform(0, size.y)}, {uniform(0, size.x), uniform(0, size.y)}, 5);
    }
    if (chance(mRates.backPerDecision)) {
        fault("back");
        mGame.engine().input.pressBack();
        frame();
        mGame.engine().input.releaseBack();
        frame();
        // At the table the back key pauses; a player then resumes, or the table would wait behind it.
        wait(0.8f);
        if (Node* resume = mGame.find("GameSceneHUD/resumeButton"); resume != nullptr && resume->isShown())
            tapWhenShown("GameSceneHUD/resumeButton");
    }
    if (mRun != nullptr && chance(mRates.pausePerDecision)) {
        // The app in the background runs no frames: a moment, or long enough for the others to go on.
        const bool isLong = uniform(0, 1) < 0.3f;
        fault(isLong ? "pause_long" : "pause_short");
        pauseApp(isLong ? uniform(20, 70) : uniform(0.5, 6));
        return;
    }
    if (chance(mRates.pausePerDecision)) {
        fault("pause");
        // Both ways that the app's pause is heard.
        Engine& engine = mGame.engine();
        engine.setInBackground(true);
        frame();
        engine.setInBackground(false);
        frame();
    }
    (void)table;
}

void Simulation::tapInFlight(GameManager& table) {
    fault("tap_in_flight");
    // Each tap runs frames, in which the table may go.
    const auto isThere = [&] { return this->table() == &table; };
    for (int n = 0; n < 3 && isThere(); ++n) {
        if (!table.mOpenPile.empty() && uniform(0, 1) < 0.3f) tapCard(table.mOpenPile.back());
        if (isThere() && table.mTopCard && uniform(0, 1) < 0.3f) tapCard(*table.mTopCard);
        if (!isThere()) return;
        const Cards& cards = table.localPlayer().mCards;
        if (!cards.empty()) tapCard(cards.at(static_cast<std::size_t>(pick(static_cast<int>(cards.size())))));
    }
}

void Simulation::dragInDeal(GameManager& table) {
    fault("drag_in_deal");
    wait(uniform(0.1f, 0.5f));
    // The table may have gone meanwhile (the player left it).
    if (this->table() != &table) return;
    const Player& local = table.localPlayer();
    if (!local.mCards.empty()) {
        const Card card =
            local.mCards.at(static_cast<std::size_t>(pick(static_cast<int>(local.mCards.size()))));
        dragCard(card, uniform(0, 1) < 0.5f ? tableMiddle() : handSlotPoint(pick(13)));
        if (this->table() != &table) return;
    }
    if (table.mTopCard) dragCard(*table.mTopCard, handSlotPoint(pick(13)));
}

std::optional<ShowPlan> Simulation::wrongShow(const GameManager& table) {
    mHand.isWrongShowPlanned = false;
    const Cards& hand = table.mPlayers.front().mCards;
    const Card closing = hand.at(static_cast<std::size_t>(pick(static_cast<int>(hand.size()))));
    Cards rest = hand;
    std::erase(rest, closing);
    return ShowPlan{closing, wrongGroups(rest)};
}

// Groups of three, three and four cards taken at random: enough to be let declare.
std::vector<Cards> Simulation::wrongGroups(const Cards& hand) {
    Cards cards = hand;
    std::shuffle(cards.begin(), cards.end(), mRandom);
    std::vector<Cards> groups;
    std::size_t at = 0;
    for (const std::size_t size : {3U, 3U, 4U}) {
        if (at + size > cards.size()) break;
        groups.emplace_back(cards.begin() + static_cast<std::ptrdiff_t>(at),
                            cards.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    return groups;
}

void Simulation::pauseApp(double seconds) {
    Engine& engine = mGame.engine();
    engine.setInBackground(true);
    mIsPaused = true;
    const double awayFrom = mClock;
    wait(static_cast<float>(seconds));
    engine.setInBackground(false);
    mIsPaused = false;
    // A table without a room (computer players only) stands still while the app runs no frames, and
    // nobody waits for it: its hand has not stalled meanwhile.
    if (const GameManager* table = this->table();
        table != nullptr && table == mHand.table && !table->isOnlineTable())
        mJudge.excuse(mClock - awayFrom);
}

} // namespace rummy::sim::internal
