/*
 * Relays chat lines, private messages and user statuses between connections through mCore.push. A
 * connection enters by ChatConnect, which records it in mClients and under its user in mUsers;
 * handle looks it up there before running any other request. Channels and follows are kept twice,
 * as names in the Client and as connection ids in mChannels and mFollowers, and the two sides must
 * change together, because disconnected uses the Client's names to find what to remove. The four
 * maps share mMutex, which the public methods that read or change them take. Users and channels
 * are keyed with the application's id, so two applications never meet.
 */
#include "server/chat_service.h"

#include "net/wire.h"
#include "server/request_body.h"
#include "server/text_rules.h"

#include <fmt/core.h>

#include <vector>

namespace rummy::server {

using net::ErrorCode;
using nlohmann::json;
namespace ops = net::ops;
namespace events = net::events;

namespace {

using body::BadRequest;
using body::eventMessage;
using body::invalid;
using body::memberOf;
using body::refuse;

// The bounds count bytes, not characters, so a letter that takes two bytes in UTF-8 counts twice.
// With `least` 0 an empty text passes, but a missing key or a value of another type is still
// refused. The type is tested before get_ref, which throws on anything but a string.
std::string readText(const json& body, const char* key, std::size_t least, std::size_t most) {
    const json* value = memberOf(body, key);
    if (value == nullptr || !value->is_string() || value->get_ref<const std::string&>().size() < least ||
        value->get_ref<const std::string&>().size() > most) {
        // Leaves by exception, so the code below may rely on `value`; handle turns the BadRequest
        // into the reply.
        invalid(fmt::format("\"{}\" must be a text of {} to {} bytes", key, least, most));
    }
    return value->get<std::string>();
}

std::string readName(const json& body, const char* key, std::size_t most) {
    const json* value = memberOf(body, key);
    if (value == nullptr || !value->is_string() ||
        !isPlainName(value->get_ref<const std::string&>(), 1, most)) {
        invalid(fmt::format("\"{}\" must be 1 to {} characters of A-Z a-z 0-9 _ -", key, most));
    }
    return value->get<std::string>();
}

/// A list of plain names, each at most `longest`, at most `most` of them.
std::vector<std::string> readNames(const json& body, const char* key, std::size_t most, std::size_t longest) {
    // The length of the list is checked before any name is copied. An empty list passes, and
    // repeated names are kept in their order, so each caller must cope with both.
    const json* value = memberOf(body, key);
    if (value == nullptr || !value->is_array() || value->size() > most) {
        invalid(fmt::format("\"{}\" must be a list of at most {} names", key, most));
    }
    std::vector<std::string> names;
    for (const json& name : *value) {
        if (!name.is_string() || !isPlainName(name.get_ref<const std::string&>(), 1, longest)) {
            invalid(
                fmt::format("\"{}\" must hold names of 1 to {} characters of A-Z a-z 0-9 _ -", key, longest));
        }
        names.push_back(name.get<std::string>());
    }
    return names;
}

std::string statusEvent(const std::string& userId, int status) {
    return eventMessage(events::ChatStatus, {{"user", userId}, {"status", status}});
}

// The reply to a request that succeeds with nothing to tell: an empty object rather than null.
const json NO_ANSWER = json::object();

} // namespace

ChatService::ChatService(Core& core, const RoomService& rooms) : mCore(core), mRooms(rooms) {}

std::vector<Service::Op> ChatService::ops() const {
    // Only the first request carries the ticket; the connection that it admitted is the user's from then on.
    return {{ops::ChatConnect, true},      {ops::ChatPing, false},          {ops::ChatSubscribe, false},
            {ops::ChatUnsubscribe, false}, {ops::ChatPublish, false},       {ops::ChatPrivate, false},
            {ops::ChatAddFriends, false},  {ops::ChatRemoveFriends, false}, {ops::ChatSetStatus, false}};
}

Handling ChatService::handle(const Call& call) {
    // Held for the whole request, which keeps the `client` reference below valid and lets the
    // handlers touch the maps freely. The mutex is not recursive: a handler that called a public
    // method which locks it, such as clientCount, would lock up.
    const std::scoped_lock lock(mMutex);
    try {
        if (call.op == ops::ChatConnect) return connectClient(call);
        // Every request but ChatConnect needs an entry here, so the handlers may count on their
        // connection being in mClients and its user being in mUsers.
        const auto found = mClients.find(call.connection);
        if (found == mClients.end()) return Reply(Refusal{ErrorCode::NotAdmitted, "send ChatConnect first"});
        Client& client = found->second;
        if (call.op == ops::ChatPing) return Reply(NO_ANSWER);
        if (call.op == ops::ChatSubscribe) return subscribe(client, call);
        if (call.op == ops::ChatUnsubscribe) return unsubscribe(client, call);
        if (call.op == ops::ChatPublish) return publish(client, call);
        if (call.op == ops::ChatPrivate) return sendPrivate(client, call);
        if (call.op == ops::ChatAddFriends) return addFriends(client, call);
        if (call.op == ops::ChatRemoveFriends) return removeFriends(client, call);
        if (call.op == ops::ChatSetStatus) return setStatus(client, call);
        return Reply(Refusal{ErrorCode::InvalidParams, "unknown op"});
    } catch (const BadRequest& bad) {
        return Reply(bad.refusal);
    }
}

// Undoes all that the connection has entered in the maps. One that was never admitted has no entry
// and changes nothing.
void ChatService::disconnected(ConnectionId connection) {
    const std::scoped_lock lock(mMutex);
    const auto found = mClients.find(connection);
    if (found == mClients.end()) return;
    // Moved out before the erase destroys it, since the names of its channels and friends drive
    // the two loops below.
    const Client client = std::move(found->second);
    mClients.erase(found);
    for (const std::string& channel : client.channels) leaveChannel(client, connection, channel);
    // Comes before the status change, so that a connection which follows its own user is no longer
    // a follower when the news goes out.
    for (const std::string& user : client.friends) unfollow(client, connection, user);
    const auto user = mUsers.find({client.app, client.userId});
    if (user == mUsers.end()) return;
    user->second.connections.erase(connection);
    // The user stays with his status while another of his connections is open. With two open,
    // closing the first ends here; closing the second tells the followers that he is offline.
    if (!user->second.connections.empty()) return;
    // Must precede the erase, because changeStatus works on the entry itself.
    changeStatus(client.app, client.userId, user->second, chat::OFFLINE);
    mUsers.erase(user);
}

std::size_t ChatService::clientCount() const {
    const std::scoped_lock lock(mMutex);
    return mClients.size();
}

std::size_t ChatService::subscriptionCount() const {
    const std::scoped_lock lock(mMutex);
    std::size_t count = 0;
    // Adds up the subscribers of each channel: two connections in the same three channels count as
    // 6.
    for (const auto& [key, subscribers] : mChannels) count += subscribers.size();
    return count;
}

Reply ChatService::connectClient(const Call& call) {
    // A second ChatConnect is refused, so the application and the user of a connection stay fixed
    // until it closes.
    if (mClients.contains(call.connection)) invalid("the connection is admitted already");
    Client client;
    client.app = readName(call.body, "appId", chat::MAX_APP_ID_BYTES);
    // Only checked, not kept. It may be empty but must be present.
    readText(call.body, "appVersion", 0, chat::MAX_APP_VERSION_BYTES);
    // The ids are public: only the login's ticket shows whose connection this is. A user id or a token
    // that is missing, malformed or another's is refused alike.
    const json* auth = memberOf(call.body, "auth");
    // Both the user id and the token are compared with the player id of the session, which must be
    // set for this request; ops marks ChatConnect alone as carrying the ticket.
    const auto isTheLogin = [&](const json* value) {
        return value != nullptr && value->is_string() &&
               value->get_ref<const std::string&>() == call.session->playerId;
    };
    if (!isTheLogin(memberOf(call.body, "userId")) || auth == nullptr || !auth->is_object() ||
        !isTheLogin(memberOf(*auth, "Token"))) {
        refuse(ErrorCode::NotAuthenticated, "the user id and the token must be the login's");
    }
    client.userId = call.session->playerId;
    client.username = readText(*auth, "username", 0, chat::MAX_USERNAME_BYTES);
    // The maps change only from here on, after every check, so a refused request leaves no
    // half-admitted user behind.
    User& user = mUsers[{client.app, client.userId}];
    user.connections.insert(call.connection);
    // Only the user's first connection sets him online. A second one leaves alone the status that
    // he may have chosen through the first.
    if (user.connections.size() == 1) changeStatus(client.app, client.userId, user, chat::ONLINE);
    // `client` is moved away here, so its application and user id must be used before this line.
    mClients.emplace(call.connection, std::move(client));
    mCore.setIdleLimit(call.connection, chat::SILENCE_SECONDS);
    return json{{"silenceSeconds", static_cast<int>(chat::SILENCE_SECONDS)}};
}

// The channel must start with the room prefix: substr throws on a text shorter than that. For
// "roomChat_abc" it cuts 9 characters and compares "abc" with the name of the user's room. The
// answer holds for this moment only, so publish asks again for each line.
std::optional<RoomService::Table> ChatService::tableOf(const Client& client, std::string_view channel) const {
    auto table = mRooms.tableOf(client.userId);
    if (!table || table->name != channel.substr(chat::ROOM_CHANNEL_PREFIX.size())) return std::nullopt;
    return table;
}

bool ChatService::mayUse(const Client& client, std::string_view channel) const {
    return !channel.starts_with(chat::ROOM_CHANNEL_PREFIX) || tableOf(client, channel).has_value();
}

Reply ChatService::subscribe(Client& client, const Call& call) {
    const std::vector<std::string> channels =
        readNames(call.body, "channels", chat::MAX_CHANNELS_PER_REQUEST, chat::MAX_CHANNEL_BYTES);
    if (channels.empty()) invalid("\"channels\" must name 1 channel at least");
    json results = json::array();
    for (const std::string& channel : channels) {
        // Creates an empty entry when nobody is in the channel yet; the branch below removes it
        // again if the request is not taken.
        std::set<ConnectionId>& subscribers = mChannels[{client.app, channel}];
        const bool isNew = !subscribers.contains(call.connection);
        // A channel that the connection already has is answered true without testing the limits or
        // the room again. Each name is judged by itself: with 31 channels held, two new open ones
        // give true, then false, because the first fills the 32nd place.
        const bool isTaken =
            !isNew || (mayUse(client, channel) && client.channels.size() < chat::MAX_CHANNELS_PER_CLIENT &&
                       subscribers.size() < chat::MAX_SUBSCRIBERS_PER_CHANNEL);
        if (isTaken) {
            subscribers.insert(call.connection);
            client.channels.insert(channel);
        } else if (subscribers.empty()) {
            mChannels.erase({client.app, channel});
        }
        results.push_back(isTaken);
    }
    return json{{"channels", channels}, {"results", std::move(results)}};
}

Reply ChatService::unsubscribe(Client& client, const Call& call) {
    const std::vector<std::string> channels =
        readNames(call.body, "channels", chat::MAX_CHANNELS_PER_REQUEST, chat::MAX_CHANNEL_BYTES);
    for (const std::string& channel : channels) {
        // Names that the connection does not hold are skipped without an error, so a repeated
        // request does no harm.
        if (client.channels.erase(channel) != 0) leaveChannel(client, call.connection, channel);
    }
    return NO_ANSWER;
}

void ChatService::leaveChannel(const Client& client, ConnectionId connection, const std::string& channel) {
    const auto found = mChannels.find({client.app, channel});
    if (found == mChannels.end()) return;
    found->second.erase(connection);
    // Empty channels are dropped, so mChannels holds only those with a subscriber.
    if (found->second.empty()) mChannels.erase(found);
}

Reply ChatService::publish(Client& client, const Call& call) {
    const std::string channel = readName(call.body, "channel", chat::MAX_CHANNEL_BYTES);
    const std::string message = readText(call.body, "message", 0, chat::MAX_MESSAGE_BYTES);
    if (!client.channels.contains(channel))
        refuse(ErrorCode::NotSubscribed, "subscribe to the channel first");
    // A room's line goes to the players of the sender's own room alone: a room of the same name under
    // another game version shares the channel's name, never its lines.
    const bool isRoomChannel = channel.starts_with(chat::ROOM_CHANNEL_PREFIX);
    // Stays empty for an open channel, where the loop below does not consult it.
    std::set<std::string, std::less<>> members;
    if (isRoomChannel) {
        auto table = tableOf(client, channel);
        if (!table) refuse(ErrorCode::NotMember, "not in that room");
        members = std::move(table->players);
    }
    const std::string event = eventMessage(
        events::ChatMessages, {{"channel", channel}, {"senders", {client.userId}}, {"messages", {message}}});
    for (const ConnectionId subscriber : mChannels[{client.app, channel}]) {
        // One who has left the room since he subscribed reads its table no more.
        const auto reader = mClients.find(subscriber);
        // In an open channel every subscriber gets the event, including the connection that sent
        // it.
        if (reader == mClients.end() || (isRoomChannel && !members.contains(reader->second.userId))) continue;
        mCore.push(subscriber, event);
    }
    return NO_ANSWER;
}

Reply ChatService::sendPrivate(Client& client, const Call& call) {
    const std::string to = readName(call.body, "to", net::limits::MAX_ID_BYTES);
    const std::string message = readText(call.body, "message", 0, chat::MAX_MESSAGE_BYTES);
    const std::string event = eventMessage(events::ChatPrivateMessage,
                                           {{"sender", client.userId}, {"to", to}, {"message", message}});
    bool isDelivered = false;
    // An entry in mUsers has at least one connection, so finding it is enough to report the
    // message as delivered. That means pushed to a connection, not read by the user.
    if (const auto user = mUsers.find({client.app, to}); user != mUsers.end()) {
        for (const ConnectionId connection : user->second.connections) mCore.push(connection, event);
        isDelivered = true;
    }
    // The sender's own connections get their copy, as the other side of the conversation.
    if (to != client.userId) {
        for (const ConnectionId connection : mUsers[{client.app, client.userId}].connections)
            mCore.push(connection, event);
    }
    return json{{"delivered", isDelivered}};
}

Reply ChatService::addFriends(Client& client, const Call& call) {
    const std::vector<std::string> users =
        readNames(call.body, "users", chat::MAX_FRIENDS, net::limits::MAX_ID_BYTES);
    // The limit is tested before anything is stored, so the request is taken whole or not at all.
    // With 498 followed, three names of which one is followed already make 500 and pass.
    std::size_t count = client.friends.size();
    for (const std::string& user : users)
        if (!client.friends.contains(user)) ++count;
    if (count > chat::MAX_FRIENDS)
        invalid(fmt::format("a connection follows at most {} users", chat::MAX_FRIENDS));
    for (const std::string& user : users) {
        // Someone followed already is skipped, so his status is not sent again.
        if (!client.friends.insert(user).second) continue;
        mFollowers[{client.app, user}].insert(call.connection);
        // Those offline say nothing: that is where every friend starts.
        const auto followed = mUsers.find({client.app, user});
        // A user need not be connected to be followed: the entry in mFollowers waits, and
        // changeStatus finds it when he comes online.
        if (followed != mUsers.end() && followed->second.status != chat::OFFLINE)
            mCore.push(call.connection, statusEvent(user, followed->second.status));
    }
    return NO_ANSWER;
}

Reply ChatService::removeFriends(Client& client, const Call& call) {
    const std::vector<std::string> users =
        readNames(call.body, "users", chat::MAX_FRIENDS, net::limits::MAX_ID_BYTES);
    for (const std::string& user : users) {
        if (client.friends.erase(user) != 0) unfollow(client, call.connection, user);
    }
    return NO_ANSWER;
}

void ChatService::unfollow(const Client& client, ConnectionId connection, const std::string& user) {
    const auto found = mFollowers.find({client.app, user});
    if (found == mFollowers.end()) return;
    found->second.erase(connection);
    // The entry goes with its last follower, so mFollowers does not keep names that nobody
    // follows.
    if (found->second.empty()) mFollowers.erase(found);
}

Reply ChatService::setStatus(Client& client, const Call& call) {
    const json* status = memberOf(call.body, "status");
    // A number with a fraction part, even 2.0, is not an integer to the JSON library and is
    // refused. The range is tested in 64 bits, so the later narrowing to int cannot change the
    // value.
    if (status == nullptr || !status->is_number_integer() || status->get<std::int64_t>() < 0 ||
        status->get<std::int64_t>() > chat::MAX_STATUS) {
        invalid(fmt::format("\"status\" must be a whole number from 0 to {}", chat::MAX_STATUS));
    }
    // The status belongs to the user, not to this connection, and so covers all his connections. A
    // connected user may set 0 and then looks offline to his followers.
    changeStatus(client.app, client.userId, mUsers[{client.app, client.userId}], status->get<int>());
    return NO_ANSWER;
}

void ChatService::changeStatus(const std::string& app, const std::string& userId, User& user, int status) {
    // Setting the same status again sends nothing, so followers hear of changes only.
    if (user.status == status) return;
    user.status = status;
    const auto followers = mFollowers.find({app, userId});
    if (followers == mFollowers.end()) return;
    const std::string event = statusEvent(userId, status);
    for (const ConnectionId connection : followers->second) mCore.push(connection, event);
}

} // namespace rummy::server
