#include "net/chat_client.h"

#include "net/wire.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>

namespace rummy::net {

using nlohmann::json;

namespace {

enum class Asked { Connect, Subscribe, Unsubscribe, Other };

std::string textOf(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

const json& objectOf(const json& object, const char* key) {
    static const json EMPTY = json::object();
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? *found : EMPTY;
}

std::vector<std::string> textsOf(const json& object, const char* key) {
    std::vector<std::string> texts;
    const auto found = object.find(key);
    if (found == object.end() || !found->is_array()) return texts;
    for (const json& text : *found)
        texts.push_back(text.is_string() ? text.get<std::string>() : std::string());
    return texts;
}

} // namespace

struct ChatClient::Impl {
    struct Pending {
        Asked asked = Asked::Other;
        std::string op;
        std::vector<std::string> channels;
    };
    /// Lines of one channel that arrived together, handed on as one batch.
    struct Batch {
        std::string channel;
        std::vector<std::string> senders;
        std::vector<std::string> messages;
    };

    Impl(ChatListener& theListener, Connector& theConnector, std::function<std::string()> theTicket)
        : listener(theListener), connector(theConnector), ticket(std::move(theTicket)) {}

    ChatListener& listener;
    Connector& connector;
    std::function<std::string()> ticket;
    std::unique_ptr<Connection> link;
    ChatState state = ChatState::Uninitialized;
    DisconnectCause cause = DisconnectCause::None;
    std::string userId;
    std::uint64_t generation = 0; ///< Changes whenever the link is dropped.
    std::int64_t lastId = 0;
    std::map<std::int64_t, Pending> pending;
    std::optional<double> lastHeard; ///< Set at the next update when unset.
    std::optional<double> nextHeartbeat;
    std::deque<std::function<void()>> local; ///< Reports of this side, for the next update.

    bool isLinked() const { return link != nullptr && state == ChatState::Connected; }

    void send(std::string_view op, json body, Pending asked = Pending{Asked::Other, {}, {}}) {
        const std::int64_t id = ++lastId;
        json message{{"id", id}, {"op", op}, {"body", std::move(body)}};
        if (asked.asked == Asked::Connect) message["ticket"] = ticket ? ticket() : std::string();
        link->send(message.dump(-1, ' ', false, json::error_handler_t::replace));
        asked.op = std::string(op);
        pending[id] = std::move(asked);
    }

