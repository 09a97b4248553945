// A simulated player online: sign up, the way to a table of the run's kind, room codes, chat, the rematch,
// leaving, and what his game saw of each hand.

#include "engine/toolkit/text_field.h"
#include "hub/chat_texts.h"
#include "online/photon_manager.h"
#include "screens/hud/game_scene_ui_controller.h"
#include "tools/sim/simulation.h"

#include <fmt/format.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace rummy::sim::internal {

namespace {

constexpr float CHAT_OPEN = 0.6f;
constexpr float CHAT_READ = 1.5f;
/// The window's own lines that show without scrolling it.
constexpr std::array<std::string_view, 5> CHAT_PRESETS{"hello", "goodLuck", "wellPlayed", "niceMove",
                                                       "hurry"};

} // namespace

float Simulation::frameSeconds() const {
    return mRun != nullptr ? mOptions.frame : FRAME;
}

void Simulation::waitFrames(int frames) {
    if (mShouldStop && frames > 1) frames = 1;
    mRun->yield(*this, frames);
    mClock = mRun->now();
}

// A game that has neither asked for the rematch nor answered waits for its own move or for the question,
// which must come: only one that has done its part may wait for the others without end.
bool Simulation::isInUnlimitedWait() {
    GameManager* table = this->table();
    if (table == nullptr || mOptions.table != TableKind::Private || mJudge.isSeen()) return false;
    return mHandsAtTable == 0 || (mHasAnswered && mRun->isRematchUnanswered(*this));
}

void Simulation::playOnline() {
    signUp();
    mGame.app().ads.StartAdManager();
    while (!mRun->isOver() && !mShouldStop) {
        if (isAtTitle() && session < mRun->session() && !mGame.app().ui.dialogBox.showingDialog()) {
            session = mRun->session();
            // An ad over the title may have kept the player from looking round it until now.
            backAtTitle();
            openOnlineTable();
            continue;
        }
        decide();
    }
}

// A first run: the window for a name and a picture, then the guest login, to the main menu.
void Simulation::signUp() {
    mIsOpening = true;
    // A login that fails leaves the login screen, whose guest button opens the window again. The player
    // tries again for as long as the stuck check allows: a stalled link fails every login meanwhile.
    const double since = mClock;
    for (int attempt = 0; mClock - since < stuckSeconds() && !mShouldStop; ++attempt) {
        if (attempt > 0 && !tapOnTitle("IntroScene/guestButton")) break;
        Node* field = waitFor("IntroScene/guestNameField");
        const bool isDone = field != nullptr && tapWhenShown("IntroScene/guestNameField");
        if (isDone && field->get<TextField>() != nullptr && field->get<TextField>()->text().empty()) {
            mGame.engine().input.typeText(fmt::format("Player {}", mIndex + 1));
            frame();
        }
        if (!isDone || !tapWhenShown(fmt::format("IntroScene/avatar{}", 1 + mIndex % 4)) ||
            !tapWhenShown("IntroScene/submitButton")) {
            violation("the title does not offer the guest login");
            mShouldStop = true;
        }
        waitForLogin();
        if (mGame.app().game.uiState() == UIState::MainMenuScreen) break;
    }
    if (mGame.app().game.uiState() != UIState::MainMenuScreen) {
        violation("the guest login does not reach the main menu");
        mShouldStop = true;
    }
    mIsOpening = false;
}

// Until the menu shows, or the login screen again once the splash has come and gone: a failed login.
void Simulation::waitForLogin() {
    bool isAway = false;
    for (int n = 0; n < 600 && !mShouldStop; ++n) {
        const UIState state = mGame.app().game.uiState();
        if (state == UIState::MainMenuScreen) return;
        if (state != UIState::LoginScreen) isAway = true;
        if (isAway && state == UIState::LoginScreen && !mGame.app().ui.dialogBox.showingLoadingScreen())
            return;
        wait(0.1f);
    }
}

std::optional<std::string> Simulation::shownRoomCode() {
    const Node* node = mGame.find("GameSceneHUD/roomCodeMsg");
    const Label* label = node != nullptr && node->isShown() ? node->get<Label>() : nullptr;
    if (label == nullptr) return std::nullopt;
    // The code is the text's only number; the rest is markup.
    std::string code;
    bool isInTag = false;
    for (const char c : label->text()) {
        if (c == '<') isInTag = true;
        if (!isInTag && c >= '0' && c <= '9') code += c;
        if (c == '>') isInTag = false;
    }
    if (code.size() != 4) return std::nullopt;
    return code;
}

