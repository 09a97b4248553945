#pragma once

#include "engine/core/lifetime.h"
#include "engine/draw/picture.h"
#include "net/backend_client.h"
#include "services/play_fab_manager.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rummy {

/// A backend friend whose presence the chat follows.
struct PlayfabFriendData {
    std::string playfabID;
    std::string playfabName;
    bool isOnline = false;
};

/// The backend's requests besides the login: statistics, leaderboards, friends, other players' data, the
/// display name, avatar pictures and title events. Each answer reaches its callback on the main loop, and
/// only while the caller's scope is open. A request refused for want of a connection or a login calls
/// nothing back.
class PlayFabRecords {
public:
    using Entries = std::vector<net::LeaderboardEntry>;
    using Friends = std::vector<net::FriendInfo>;
    using PictureCallback = std::function<void(PictureRef)>;

    PlayFabRecords(PlayFabManager& manager, const PlayFabServices& services);

    void SubmitStatistic(const std::string& statisticName, int statisticValue);
    void GetPlayerStatistic(Scope scope, const std::string& statisticName,
                            std::function<void(bool success, int value)> callback);
    void GetLeaderboardAroundCurrentUser(Scope scope, const std::string& leaderboardName, int maxResultsCount,
                                         std::function<void(bool success, const Entries&)> callback);
    void GetTopPlayersLeaderboard(Scope scope, const std::string& leaderboardName, int maxResultsCount,
                                  std::function<void(bool success, const Entries&)> callback);
    void GetFriendsList(Scope scope, std::function<void(bool success, const Friends&)> callback);
    void AddFriend(const std::string& friendPlayfabID);
    void GetPlayerTitleData(Scope scope, const std::string& playfabId, const std::string& key,
                            std::function<void(bool success, const std::string& value)> callback);
    void UpdateUserTitleDisplayName(const std::string& name);
    void GetLocalPlayerProfileImage(Scope scope, PictureCallback callback);
    void GetProfileImage(Scope scope, const std::string& playfabID, const std::string& avatarUrl,
                         int avatarIndex, PictureCallback callback);
    /// Needs only a login of this run.
    void LogEvent(GameEvents eventName, const std::optional<EventBody>& body);

private:
    /// Connected, and logged in during this run.
    bool isAllowed() const;
    PictureRef avatar(int index) const;
    void sendGameError(std::string key, std::string value);

    PlayFabManager& mManager;
    const PlayFabServices& mServices;
    Lifetime mLifetime; ///< Of the answers to these requests.
};

} // namespace rummy
