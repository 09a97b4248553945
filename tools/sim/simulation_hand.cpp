// A simulated player at the table: the title's way there, his turns, his draws, discards and shows, the
// dialogs and ads in his way, and the way out.

#include "rules/computer_player.h"
#include "tools/sim/simulation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace rummy::sim::internal {

namespace {

constexpr int MINIMUM_STAKE = 80;
/// How long a player lets a full-screen ad run before closing it: some at once, some past its reward.
constexpr float AD_WATCH_FROM = 0.5f;
constexpr float AD_WATCH_TO = 7;
constexpr float AD_CLOSE_SETTLE = 0.5f;
constexpr float AD_CLOSE_MOST = 5;
/// Online, while the others play, a player says something about once in this many looks at the table.
constexpr int CHAT_EVERY = 160;
/// How many rewarded videos a player down to his last coins watches before he gives up.
constexpr int FREE_COIN_VIDEOS = 5;
/// A rewarded video runs this long at most before its reward, and its window comes this fast.
constexpr float REWARD_VIDEO_MOST = 10;
constexpr float VIDEO_OPENS = 3;

/// The finder's groups of a hand of 13, the loose cards as one more when there are three or more.
std::vector<Cards> groupsOf(const Cards& hand, WildFace wild, Cards* leftOver = nullptr) {
    Player seat;
    seat.mCards = hand;
    std::vector<Cards> groups;
    Cards grouped;
    for (const Meld& meld : seat.getAllMelds(wild)) {
        if (meld.getCardCount() < MIN_MELD_SIZE) continue;
        groups.push_back(meld.mCards);
        grouped.insert(grouped.end(), meld.mCards.begin(), meld.mCards.end());
    }
    Cards loose;
    for (const Card& card : hand)
        if (!contains(grouped, card)) loose.push_back(card);
    if (loose.size() >= MIN_MELD_SIZE)
        groups.push_back(loose);
    else if (leftOver != nullptr)
        *leftOver = loose;
    return groups;
}

/// The first card of a hand of 14 whose laying down leaves a winning declaration, with its groups.
std::optional<ShowPlan> findShow(const Cards& hand, WildFace wild) {
    const Validator validator(wild);
    for (const Card& closing : hand) {
        Cards rest = hand;
        std::erase(rest, closing);
        Cards loose;
        std::vector<Cards> groups = groupsOf(rest, wild, &loose);
        if (!loose.empty()) continue;
        // The table lists the newest group first.
        Melds melds;
        for (std::size_t group = groups.size(); group-- > 0;) melds.emplace_back(groups[group]);
        if (validator.isShow(melds)) return ShowPlan{closing, groups};
    }
    return std::nullopt;
}

} // namespace

// The player.

// From the title's menu, by its buttons: the game against the computer, and the number of seats. The title
// may ask something first (to rate the game), as it does before an online table.
void Simulation::openTable() {
    resetHand();
    if (isBroke()) return;
    const bool isChosen = tapOnTitle("IntroScene/vsComputer") &&
                          tapOnTitle(SEAT_BUTTONS.at(static_cast<std::size_t>(mOptions.seats - 2)));
    if (!isChosen) {
        violation("the title's menu does not open a table");
        mShouldStop = true;
        return;
    }
    for (int n = 0; n < 120 && table() == nullptr; ++n) frame();
    newHand();
    mTitleSince = -1;
}

// Online, a player down to his last coins takes the free ones: a rewarded video of the menu, watched to its
// reward, as often as it takes.
bool Simulation::earnFreeCoins() {
    const auto isShort = [this] { return mGame.app().profile.totalCoins() <= MINIMUM_STAKE; };
    for (int video = 0; video < FREE_COIN_VIDEOS && isShort() && !mShouldStop; ++video) {
        if (!tapOnTitle("IntroScene/freeCoinsButton")) break;
        // The question slides in before its buttons can be pressed.
        Node* view = waitFor("yesButton", VIDEO_OPENS);
        wait(0.5f);
        if (view == nullptr || !tap(*view)) continue;
        float waited = 0;
        for (; waited < VIDEO_OPENS && !mGame.find("overlays/testAds/fullScreen")->isShown(); waited += FRAME)
            frame();
        for (waited = 0; waited < REWARD_VIDEO_MOST && !mGame.find("overlays/testAds/earnedText")->isShown();
             waited += FRAME)
            frame();
        if (Node* close = mGame.find("overlays/testAds/fullScreen/closeButton");
            close != nullptr && tap(*close))
            wait(AD_CLOSE_SETTLE);
        if (Node* ok = waitFor("okButton", VIDEO_OPENS)) {
            wait(0.5f);
            tap(*ok);
        }
        mGame.app().engine.log.debug("sim: {:.2f} s: has {} coins after a video", mClock,
                                     mGame.app().profile.totalCoins());
        wait(THINK_TO);
    }
    return !isShort();
}

