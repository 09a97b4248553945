// A simulated player's clock, his checks and his finger.

#include "tools/sim/simulation.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace rummy::sim::internal {

namespace {

/// Where a finger tries a node, as fractions of its bounds: a card of the hand shows only its left part
/// under the next one.
constexpr std::array<Vec2, 6> TAP_POINTS{
    {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.15f, 0.75f}, {0.15f, 0.25f}, {0.75f, 0.5f}, {0.4f, 0.85f}}};

// Climbs from the node hit through its parents, so a hit on a child, or on the node itself,
// counts. A null hit gives false.
bool isBelow(const Node* hit, const Node& node) {
    for (; hit != nullptr; hit = hit->parent())
        if (hit == &node) return true;
    return false;
}

} // namespace

Node* findShown(Node& root, std::string_view name) {
    Node* found = nullptr;
    // The visit goes on after a match, so the null test keeps the first shown node of that name in
    // visiting order.
    root.visit([&found, name](const Node& node) {
        if (found == nullptr && node.isShown() && node.name() == name) found = const_cast<Node*>(&node);
    });
    return found;
}

Report Simulation::play() {
    const auto start = std::chrono::steady_clock::now();
    // As for a player who lingers at the menu: the ads start, and their interstitials come with the quits.
    mGame.app().ads.StartAdManager();
    openTable();
    while (mReport.hands < mOptions.hands && !mShouldStop) decide();
    mReport.virtualSeconds = mClock;
    mReport.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return mReport;
}

// The clock and the checks.

void Simulation::frame() {
    // Online, OnlineRun::step moves every game's engine on, so this only waits for its turn;
    // running the engine here as well would play time twice.
    if (mRun != nullptr) {
        waitFrames(1);
        return;
    }
    mGame.run(FRAME);
    mClock += FRAME;
    if (mOptions.onFrame) mOptions.onFrame(mGame.app());
    check();
}

void Simulation::wait(float seconds) {
    if (mRun != nullptr) {
        // Rounded to the nearest frame, and at least one: with frames of 0.05 s, 0.12 s makes 2
        // frames and 0.01 s makes 1.
        waitFrames(std::max(1, static_cast<int>(std::lround(seconds / frameSeconds()))));
        return;
    }
    const int frames = std::max(1, static_cast<int>(seconds / FRAME));
    // A violation found by a frame's check may set mShouldStop, which ends the wait early.
    for (int n = 0; n < frames && !mShouldStop; ++n) frame();
}

void Simulation::violation(const std::string& what) {
    ++mReport.violations;
    mGame.app().engine.log.debug("sim: violation at {:.2f} s: {}", mClock, what);
    // Online messages carry the seed and the game, since OnlineRun::play joins those of all games
    // in one list. Offline, the hand in play is one past those ended: after 3 hands it is hand 4.
    if (mRun != nullptr)
        mReport.messages.push_back(
            fmt::format("seed {}, game {}, {:.2f} s: {}", mOptions.seed, mIndex, mClock, what));
    else
        mReport.messages.push_back(fmt::format("hand {}, {:.2f} s: {}", mReport.hands + 1, mClock, what));
    if (mReport.violations >= mOptions.maxViolations) mShouldStop = true;
}

void Simulation::check() {
    if (mOptions.screens) saveScreen();
    const GameManager* table = this->table();
    if (table == nullptr || table != mHand.table)
        return; // A table that the sim has not yet opened a hand at.
    if (mJudge.check(*table)) mHasAnswered = false;
}

// Names the screen by the table's state, with the suffixes in a fixed order, such as
// "table-show-dialog". Each key is saved once, on the first frame that shows it.
void Simulation::saveScreen() {
    const GameManager* table = this->table();
    std::string key = "title";
    if (table != nullptr) {
        key = "table";
        if (table->mDealing) key += "-deal";
        if (table->mShowMode) key += "-show";
        if (table->animated) key += "-results";
        if (!table->mPlayers.empty() && table->mPlayers.front().mDeclared) key += "-declared";
    }
    if (mGame.app().ui.dialogBox.showingDialog()) key += "-dialog";
    if (!mScreensSaved.insert(key).second) return;
    // Online games save to the same directory, so the index keeps one game's picture from
    // replacing another's.
    const std::string name = mRun != nullptr ? fmt::format("game{}-{}", mIndex, key) : key;
    mGame.savePng(*mOptions.screens / (name + ".png"));
}

// The finger.

std::optional<Vec2> Simulation::pointOn(const Node& node) {
    if (!node.isShown()) return std::nullopt;
    // Laid out first, so that the bounds match where the nodes stand now.
    mGame.engine().stage.layOut();
    const Rect bounds = node.worldBounds();
    for (const Vec2 fraction : TAP_POINTS) {
        const Vec2 point = bounds.min + (bounds.max - bounds.min) * fraction;
        // A point counts only if the input's own hit test lands on the node or below it; where
        // another node covers it, the next fraction is tried. With bounds from x 100 to 200, the
        // first try is at 125.
        if (isBelow(mGame.engine().input.nodeAt(point), node)) return point;
    }
    return std::nullopt;
}

// Takes two frames, one with the finger down and one after it lifts, so the game runs between
// press and release. The table may have changed by the time this returns.
void Simulation::tapAt(Vec2 point) {
    mGame.engine().input.pointerDown(point);
    frame();
    mGame.engine().input.pointerUp(point);
    frame();
}

bool Simulation::tap(const Node& node) {
    const std::optional<Vec2> point = pointOn(node);
    if (!point) return false;
    tapAt(*point);
    return true;
}

// False when there is no table, the card has no object there, or no point on it can be reached;
// nothing is pressed then.
bool Simulation::tapCard(const Card& card) {
    const GameManager* table = this->table();
    const CardObject* object = table != nullptr ? table->cards.find(card) : nullptr;
    return object != nullptr && tap(object->node());
}

void Simulation::drag(Vec2 from, Vec2 to, int moves) {
    Input& input = mGame.engine().input;
    input.pointerDown(from);
    frame();
    for (int move = 1; move <= moves; ++move) {
        // Even steps along a straight line: 4 moves stop at a quarter, a half, three quarters and
        // the end, a frame apart. The last one is at the target before the finger lifts.
        input.pointerMove(from + (to - from) * (static_cast<float>(move) / static_cast<float>(moves)));
        frame();
    }
    input.pointerUp(to);
    frame();
}

bool Simulation::dragCard(const Card& card, Vec2 to) {
    const GameManager* table = this->table();
    const CardObject* object = table != nullptr ? table->cards.find(card) : nullptr;
    if (object == nullptr) return false;
    const std::optional<Vec2> from = pointOn(object->node());
    if (!from) return false;
    drag(*from, to, 4 + pick(8));
    return true;
}

// Must be called with a table open, as the pointer is not tested; so must tableMiddle.
Vec2 Simulation::handSlotPoint(int slot) {
    const GameManager& table = *this->table();
    mGame.engine().stage.layOut();
    return table.mPlayerTarget->toWorld().point(table.hand.slot(slot));
}

Vec2 Simulation::tableMiddle() {
    mGame.engine().stage.layOut();
    // Scattered about the discard area's centre, so drops vary: a centre at (400, 300) gives x
    // from 250 to 550 and y from 240 to 340.
    return table()->mDiscardArea->worldBounds().centre() + Vec2(uniform(-150, 150), uniform(-60, 40));
}

} // namespace rummy::sim::internal