    void drop(DisconnectCause why) {
        if (link) link->close();
        link.reset();
        ++generation;
        state = ChatState::Disconnected;
        cause = why;
        pending.clear();
        lastHeard.reset();
        nextHeartbeat.reset();
    }
};

ChatClient::ChatClient(ChatListener& listener, Connector& connector, std::function<std::string()> ticket)
    : mImpl(std::make_unique<Impl>(listener, connector, std::move(ticket))) {}

ChatClient::~ChatClient() {
    if (mImpl->link) mImpl->link->close();
}

ChatState ChatClient::state() const {
    return mImpl->state;
}

DisconnectCause ChatClient::disconnectedCause() const {
    return mImpl->cause;
}

const std::string& ChatClient::userId() const {
    return mImpl->userId;
}

bool ChatClient::connect(const std::string& appId, const std::string& appVersion, const std::string& userId,
                         const AuthenticationValues& auth) {
    Impl& impl = *mImpl;
    if (impl.link || impl.state != ChatState::Uninitialized) return false;
    impl.userId = userId;
    impl.link = impl.connector.connect();
    impl.state = ChatState::Connecting;
    impl.send(ops::ChatConnect,
              {{"appId", appId}, {"appVersion", appVersion}, {"userId", userId}, {"auth", auth.parameters}},
              {Asked::Connect, {}, {}});
    impl.local.emplace_back([&impl] { impl.listener.onChatStateChange(ChatState::Connecting); });
    return true;
}

void ChatClient::disconnect() {
    Impl& impl = *mImpl;
    if (!impl.link) return;
    impl.drop(DisconnectCause::DisconnectByClient);
    impl.local.emplace_back([&impl] {
        impl.listener.onChatStateChange(ChatState::Disconnected);
        impl.listener.onDisconnected();
    });
}

void ChatClient::update(double now) {
    Impl& impl = *mImpl;
    ChatListener& listener = impl.listener;
    // The listener may drop this client in its `onDisconnected`: nothing is touched after that report.
    while (!impl.local.empty()) {
        const std::uint64_t generation = impl.generation;
        auto report = std::move(impl.local.front());
        impl.local.pop_front();
        const bool isLast = impl.local.empty() && !impl.link;
        report();
        if (isLast) return;
        if (impl.generation != generation && !impl.link) return;
    }
    if (!impl.link) return;

    const auto lost = [&impl, &listener](DisconnectCause cause) {
        impl.drop(cause);
        impl.local.clear();
        listener.onChatStateChange(ChatState::Disconnected);
        listener.onDisconnected();
    };

    const std::uint64_t generation = impl.generation;
    Impl::Batch batch;
    const auto flush = [&] {
        if (batch.messages.empty()) return;
        Impl::Batch lines = std::exchange(batch, {});
        listener.onGetMessages(lines.channel, lines.senders, lines.messages);
    };

    std::vector<std::string> messages = impl.link->receive();
    if (!messages.empty()) impl.lastHeard = now;
    for (const std::string& text : messages) {
        const json message = json::parse(text, nullptr, false);
        if (!message.is_object()) continue;
        if (const auto event = message.find("event"); event != message.end() && event->is_string()) {
            const auto& name = event->get_ref<const std::string&>();
            const json& body = objectOf(message, "body");
            if (name == events::ChatMessages) {
                const std::string channel = textOf(body, "channel");
                std::vector<std::string> senders = textsOf(body, "senders");
                std::vector<std::string> lines = textsOf(body, "messages");
                if (senders.size() != lines.size()) continue;
                if (channel != batch.channel) flush();
                if (impl.generation != generation) return;
                batch.channel = channel;
                batch.senders.insert(batch.senders.end(), senders.begin(), senders.end());
                batch.messages.insert(batch.messages.end(), lines.begin(), lines.end());
                continue;
            }
            flush();
            if (impl.generation != generation) return;
            if (name == events::ChatPrivateMessage) {
                const std::string sender = textOf(body, "sender");
                const std::string conversation = sender == impl.userId ? textOf(body, "to") : sender;
                listener.onPrivateMessage(sender, textOf(body, "message"), conversation);
            } else if (name == events::ChatStatus) {
                const auto status = body.find("status");
                if (status != body.end() && status->is_number_integer())
                    listener.onStatusUpdate(textOf(body, "user"), status->get<int>());
            }
        } else {
            const auto id = message.find("id");
            if (id == message.end() || !id->is_number_integer()) continue;
            const auto found = impl.pending.find(id->get<std::int64_t>());
            if (found == impl.pending.end()) continue;
            const Impl::Pending asked = std::move(found->second);
            impl.pending.erase(found);
            const auto ok = message.find("ok");
            const bool isOk = ok != message.end() && ok->is_boolean() && ok->get<bool>();
            const json& error = objectOf(message, "error");
            const auto code = error.find("code");
            const bool isUnknownTicket = code != error.end() && code->is_number_integer() &&
                                         code->get<int>() == static_cast<int>(ErrorCode::NotAuthenticated);
            // An answer that reports nothing does not split the lines around it.
            if (asked.asked == Asked::Other && isOk) continue;
            flush();
            if (impl.generation != generation) return;
            switch (asked.asked) {
            case Asked::Connect:
                if (!isOk) {
                    return lost(isUnknownTicket ? DisconnectCause::InvalidAuthentication
                                                : DisconnectCause::ExceptionOnConnect);
                }
                impl.state = ChatState::Connected;
                listener.onChatStateChange(ChatState::Connected);
                if (impl.generation == generation) listener.onConnected();
                break;
            case Asked::Subscribe: {
                std::vector<bool> results(asked.channels.size(), false);
                const json& body = objectOf(message, "body");
                if (const auto given = body.find("results"); isOk && given != body.end() && given->is_array())
                    for (std::size_t i = 0; i < results.size() && i < given->size(); ++i)
                        results[i] = (*given)[i].is_boolean() && (*given)[i].get<bool>();
                listener.onSubscribed(asked.channels, results);
                break;
            }
            case Asked::Unsubscribe: listener.onUnsubscribed(asked.channels); break;
            case Asked::Other:
                if (!isOk) {
                    listener.debugReturn(DebugLevel::Warning, asked.op +
                                                                  " refused: " + textOf(error, "name") + " " +
                                                                  textOf(error, "message"));
                }
                break;
            }
        }
        if (impl.generation != generation) return;
    }
    flush();
    if (impl.generation != generation) return;

    if (impl.link->state() == Connection::State::Closed) {
        return lost(impl.state == ChatState::Connected ? DisconnectCause::DisconnectByServer
                                                       : DisconnectCause::ExceptionOnConnect);
    }
    if (!impl.lastHeard) impl.lastHeard = now;
    if (now - *impl.lastHeard > SERVER_SILENCE) return lost(DisconnectCause::ServerTimeout);
    if (impl.state != ChatState::Connected) return;
    if (!impl.nextHeartbeat || now >= *impl.nextHeartbeat) {
        impl.send(ops::ChatPing, json::object());
        impl.nextHeartbeat = now + HEARTBEAT;
    }
}

bool ChatClient::subscribe(const std::vector<std::string>& channels) {
    Impl& impl = *mImpl;
    if (!impl.isLinked() || channels.empty()) return false;
    impl.send(ops::ChatSubscribe, {{"channels", channels}}, {Asked::Subscribe, {}, channels});
    return true;
}

bool ChatClient::unsubscribe(const std::vector<std::string>& channels) {
    Impl& impl = *mImpl;
    if (!impl.isLinked() || channels.empty()) return false;
    impl.send(ops::ChatUnsubscribe, {{"channels", channels}}, {Asked::Unsubscribe, {}, channels});
    return true;
}

bool ChatClient::publishMessage(const std::string& channelName, const std::string& message) {
    Impl& impl = *mImpl;
    if (!impl.isLinked() || message.size() > limits::MAX_CHAT_MESSAGE_BYTES) return false;
    impl.send(ops::ChatPublish, {{"channel", channelName}, {"message", message}});
    return true;
}

bool ChatClient::sendPrivateMessage(const std::string& target, const std::string& message) {
    Impl& impl = *mImpl;
    if (!impl.isLinked() || message.size() > limits::MAX_CHAT_MESSAGE_BYTES) return false;
    impl.send(ops::ChatPrivate, {{"to", target}, {"message", message}});
    return true;
}

bool ChatClient::addFriends(const std::vector<std::string>& users) {
    Impl& impl = *mImpl;
    if (!impl.isLinked() || users.empty()) return false;
    impl.send(ops::ChatAddFriends, {{"users", users}});
    return true;
}

bool ChatClient::removeFriends(const std::vector<std::string>& users) {
    Impl& impl = *mImpl;
    if (!impl.isLinked() || users.empty()) return false;
    impl.send(ops::ChatRemoveFriends, {{"users", users}});
    return true;
}

bool ChatClient::setOnlineStatus(int status) {
    Impl& impl = *mImpl;
    if (!impl.isLinked()) return false;
    impl.send(ops::ChatSetStatus, {{"status", status}});
    return true;
}

} // namespace rummy::net
