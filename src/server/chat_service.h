#pragma once

#include "net/wire.h"
#include "server/core.h"
#include "server/room_service.h"
#include "server/service.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace rummy::server {

/// The bounds of the chat, beyond those of every request (docs/protocol.md, "Chat").
namespace chat {
/// A chat connection that sends nothing for longer is closed; the game's heartbeat comes every 5 seconds.
inline constexpr double SILENCE_SECONDS = 30;
inline constexpr std::size_t MAX_APP_ID_BYTES = 64;
inline constexpr std::size_t MAX_APP_VERSION_BYTES = 32;
inline constexpr std::size_t MAX_USERNAME_BYTES = 128;
inline constexpr std::size_t MAX_CHANNEL_BYTES = 100;
inline constexpr std::size_t MAX_CHANNELS_PER_REQUEST = 10;
inline constexpr std::size_t MAX_CHANNELS_PER_CLIENT = 32;
inline constexpr std::size_t MAX_SUBSCRIBERS_PER_CHANNEL = 10'000;
inline constexpr std::size_t MAX_MESSAGE_BYTES = net::limits::MAX_CHAT_MESSAGE_BYTES;
/// Users that one connection follows, and that one request names.
inline constexpr std::size_t MAX_FRIENDS = 500;
inline constexpr int MAX_STATUS = 15;
inline constexpr int OFFLINE = 0;
inline constexpr int ONLINE = 2;
/// The channel of a room's table chat is this and the room's name; only the room's players may use it.
inline constexpr std::string_view ROOM_CHANNEL_PREFIX = "roomChat_";
} // namespace chat

/// The chat: channels that relay each line to their subscribers with the sender's user id, private messages
/// between users, and the status of the users whom a connection follows. The user id of a connection is the
/// player id of the login whose ticket admitted it, so no message can name another sender. Nothing is kept:
/// a channel has no history, and a message to a user who is not connected is lost. Everything that it tells
/// a connection it pushes under its lock, so that the lines of a channel reach everybody in one order.
class ChatService final : public Service {
public:
    ChatService(Core& core, const RoomService& rooms);

    std::vector<Op> ops() const override;
    Handling handle(const Call& call) override;
    void disconnected(ConnectionId connection) override;

    std::size_t clientCount() const;
    /// Of every connection to every channel.
    std::size_t subscriptionCount() const;

private:
    struct Client {
        std::string app;
        std::string userId;
        std::string username;
        std::set<std::string, std::less<>> channels;
        std::set<std::string, std::less<>> friends;
    };
    struct User {
        std::set<ConnectionId> connections;
        int status = chat::OFFLINE;
    };
    using Key = std::pair<std::string, std::string>; ///< The application and a user id or a channel's name.

    Reply connectClient(const Call& call);
    Reply subscribe(Client& client, const Call& call);
    Reply unsubscribe(Client& client, const Call& call);
    Reply publish(Client& client, const Call& call);
    Reply sendPrivate(Client& client, const Call& call);
    Reply addFriends(Client& client, const Call& call);
    Reply removeFriends(Client& client, const Call& call);
    Reply setStatus(Client& client, const Call& call);

    /// The user's room, when the room's channel is this one.
    std::optional<RoomService::Table> tableOf(const Client& client, std::string_view channel) const;
    /// Whether the user may read and write the channel: a room's channel needs him in the room.
    bool mayUse(const Client& client, std::string_view channel) const;
    void leaveChannel(const Client& client, ConnectionId connection, const std::string& channel);
    void unfollow(const Client& client, ConnectionId connection, const std::string& user);
    /// Tells everybody who follows the user his new status, when it changed.
    void changeStatus(const std::string& app, const std::string& userId, User& user, int status);

    Core& mCore;
    const RoomService& mRooms;
    mutable std::mutex mMutex;
    std::unordered_map<ConnectionId, Client> mClients;
    std::map<Key, User> mUsers;
    std::map<Key, std::set<ConnectionId>> mChannels;  ///< Their subscribers.
    std::map<Key, std::set<ConnectionId>> mFollowers; ///< Of each user followed.
};

} // namespace rummy::server
