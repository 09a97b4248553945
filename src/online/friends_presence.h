#pragma once

#include "engine/core/event.h"
#include "engine/core/lifetime.h"
#include "engine/core/log.h"
#include "net/chat_client.h"
#include "net/connection.h"
#include "ui/skins/game_skins.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rummy {

class Game;
class PlayFabManager;
class PlayFabRecords;
class PlayerProfile;
struct OnlineServices;

/// What the run's presence needs, which `App` gives.
struct PresenceServices {
    net::Connector& connector;
    /// The current login's ticket, which the server checks the chat's user id against.
    std::function<std::string()> ticket;
    const PlayFabManager& login;
    PlayFabRecords& records;
    const PlayerProfile& profile;
    const GameSkinData& skinData;
    const Game& game;
    const OnlineServices& online;
    const Log& log;
};

/// The presence of the player and of his friends for the whole run, apart from any table. From the login
/// on, a link of its own to the chat shows him online to his friends wherever he is in the game, and follows
/// the friends' presence for the friends panel, which opens on the title, where no table's chat is. It
/// carries no lines and answers no private messages: a table's chat does that. A lost link is made again
/// at once; one that cannot be made is tried again later and later.
class FriendsPresence final : public net::ChatListener {
public:
    explicit FriendsPresence(const PresenceServices& services);
    ~FriendsPresence() override;
    FriendsPresence(const FriendsPresence&) = delete;
    FriendsPresence& operator=(const FriendsPresence&) = delete;

    /// Each frame, with the run's clock in seconds.
    void update(double now);
    /// Follows these players as well from now on; their presence comes a moment later.
    void follow(const std::vector<std::string>& playerIds);
    /// Whether the chat reports this friend online.
    bool isOnline(const std::string& playerId) const;
    /// The run ends: the link goes, and is not made again.
    void shutDown();

    /// A followed friend came online or went, or every presence became unknown with the link.
    Event<> onPresenceChanged;

    /// None before the login, and none while a link is being waited for.
    const net::ChatClient* chatClient() const { return mClient.get(); }

    void onConnected() override;
    void onDisconnected() override;
    void onStatusUpdate(const std::string& user, int status) override;

private:
    bool mayConnect() const;
    void connect();
    void forgetPresence();
    void retryLater();

    const PresenceServices& mServices;
    std::unique_ptr<net::ChatClient> mClient;
    /// A client that reported its end during its own update, dropped once that is over.
    std::unique_ptr<net::ChatClient> mEnded;
    std::set<std::string> mFollowed;
    std::set<std::string> mOnline;
    net::RetryDelay mRetry;
    std::optional<double> mRetryAt; ///< Of a link that could not be made.
    bool mIsConnected = false;
    bool mTicketRenewed = false; ///< Since the last link that was made.
    bool mIsRenewing = false;
    bool mHasQuit = false;
    double mClock = 0;
    /// The backend's answers and the login's renewal, which must not come to a presence that has gone.
    Lifetime mRequests;
};

} // namespace rummy
