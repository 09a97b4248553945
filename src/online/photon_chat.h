#pragma once

#include "engine/core/lifetime.h"
#include "net/chat_client.h"
#include "net/connection.h"
#include "services/play_fab_records.h"
#include "ui/skins/game_skins.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rummy {

class PhotonManager;
class PlayFabManager;
class PlayerProfile;
class SoundManager;

/// What the table's chat needs from the run, which `App` gives.
struct ChatServices {
    net::Connector& connector;
    /// The current login's ticket, which the server checks the chat's user id against.
    std::function<std::string()> ticket;
    PlayFabManager& playFab;
    const PlayerProfile& profile;
    const GameSkinData& skinData;
    SoundManager& sound;
    /// Whether the scene on the stage is the run's first.
    std::function<bool()> isFirstScene;
};

/// The table's side of the chat: the chat client of `PhotonManager` and what it reports. The room's chat
/// lines and the friends' presence go out through the events of `Game`, friend requests and their answers
/// through the chat's texts. A lost link is made again with a new client; one that cannot be made is tried
/// again later and later.
class PhotonChat final : public net::ChatListener {
public:
    static constexpr int CHAT_APP_VERSION = 1;
    static constexpr std::string_view ROOM_CHANNEL_PREFIX = "roomChat_";
    static constexpr std::string_view FRIENDS_CHANNEL_PREFIX = "friends_";

    PhotonChat(PhotonManager& layer, const ChatServices& services);
    ~PhotonChat() override;
    PhotonChat(const PhotonChat&) = delete;
    PhotonChat& operator=(const PhotonChat&) = delete;

    void InitPhotonChat();
    void SendMessageToRoomChat(const std::string& message);
    void SendPrivateMessage(const std::string& to, const std::string& message);
    /// Follows the backend friends anew: the old ones are let go, the list asked for, and its friends
    /// followed once it comes.
    void UpdatePlayfabFriends();
    /// Each frame.
    void update(float seconds);
    /// The app or the table ends: the chat goes, and does not come back.
    void shutDown();

    /// None until the first start, and none again after a disconnection until the next one.
    net::ChatClient* chatClient() const { return mClient.get(); }
    /// How many clients were made so far.
    int clientsMade() const { return mClientsMade; }

    bool didQuitApplication = false;

    void debugReturn(net::DebugLevel level, const std::string& message) override;
    void onConnected() override;
    void onDisconnected() override;
    void onSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override;
    void onGetMessages(const std::string& channelName, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override;
    void onPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string& channelName) override;
    void onStatusUpdate(const std::string& user, int status) override;

private:
    void connectNewClient();
    void retryLater();
    void followRoom();
    std::string roomChannel() const;
    std::string friendsChannel() const;
    std::vector<std::string> friendIds() const;

    PhotonManager& mLayer;
    const ChatServices& mServices;
    std::unique_ptr<net::ChatClient> mClient;
    /// A client that reported its end during its own update, dropped once that is over.
    std::unique_ptr<net::ChatClient> mEnded;
    net::RetryDelay mRetry;
    bool mIsConnected = false;
    /// The room channel that this client asked for last; empty when none.
    std::string mRoomChannel;
    bool mTicketRenewed = false; ///< Since the last link that was made.
    Lifetime mRenewal;
    std::optional<double> mRetryAt; ///< Of a link that could not be made, on the chat's clock.
    int mClientsMade = 0;
    double mClock = 0;
};

} // namespace rummy
