#pragma once

#include "engine/scene/scenes.h"
#include "engine/store/key_value_store.h"
#include "engine/toolkit/label.h"
#include "services/player_profile.h"
#include "services/preference_manager.h"
#include "services/sound_manager.h"
#include "table/table_hud.h"
#include "table/table_launch.h"
#include "ui/navigator/ui_controller.h"

namespace rummy {

class ResultScreen;
class UIGameOverPanel;

/// The heads-up display over the table: the coin counter and the ping, the pause screen and the back key, the
/// question before quitting, the help windows, and after each hand the end-of-hand buttons and the countdown
/// to the next online hand.
class GameSceneUIController final : public UIController, public TableHud {
public:
    /// How many coins a player must have, more than this, to sit at another hand.
    static constexpr int MIN_COINS_TO_PLAY = 80;
    static constexpr int COUNTDOWN_SECONDS = 20;

    /// What the display shares with the rest of the game.
    struct Links {
        PlayerProfile& profile;
        PreferenceManager& preferences;
        SoundManager& sound;
        KeyValueStore& store;
        Event<bool>& onApplicationPause;
        Scenes& scenes;
        TableLinks& tableLinks;
        const TableLaunch& tableLaunch;
        Event<int>& onPhotonPingBroadcastEvent; ///< The room's round trip, in milliseconds.
    };

    GameSceneUIController(Node& owner, const Context& context, PlayerProfile& profile,
                          PreferenceManager& preferences, SoundManager& sound, KeyValueStore& store,
                          Event<bool>& onApplicationPause, Scenes& scenes, TableLinks& tableLinks,
                          const TableLaunch& tableLaunch, Event<int>& onPhotonPingBroadcastEvent);

    void load(const Fields& fields) override;

    // What the table asks of its display.
    ResultTable* resultScreen() override;
    void onHandDealt() override;
    void showGameOverScreen() override;
    void closeGameOverScreen() override;
    void closeGameplayScreen() override;
    void showShareCodeWindow(const std::string& markup) override;
    void closeShareCodeWindow() override;
    void prepareTable(int gameType) override;
    void stopCountdown() override { mStopCountdown = true; }
    int countDown() const override { return mCountDown; }

    // Handlers of the display's controls, also exposed to the scene by these names.
    void TogglePauseScreen();
    void QuitGame();
    void ToggleMusic();
    void ToggleSFX();
    void StartNewGame();
    void onPlayAgain();
    void onRematch();
    void ContinueToMenu();
    void ShowGameRulesWindow() { ShowWindow(WindowType::GameRulesWindow); }
    void ShowHowToPlayWindow() { ShowWindow(WindowType::HowToPlayWindow); }
    /// Clears the chat button's unread mark first.
    void ShowChatWindow();
    void HideChatWindow() { HideWindow(WindowType::ChatWindow); }
    void ShareRoomCode();
    void JoinTable();

    /// The online layer's measure of the round trip to the room.
    void OnPhotonPingBroadcast(int ms);

    bool GamePaused() const { return gamePaused; }
    void setGamePaused(bool paused) { gamePaused = paused; }

private:
    void InitApp() override;
    void HandleBack() override;
    void onEnable() override;
    void onDestroy() override;

    void processBackButton();
    void OnPlayerCoinsUpdated(int prevBalance, int curBalance);
    void quitTable();
    void showInterstitial() const;
    void showNotEnoughCoins();
    void showTickMarks() const;
    void hideResults();
    Steps countDownToNextHand();
    Steps awaitMastersStart();

    TableControls* table() const { return mLinks.tableLinks.table; }
    bool hasCoinsToPlay() const { return mLinks.profile.totalCoins() > MIN_COINS_TO_PLAY; }
    /// Only a table in a room has other people at it to chat with.
    bool hasOtherPeople() const;

    Links mLinks;

    Label* gamePlayScreenCoinsLabel = nullptr;
    Label* pingLabel = nullptr;
    Label* roomCodeMsg = nullptr; ///< The room code in the share-code window, which the table writes.
    Node* toggleMusicTickMark = nullptr;
    Node* toggleSFXTickMark = nullptr;
    ResultScreen* mResultScreen = nullptr;
    UIGameOverPanel* mGameOverPanel = nullptr;
    Node* mChatButton = nullptr;      ///< Until the first deal.
    Node* mTableChatButton = nullptr; ///< During the hands, with the unread mark.
    Node* mContinueButton = nullptr;
    Node* mRematchButton = nullptr;
    Node* mPlayAgainBtn = nullptr;
    Label* mNewGameText = nullptr;

    bool gamePaused = false;
    int mCountDown = COUNTDOWN_SECONDS;
    bool mStopCountdown = false;
    const std::string timerText = "<color=\"white\"> NEW GAME BEGINS IN </color>";

    Lifetime mBackPress; ///< The pending "processBackButton".
    Lifetime mCoinCount; ///< The counter's count to the latest balance.
    Lifetime mCountdown; ///< The countdown to the next hand.
    Lifetime mQuitting;  ///< The delayed steps of leaving the table.
    Lifetime mShareCode; ///< The share-code window, waiting for a screen to finish its slide.
};

} // namespace rummy
