#pragma once

#include "engine/core/event.h"
#include "engine/core/lifetime.h"
#include "engine/core/log.h"
#include "hub/game.h"
#include "net/backend_client.h"
#include "services/player_profile.h"
#include "services/preference_manager.h"
#include "ui/dialogs/dialog_box.h"
#include "ui/skins/game_skins.h"

#include <map>
#include <string>

namespace rummy {

class AchievementsManager;

/// The analytics events of the title; only two are sent.
enum class GameEvents : int { Login = 3, GameError = 11 };
std::string_view enumName(GameEvents event);

/// One key and value of a title event.
struct EventBody {
    std::string key;
    std::string value;
};

/// What the backend wrapper is handed for the run.
struct PlayFabServices {
    net::BackendClient& client;
    const Game& game;
    const GameSkinData& skinData;
    PreferenceManager& preferences;
    PlayerProfile& profile;
    AchievementsManager& achievements;
    DialogBox& dialogBox;
    std::string deviceUniqueIdentifier; ///< The account's only secret: never logged.
    Action quit;
    const Log& log;
    Game* mutableGame = nullptr; ///< Where the title's room-service version goes.
};

class PlayFabRecords;

/// The game's side of the game backend: the guest login by device identifier, the first-load payload, and the
/// writer of the player's data. The other requests are `records`'.
class PlayFabManager final : public ProfileBackend {
public:
    using LoginEvent = Event<bool /*success*/, LoginType, bool /*isNewAccount*/, const net::BackendError&>;

    explicit PlayFabManager(const PlayFabServices& services);
    ~PlayFabManager() override;

    void Login(LoginType loginType);

    // ProfileBackend
    void UpdateUserData(std::string_view key, std::string_view value, bool isPrivateUserData) override;
    void AddUserVirtualCurrency(std::string_view code, int amount, const CurrencyAnswer& answer) override;
    void SubtractUserVirtualCurrency(std::string_view code, int amount,
                                     const CurrencyAnswer& answer) override;
    void GetLocalPlayerProfileImage(const PictureCallback& callback) override;
    int profileAvatarIndex() const override { return guestAvatarIndex; }
    std::string profileAvatarURL() const override { return profileURL; }
    bool isLoggedInToCurrentSession() const override { return loggedInToCurrentSession; }

    const std::string& crossPromotionDataJSON() const { return _crossPromotionDataJSON; }

    /// The player's own user-data record by key, or null.
    const net::UserDataRecord* GetLcoalPlayerTitleDataValue(const std::string& key) const;

    PlayFabRecords& records() { return *mRecords; }

    LoginEvent onLoginEvent;
    Event<bool /*success*/> onPlayfabSetupCompleteEvent;
    /// For the splash screen's status line.
    Event<LKeys> onSplashStatusEvent;
    /// The first login failed for want of the service: the title shows its login screen again.
    Event<> onShowLoginScreenEvent;

    std::map<std::string, net::UserDataRecord> completeUserData;
    std::map<std::string, std::string> completeTitleData;
    bool loggedInToCurrentSession = false;
    int guestAvatarIndex = -1;
    std::string guestname;
    std::string profileURL;
    bool isNewAccount = false;

private:
    // The private part is the implementer's.
    std::unique_ptr<PlayFabRecords> mRecords;
    std::string _crossPromotionDataJSON;
};

} // namespace rummy
