#include "table/leaving.h"

#include "rules/scoring.h"
#include "table/game_manager.h"
#include "ui/widgets/ui_text.h"

namespace rummy {

namespace {

constexpr float ALLOWANCE_AFTER_HAND = 20;
constexpr float KEEP_ALIVE_MARGIN = 5;
constexpr int COUNTDOWN_MARGIN = 3;
/// How long the table waits, once it has let go of the match, before the title scene takes over.
constexpr float QUIT_DELAY = 1;

/// Marks the seat of a player who went. After a wrong show the mark reads so; otherwise it keeps its own
/// translated text, which its label takes again whenever it is switched on, and so must not while it reads
/// otherwise.
void showLeftMark(SeatPlace& place, bool isWrongShow) {
    if (place.leftTexture != nullptr) place.leftTexture->setActive(true);
    Node* mark = place.mPlayerLeftText;
    if (mark == nullptr) return;
    Node* text = mark->find("label");
    if (text != nullptr)
        if (auto* translated = text->get<UILocalizedText>()) translated->setEnabled(!isWrongShow);
    mark->setActive(true);
    if (isWrongShow && text != nullptr)
        if (auto* label = text->get<Label>()) label->setText("Wrong Show");
}

} // namespace

Leaving::Leaving(GameManager& table) : mTable(table) {}

double Leaving::now() const {
    return mTable.services().clock.now();
}

void Leaving::handlePause(bool isPaused) {
    mTable.log().debug("Is paused 1 ?: {}", isPaused);
    setPlayerState(isPaused);
    if (isPaused)
        onPaused();
    else
        onResumed();
    // A table without a room goes on as it was: nobody else waits for the player.
    mTable.sendRoomNow();
}

// The room keeps the seat while the game is away for what is left of the turn, or of the results'
// countdown.
void Leaving::onPaused() {
    GameManager& table = mTable;
    table.log().debug("Is paused 2 ");
    mPauseTime = now();
    if (table.mPlayers.empty()) return;
    if (const Timer* timer = table.placeOf(table.localPlayer()).mTimer) {
        mBgTimeOut = Timer::waitTime - timer->totalSecs();
        if (mBgTimeOut < 0) mBgTimeOut = 1;
    }
    if (table.mLaunch.mGameMode == Constants::MULTIPLAYER)
        keepRandomTableWhilePaused();
    else if (table.mLaunch.mGameMode == Constants::PRIVATE_TABLE)
        table.setRoomKeepAlive(table.mGameBegun ? mBgTimeOut + KEEP_ALIVE_MARGIN : -1);
    mPauseTime = now();
    table.log().debug("mPauseTime {}: bgTimeOut: {}", mPauseTime, mBgTimeOut);
}

void Leaving::keepRandomTableWhilePaused() {
    GameManager& table = mTable;
    const bool isOver = isShowingResults();
    table.log().debug(" Multi-player, mResultScreen.isShowing: {}", isOver);
    if (!isOver) {
        table.setRoomKeepAlive(mBgTimeOut + KEEP_ALIVE_MARGIN);
        return;
    }
    const int left = table.hud()->countDown() - COUNTDOWN_MARGIN;
    table.log().debug("Game.gameSceneUIController.mCountDown: {}", table.hud()->countDown());
    if (left > COUNTDOWN_MARGIN)
        table.setRoomKeepAlive(left);
    else if (table.mPhotonMgr != nullptr)
        table.mPhotonMgr->disconnect("", false);
}

bool Leaving::isShowingResults() {
    TableHud* hud = mTable.hud();
    const ResultTable* screen = hud != nullptr ? hud->resultScreen() : nullptr;
    return screen != nullptr && screen->isShowing();
}

void Leaving::onResumed() {
    GameManager& table = mTable;
    const double backAt = now();
    const double difference = backAt - mPauseTime;
    const net::RoomClient* client = table.roomClient();
    table.log().debug("not paused {}", backAt);
    table.log().debug("difference: {}, game mode: {}, {}", difference, table.mLaunch.mGameMode,
                      client != nullptr ? client->keepAliveInBackground() : 0.0);
    if (table.mGameFinished) mBgTimeOut = ALLOWANCE_AFTER_HAND;
    if (table.mLaunch.mGameMode == Constants::PRIVATE_TABLE)
        resumePrivateTable(difference);
    else if (table.mLaunch.mGameMode == Constants::MULTIPLAYER)
        resumeRandomTable(difference);
}

void Leaving::resumePrivateTable(double difference) {
    GameManager& table = mTable;
    table.log().debug("private table");
    if (!table.mGameBegun || difference < mBgTimeOut) return;
    table.log().debug("private table, game begun, not finished and difference > bgtimeout");
    if (!table.mGameFinished) {
        table.turns.stopAllTimers();
        table.setChips();
        if (table.mPhotonMgr != nullptr) table.mPhotonMgr->leaveRoom();
        showOpponentLeftDialog("Left Table", "Your hand was dropped because you left table");
    } else {
        endFinishedHand();
        showOpponentLeftDialog("Left Table", "You left table");
    }
}

void Leaving::resumeRandomTable(double difference) {
    GameManager& table = mTable;
    table.log().debug("MULTIPLAYER table: BG Timeout: {}", mBgTimeOut);
    if (isShowingResults()) {
        endFinishedHand();
        showOpponentLeftDialog("Left Table", "You left table");
        return;
    }
    if (difference < mBgTimeOut) return;
    table.log().debug("mGameFinished: {}", table.mGameFinished);
    table.turns.stopAllTimers();
    table.setChips();
    if (!table.mGameFinished) {
        table.log().debug("Show Left Table Dialog");
        if (table.mPhotonMgr != nullptr) table.mPhotonMgr->disconnect("", false);
        showOpponentLeftDialog("Left Table", "You left table");
    } else {
        table.log().debug("Show Connection Lost Dialog");
        if (table.hud() != nullptr) table.hud()->stopCountdown();
        if (table.mPhotonMgr != nullptr) table.mPhotonMgr->disconnect("", false);
        showOpponentLeftDialog("Connection Lost", "Connection lost. Game cannot be continued");
    }
}

// The results were up when the game went away: they end, and so does the game's part in the room.
void Leaving::endFinishedHand() {
    GameManager& table = mTable;
    if (table.hud() != nullptr) table.hud()->stopCountdown();
    table.nextHand.hideResultScreen();
    table.services().dialogBox.HideLoadingScreen();
    if (table.mPhotonMgr != nullptr) table.mPhotonMgr->disconnect("", false);
}

void Leaving::setPlayerState(bool isPaused) {
    GameManager& table = mTable;
    table.log().debug("setPlayerState: {}", isPaused);
    if (!table.mGameBegun || table.mPlayers.size() < 2 || !table.isNetworkPlay()) return;
    const Player& local = table.localPlayer();
    if (!isPaused) {
        table.clearLocalReasonCopy();
        table.mPhotonMgr->getCurrentStateOfGame(local.mID);
        return;
    }
    table.setLocalReason("switchtoai");
    table.mPhotonMgr->setPlayerAsAi(local.mID, true);
    // A master in the background runs no frames: another human leads the hand meanwhile.
    if (!table.isMasterClient()) return;
    for (const Player& seat : table.mPlayers) {
        if (table.isLocal(seat) || seat.mIsAI || seat.mDropped || seat.mPaused) continue;
        table.handMasterTo(seat.mID);
        return;
    }
}

void Leaving::changePlayerState(int playerId, bool pause) {
    if (Player* seat = mTable.playerById(playerId)) seat->mPaused = pause;
}

void Leaving::removePlayer(int playerID, const std::string& reason) {
    GameManager& table = mTable;
    table.log().debug("removePlayer: {}", playerID);
    Player* seat = table.playerById(playerID);
    // A seat drops out once: a second report would take it off the count again. A table on its way out (its
    // player put out after his wrong show) has left the hand, and declares or wins nothing for it.
    if (seat == nullptr || table.isLocal(*seat) || seat->mDropped || mHasShownEnding) return;
    // Once the results are under way the hand is settled: a leave costs nothing more and names no winner.
    if (table.animated) return;
    const bool isWrong = reason.find("wrong") != std::string::npos;
    const bool isDrop = reason.find("drop") != std::string::npos;
    showLeftMark(table.placeOf(*seat), isWrong);
    --table.mTotalPlayers;
    // The hand's winner who goes (by his correct show, or by the other seat's wrong first show) stays the
    // winner and pays nothing, and the declarations end the hand: his own is made for him when it is
    // still missing.
    const bool hasWon = seat->mID == table.mRoundWinner;
    // One who declared before he went has paid what his declaration cost: the clients that hear of the
    // leave before the results and those that hear of it after agree on it.
    if (!hasWon && !seat->mDeclared) seat->mRoundPoints = MAX_LOSING_POINTS;
    seat->mDropped = true;
    seat->mIsTurn = false;
    table.turns.stopTimer(playerID);
    if (hasWon) {
        if (table.mLaunch.mGameMode == Constants::PRIVATE_TABLE)
            table.declarations.declarePlayerCardsInPrivateTable(playerID);
        else
            table.declarations.declarePlayerCards(playerID);
        return;
    }
    // A hand that has its winner keeps him, whoever leaves after: the one left still declares.
    if (table.mTotalPlayers > 1 || hasAnotherWinner()) {
        if (isWrong) table.startHint(seat->mName + " declared a wrong show, removed from the table", 0.8f);
        return;
    }
    table.startHint(seat->mName + (isDrop ? " left the table, you win this game by default"
                                          : " declared a wrong show, you win this game"),
                    2.5f);
    // The hand has its winner now: a show that the player declares before the results come changes nothing.
    table.mRoundWinner = table.localPlayer().mID;
    table.start(table.results.declareWinner(table.localPlayer().mID, 2.5f));
    table.mShowMode = true;
    table.turns.stopAllTimers();
}

bool Leaving::hasAnotherWinner() {
    const Player* winner = mTable.playerById(mTable.mRoundWinner);
    return winner != nullptr && !mTable.isLocal(*winner);
}

void Leaving::opponentLeftTable(const net::RoomPlayer& photonPlayer) {
    GameManager& table = mTable;
    Player* seat = table.playerById(photonPlayer.actorNumber);
    // A table on its way out counts its own wrong show, which the others never heard of, as a show under
    // way: it has left the hand, and declares nobody else's seat.
    if (seat == nullptr || table.isLocal(*seat) || seat->mDropped || mHasShownEnding) return;
    // Once the results are under way the hand is settled, as for a player who is removed.
    if (table.animated) return;
    table.log().debug("opponentLeftTable: {}, mPhotonMgr.mNumOfActivePlayers: {}", seat->mID,
                      table.mPhotonMgr != nullptr ? table.mPhotonMgr->mNumOfActivePlayers : 0);
    if (table.mLaunch.mGameMode == Constants::MULTIPLAYER) {
        seat->mIsAI = true;
        seat->mPaused = false;
        goesOnAsComputer(*seat);
    } else if (table.mLaunch.mGameMode == Constants::PRIVATE_TABLE) {
        dropsOut(*seat);
    }
}

void Leaving::goesOnAsComputer(Player& seat) {
    GameManager& table = mTable;
    const int humans = table.mPhotonMgr != nullptr ? table.mPhotonMgr->mNumOfActivePlayers : 0;
    table.log().debug("Multiplayer game: {}", humans);
    if (table.mShowMode && table.declarations.declaredSeats() > 0) {
        table.log().debug("player.mDeclared? {}", seat.mDeclared);
        // As at a private table, the winner of a wrong first show keeps the win.
        const bool hasWon = seat.mID == table.mRoundWinner;
        if (!seat.mDeclared) table.declarations.declarePlayerCards(seat.mID);
        if (hasWon) seat.mRoundPoints = 0;
        return;
    }
    if (!table.isMasterClient()) {
        table.log().debug("Not a master client");
        return;
    }
    table.log().debug("Multiplayer game: isMasterClient : {}", seat.mIsTurn);
    if (seat.mIsTurn) table.log().debug("Player's turn, ai will take over");
    if (!table.placeOf(seat).mProfile->isActive())
        table.seats.updatePlayerInfo(seat.mID, seat.mName, seat.mProfPicId, seat.mAvatarUrl, false);
}

void Leaving::dropsOut(Player& seat) {
    GameManager& table = mTable;
    const int humans = table.mPhotonMgr != nullptr ? table.mPhotonMgr->mNumOfActivePlayers : 0;
    const int localId = table.localPlayer().mID;
    // The show begins for the others with its declaration: while the local player groups the cards of his
    // show, a leaver drops out as before it, and the show that follows is the hand's first.
    if (table.mShowMode && table.declarations.declaredSeats() > 0) {
        table.log().debug("player.mDeclared? {}", seat.mDeclared);
        if (!seat.mDeclared) table.declarations.declarePlayerCardsInPrivateTable(seat.mID);
        // A winner who goes stays the winner, whoever goes after him: the declarations end the hand.
        if (humans > 1 || hasAnotherWinner()) return;
        table.turns.stopAllTimers();
        table.mRoundWinner = localId;
        table.start(table.results.declareWinner(localId, 1));
        return;
    }
    showLeftMark(table.placeOf(seat), false);
    --table.mTotalPlayers;
    seat.mRoundPoints = MAX_LOSING_POINTS;
    seat.mPaused = false;
    seat.mDropped = true;
    table.turns.stopTimer(seat.mID);
    if (humans > 1) return;
    table.turns.stopAllTimers();
    table.hand.sort();
    table.mRoundWinner = localId;
    table.start(table.results.declareWinner(localId, 1));
    table.mShowMode = true;
}

void Leaving::quitApp() {
    GameManager& table = mTable;
    if (TableNetwork* network = table.mPhotonMgr) {
        std::string reason;
        if (table.isOnlineTable()) {
            if (table.mPlayers.empty()) {
                reason = "quitting";
            } else {
                Player& local = table.localPlayer();
                if (table.mLaunch.mGameMode == Constants::MULTIPLAYER) {
                    reason = "switchtoai";
                    table.log().debug("reason: switch to ai");
                } else {
                    local.mDeclared = true;
                    network->kickPlayerOutOfRoom(local, "drop");
                    reason = "drop";
                    table.log().debug("reason: drop");
                }
                table.setLocalReason(reason);
            }
        } else {
            table.log().debug("mRematchRequested: {}", table.mRematchRequested);
            if (table.mRematchRequested) table.setLocalReason("rematchRejected");
        }
        network->leaveRoom();
        network->disconnect(reason, false);
        network->shutDown();
    }
    table.mIsLaunchGame = 0;
    table.nextHand.resetAndDestroyAll();
}

// The table's older back control. Each way out of it leads on to the title, as the display's quit does: a
// table that has let go of its match has nothing left to show.
void Leaving::onBack() {
    GameManager& table = mTable;
    RoomDialogs& dialogs = table.roomDialogs;
    if (table.mInfoDialog.isShowing) {
        table.log().debug("mInfoDialog.isShowing: {}", table.mInfoDialog.isShowing);
        table.mInfoDialog.hide();
        quitToTitle();
        return;
    }
    for (const RoomDialog* dialog : {&dialogs.mPrivateTableDialog, &dialogs.mShareDialog,
                                     &dialogs.mJoinRoomDialog, &dialogs.mChoosePlayerDialog}) {
        if (!dialog->isShowing) continue;
        dialogs.hideAll();
        quitToTitle();
        return;
    }
    if (!table.quitDialog) return;
    if (table.quitDialog.isShowing)
        table.quitDialog.hide();
    else
        table.quitDialog.show();
}

void Leaving::quitToTitle() {
    quitApp();
    mTable.after(QUIT_DELAY, [this] { loadTitleScene(); });
}

void Leaving::leaveTheRoom() {
    if (TableNetwork* network = mTable.mPhotonMgr) {
        network->leaveRoom();
        network->disconnect("", true);
    }
}

void Leaving::onHideInfoDialog() {
    GameManager& table = mTable;
    if (table.mPhotonMgr != nullptr) table.mPhotonMgr->disconnect("", true);
    table.savePlayerPreferences();
    loadTitleScene();
}

void Leaving::showOpponentLeftDialog(const std::string& title, const std::string& message) {
    mTable.turns.stopAllTimers();
    // The table ends here: a question still open (whether to quit) would keep its dialog out.
    giveWayToTheLoss();
    mHasShownEnding = true;
    mTable.services().dialogBox.Show(title, message, "OK",
                                     [this](bool /*response*/, bool /*didCancel*/) { onHideInfoDialog(); });
}

void Leaving::hideTurnGlows() {
    for (SeatPlace& place : mTable.mPlaces) place.mGlow->setActive(false);
}

void Leaving::onDisconnectedFromServer(int players) {
    GameManager& table = mTable;
    table.log().debug("GameManager onDisconnectedFromServer: {}", players);
    table.turns.stopAllTimers();
    hideTurnGlows();
    table.hideProgress();
    giveWayToTheLoss();
    if (Constants::isNetworkReachable(table.services().device)) {
        table.setChips();
        showOpponentLeftDialog("ERROR", "Game cannot be started/continued");
    } else {
        table.log().debug("Dialog: Connection lost. Game cannot be continued 1");
        showOpponentLeftDialog("NO NETWORK", "Connection lost. Game cannot be continued");
    }
}

void Leaving::onConnectionFailed(const std::string& disconnectionCause) {
    GameManager& table = mTable;
    table.log().debug("onConnectionFailed - Disconnection Cause: {}", disconnectionCause);
    if (std::exchange(mHasReportedFailure, true)) return;
    giveWayToTheLoss();
    const std::string title = "No Network";
    const std::string text = "Connection lost. Multiplayer game cannot be started/continued";
    if (table.declarations.declaredSeats() > 1 || table.mGameFinished) {
        table.log().debug("Game Finished - Show No Network Dialog");
        showOpponentLeftDialog(title, text);
        return;
    }
    table.hideProgress();
    hideTurnGlows();
    table.roomDialogs.hideAll();
    showOpponentLeftDialog(title, text);
    table.setChips();
}

void Leaving::giveWayToTheLoss() {
    // A question still open (the quit's, a rematch's) would keep the loss unheard, and with it the table
    // that has no room any more: it goes, and its answer with it.
    if (!mHasShownEnding) mTable.services().dialogBox.CloseDialog();
}

void Leaving::loadTitleScene() {
    mTable.services().scenes.replace(Game::INTROSCENENAME);
}

} // namespace rummy
