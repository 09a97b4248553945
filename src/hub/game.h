#pragma once

#include "engine/core/event.h"
#include "hub/lkeys.h"
#include "hub/ui_state.h"

#include <string>
#include <string_view>

namespace rummy {

class Device;
class Localization;
class Stage;

/// What every scene shares for the whole run: the state of the interface, the events by which the online
/// layer reaches the screens, and a few questions that everybody asks.
class Game {
public:
    static constexpr std::string_view INTROSCENENAME = "IntroScene";
    static constexpr std::string_view GAMESCENENAME = "GameScene4P";
    static constexpr std::string_view GAMESCENEHUDNAME = "GameSceneHUD";

    // Keys of the backend's records.
    static constexpr std::string_view PHOTONGAMEVERSION = "photongameversion";
    static constexpr std::string_view TD_CROSS_PROMOTION_DATA = "crosspromotiondata";
    static constexpr std::string_view CURRENCY_COINS = "CN";
    static constexpr std::string_view PLAYERDATA_PLAYERXP = "playerXP";
    static constexpr std::string_view PLAYERDATA_GUESTAVATARID = "guestAvatarID";
    static constexpr std::string_view PLAYERDATA_ACHIEVEMENTS = "achievements";
    static constexpr std::string_view PLAYERDATA_FACEBOOKID = "facebookID";
    static constexpr std::string_view PLAYERDATA_PLAYED = "played";
    static constexpr std::string_view PLAYERDATA_WINS = "wincount";
    static constexpr std::string_view WEEKLYLEADERBOARD = "wincount";
    static constexpr std::string_view HIGHSCORELEADERBOARD = "wincount";

    /// Tags a button's inner image that is not dimmed when the button is disabled.
    static constexpr std::string_view TAG_NONBUTTONCHILDTAG = "NonButtonChild";

    using OnPlayerXPUpdated = std::function<void(int level, float normalizedXP, bool didLevelup)>;

    /// `playerXP` reads the player's experience points, which a higher layer keeps.
    Game(const Stage& stage, const Device& device, const Localization& localization,
         std::function<int()> playerXP);

    /// The last screen that finished opening, and the one before it.
    UIState uiState() const { return mUIState; }
    UIState prevUIState() const { return mPrevUIState; }
    void SetUIState(UIState state);

    bool isConnectedToInternet() const;
    bool isPortrait() const;
    std::string GetLocTxt(LKeys key) const;
    /// The text of a row that data, not code, names: an achievement's title.
    std::string GetLocTxt(std::string_view key) const;

    /// The first call of a run, and any call while the level was 0, never reports a level-up.
    void GetPlayerLevel(const OnPlayerXPUpdated& callback);

    /// A screen or a window is on its way in or out, and every other request for one is dropped.
    bool tweeningUI = false;

    std::string roomName;
    int photonRemoteGameVersion = -1;
    bool showedKiwaAds = false;
    /// The title's notification set-up has run in this run.
    bool didInitializeNotification = false;

    Event<UIState> onUIStateChangedEvent;
    Event<const std::string&> onGameNotificationEvent;
    Event<const std::string& /*sender*/, const std::string& /*message*/> onMessageRecievedEvent;
    Event<const std::string&> onFriendRequestEvent;
    Event<const std::string&> onGameRequestEvent;
    Event<> onClearChatEvent;
    Event<> onClearNotifications;

private:
    const Stage& mStage;
    const Device& mDevice;
    const Localization& mLocalization;
    std::function<int()> mPlayerXP;
    UIState mUIState = UIState::SplashScreen;
    UIState mPrevUIState = UIState::SplashScreen;
    int mPrevLevel = 0;
};

} // namespace rummy