// A table takes more than 80 coins: a player who cannot get more ends the run there.
bool Simulation::isBroke() {
    if (mGame.app().profile.totalCoins() > MINIMUM_STAKE) return false;
    mReport.broke = true;
    mShouldStop = true;
    return true;
}

Node* Simulation::waitFor(std::string_view path, float seconds) {
    for (float waited = 0; waited < seconds && !mShouldStop; waited += FRAME) {
        if (closeAd()) continue;
        Node* node = mGame.find(path);
        if (node != nullptr && pointOn(*node)) return node;
        frame();
    }
    return nullptr;
}

bool Simulation::tapWhenShown(std::string_view path) {
    Node* node = waitFor(path);
    if (node == nullptr) return false;
    // A button that has just appeared still pops in.
    wait(0.5f);
    return tap(*node);
}

void Simulation::resetHand() {
    mHand = Hand{};
    mJudge.startHand();
}

void Simulation::newHand() {
    resetHand();
    mHand.table = table();
    if (chance(mRates.wrongShowPerHand)) mHand.isWrongShowPlanned = true;
    if (chance(mRates.quitPerHand)) mHand.quitAt = mClock + uniform(2, 90);
    if (mRun != nullptr) {
        mHand.isSameInstant = chance(0.5);
        mRecord = HandRecord{};
    }
}

// The result table's button deals the next hand.
void Simulation::playAgain() {
    if (isBroke()) return;
    if (!tapWhenShown("GameSceneHUD/playAgainButton")) {
        violation("the result table has no way to play again");
        return;
    }
    // The button answers a moment after the tap.
    for (int n = 0; n < 60; ++n) {
        const GameManager* now = table();
        if (now == nullptr || !now->animated) return;
        frame();
    }
    violation("play again leaves the results up");
}

void Simulation::handEnded(const std::string& how) {
    ++mReport.hands;
    if (const GameManager* table = this->table()) mJudge.handEnded(*table);
    mGame.app().engine.log.debug("sim: hand {} ended: {}", mReport.hands, how);
    if (mOptions.onHandEnded) mOptions.onHandEnded(mReport.hands, mGame.app());
}

bool Simulation::answerQuit(Node& yes) {
    // Now and then the link stalls just as the player leaves: he is on the menu before the room hears of it.
    if (mRun != nullptr && lateChance(mRates.leaveStalledPerQuit)) {
        fault("leave_stalled");
        mRun->stall(*this, uniform(5, 25));
    }
    // A yes that the button moved away from under the finger (the banner went as the results came) answers
    // nothing: the question is still up once its answer would have slid it away.
    if (!tap(yes)) return false;
    wait(0.6f);
    return table() == nullptr || !mGame.app().ui.dialogBox.showingDialog();
}

// Pause, quit, and yes: the title opens, and its menu a new table.
void Simulation::quitTable(GameManager& table) {
    fault("quit");
    handEnded("quit");
    // The table empties as it is left: nothing of it is checked any more.
    resetHand();
    // The seating takes a question down unanswered, the quit's too: a player who is dealt a hand instead of
    // leaving asks again.
    for (int round = 0; round < 3 && this->table() == &table; ++round) {
        if (!askToQuit()) return;
        for (int n = 0; n < 240 && this->table() == &table; ++n) frame();
    }
    if (this->table() == &table) {
        violation("the table stays, however often its quit is answered");
        mShouldStop = true;
        return;
    }
    mJudge.tableLeft();
    if (mRun == nullptr) openTable();
}