bool Simulation::typeRoomCode(const std::string& code) {
    if (!tapOnTitle("IntroScene/joinTableChoice") || !tapOnTitle("IntroScene/roomCodeField")) return false;
    mGame.engine().input.typeText(code);
    frame();
    return tapOnTitle("IntroScene/joinButton");
}

// The title may ask something in between (to rate the game): a player says no, or OK, and goes on.
bool Simulation::tapOnTitle(std::string_view path) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        while (closeAd()) {
        }
        if (mGame.app().ui.dialogBox.showingDialog()) {
            wait(0.5f);
            Node* button = findShown(mGame.engine().stage.root(), "noButton");
            if (button == nullptr) button = findShown(mGame.engine().stage.root(), "okButton");
            if (button != nullptr) tap(*button);
            wait(0.5f);
        }
        if (tapWhenShown(path)) return true;
    }
    mGame.app().engine.log.debug("sim: {:.2f} s: {} cannot be tapped", mClock, path);
    return false;
}

// Back from a window of the title to its menu. The back key first closes whatever is on top, as a question
// that popped up meanwhile (to rate the game): a player presses it until the menu shows.
void Simulation::backToMenu() {
    for (int press = 0; press < 4; ++press) {
        // The back key on the menu itself brings an interstitial before its question.
        while (closeAd()) {
        }
        const Node* menu = mGame.find("IntroScene/playOnline");
        if (!mGame.app().ui.dialogBox.showingDialog() && menu != nullptr && pointOn(*menu)) return;
        mGame.pressBack();
        wait(1);
    }
}

// From the title's menu, by its buttons, to the online table of this run's kind and size.
void Simulation::openOnlineTable() {
    ++tablesOpened;
    mIsOpening = true;
    mIsLeaving = false;
    mIsHandStale = false;
    resetHand();
    mUnseenSince = -1;
    mDialogSince = -1;
    mHandsAtTable = 0;
    mBudget = mRun->budget();
    mustLeave = false;
    if ((!earnFreeCoins() && isBroke()) || !chooseOnlineTable()) {
        mIsOpening = false;
        return;
    }
    for (int n = 0; n < 200 && table() == nullptr; ++n) wait(0.05f);
    newHand();
    mTitleSince = -1;
    if (table() != nullptr && mOptions.table == TableKind::Private && mRun->isCreator(*this)) readRoomCode();
    mIsOpening = false;
    // Some come and go again before the deal.
    if (table() != nullptr && chance(0.06)) {
        fault("come_and_go");
        wait(uniform(0.1, 4));
        if (table() != nullptr && !mJudge.isSeen()) {
            leaveTable();
            if (mOptions.table == TableKind::Random) --session; // and come again
        }
    }
}

// The menu's way to the run's kind of table; false, back at the menu, when there is none.
bool Simulation::chooseOnlineTable() {
    const std::string seats(SEAT_BUTTONS.at(static_cast<std::size_t>(mOptions.seats - 2)));
    // A question that pops up (to rate the game) may take a tap meant for the menu: the player looks, goes
    // back to the menu and tries once more.
    bool isChosen = false;
    for (int attempt = 0; attempt < 2 && !isChosen && table() == nullptr; ++attempt) {
        if (attempt > 0) backToMenu();
        if (mOptions.table == TableKind::Random) {
            isChosen = tapOnTitle("IntroScene/playOnline") && tapOnTitle(seats);
        } else if (mRun->isCreator(*this)) {
            isChosen = tapOnTitle("IntroScene/playWithFriends") && tapOnTitle("IntroScene/createButton") &&
                       tapOnTitle(seats);
        } else {
            isChosen = tapOnTitle("IntroScene/playWithFriends");
            // The friend's code comes by word of mouth, once the creator's table shows it.
            for (int n = 0; n < 600 && isChosen && !mRun->roomCode && mRun->session() == session; ++n)
                wait(0.1f);
            if (!mRun->roomCode) {
                // No table to join: back to the menu.
                backToMenu();
                return false;
            }
            isChosen = isChosen && typeRoomCode(*mRun->roomCode);
        }
    }
    if (!isChosen) {
        violation("the title's menu does not open the online table");
        backToMenu();
    }
    return isChosen;
}

