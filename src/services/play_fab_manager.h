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

#include <functional>
#include <map>
#include <memory>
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
    Game& game; ///< Also where the title's room-service version goes.
    const GameSkinData& skinData;
    PreferenceManager& preferences;
    PlayerProfile& profile;
    AchievementsManager& achievements;
    DialogBox& dialogBox;
    std::string deviceUniqueIdentifier; ///< The account's only secret: never logged.
    Action quit;
    std::function<double()> now; ///< The run's clock in seconds, for the log's timings.
    const Log& log;
};

class PlayFabRecords;

/// The game's side of the game backend: the guest login by device identifier, the first-load payload, and the
/// writer of the player's data. The other requests are `records`'.
class PlayFabManager final : public ProfileBackend {
public:
    using LoginEvent = Event<bool /*success*/, LoginType, bool /*isNewAccount*/, const net::BackendError&>;

    explicit PlayFabManager(PlayFabServices services);
    ~PlayFabManager() override;

    void Login(LoginType loginType);

    // ProfileBackend
    void UpdateUserData(std::string_view key, std::string_view value, bool isPrivateUserData) override;
    void AddUserVirtualCurrency(std::string_view code, int amount, const CurrencyAnswer& answer) override;
    void SubtractUserVirtualCurrency(std::string_view code, int amount,
                                     const CurrencyAnswer& answer) override;
    void AddToUserStatistic(std::string_view name, int amount, const Answer& answer) override;
    void WriteUserData(std::string_view key, std::string_view value, bool isPrivate,
                       const Answer& answer) override;
    void GetLocalPlayerProfileImage(Scope scope, const PictureCallback& callback) override;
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
    struct UserDataWriter;

    void LoginAsGuest();
    void OnGuestLogin(const net::Result<net::LoginResult>& result);
    void OnLoginEvent(bool success, LoginType type, bool isNewAccount, const net::BackendError& error);
    void LogLoginError(const net::BackendError& error) const;
    void HandleLoginError(const net::BackendError& error);
    void ApplyLoginPayload(const net::LoginPayload& payload);
    void Push(const std::shared_ptr<UserDataWriter>& writer);
    double secondsSinceStart() const;

    const PlayFabServices mServices;
    Lifetime mLifetime; ///< Of the answers to this wrapper's own requests.
    std::unique_ptr<PlayFabRecords> mRecords;
    std::string _crossPromotionDataJSON;
    double startTime = 0;
};

} // namespace rummy