// As a player would: the yes of the quit question, the pause screen's quit, the pause button, whichever
// shows; else the back key, which closes a window, pauses or asks. False when nothing answers.
bool Simulation::askToQuit() {
    const auto shown = [this](std::string_view path) {
        Node* node = mGame.find(path);
        return node != nullptr && node->isShown() && pointOn(*node) ? node : nullptr;
    };
    for (int attempt = 0; attempt < 8; ++attempt) {
        wait(0.6f);
        while (closeAd()) {
        }
        // The table may have ended meanwhile (a room that was gone): the back key now would ask to quit
        // the whole game.
        if (table() == nullptr) return true;
        if (Node* yes = shown("yesButton")) {
            if (answerQuit(*yes)) return true;
        } else if (Node* quit = shown("GameSceneHUD/quitButton")) {
            tap(*quit);
        } else if (Node* pause = shown("GameSceneHUD/pauseButton")) {
            tap(*pause);
        } else {
            mGame.engine().input.pressBack();
            frame();
            mGame.engine().input.releaseBack();
        }
    }
    violation(fmt::format("the table cannot be quit (screen {}, dialog {}, loading {})",
                          static_cast<int>(mGame.app().game.uiState()),
                          mGame.app().ui.dialogBox.showingDialog(),
                          mGame.app().ui.dialogBox.showingLoadingScreen()));
    mShouldStop = true;
    return false;
}

void Simulation::decide() {
    if (closeAd()) return;
    if (mGame.app().ui.dialogBox.showingDialog()) {
        answerDialog();
        return;
    }
    mDialogSince = -1;
    GameManager* table = this->table();
    if (mRun != nullptr && decideAwayFromHand(table)) return;
    if (table == nullptr || table != mHand.table) {
        // The title scene, after a wrong show: a moment there, then a new table.
        if (mTitleSince < 0) mTitleSince = mClock;
        if (mClock - mTitleSince > 1) openTable();
        frame();
        return;
    }
    if (table->mPlayers.empty() || !mJudge.isSeen()) {
        waitForSeats(*table);
        return;
    }
    mUnseenSince = -1;
    if (mClock - mJudge.lastProgress() > stuckSeconds()) {
        reportStuckHand(*table);
        quitTable(*table);
        return;
    }
    if (table->animated && !table->mPlaces.front().mProfile->isActive()) {
        mJudge.checkResults(*table);
        afterResults();
        return;
    }
    if (mHand.quitAt >= 0 && mClock > mHand.quitAt) {
        quitTable(*table);
        return;
    }
    if (mRun != nullptr && closeChatWindow()) return;
    if (mOptions.faults) strayInput(*table);
    if (this->table() != table) return;
    decideInHand(*table);
}

void Simulation::answerDialog() {
    if (mDialogSince < 0) mDialogSince = mClock;
    if (mClock - mDialogSince > stuckSeconds()) {
        ++mReport.stuck;
        violation(fmt::format("stuck: a dialog stayed up for {} s", stuckSeconds()));
        mShouldStop = true;
        return;
    }
    think();
    if (mRun != nullptr && answerRematch()) return;
    // A question (the quit of the back key) is answered no: the sim quits by its own plan. A message has
    // only its OK; the wrong first show's ends the table.
    if (Node* no = findShown(mGame.engine().stage.root(), "noButton")) {
        tap(*no);
        return;
    }
    Node* ok = findShown(mGame.engine().stage.root(), "okButton");
    if (ok == nullptr) return;
    const Node* title = findShown(mGame.engine().stage.root(), "dialogTitle");
    const Label* label = title != nullptr ? title->get<Label>() : nullptr;
    GameManager* table = this->table();
    if (label != nullptr && label->text() == "WRONG SHOW" && table != nullptr && table == mHand.table &&
        mJudge.isSeen()) {
        handEnded("wrong show");
        mHand.table = nullptr;
    }
    tap(*ok);
}

