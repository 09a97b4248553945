/*
 * Drives what the player sees around the table: screens, windows, the coin counter, the pause,
 * quitting and the step from one hand to the next. Buttons reach it through the names exposed in
 * the constructor, the table through the link that InitApp sets, and it answers through table(),
 * which may be null. When a hand ends, prepareTable picks the buttons for the mode and may start a
 * countdown, and StartNewGame then launches the next hand or waits for the room's master.
 * Countdown and wait share one handle and one stop flag, so a new deal ends whichever is running.
 */
#include "screens/hud/game_scene_ui_controller.h"

#include "engine/scene/fields.h"
#include "engine/time/scheduler.h"
#include "hub/constants.h"
#include "screens/hud/result_screen.h"
#include "screens/hud/ui_game_over_panel.h"

namespace rummy {

namespace {

/// A burst of back presses acts once, this long after the last of them.
constexpr float BACK_PRESS_DELAY = 0.2f;

// Both are in seconds: the label stands still for 0.1 after a change and then counts for 1.
constexpr float COIN_COUNT_DELAY = 0.1f;
constexpr float COIN_COUNT_TIME = 1;

/// How long the table waits, once it has let go of the match, before the title scene takes over.
constexpr float QUIT_DELAY = 1;

/// How often a window that waits for a sliding screen asks again.
constexpr float SLIDE_RETRY = 0.1f;

// The table's own texts, which stay in English.
constexpr std::string_view QUITTING = "Quitting game...";
constexpr std::string_view NO_COINS_TITLE = "Insufficient Coins";
constexpr std::string_view NO_COINS_BODY = "You don't have enough coins to start a game.";
constexpr std::string_view NO_COINS_OK = "OK";
constexpr std::string_view WAITING_FOR_PLAYERS = "Waiting for other players to join...\nROOM CODE: ";

} // namespace

GameSceneUIController::GameSceneUIController(Node& owner, const Context& context, PlayerProfile& profile,
                                             PreferenceManager& preferences, SoundManager& sound,
                                             KeyValueStore& store, Event<bool>& onApplicationPause,
                                             Scenes& scenes, TableLinks& tableLinks,
                                             const TableLaunch& tableLaunch,
                                             Event<int>& onPhotonPingBroadcastEvent)
    : UIController(owner, context), mLinks{profile,    preferences,        sound,
                                           store,      onApplicationPause, scenes,
                                           tableLinks, tableLaunch,        onPhotonPingBroadcastEvent} {
    // The text is the key under which an action is found, separate from the method's name:
    // renaming a method leaves the key as it was, and changing the key cuts off whatever asks for
    // it.
    expose("TogglePauseScreen", [this] { TogglePauseScreen(); });
    expose("QuitGame", [this] { QuitGame(); });
    expose("ToggleMusic", [this] { ToggleMusic(); });
    expose("ToggleSFX", [this] { ToggleSFX(); });
    expose("StartNewGame", [this] { StartNewGame(); });
    expose("onPlayAgain", [this] { onPlayAgain(); });
    expose("onRematch", [this] { onRematch(); });
    expose("ContinueToMenu", [this] { ContinueToMenu(); });
    expose("ShowGameRulesWindow", [this] { ShowGameRulesWindow(); });
    expose("ShowHowToPlayWindow", [this] { ShowHowToPlayWindow(); });
    expose("ShowChatWindow", [this] { ShowChatWindow(); });
    expose("HideChatWindow", [this] { HideChatWindow(); });
    expose("ShareRoomCode", [this] { ShareRoomCode(); });
    expose("JoinTable", [this] { JoinTable(); });
}

void GameSceneUIController::load(const Fields& fields) {
    UIController::load(fields);
    gamePlayScreenCoinsLabel = &fields.component<Label>("gamePlayScreenCoinsLabel");
    pingLabel = &fields.component<Label>("pingLabel");
    roomCodeMsg = &fields.component<Label>("roomCodeMsg");
    toggleMusicTickMark = &fields.node("toggleMusicTickMark");
    toggleSFXTickMark = &fields.node("toggleSFXTickMark");
    mResultScreen = &fields.component<ResultScreen>("mResultScreen");
    mGameOverPanel = &fields.component<UIGameOverPanel>("gameOverPanel");
    // These two may be absent from the scene, hence the null checks wherever they are used. The
    // other fields are taken from references, so they are not null once load has run.
    mChatButton = fields.optionalNode("mChatButton");
    mTableChatButton = fields.optionalNode("mTableChatButton");
    mContinueButton = &fields.node("mContinueButton");
    mRematchButton = &fields.node("mRematchButton");
    mPlayAgainBtn = &fields.node("mPlayAgainBtn");
    mNewGameText = &fields.component<Label>("mNewGameText");
}

void GameSceneUIController::InitApp() {
    UIController::InitApp();
    // From here on the table can call this object; onDestroy takes the link back.
    mLinks.tableLinks.hud = this;
    gamePlayScreenCoinsLabel->setText(std::to_string(mLinks.profile.totalCoins()));
    // The ping is news only from a room.
    pingLabel->node().setActive(false);
    showTickMarks();
    // Tied to the whole lifetime and not to the running time, unlike the subscriptions in
    // onEnable. The table is looked up at each event because it may not be there yet, or no
    // longer.
    mLinks.onApplicationPause.subscribe(lifetime(), [this](bool isPaused) {
        if (table() != nullptr) table()->handlePause(isPaused);
    });
    if (mChatButton != nullptr) mChatButton->setActive(hasOtherPeople());
    if (mTableChatButton != nullptr) mTableChatButton->setActive(false);
    // Offline, the screen is first asked for by onHandDealt. The other modes bring it up at once,
    // before any cards are dealt.
    if (mLinks.tableLaunch.mGameMode != Constants::OFFLINE) ShowScreen(UIState::GameplayScreen);
}

// FAKE_MULTIPLAYER counts as having nobody to talk to, so it gets no chat button, just like
// offline play.
bool GameSceneUIController::hasOtherPeople() const {
    const int mode = mLinks.tableLaunch.mGameMode;
    return mode == Constants::MULTIPLAYER || mode == Constants::PRIVATE_TABLE;
}

void GameSceneUIController::onEnable() {
    UIController::onEnable();
    // Enabling can happen more than once. With lifetime() in place of this scope, each time would
    // add another set of subscriptions and one coin change would be handled repeatedly.
    const Scope running = whileRunning();
    const auto count = [this](int prevBalance, int curBalance) {
        OnPlayerCoinsUpdated(prevBalance, curBalance);
    };
    mLinks.profile.OnPlayerCoinsUpdatedEvent.subscribe(running, count);
    mLinks.preferences.OnPlayerOfflineCoinsUpdatedEvent.subscribe(running, count);
    mLinks.onPhotonPingBroadcastEvent.subscribe(running, [this](int ms) { OnPhotonPingBroadcast(ms); });
}

void GameSceneUIController::onDestroy() {
    // Another controller may have put itself into the link before this one is destroyed; clearing
    // it without the test would cut that one off from the table.
    if (mLinks.tableLinks.hud == this) mLinks.tableLinks.hud = nullptr;
}

ResultTable* GameSceneUIController::resultScreen() {
    return mResultScreen;
}

// The deal takes the chat button of the wait away; during the hands the table's own chat button, with its
// unread mark, leads to the same window.
void GameSceneUIController::onHandDealt() {
    if (mChatButton != nullptr) mChatButton->setActive(false);
    if (mTableChatButton != nullptr) mTableChatButton->setActive(hasOtherPeople());
    // TogglePauseScreen flips this flag, so a deal that arrives during a pause has to clear it.
    // Otherwise the next press would resume instead of pausing.
    gamePaused = false;
    // A new hand is under way: nothing of the last one's countdown may start another.
    mStopCountdown = true;
    ShowScreen(UIState::GameplayScreen);
}

void GameSceneUIController::showGameOverScreen() {
    // The results take the place of a pause screen that was up; resuming must not bring the table back
    // over them.
    gamePaused = false;
    // The table hands the results over in the same frame, well before the screen has slid in.
    ShowScreen(UIState::GameOverScreen, [this] {
        mGameOverPanel->Init(mResultScreen->localSeatWon());
        HideChatWindow();
    });
}

void GameSceneUIController::ShowChatWindow() {
    game().onClearNotifications.raise();
    ShowWindow(WindowType::ChatWindow);
}

void GameSceneUIController::closeGameOverScreen() {
    HideScreen(UIState::GameOverScreen);
}

void GameSceneUIController::closeGameplayScreen() {
    HideScreen(UIState::GameplayScreen);
}

// The navigator drops a window asked for while a screen slides: the code waits for the slide instead, since
// without it nobody could join the table.
void GameSceneUIController::showShareCodeWindow(const std::string& markup) {
    roomCodeMsg->setMarkup(markup);
    if (game().tweeningUI) {
        // Each retry goes through the same handle, so a newer call with other markup replaces the
        // waiting one and two windows never queue up.
        scheduler().after(mShareCode.restart(), SLIDE_RETRY, [this, markup] { showShareCodeWindow(markup); });
        return;
    }
    ShowWindow(WindowType::ShareCodeWindow);
}

void GameSceneUIController::closeShareCodeWindow() {
    // Ends a retry that is still waiting for a slide; without this the window could open after it
    // had been closed.
    mShareCode.end();
    HideWindow(WindowType::ShareCodeWindow);
}

// Coin counter

void GameSceneUIController::OnPlayerCoinsUpdated(int prevBalance, int curBalance) {
    // A change during a running count replaces it and starts from its own prevBalance, not from
    // the number on display. After 1000 to 900, a quick 900 to 1100 makes the label go on from
    // 900.
    scheduler()
        .tween(mCoinCount.restart(), static_cast<float>(prevBalance), static_cast<float>(curBalance),
               COIN_COUNT_TIME,
               [this](float coins) {
                   // The cast drops the fraction, so a count upwards reaches its last number only
                   // at the very end: 999.7 still reads 999.
                   gamePlayScreenCoinsLabel->setText(std::to_string(static_cast<int>(coins)));
               })
        .ease(Ease::OutCubic)
        .delay(COIN_COUNT_DELAY);
}

void GameSceneUIController::OnPhotonPingBroadcast(int ms) {
    pingLabel->setText(fmt::format("{}: {}ms", game().GetLocTxt(LKeys::PING), ms));
    // The first ping brings back the label that InitApp hid, in every mode but offline.
    pingLabel->node().setActive(mLinks.tableLaunch.mGameMode != Constants::OFFLINE);
}

// Back key and pause

void GameSceneUIController::HandleBack() {
    scheduler().after(mBackPress.restart(), BACK_PRESS_DELAY, [this] { processBackButton(); });
}

// One press undoes only the topmost thing. A loading screen swallows it, a dialog is cancelled,
// open windows are closed, and only when none of these is up does it pause or ask about quitting.
void GameSceneUIController::processBackButton() {
    log().debug("HandleBack {}", enumName(game().uiState()));
    log().debug("IsAnyWindowOpen :  {}", flagText(IsAnyWindowOpen()));
    if (dialogBox().showingLoadingScreen()) return;
    if (dialogBox().showingDialog()) {
        log().debug("Showing Dialog");
        dialogBox().CloseDialogWithCancelCallback();
        return;
    }
    if (const UIWindow* window = GetActiveWindow()) {
        log().debug("IsAnyWindowOpen");
        // The type is read before the windows are hidden, because the next step depends on which
        // one was open.
        const WindowType open = window->type;
        HideAllWindows(true);
        // Leaving the room code by the back key counts as pressing join, so the player still gets
        // the waiting message.
        if (open == WindowType::ShareCodeWindow) JoinTable();
        return;
    }
    // This rests on the order of UIState: values before GameOverScreen toggle the pause, that one
    // and later ones ask about quitting. A new state has to be placed on the proper side.
    if (game().uiState() < UIState::GameOverScreen) {
        log().debug("TogglePauseScreen");
        TogglePauseScreen();
    } else {
        log().debug("Quit Game ");
        QuitGame();
    }
}

void GameSceneUIController::TogglePauseScreen() {
    // A press during a slide is ignored before the flag is flipped, so that gamePaused stays in
    // step with the screen shown.
    if (game().tweeningUI) return;
    gamePaused = !gamePaused;
    if (gamePaused) {
        showTickMarks();
        ShowScreen(UIState::PauseScreen);
    } else {
        // Resuming leads back to the results if they are up and to the table otherwise. The choice
        // is made now and carried into the callback, which shows the screen only after the pause
        // screen has gone.
        const bool isOver = mResultScreen != nullptr && mResultScreen->isShowing();
        HideScreen(UIState::PauseScreen, [this, isOver] {
            ShowScreen(isOver ? UIState::GameOverScreen : UIState::GameplayScreen);
        });
    }
}

void GameSceneUIController::showTickMarks() const {
    toggleMusicTickMark->setActive(mLinks.preferences.isMusicEnabled());
    toggleSFXTickMark->setActive(mLinks.preferences.isSFXEnabled());
}

void GameSceneUIController::ToggleMusic() {
    mLinks.sound.ToggleMusic();
    mLinks.store.flush();
    // The marks are read back from the preferences and not flipped here, so they show the setting
    // itself.
    showTickMarks();
}

void GameSceneUIController::ToggleSFX() {
    mLinks.sound.ToggleFX();
    mLinks.store.flush();
    showTickMarks();
}

// Quitting

void GameSceneUIController::QuitGame() {
    dialogBox().Show(game().GetLocTxt(LKeys::QUIT), game().GetLocTxt(LKeys::QUITCONFIRMATION),
                     game().GetLocTxt(LKeys::QUIT), game().GetLocTxt(LKeys::CANCEL),
                     [this](bool response, bool /*didCancel*/) {
                         log().debug("quit?: {}", flagText(response));
                         if (!response) return;
                         // The state is read when the answer comes, not when the question is put,
                         // since the results may appear in between. From the results, the loading
                         // screen and the quitting wait until that screen has slid out.
                         if (game().uiState() == UIState::GameOverScreen) {
                             HideScreen(UIState::GameOverScreen, [this] {
                                 dialogBox().ShowLoadingScreen(QUITTING);
                                 quitTable();
                             });
                         } else {
                             quitTable();
                         }
                     });
}

void GameSceneUIController::quitTable() {
    if (table() != nullptr) table()->quitApp();
    showInterstitial();
    // The handle keeps a second quit from adding another scene change: it replaces the waiting one
    // and the delay starts over.
    scheduler().after(mQuitting.restart(), QUIT_DELAY,
                      [this] { mLinks.scenes.replace(Game::INTROSCENENAME); });
}

void GameSceneUIController::showInterstitial() const {
    if (table() != nullptr) table()->showInterstitial();
}

// End of a hand

void GameSceneUIController::prepareTable(int gameType) {
    // The nodes keep their state from the last results, so each case sets all four. Offline offers
    // another game and a private table a rematch, while the remaining modes go on by countdown.
    switch (gameType) {
    case Constants::OFFLINE:
        mNewGameText->node().setActive(false);
        mRematchButton->setActive(false);
        mPlayAgainBtn->setActive(true);
        mContinueButton->setActive(true);
        break;
    case Constants::PRIVATE_TABLE:
        mNewGameText->node().setActive(false);
        mRematchButton->setActive(true);
        mContinueButton->setActive(true);
        mPlayAgainBtn->setActive(false);
        break;
    default:
        mCountDown = COUNTDOWN_SECONDS;
        mNewGameText->setMarkup(timerText + std::to_string(mCountDown));
        mNewGameText->node().setActive(true);
        mRematchButton->setActive(false);
        mPlayAgainBtn->setActive(false);
        mContinueButton->setActive(true);
        // The last deal left the flag set; if it stayed so, the new countdown would end at its
        // first tick.
        mStopCountdown = false;
        if (hasCoinsToPlay())
            scheduler().start(mCountdown.restart(), countDownToNextHand());
        else
            showNotEnoughCoins();
        break;
    }
}

// The line reads 20 down to 1, and the next hand starts 20 seconds after the results came up.
Steps GameSceneUIController::countDownToNextHand() {
    while (true) {
        co_await seconds(1);
        if (mStopCountdown) co_return;
        // The old value decides. From 20, the first tick takes 20 and shows 19, the nineteenth
        // takes 2 and shows 1, and the twentieth takes 1 and starts the hand, so 0 is never shown.
        const int taken = mCountDown--;
        if (taken == 1) {
            // StartNewGame may start awaitMastersStart under the handle that this routine runs
            // under, so nothing but the return may follow the call.
            StartNewGame();
            co_return;
        }
        mNewGameText->setMarkup(timerText + std::to_string(mCountDown));
    }
}

// A master who left between hands starts nothing: the player who leads the room after him does. The
// table's re-seating for the next hand ends the wait.
Steps GameSceneUIController::awaitMastersStart() {
    mStopCountdown = false;
    while (true) {
        co_await seconds(1);
        // The flag is looked at once a second, after the wait, so a deal ends this routine at its
        // next tick and before it can start a second hand.
        if (mStopCountdown || table() == nullptr) co_return;
        if (table()->isMasterClient()) {
            log().debug("the master's start did not come: this client leads the room now");
            // Goes straight to the table, since StartNewGame has already hidden the results and
            // chosen to wait.
            table()->startRematch();
            co_return;
        }
    }
}

void GameSceneUIController::hideResults() {
    mResultScreen->hide();
    HideScreen(UIState::GameOverScreen);
}

void GameSceneUIController::StartNewGame() {
    log().debug("gamescene ui controller: start new game");
    // Comes before the null check, so the results go away even when there is no table to start a
    // hand on.
    hideResults();
    if (table() == nullptr) return;
    switch (mLinks.tableLaunch.mGameMode) {
    case Constants::OFFLINE:
        table()->resetUIForNextGame();
        table()->launchOfflineGame();
        break;
    // No other people sit in this mode, so there is no master to ask about and the table re-seats
    // at once.
    case Constants::FAKE_MULTIPLAYER: table()->startRematch(); break;
    default:
        // The master re-seats the room; the others wait for its start.
        log().debug("isMasterClient: {}", flagText(table()->isMasterClient()));
        if (table()->isMasterClient())
            table()->startRematch();
        else
            scheduler().start(mCountdown.restart(), awaitMastersStart());
        break;
    }
}

void GameSceneUIController::onPlayAgain() {
    if (hasCoinsToPlay())
        StartNewGame();
    else
        showNotEnoughCoins();
}

void GameSceneUIController::onRematch() {
    // Here the results go before the coins are checked, whereas onPlayAgain leaves them up behind
    // the dialog.
    hideResults();
    if (!hasCoinsToPlay()) {
        showNotEnoughCoins();
        return;
    }
    // Only sends the request; unlike onPlayAgain, this method starts no hand itself.
    if (table() != nullptr) table()->sendRematchRequest();
}

// The others in the room must not wait for a player who has gone to the menu.
void GameSceneUIController::ContinueToMenu() {
    if (table() != nullptr) table()->leaveRoom();
    mLinks.scenes.replace(Game::INTROSCENENAME);
}

void GameSceneUIController::showNotEnoughCoins() {
    // Both arguments are ignored, so pressing OK and cancelling with the back key lead to the menu
    // alike.
    dialogBox().Show(NO_COINS_TITLE, NO_COINS_BODY, NO_COINS_OK,
                     [this](bool /*response*/, bool /*didCancel*/) { ContinueToMenu(); });
}

// Windows

void GameSceneUIController::ShareRoomCode() {
    if (table() != nullptr) table()->shareRoomCode();
}

// Reached from the button and from the back key. The progress text repeats the room code, because
// the window that showed it is now closed.
void GameSceneUIController::JoinTable() {
    HideWindow(WindowType::ShareCodeWindow);
    if (table() != nullptr)
        table()->showProgress(fmt::format("{}{}", WAITING_FOR_PLAYERS, mLinks.tableLaunch.mJoinRoomCode));
}

} // namespace rummy