// The creator of a private table reads its code off the table, for the friends.
void Simulation::readRoomCode() {
    for (int n = 0; n < 600 && table() != nullptr && !mRun->roomCode; ++n) {
        mRun->roomCode = shownRoomCode();
        if (!mRun->roomCode) wait(0.1f);
    }
    if (!mRun->roomCode && table() != nullptr && !mGame.app().ui.dialogBox.showingDialog())
        violation("the private table shows no code");
}

// After the results of an online hand: the next one, a rematch, or the continue button.
void Simulation::nextOnlineHand() {
    ++mHandsAtTable;
    newHand();
    mGame.app().engine.log.debug("sim: {} of {} hands at this table", mHandsAtTable, mBudget);
    if (mHandsAtTable >= mBudget || mRun->isOver()) {
        think();
        closeWindow();
        if (!tapWhenShown("GameSceneHUD/continueButton")) {
            // A dialog over the results (the connection was lost) is answered first, and leads on itself;
            // the countdown of a table that deals on its own may have dealt the next hand meanwhile.
            const ResultTable* results =
                mGame.app().tableLinks.hud != nullptr ? mGame.app().tableLinks.hud->resultScreen() : nullptr;
            if (table() != nullptr && !mGame.app().ui.dialogBox.showingDialog() && results != nullptr &&
                results->isShowing())
                violation("the result table has no continue button");
            return;
        }
        for (int n = 0; n < 100 && table() != nullptr; ++n) wait(0.1f);
        return;
    }
    if (mOptions.table == TableKind::Private && mRun->isRequester(*this)) askForRematch();
    // At a random table the countdown deals the next hand.
}

// A line of the window's own, or one typed with the signs that the chat's texts escape, then the window
// closes again. What the game sends is what the run expects to see in anybody's chat.
void Simulation::chat() {
    Node* button = mGame.find("GameSceneHUD/mTableChatButton");
    if (button == nullptr || !button->isShown() || !tap(*button)) {
        wait(0.25f);
        return;
    }
    std::string line;
    if (std::uniform_int_distribution<int>(0, 1)(mChatRandom) == 0) {
        const auto preset = CHAT_PRESETS.at(static_cast<std::size_t>(
            std::uniform_int_distribution<int>(0, static_cast<int>(CHAT_PRESETS.size()) - 1)(mChatRandom)));
        Node* said = waitFor(fmt::format("GameSceneHUD/presetList/{}", preset), CHAT_OPEN * 3);
        const Node* label = said != nullptr ? said->find("label") : nullptr;
        if (label != nullptr && tap(*said)) line = label->get<Label>()->text();
    } else if (Node* field = waitFor("GameSceneHUD/chatField", CHAT_OPEN * 3);
               field != nullptr && tap(*field)) {
        line = fmt::format(R"(gg, "{}" | {}: {{ok}})", mIndex, ++mChatsSent);
        mGame.engine().input.typeText(line);
        mGame.engine().input.pressKey(Key::Enter);
    }
    if (!line.empty()) {
        mRun->chatLines.emplace(mGame.app().profile.playFabID, line);
        mGame.app().engine.log.debug("sim: {:.2f} s: says \"{}\"", mClock, line);
    }
    wait(CHAT_READ);
    closeChatWindow();
}

// The window goes by its close button, as a player closes it; one that opened late goes the same way.
bool Simulation::closeChatWindow() {
    const Node* window = mGame.find("GameSceneHUD/chatWindow");
    if (window == nullptr || !window->isActive()) return false;
    if (Node* close = waitFor("GameSceneHUD/chatWindow/close", CHAT_OPEN * 3)) tap(*close);
    wait(CHAT_OPEN);
    return true;
}

// A line that nobody of the run said, or said by somebody else than its sender, is a fault of the chat.
void Simulation::onChatLine(const std::string& sender, const std::string& text) {
    if (mRun == nullptr) return;
    const std::string line = ChatTexts::field(ChatTexts::readLenient(text), "message");
    if (!mRun->chatLines.contains({sender, line}))
        violation(fmt::format("a chat line that its sender never said: \"{}\"", text));
}

// A window that a stray tap opened (the rules, the settings) may stand over the results: the player closes
// it with the back key before he looks for the buttons under it.
void Simulation::closeWindow() {
    for (int press = 0; press < 3; ++press) {
        const auto* hud = dynamic_cast<const GameSceneUIController*>(mGame.app().tableLinks.hud);
        if (hud == nullptr || !hud->IsAnyWindowOpen() || mGame.app().ui.dialogBox.showingDialog()) return;
        mGame.pressBack();
        wait(1);
    }
}