bool Simulation::decideAwayFromHand(GameManager* table) {
    if (table == nullptr) {
        // Back at the title: the run says when to go to a table again.
        watchTitleRoom();
        backAtTitle();
        wait(0.25f);
        return true;
    }
    if (mIsHandStale) {
        mIsHandStale = false;
        mJudge.handMissed();
        newHand();
        return true;
    }
    if (mIsLeaving) {
        wait(0.1f);
        return true;
    }
    if (mustLeave) {
        mustLeave = false;
        leaveTable();
        return true;
    }
    if (table != mHand.table) {
        newHand();
        return true;
    }
    if (mOptions.table == TableKind::Private && mHandsAtTable > 0 && !mHasAnswered && !mJudge.isSeen() &&
        table->mGameFinished && mRun->isRequester(*this)) {
        // The one who was to ask for the rematch has gone before his question came: the next one asks.
        askForRematch();
        return true;
    }
    return false;
}

void Simulation::waitForSeats(GameManager& table) {
    if (mUnseenSince < 0 || (mRun != nullptr && isInUnlimitedWait())) mUnseenSince = mClock;
    if (mClock - mUnseenSince > stuckSeconds()) {
        ++mReport.stuck;
        violation(fmt::format("stuck: no new hand began for {} s", stuckSeconds()));
        if (mRun == nullptr) {
            mShouldStop = true;
        } else {
            mUnseenSince = -1;
            quitTable(table);
            return;
        }
    }
    if (mRun != nullptr) {
        wait(0.25f);
        return;
    }
    frame();
}

void Simulation::reportStuckHand(GameManager& table) {
    ++mReport.stuck;
    const Timer& ring = *table.placeOf(table.localPlayer()).mTimer;
    violation(
        fmt::format("stuck: nothing moved for {} s (turn {}, show mode {}, declared {}, results {}, "
                    "this seat declared {}, waiting for its time-out {}, its ring {}{} for seat {} at {} s)",
                    stuckSeconds(), table.mCurrentPlayerTurn, table.mShowMode,
                    table.declarations.mNoOfPlayersDeclared, table.animated, table.localPlayer().mDeclared,
                    mHand.isTimingOut, ring.coolingDown() ? "runs" : "stands",
                    ring.node().isActive() ? "" : " hidden", ring.mId, ring.totalSecs()));
}

void Simulation::afterResults() {
    handEnded("results");
    if (mRun != nullptr) {
        nextOnlineHand();
        return;
    }
    if (mReport.hands >= mOptions.hands) return;
    think();
    // The seats are those of the last hand until the next deal, which the checks wait for.
    newHand();
    playAgain();
    frame();
}

// The hand is on and the local seat is in it: the deal, the others' turns, the show, or its own turn.
void Simulation::decideInHand(GameManager& table) {
    const Player& local = table.localPlayer();
    if (table.mDealing || !table.mGameBegun) {
        if (table.mDealing && !mHand.isDragInDealDone && chance(mRates.dragInDealPerHand)) dragInDeal(table);
        mHand.isDragInDealDone = true;
        if (mRun != nullptr) {
            wait(0.25f);
            return;
        }
        frame();
        return;
    }
    if (local.mDeclared || table.animated) {
        wait(0.2f);
        return;
    }
    if (table.mShowMode) {
        playShow(table);
        return;
    }
    if (!local.mIsTurn) {
        waitForTurn();
        return;
    }
    if (!mHand.wasTurn) {
        mHand.wasTurn = true;
        mHand.isTimingOut = chance(mRates.timeOutPerTurn);
        if (mHand.isTimingOut) fault("time_out");
        think();
        return;
    }
    if (mHand.isTimingOut) {
        waitForTimeOut(table);
        return;
    }
    playTurn(table);
}
void Simulation::waitForTurn() {
    mHand.wasTurn = false;
    mHand.showing.reset();
    // Online, a player looks up now and then while the others play: a game resumed less often runs
    // faster. Now and then he says something.
    if (mRun != nullptr && std::uniform_int_distribution<int>(1, CHAT_EVERY)(mChatRandom) == 1) {
        chat();
        return;
    }
    GameManager* table = this->table();
    if (table != nullptr && lateChance(mRates.heldDragPerWait)) {
        // A finger that holds a card of the hand, or the pile's, while another seat moves.
        const Cards& cards = table->localPlayer().mCards;
        const bool isPile = !table->mOpenPile.empty() && uniform(0, 1) < 0.4f;
        if (isPile || !cards.empty()) {
            fault("held_drag_other_move");
            const Card card = isPile
                                  ? table->mOpenPile.back()
                                  : cards.at(static_cast<std::size_t>(pick(static_cast<int>(cards.size()))));
            const int turn = table->mCurrentPlayerTurn;
            const std::size_t pile = table->mOpenPile.size();
            holdDrag(*table, card, [this, table, turn, pile] {
                return this->table() != table || table->mCurrentPlayerTurn != turn ||
                       table->mOpenPile.size() != pile;
            });
            return;
        }
    }
    wait(mRun != nullptr ? 0.25f : 0.1f);
}
// A player on the menu is in no room: the others would wait for him.
void Simulation::watchTitleRoom() {
    const bool inRoom = mGame.app().roomClient.inRoom();
    if (!inRoom) {
        mAtTitleInRoomSince = -1;
        return;
    }
    if (mAtTitleInRoomSince < 0) mAtTitleInRoomSince = mClock;
    if (mClock - mAtTitleInRoomSince > LEAVE_HEARD_MOST) {
        violation(fmt::format("on the menu for {:.0f} s, still in room {}", mClock - mAtTitleInRoomSince,
                              mGame.app().roomClient.roomName()));
        mAtTitleInRoomSince = mClock;
    }
}

