/*
 * Sends the game's backend requests and turns each answer into a callback, a log line or a change
 * to shared player state. Most requests pass isAllowed first; wins, picture lookups and title
 * events take their own routes. An answer is tested against two scopes: this object's own, without
 * which nothing of it may be touched, and, where a caller gave one, the caller's, without which
 * the callback is skipped. Both picture methods fall back on GetPlayerTitleData when no index is
 * at hand, and several failures go on through sendGameError to LogEvent.
 */
#include "services/play_fab_records.h"

#include "engine/core/strings.h"
#include "hub/extension_utils.h"

#include <algorithm>

namespace rummy {

namespace {

/// Text that is no number counts as 0.
int avatarIndexIn(std::string_view text) {
    // " 7 " becomes 7 and "abc" becomes 0, so unreadable text leads to the avatar at index 0, not
    // to a failure.
    return parseNumber<int>(trim(text)).value_or(0);
}

} // namespace

PlayFabRecords::PlayFabRecords(PlayFabManager& manager, const PlayFabServices& services)
    : mManager(manager), mServices(services) {}

// Tested only before sending: an answer that arrives after the connection has gone is still
// handled.
bool PlayFabRecords::isAllowed() const {
    return mServices.game.isConnectedToInternet() && mManager.loggedInToCurrentSession;
}

PictureRef PlayFabRecords::avatar(int index) const {
    return mServices.skinData.gameSkin().currentGameData().guestAvatar(index);
}

// The failing request's name becomes the key and its message the value of one GameError event.
// LogEvent asks for a login but not for a connection, so the error is handed to the client even if
// the device has just gone offline.
void PlayFabRecords::sendGameError(std::string key, std::string value) {
    LogEvent(GameEvents::GameError, EventBody{std::move(key), std::move(value)});
}

void PlayFabRecords::SubmitStatistic(const std::string& statisticName, int statisticValue) {
    // The wins go with the profile's other figures, which keeps those that the backend did not take until
    // the next login.
    if (statisticName == Game::PLAYERDATA_WINS) {
        // Comes ahead of the isAllowed test, so wins made offline are recorded too. The value is
        // an amount to add, not the new count: 1 means one more win.
        mServices.profile.ReportWins(statisticValue);
        return;
    }
    if (!isAllowed()) return;
    mServices.log.debug("SubmitStats : {}", statisticValue);
    // The name and value are captured by copy, because the caller's arguments may be gone when the
    // answer arrives and the error event needs both.
    mServices.client.updateStatistics(
        {{statisticName, statisticValue}}, [this, statisticName, statisticValue,
                                            mine = mLifetime.scope()](const net::Result<net::Empty>& result) {
            // Comes first in each answer from the client: once this object's lifetime has ended,
            // `this` must not be used, not even for the log.
            if (!mine.isOpen()) return;
            if (result.ok()) {
                mServices.log.debug("SubmitStats Success");
                return;
            }
            mServices.log.debug("SubmitStatsError {}", result.error.message);
            sendGameError("SubmitStatsError", fmt::format("{}key {} value {}", result.error.message,
                                                          statisticName, statisticValue));
        });
}

void PlayFabRecords::GetPlayerStatistic(Scope scope, const std::string& statisticName,
                                        std::function<void(bool success, int value)> callback) {
    if (!isAllowed()) return;
    mServices.client.getStatistics(
        {statisticName},
        [this, scope = std::move(scope), callback = std::move(callback),
         mine = mLifetime.scope()](const net::Result<std::vector<net::StatisticValue>>& result) {
            if (!mine.isOpen()) return;
            if (!result.ok()) mServices.log.debug("GetStats Error {}", result.error.message);
            // The error is logged before this test, so a screen that has closed loses its callback
            // but not the log line.
            if (!scope.isOpen() || !callback) return;
            // A successful answer may hold no entries, and front() on an empty vector is
            // undefined, so that case gives false and -1, the same as an error.
            if (result.ok() && !result.value->empty())
                callback(true, result.value->front().value);
            else
                callback(false, -1);
        });
}

void PlayFabRecords::GetLeaderboardAroundCurrentUser(
    Scope scope, const std::string& leaderboardName, int maxResultsCount,
    std::function<void(bool success, const Entries&)> callback) {
    mServices.log.debug("GetLeaderboardAroundCurrentUser");
    if (!isAllowed()) return;
    mServices.client.getLeaderboardAroundPlayer(
        leaderboardName, maxResultsCount,
        [this, scope = std::move(scope), callback = std::move(callback),
         mine = mLifetime.scope()](const net::Result<Entries>& result) {
            if (!mine.isOpen()) return;
            if (result.ok())
                mServices.log.debug("GetLeaderboardAroundCurrentUserSuccess count : {}",
                                    result.value->size());
            else
                mServices.log.debug("GetLeaderboardAroundCurrentUserSuccessFailed {}", result.error.message);
            // value_or puts an empty list in place of a missing one, so the caller can loop over
            // the entries even after a failure.
            if (scope.isOpen() && callback) callback(result.ok(), result.value.value_or(Entries()));
        });
}

void PlayFabRecords::GetTopPlayersLeaderboard(Scope scope, const std::string& leaderboardName,
                                              int maxResultsCount,
                                              std::function<void(bool success, const Entries&)> callback) {
    if (!isAllowed()) return;
    mServices.log.debug("GetTopPlayersLeaderboard {}", leaderboardName);
    mServices.client.getLeaderboard(
        leaderboardName, 0, maxResultsCount,
        [this, scope = std::move(scope), callback = std::move(callback),
         mine = mLifetime.scope()](const net::Result<Entries>& result) {
            if (!mine.isOpen()) return;
            if (result.ok())
                mServices.log.debug("GetTopPlayersLeaderboard count : {}", result.value->size());
            else
                mServices.log.debug("GetTopPlayersLeaderboardError {} {} {}", result.error.message,
                                    result.error.code, result.error.name);
            if (scope.isOpen() && callback) callback(result.ok(), result.value.value_or(Entries()));
        });
}

void PlayFabRecords::GetFriendsList(Scope scope, std::function<void(bool success, const Friends&)> callback) {
    if (!isAllowed()) return;
    mServices.client.getFriends([this, scope = std::move(scope), callback = std::move(callback),
                                 mine = mLifetime.scope()](const net::Result<Friends>& result) {
        if (!mine.isOpen()) return;
        // The caller hears of the result first; a failure is then also sent as a game error, even
        // if the caller's scope has closed.
        if (scope.isOpen() && callback) callback(result.ok(), result.value.value_or(Friends()));
        if (result.ok()) return;
        mServices.log.debug("GetFriendsListError : {}", result.error.message);
        sendGameError("GetFriendsListError", result.error.message);
    });
}

void PlayFabRecords::AddFriend(const std::string& friendPlayfabID) {
    if (!isAllowed()) return;
    // No caller's scope is needed, as nobody is called back: the outcome ends in the log, and a
    // failure also in a game error.
    mServices.client.addFriend(friendPlayfabID,
                               [this, mine = mLifetime.scope()](const net::Result<net::Empty>& result) {
                                   if (!mine.isOpen()) return;
                                   if (result.ok()) {
                                       mServices.log.debug("Friend added successfully!");
                                       return;
                                   }
                                   mServices.log.debug("Friend add failed!");
                                   sendGameError("AddFriendError", result.error.message);
                               });
}

// A failed request and an absent key both give false with an empty string; a stored value gives
// true, even if that value is itself empty. Only the failed request becomes a game error, while an
// absent key is just logged.
void PlayFabRecords::GetPlayerTitleData(
    Scope scope, const std::string& playfabId, const std::string& key,
    std::function<void(bool success, const std::string& value)> callback) {
    if (!isAllowed()) return;
    // The identifier and key are copied into the handler: the picture methods pass a temporary
    // string as the key, which does not live until the backend replies.
    mServices.client.getUserData(
        playfabId, {key},
        [this, playfabId, key, scope = std::move(scope), callback = std::move(callback),
         mine = mLifetime.scope()](const net::Result<net::UserData>& result) {
            if (!mine.isOpen()) return;
            const bool answers = scope.isOpen() && callback;
            if (!result.ok()) {
                mServices.log.debug("Got error retrieving user data:{}", result.error.message);
                if (answers) callback(false, {});
                sendGameError("GetPlayerTitleDataError", result.error.message);
                return;
            }
            const auto found = result.value->find(key);
            if (found == result.value->end()) {
                mServices.log.debug("No user data available {} playfabId {}", key, playfabId);
                if (answers) callback(false, {});
                return;
            }
            const std::string value = found->second.value;
            if (answers) callback(true, value);
            mServices.log.debug("GetPlayerTitleData available {} data.Value {}", key, value);
        });
}

// The backend is told first and the profile second, so the name in the profile changes only once
// the backend has accepted it. "Ann Lee" is sent as "Ann", and a refusal leaves the old name in
// place.
void PlayFabRecords::UpdateUserTitleDisplayName(const std::string& name) {
    if (!isAllowed()) return;
    // What a display name keeps of a longer name: its first word.
    const std::string displayName(firstWordOf(name));
    mServices.log.debug("Updating User Display name : {}", displayName);
    mServices.client.updateDisplayName(
        displayName, [this, displayName, mine = mLifetime.scope()](const net::Result<std::string>& result) {
            if (!mine.isOpen()) return;
            if (!result.ok()) {
                mServices.log.debug("UpdateUserTitleDisplayNameCallBackError : {} request.DisplayName {}",
                                    result.error.message, displayName);
                return;
            }
            mServices.log.debug("UpdateUserTitleDisplayNameCallBackSuccess : {}", *result.value);
            // Takes the name that was sent, not the one in the answer. The profile picks its home
            // for it by the connection at this moment and raises its name event.
            mServices.profile.setPlayerName(displayName);
        });
}

// Only a guest login is served; with another login type the callback is not called. A known index
// is answered inside the call, otherwise it is requested and kept in the manager. If the stored
// text is "4", the first call sets guestAvatarIndex to 4 and the second needs no request.
void PlayFabRecords::GetLocalPlayerProfileImage(Scope scope, PictureCallback callback) {
    if (mServices.preferences.loginType() != LoginType::Guest) return;
    if (mManager.guestAvatarIndex >= 0) {
        if (callback) callback(avatar(mManager.guestAvatarIndex));
        return;
    }
    // The handler needs no lifetime test of its own, because GetPlayerTitleData runs it only after
    // checking both scopes. It follows that the index is not kept if the caller's scope has closed
    // by then.
    GetPlayerTitleData(std::move(scope), mServices.profile.playFabID,
                       std::string(Game::PLAYERDATA_GUESTAVATARID),
                       [this, callback = std::move(callback)](bool success, const std::string& value) {
                           if (!success) {
                               if (callback) callback(nullptr);
                               return;
                           }
                           // Stored before the callback is looked at, so a call without one still
                           // fills the index.
                           mManager.guestAvatarIndex = avatarIndexIn(value);
                           if (mManager.guestAvatarIndex >= 0 && callback)
                               callback(avatar(mManager.guestAvatarIndex));
                       });
}

// An address leaves the work to the caller, a given index is answered inside the call, and only
// without either is the player's data requested. Unlike the local guest's index, the one found
// here is not kept, so the next call asks again.
void PlayFabRecords::GetProfileImage(Scope scope, const std::string& playfabID, const std::string& avatarUrl,
                                     int avatarIndex, PictureCallback callback) {
    // The caller loads a picture from an address itself.
    if (ExtensionUtils::IsValidURL(avatarUrl)) return;
    if (avatarIndex >= 0) {
        mServices.log.debug("avatarIndex: {}", avatarIndex);
        if (callback) callback(avatar(avatarIndex));
        return;
    }
    GetPlayerTitleData(std::move(scope), playfabID, std::string(Game::PLAYERDATA_GUESTAVATARID),
                       [this, callback = std::move(callback)](bool success, const std::string& value) {
                           if (!callback) return;
                           // A null picture stands for a failed request as well as for a player
                           // with no avatar stored.
                           if (!success) {
                               callback(nullptr);
                               return;
                           }
                           const int index = avatarIndexIn(value);
                           if (index >= 0) callback(avatar(index));
                       });
}

// A failed write is only logged: sendGameError arrives here too, so reporting it as another event
// could repeat without end while the backend keeps refusing.
void PlayFabRecords::LogEvent(GameEvents eventName, const std::optional<EventBody>& body) {
    if (!mManager.loggedInToCurrentSession) return;
    std::map<std::string, std::string> pairs;
    if (body) pairs.emplace(body->key, body->value);
    // The view from enumName is turned into an owned string, which the handler can keep after this
    // call returns.
    const std::string name(enumName(eventName));
    mServices.client.writeEvent(
        name, pairs, [this, name, mine = mLifetime.scope()](const net::Result<net::Empty>& result) {
            if (!mine.isOpen()) return;
            if (result.ok())
                mServices.log.debug("LogEvent success :  {}", name);
            else
                mServices.log.debug("LogEvent failed :  {}", name);
        });
}

} // namespace rummy