void Simulation::askForRematch() {
    think();
    mHasAnswered = true;
    closeWindow();
    if (!tapWhenShown("GameSceneHUD/rematchButton") && table() != nullptr &&
        !mGame.app().ui.dialogBox.showingDialog())
        violation("the result table has no rematch button");
}

// The "Rematch?" question: yes, or now and then no, which leaves the table.
bool Simulation::answerRematch() {
    const Node* title = findShown(mGame.engine().stage.root(), "dialogTitle");
    const Label* label = title != nullptr ? title->get<Label>() : nullptr;
    if (label == nullptr || label->text() != "Rematch?") return false;
    const bool isDeclined = chance(0.1);
    Node* button = findShown(mGame.engine().stage.root(), isDeclined ? "noButton" : "yesButton");
    if (button == nullptr) return false;
    if (isDeclined) {
        // The table is left: nothing of it is checked any more.
        fault("decline_rematch");
        mIsLeaving = true;
    }
    mHasAnswered = true;
    tap(*button);
    return true;
}
// Leaves the table as a player does who has had enough: the continue button when the results show, else
// the quit.
void Simulation::leaveTable() {
    GameManager* table = this->table();
    if (table == nullptr) return;
    mGame.app().engine.log.debug("sim: {:.2f} s: leaves the table", mClock);
    if (Node* button = mGame.find("GameSceneHUD/continueButton"); button != nullptr && pointOn(*button)) {
        tap(*button);
        for (int n = 0; n < 100 && this->table() != nullptr; ++n) wait(0.1f);
        return;
    }
    --mReport.faults["quit"];
    quitTable(*table);
}

// What this game saw of the hand: the deck, the turn at each settled state, and at the results the
// winner, the points and the pile, which go to the run for comparison.
void Simulation::checkOnline() {
    // The checks run at every frame of the run, also while this game's player waits: they go by the run's
    // clock, or a card that the table moved in that wait would seem to have lain still for all of it.
    mClock = mRun->now();
    // "Quitting game...": the table is on its way out however it was left (the back key on the rematch
    // question declines it too).
    if (table() != nullptr && mGame.app().ui.dialogBox.showingLoadingScreen()) mIsLeaving = true;
    mJudge.watchTableChips(table());
    if (mIsLeaving) return;
    if (GameManager* now = table(); now != nullptr && now == mHand.table && mJudge.isSeen() &&
                                    !mRecord.deck.empty() && now->mCardsDeck.cardTexts() != mRecord.deck) {
        // The next hand was dealt before this game saw the last one's results (it was away, or they came
        // and went within a frame): its checks start again with the new hand.
        // The player starts it at its next decision; until then nothing is checked.
        if (!mIsHandStale) ++mReport.faults["results_unseen"];
        mIsHandStale = true;
    }
    if (mIsHandStale) return;
    check();
    GameManager* table = this->table();
    if (table == nullptr || table != mHand.table || !mJudge.isSeen()) return;
    HandRecord& record = mRecord;
    if (record.key.empty()) {
        // A hand in a room has the number that its master gave it, the same for every game of the room
        // however often it came and went; a hand against computer seats only is this game's own.
        const std::string room = OnlineRun::roomOf(*this);
        const auto* online = dynamic_cast<const PhotonManager*>(table->mPhotonMgr);
        if (room.empty() || online == nullptr)
            record.key = fmt::format("{}/alone{}/{}", session, mIndex, ++mHandsAlone);
        else
            record.key = fmt::format("{}/{}/{}", session, room, online->hand.mHand);
        record.deck = table->mCardsDeck.cardTexts();
    }
    if (record.isSent) return;
    if (const auto* online = dynamic_cast<const PhotonManager*>(table->mPhotonMgr);
        online != nullptr && table->mCurrentPlayerTurn > 0 && online->hand.mTurn > 0)
        record.turns.try_emplace(online->hand.mTurn, table->mCurrentPlayerTurn);
    if (!table->animated || table->mPlaces.front().mProfile->isActive()) return;
    record.isSent = true;
    record.winner = table->mRoundWinner;
    for (const Player& seat : table->mPlayers) record.points[seat.mID] = seat.mRoundPoints;
    for (const Card& card : table->mOpenPile) record.pile.push_back(card.toString());
    record.shown = mJudge.shown();
    mRun->compare(*this, record);
}

} // namespace rummy::sim::internal