void Simulation::backAtTitle() {
    mJudge.backAtTitle();
    mIsLeaving = false;
    resetHand();
}

// A full-screen ad covers everything until it is closed: at once, or after it has run, as players do.
bool Simulation::closeAd() {
    Node* ad = mGame.find("overlays/testAds/fullScreen");
    if (ad == nullptr || !ad->isShown()) {
        mAdCloseAt = -1;
        return false;
    }
    // Every other ad runs past its reward. No chance is drawn, so the ads leave the run's choices as they
    // were.
    if (mAdCloseAt < 0) mAdCloseAt = mClock + (++mAdsSeen % 2 == 0 ? AD_WATCH_TO : AD_WATCH_FROM);
    if (mClock > mAdCloseAt + AD_CLOSE_MOST) {
        violation("a full-screen ad does not close");
        mShouldStop = true;
        return false;
    }
    if (mClock >= mAdCloseAt) {
        // The button clicks a moment after its release.
        if (Node* close = mGame.find("overlays/testAds/fullScreen/closeButton");
            close != nullptr && tap(*close))
            wait(AD_CLOSE_SETTLE);
    }
    wait(FRAME);
    return true;
}

void Simulation::playTurn(GameManager& table) {
    const Player& local = table.localPlayer();
    if (!local.mIsCardTaken) {
        draw(table);
        return;
    }
    if (local.mCards.size() <= GameManager::NUM_OF_CARDS) {
        wait(0.1f);
        return;
    }
    if (!mHand.showing) mHand.showing = findShow(local.mCards, table.wild());
    if (!mHand.showing && mHand.isWrongShowPlanned) {
        fault("wrong_show");
        mHand.showing = wrongShow(table);
    }
    if (mHand.showing) {
        startShow(table, *mHand.showing);
        return;
    }
    if (!mHand.hasReordered && uniform(0, 1) < 0.3f) {
        // Rearranges the row by hand, once in a while.
        mHand.hasReordered = true;
        const int count = static_cast<int>(local.mCards.size());
        const Card card = local.mCards.at(static_cast<std::size_t>(pick(count)));
        dragCard(card, handSlotPoint(pick(count)));
        think();
        return;
    }
    const ComputerPlayer judge(table.wild());
    std::optional<Card> worst = judge.getDiscardCard(local.mCards);
    if (!worst) worst = local.mCards.back();
    discard(table, *worst);
}

