/*
 * Logs the player in to the backend as a guest, copies what the account holds into the profile and
 * the achievements, and sends later changes back. `Login` leads to `OnGuestLogin`, which raises
 * `onLoginEvent`; the manager's own handler, subscribed first, sets the session flag that
 * `UpdateUserData` depends on. After a success `ApplyLoginPayload` fills in the player's data,
 * while after a failure `HandleLoginError` falls back on the device's copy or offers the login
 * screen again. Both the success and the fallback end in `onPlayfabSetupCompleteEvent`, with true
 * for the backend's data and false for the device's. Answers from the client are dropped once the
 * manager's lifetime scope has closed.
 */
#include "services/play_fab_manager.h"

#include "engine/core/strings.h"
#include "net/wire.h"
#include "services/achievements_manager.h"
#include "services/play_fab_records.h"

#include <algorithm>
#include <utility>

namespace rummy {

namespace {

/// Tries of one user-data write after the first, while the device stays connected.
constexpr int USER_DATA_RETRIES = 5;

/// Text that is no number counts as 0.
int numberIn(std::string_view text) {
    return parseNumber<int>(trim(text)).value_or(0);
}

template <class Map>
const typename Map::mapped_type* entryOf(const Map& map, std::string_view key) {
    // The pointer returned leads into the map itself, so it holds only until that entry is erased
    // or the map is replaced.
    const auto found = map.find(std::string(key));
    return found == map.end() ? nullptr : &found->second;
}

/// The player's wins in a payload that has the statistics: 0 before the first.
std::optional<int> winsIn(const net::LoginPayload& payload) {
    // No statistics at all gives nothing, which differs from 0: the caller then leaves the
    // profile's wins alone instead of setting them from a count it never received.
    if (!payload.statistics) return std::nullopt;
    const auto wins =
        std::ranges::find(*payload.statistics, Game::PLAYERDATA_WINS, &net::StatisticValue::name);
    return wins != payload.statistics->end() ? wins->value : 0;
}

/// The codes of a refused login, as the backend gives them.
enum LoginErrorCode : int {
    // The unscoped enum lets these values be compared with `BackendError::code` without a cast at
    // each place.
    INVALID_PARAMS = static_cast<int>(net::ErrorCode::InvalidParams),
    ACCOUNT_NOT_FOUND = static_cast<int>(net::ErrorCode::AccountNotFound),
    ACCOUNT_BANNED = static_cast<int>(net::ErrorCode::AccountBanned),
    INVALID_USERNAME_OR_PASSWORD = static_cast<int>(net::ErrorCode::InvalidUsernameOrPassword),
    INVALID_USERNAME = static_cast<int>(net::ErrorCode::InvalidUsername),
    SERVICE_UNAVAILABLE = static_cast<int>(net::ErrorCode::ServiceUnavailable),
    REQUEST_TIMED_OUT = static_cast<int>(net::ErrorCode::RequestTimedOut),
};

/// A server that does not answer in time is as unavailable as one that cannot be reached.
bool isServiceUnavailable(const net::BackendError& error) {
    return error.code == SERVICE_UNAVAILABLE || error.code == REQUEST_TIMED_OUT;
}

} // namespace

std::string_view enumName(GameEvents event) {
    switch (event) {
    case GameEvents::Login: return "Login";
    case GameEvents::GameError: return "GameError";
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can still warn when a new event is not named.
    return "GameEvent";
}

/// One write of one user-data entry, tried again at once after each error while the device is connected.
struct PlayFabManager::UserDataWriter {
    // Counts down across the tries, which share one writer: from 5, the first error leaves 4 and
    // sends again, and the sixth leaves -1 and gives up, so there are at most six sends.
    int updateUserDataRetryCount = USER_DATA_RETRIES;
    std::string key;
    std::string value;
    bool isPrivate = true;
};

PlayFabManager::PlayFabManager(PlayFabServices services)
    : mServices(std::move(services)), mRecords(std::make_unique<PlayFabRecords>(*this, mServices)) {
    // First of all the subscribers, so that the title hears of a login with the session flag already set.
    onLoginEvent.subscribe(mLifetime.scope(),
                           [this](bool success, LoginType type, bool isNew, const net::BackendError& error) {
                               OnLoginEvent(success, type, isNew, error);
                           });
}

// Defined here, where `PlayFabRecords` is a complete type, as the unique pointer needs to delete
// it.
PlayFabManager::~PlayFabManager() = default;

// The start is set by `Login` and again by `OnLoginEvent` on success, so the first time logged
// covers the login request and the later one only the work on the payload.
double PlayFabManager::secondsSinceStart() const {
    return mServices.now() - startTime;
}

void PlayFabManager::Login(LoginType loginType) {
    startTime = mServices.now();
    const Game& game = mServices.game;
    if (!game.isConnectedToInternet()) {
        // Copied so that the dialog's callback does not depend on the manager still being there.
        // Either way of closing the dialog quits.
        const Action quit = mServices.quit;
        mServices.dialogBox.Show(game.GetLocTxt(LKeys::NONET), game.GetLocTxt(LKeys::CHECKCONNECTION),
                                 game.GetLocTxt(LKeys::OK), [quit](bool /*response*/, bool /*didCancel*/) {
                                     if (quit) quit();
                                 });
        return;
    }
    // Other login types start nothing here.
    if (loginType == LoginType::Guest) LoginAsGuest();
}

void PlayFabManager::LoginAsGuest() {
    mServices.log.debug("LoginAsGuest");
    // The device's identifier serves as the account's name, and `createAccount` makes the first
    // login from a device open a new account instead of failing.
    const net::LoginRequest request{
        .titleId = mServices.skinData.gameSkin().currentGameData().playfabID,
        .customId = mServices.deviceUniqueIdentifier,
        .createAccount = true,
        .info = {},
    };
    mServices.client.login(request,
                           [this, scope = mLifetime.scope()](const net::Result<net::LoginResult>& result) {
                               // The answer may come after the manager has gone; the scope is
                               // tested before `this` is touched.
                               if (scope.isOpen()) OnGuestLogin(result);
                           });
}

void PlayFabManager::OnGuestLogin(const net::Result<net::LoginResult>& result) {
    if (!result.ok()) {
        // Raised before the error is handled, so the session flag is already false and the cause
        // logged when `HandleLoginError` chooses between the device's data and the login screen.
        onLoginEvent.raise(false, LoginType::None, false, result.error);
        HandleLoginError(result.error);
        return;
    }
    const net::LoginResult& login = *result.value;
    mServices.profile.playFabID = login.playerId;
    mServices.log.debug("Got PlayFabID: {}", login.playerId);
    // Must come before the writes below: the manager's handler sets `loggedInToCurrentSession`,
    // and until then `UpdateUserData` drops what it is given.
    onLoginEvent.raise(true, LoginType::Guest, login.newlyCreated, {});
    mServices.preferences.setLoginType(LoginType::Guest);
    mRecords->UpdateUserTitleDisplayName(mServices.preferences.playerName());
    // An index of -1 means that no avatar was chosen on this device, which leaves
    // `ApplyLoginPayload` free to take the account's.
    if (guestAvatarIndex != -1)
        UpdateUserData(Game::PLAYERDATA_GUESTAVATARID, std::to_string(guestAvatarIndex), false);
    ApplyLoginPayload(login.payload);
}

void PlayFabManager::OnLoginEvent(bool success, LoginType type, bool isNew, const net::BackendError& error) {
    const Log& log = mServices.log;
    log.debug("OnLoginEvent : {} LoginType {} isNewAccount {}", flagText(success), enumName(type),
              flagText(isNew));
    // This flag speaks for the present session only. The preference set further down is left alone
    // on a failure, and that is how `HandleLoginError` knows a player who has logged in before.
    loggedInToCurrentSession = success;
    if (!success) {
        LogLoginError(error);
        return;
    }
    mRecords->LogEvent(GameEvents::Login, EventBody{"loginType", std::string(enumName(type))});
    log.debug("Login took {:.2f} seconds", secondsSinceStart());
    // Restarts the clock for the time logged at the end of `ApplyLoginPayload`.
    startTime = mServices.now();
    mServices.preferences.setLoginType(type);
    mServices.preferences.setLoggedIn(true);
    isNewAccount = isNew;
    onSplashStatusEvent.raise(LKeys::FETCHINGUSERDATA);
}

void PlayFabManager::LogLoginError(const net::BackendError& error) const {
    const Log& log = mServices.log;
    const auto mentions = [&error](std::string_view word) {
        return error.message.find(word) != std::string::npos;
    };
    // Invalid parameters are told apart by the words of the message, and the first match wins: a
    // message that mentions both the password and the username is logged as a bad password. One
    // that mentions neither falls through to the general line with its status and text.
    if (error.code == INVALID_PARAMS && mentions("Password"))
        log.debug("Invalid Password");
    else if ((error.code == INVALID_PARAMS && mentions("Username")) || error.code == INVALID_USERNAME)
        log.debug("Invalid Username");
    else if (error.code == ACCOUNT_NOT_FOUND)
        log.debug("Account not found");
    else if (error.code == ACCOUNT_BANNED)
        log.debug("Account Banned");
    else if (error.code == INVALID_USERNAME_OR_PASSWORD)
        log.debug("Invalid Username or Password");
    else
        log.debug("Error {}: {}", error.httpStatus, error.message);
    // Logged in addition to the line chosen above, not instead of it.
    if (mentions("Cannot resolve")) log.debug("The backend's address cannot be resolved");
}

void PlayFabManager::HandleLoginError(const net::BackendError& error) {
    const Log& log = mServices.log;
    // Holds for a player with an earlier successful login, whatever the present error is. The game
    // then goes on from the device's data, and the event's false tells subscribers that the
    // backend's did not arrive.
    if (mServices.preferences.isLoggedIn()) {
        log.debug("Already logged in allow player to play the game");
        // Without the backend's copy of the player, what the device keeps is the best there is.
        mServices.profile.setPlayerName(mServices.preferences.playerName());
        mServices.profile.RestoreFromDevice();
        onPlayfabSetupCompleteEvent.raise(false);
        return;
    }
    // Any other refusal leaves the title's own login handler to show the login screen.
    if (!isServiceUnavailable(error)) return;
    DialogBox& dialogBox = mServices.dialogBox;
    // The loading screen goes first, so that it is not left up along with the error dialog.
    if (dialogBox.showingLoadingScreen()) dialogBox.HideLoadingScreen();
    const Game& game = mServices.game;
    dialogBox.Show(game.GetLocTxt(LKeys::NETWORKERROR), game.GetLocTxt(LKeys::CONNECTFAILED),
                   game.GetLocTxt(LKeys::OK),
                   [this, scope = mLifetime.scope()](bool /*response*/, bool /*didCancel*/) {
                       // The player may answer long after the dialog opened, by which time the
                       // manager may be gone.
                       if (!scope.isOpen()) return;
                       mServices.log.debug("Show login screen again");
                       onShowLoginScreenEvent.raise();
                   });
}

// Runs once the session flag is set, since it fills gaps in the account through `UpdateUserData`.
// The two maps are stored before any entry is looked up, because the pointers taken below lead
// into them. The completion event comes last, so that its subscribers find the profile,
// achievements and title data in place.
void PlayFabManager::ApplyLoginPayload(const net::LoginPayload& payload) {
    const Log& log = mServices.log;
    PlayerProfile& profile = mServices.profile;

    if (payload.currencies) {
        log.debug("Virtual Currency Entry Found.");
        // A list without the coins entry counts as 0 coins, whereas a payload without the list
        // leaves the profile's coins as they are.
        const int* balance = entryOf(*payload.currencies, Game::CURRENCY_COINS);
        const int coins = balance != nullptr ? *balance : 0;
        log.debug("OnGetCombinedAccountInfoSuccess : virtualCoins = {}", coins);
        profile.InitCurrency(coins);
    } else {
        log.error("Virtual Currency Entry Not Found.");
    }

    const std::string displayName = payload.titleDisplayName.value_or("");
    // An empty name from the account does not overwrite the one in the profile. If the profile has
    // none either, the name kept on the device is sent to the backend.
    if (!displayName.empty()) profile.setPlayerName(displayName);
    log.debug("GetAccountInfo playerName {}", displayName);
    if (profile.playerName().empty())
        mRecords->UpdateUserTitleDisplayName(mServices.preferences.playerName());

    // Replaced even when the payload has no data, so that nothing from an earlier login stays
    // behind.
    completeUserData = payload.userData.value_or(net::UserData());
    completeTitleData = payload.titleData.value_or(std::map<std::string, std::string>());

    const net::UserDataRecord* achievements = entryOf(completeUserData, Game::PLAYERDATA_ACHIEVEMENTS);
    // An entry that is there but empty is treated like a missing one, and the achievements start
    // afresh.
    if (achievements == nullptr || achievements->value.empty())
        mServices.achievements.CreateNewAchievementsData();
    else
        mServices.achievements.LoadAchievementsData(achievements->value);

    // The avatar chosen on this device wins over the one that the account kept.
    const net::UserDataRecord* avatar = entryOf(completeUserData, Game::PLAYERDATA_GUESTAVATARID);
    if (avatar != nullptr && guestAvatarIndex == -1)
        guestAvatarIndex = numberIn(avatar->value);
    else
        UpdateUserData(Game::PLAYERDATA_GUESTAVATARID, std::to_string(guestAvatarIndex), false);

    if (const net::UserDataRecord* xp = entryOf(completeUserData, Game::PLAYERDATA_PLAYERXP)) {
        profile.setPlayerXP(numberIn(xp->value));
        log.debug("GetAccountInfo playerXP {}", xp->value);
    } else {
        // The account has no such entry yet, so one is created, as private data; the avatar's
        // entry is written as public.
        UpdateUserData(Game::PLAYERDATA_PLAYERXP, "0", true);
    }
    // A new account's count starts at 0, with the games that this device played before the login.
    const net::UserDataRecord* played = entryOf(completeUserData, Game::PLAYERDATA_PLAYED);
    profile.InitPlayed(played != nullptr ? numberIn(played->value) : 0);
    if (played != nullptr) log.debug("GetAccountInfo played {}", played->value);
    log.debug("Player data applied after {:.2f} seconds", secondsSinceStart());

    // Without this entry the game keeps the version it has, while a missing promotion entry clears
    // the stored text.
    if (const std::string* version = entryOf(completeTitleData, Game::PHOTONGAMEVERSION))
        mServices.game.photonRemoteGameVersion = numberIn(*version);
    const std::string* promotion = entryOf(completeTitleData, Game::TD_CROSS_PROMOTION_DATA);
    _crossPromotionDataJSON = promotion != nullptr ? *promotion : std::string();

    // The wins come with the rest, so that those won away from the backend are added to the count that it
    // had then.
    if (const std::optional<int> wins = winsIn(payload)) profile.InitWins(*wins);
    onPlayfabSetupCompleteEvent.raise(true);
}

// Null when the account had no such entry. `UpdateUserData` does not change this map, so a value
// written since the login is not seen here, and the pointer does not outlast the next login's
// payload.
const net::UserDataRecord* PlayFabManager::GetLcoalPlayerTitleDataValue(const std::string& key) const {
    return entryOf(completeUserData, key);
}

// Without a connection or a login in this session the write is dropped silently, and the caller is
// not told. Use `WriteUserData` where the outcome matters.
void PlayFabManager::UpdateUserData(std::string_view key, std::string_view value, bool isPrivateUserData) {
    if (!mServices.game.isConnectedToInternet() || !loggedInToCurrentSession) return;
    // The key and value are copied, as the views may be gone before a later try.
    Push(std::make_shared<UserDataWriter>(
        UserDataWriter{USER_DATA_RETRIES, std::string(key), std::string(value), isPrivateUserData}));
}

// Sends the writer's entry and, on an error, calls itself from the answer with the same writer,
// which keeps the count of tries. There is no pause between tries.
void PlayFabManager::Push(const std::shared_ptr<UserDataWriter>& writer) {
    mServices.log.debug("UpdateUserData key {} value {}", writer->key, writer->value);
    // The client takes a flag for public data, the opposite of the writer's `isPrivate`.
    mServices.client.updateUserData(
        {{writer->key, writer->value}}, !writer->isPrivate,
        [this, writer, scope = mLifetime.scope()](const net::Result<net::Empty>& result) {
            if (!scope.isOpen() || result.ok()) return;
            mServices.log.debug("Got error setting user data {}", result.error.name);
            // Off-line there is no point in trying again; the next save sends it all anyway.
            if (!mServices.game.isConnectedToInternet()) return;
            if (--writer->updateUserDataRetryCount >= 0) Push(writer);
        });
}

// The answer gets 0 when the result has no value, so a caller must look at the success flag before
// it uses the number. The scope tested is the manager's, so a caller that may go away sooner has
// to guard its own callback.
void PlayFabManager::AddUserVirtualCurrency(std::string_view code, int amount, const CurrencyAnswer& answer) {
    mServices.client.addCurrency(std::string(code), amount,
                                 [answer, scope = mLifetime.scope()](const net::Result<int>& result) {
                                     if (scope.isOpen() && answer)
                                         answer(result.ok(), result.value.value_or(0), result.error.message);
                                 });
}

// The amount is passed on as it stands; the direction lies in the call, not in a sign. The answer
// follows the same rules as for adding.
void PlayFabManager::SubtractUserVirtualCurrency(std::string_view code, int amount,
                                                 const CurrencyAnswer& answer) {
    mServices.client.subtractCurrency(
        std::string(code), amount, [answer, scope = mLifetime.scope()](const net::Result<int>& result) {
            if (scope.isOpen() && answer) answer(result.ok(), result.value.value_or(0), result.error.message);
        });
}

// Sent once, with no retry and no check of the connection or session here; a failure is logged and
// reported through `answer`, which may be empty.
void PlayFabManager::AddToUserStatistic(std::string_view name, int amount, const Answer& answer) {
    mServices.log.debug("SubmitStats : {}", amount);
    mServices.client.updateStatistics(
        {{std::string(name), amount}},
        [answer, scope = mLifetime.scope(), &log = mServices.log](const net::Result<net::Empty>& result) {
            // Tested before the log, which is captured by reference, is used.
            if (!scope.isOpen()) return;
            if (result.ok())
                log.debug("SubmitStats Success");
            else
                log.debug("SubmitStatsError {}", result.error.message);
            if (answer) answer(result.ok());
        });
}

// Unlike `UpdateUserData`, this sends without looking at the connection or the session, does not
// try again, and tells the caller how it went. The caller decides what to do about a failure.
void PlayFabManager::WriteUserData(std::string_view key, std::string_view value, bool isPrivate,
                                   const Answer& answer) {
    mServices.log.debug("UpdateUserData key {} value {}", key, value);
    mServices.client.updateUserData(
        {{std::string(key), std::string(value)}}, !isPrivate,
        [answer, scope = mLifetime.scope(), &log = mServices.log](const net::Result<net::Empty>& result) {
            if (!scope.isOpen()) return;
            if (!result.ok()) log.debug("Got error setting user data {}", result.error.name);
            if (answer) answer(result.ok());
        });
}

void PlayFabManager::GetLocalPlayerProfileImage(Scope scope, const PictureCallback& callback) {
    // Here the scope is handed in by the caller and passed on, where the calls above test the
    // manager's own.
    mRecords->GetLocalPlayerProfileImage(std::move(scope), callback);
}

} // namespace rummy
