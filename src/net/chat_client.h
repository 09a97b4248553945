#pragma once

// The game's client of the server's chat (docs/protocol.md, "Chat"): channels whose lines come with their
// senders' user ids, private messages, and the status of the users that the client follows.

#include "net/connection.h"
#include "net/room_client.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace rummy::net {

/// The status values of the chat's users. The service passes any of them on; the game counts only
/// `Online` as online.
// NOLINTBEGIN(readability-identifier-naming): the names that the game's chat code knows them by
namespace ChatUserStatus {
inline constexpr int Offline = 0;
inline constexpr int Invisible = 1;
inline constexpr int Online = 2;
inline constexpr int Away = 3;
} // namespace ChatUserStatus
// NOLINTEND(readability-identifier-naming)

enum class ChatState { Uninitialized, Connecting, Connected, Disconnected };

enum class DebugLevel { Error, Warning, Info };

/// How the user proves who he is: custom parameters, which the server checks against the login's ticket.
struct AuthenticationValues {
    std::map<std::string, std::string> parameters;

    void AddAuthParameter(const std::string& key, const std::string& value) { parameters[key] = value; }
};

/// What the chat client reports, always from `update`.
class ChatListener {
public:
    virtual ~ChatListener() = default;

    virtual void debugReturn(DebugLevel /*level*/, const std::string& /*message*/) {}
    virtual void onConnected() {}
    /// After a link that was lost, one that could not be made, and `disconnect`.
    virtual void onDisconnected() {}
    virtual void onChatStateChange(ChatState /*state*/) {}
    /// The answer to one `subscribe`: each channel asked for, and whether the client is on it now.
    virtual void onSubscribed(const std::vector<std::string>& /*channels*/,
                              const std::vector<bool>& /*results*/) {}
    virtual void onUnsubscribed(const std::vector<std::string>& /*channels*/) {}
    /// Lines of one channel in the order that the server relayed them; `senders[i]` wrote `messages[i]`.
    /// The server sets the senders, so they can be trusted; the lines cannot.
    virtual void onGetMessages(const std::string& /*channelName*/,
                               const std::vector<std::string>& /*senders*/,
                               const std::vector<std::string>& /*messages*/) {}
    /// A private message to this user, or this user's own copy of one that he sent (then `sender` is his own
    /// id). `channelName` names the conversation: the other user's id.
    virtual void onPrivateMessage(const std::string& /*sender*/, const std::string& /*message*/,
                                  const std::string& /*channelName*/) {}
    /// A followed user's status changed, or was online when he was added.
    virtual void onStatusUpdate(const std::string& /*user*/, int /*status*/) {}
};

/// How long to wait before the next try to connect: nothing at first and after a link that was made, then
/// doubling from `FIRST` up to `LONGEST` with each try in a row that failed.
class RetryDelay {
public:
    static constexpr double FIRST = 1;
    static constexpr double LONGEST = 60;

    double seconds() const { return mSeconds; }
    void failed() { mSeconds = mSeconds == 0 ? FIRST : std::min(mSeconds * 2, LONGEST); }
    void connected() { mSeconds = 0; }

private:
    double mSeconds = 0;
};

/// One link to the chat, from `connect` until it ends; a new link takes a new client. Operations that need
/// the link answer false and do nothing without it.
class ChatClient {
public:
    static constexpr double HEARTBEAT = 5;       ///< Seconds between heartbeats.
    static constexpr double SERVER_SILENCE = 20; ///< A server that is silent this long has gone.

    /// `ticket` gives the ticket of the current login at the moment of connecting.
    ChatClient(ChatListener& listener, Connector& connector, std::function<std::string()> ticket);
    ~ChatClient();
    ChatClient(const ChatClient&) = delete;
    ChatClient& operator=(const ChatClient&) = delete;

    bool connect(const std::string& appId, const std::string& appVersion, const std::string& userId,
                 const AuthenticationValues& auth);
    /// Each frame: delivers what arrived, in order, and keeps the link alive. `now` in seconds, any origin.
    void update(double now);
    void disconnect();

    ChatState state() const;
    bool canChat() const { return state() == ChatState::Connected; }
    DisconnectCause disconnectedCause() const;
    const std::string& userId() const;

    bool subscribe(const std::vector<std::string>& channels);
    bool unsubscribe(const std::vector<std::string>& channels);
    bool publishMessage(const std::string& channelName, const std::string& message);
    bool sendPrivateMessage(const std::string& target, const std::string& message);
    bool addFriends(const std::vector<std::string>& users);
    bool removeFriends(const std::vector<std::string>& users);
    bool setOnlineStatus(int status);

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace rummy::net