void Simulation::draw(GameManager& table) {
    const Player& local = table.localPlayer();
    const ComputerPlayer judge(table.wild());
    bool takesOpen =
        !table.mOpenPile.empty() && judge.isDiscardCardUseful(local.mCards, table.mOpenPile.back());
    if (!table.mOpenPile.empty() && !takesOpen) {
        Cards with = local.mCards;
        with.push_back(table.mOpenPile.back());
        takesOpen = findShow(with, table.wild()).has_value();
    }
    if (!takesOpen && !table.mTopCard) {
        wait(0.2f);
        return;
    }
    const Card card = takesOpen ? table.mOpenPile.back() : *table.mTopCard;
    if (!takesOpen && chance(mRates.doubleTapPerTurn)) {
        fault("double_tap_stock");
        tapCard(card);
        tapCard(card);
    } else if (uniform(0, 1) < 0.5f) {
        tapCard(card);
    } else {
        dragCard(card, handSlotPoint(pick(14)));
    }
    think();
}

void Simulation::discard(GameManager& table, const Card& card) {
    const bool byTap = uniform(0, 1) < 0.5f;
    if (!byTap) {
        dragCard(card, tableMiddle());
    } else if (!contains(table.mSelectedCards, card)) {
        tapCard(card);
    } else if (table.mDiscardAreaBtn != nullptr && table.mDiscardAreaBtn->isShown()) {
        tap(*table.mDiscardAreaBtn);
    }
    // The taps and drags ran frames, in which the table may have gone (the player left it, or lost it).
    if (this->table() == &table && !table.localPlayer().mIsTurn && chance(mRates.tapInFlightPerDiscard))
        tapInFlight(table);
    think();
}

void Simulation::startShow(GameManager& table, const ShowPlan& plan) {
    if (!contains(table.mSelectedCards, plan.closing) || table.mSelectedCards.size() != 1) {
        if (!table.mSelectedCards.empty() && !contains(table.mSelectedCards, plan.closing))
            tapCard(table.mSelectedCards.front());
        else
            tapCard(plan.closing);
        think();
        return;
    }
    if (!table.mShowBtn->isShown()) {
        wait(0.2f);
        return;
    }
    tap(*table.mShowBtn);
    wait(0.2f);
    // The tap and the wait ran frames, in which the table may have gone.
    if (this->table() != &table) return;
    if (table.mShowMode) {
        mHand.plan = plan.groups;
        mHand.planned = 0;
        mHand.wasShowMode = true;
    }
    think();
}

void Simulation::playShow(GameManager& table) {
    const Player& local = table.localPlayer();
    if (!mHand.wasShowMode) {
        // Another seat has shown: group what there is, and declare.
        mHand.wasShowMode = true;
        mHand.planned = 0;
        mHand.isTimingOut = chance(mRates.timeOutPerTurn);
        if (mHand.isTimingOut) fault("time_out_show");
        if (chance(mRates.wrongDeclarePerShow)) {
            fault("wrong_declare");
            mHand.plan = wrongGroups(local.mCards);
        } else {
            mHand.plan = groupsOf(local.mCards, table.wild());
        }
        think();
        return;
    }
    if (mHand.isTimingOut) {
        wait(0.5f);
        return;
    }
    const Cards& selected = table.mSelectedCards;
    while (mHand.planned < mHand.plan.size() && selected.empty() &&
           std::ranges::all_of(mHand.plan[mHand.planned],
                               [&local](const Card& card) { return contains(local.mGroupedCards, card); }))
        ++mHand.planned;
    if (mHand.planned >= mHand.plan.size()) {
        if (mHand.isSameInstant && table.mDeclareBtn->isShown()) {
            // Declares on the next whole 5 s of the clock, as the others that play this fault do.
            mHand.isSameInstant = false;
            fault("same_instant_declare");
            wait(static_cast<float>(std::ceil(mClock / 5 + 1e-6) * 5 - mClock));
            // The table may have ended meanwhile.
            if (this->table() != &table) return;
        }
        if (table.mDeclareBtn->isShown()) tap(*table.mDeclareBtn);
        think();
        return;
    }
    const Cards& group = mHand.plan[mHand.planned];
    for (const Card& card : selected)
        if (!contains(group, card)) {
            tapCard(card);
            wait(0.1f);
            return;
        }
    for (const Card& card : group)
        if (!contains(selected, card)) {
            tapCard(card);
            wait(0.1f);
            return;
        }
    if (table.mGroupBtn->isShown()) tap(*table.mGroupBtn);
    think();
}

} // namespace rummy::sim::internal
