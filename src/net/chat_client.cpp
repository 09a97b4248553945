/*
 * Turns chat calls into numbered JSON requests on one link, and what arrives on it into reports to
 * a listener. A request leaves at once and is remembered under its id, by which the answer is
 * matched to what was asked. Reports wait for `update`, which first runs those queued by `connect`
 * and `disconnect`, then reads the arrived messages, and last checks the link for closure, silence
 * and a due heartbeat. A listener may drop the link from inside a report, so a generation number,
 * raised by each drop, tells the reading code to stop.
 */
#include "net/chat_client.h"

#include "net/envelope.h"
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

// An entry that is not a string becomes an empty one instead of being skipped, so positions keep
// their meaning: ["a", 5, "c"] gives "a", "", "c", and the third sender still belongs to the third
// line.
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
    // Unset until the first heartbeat, which therefore goes out in the first update that finds the
    // client connected.
    std::optional<double> nextHeartbeat;
    std::deque<std::function<void()>> local; ///< Reports of this side, for the next update.

    bool isLinked() const { return link != nullptr && state == ChatState::Connected; }

    // The link must exist: the callers have checked for it or just made it. Ids count up from 1
    // and are not reused within a client, so a late answer is not taken for another request's.
    void send(std::string_view op, json body, Pending asked = Pending{Asked::Other, {}, {}}) {
        const std::int64_t id = ++lastId;
        json message{{"id", id}, {"op", op}, {"body", std::move(body)}};
        if (asked.asked == Asked::Connect) message["ticket"] = ticket ? ticket() : std::string();
        // Strings may hold bytes that are not valid UTF-8, on which a strict dump would throw;
        // here they are replaced.
        link->send(message.dump(-1, ' ', false, json::error_handler_t::replace));
        asked.op = std::string(op);
        pending[id] = std::move(asked);
    }

    // Ends the link without telling the listener, which is left to the caller. The state stays
    // `Disconnected` from here on, so this client cannot connect again.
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

    /// Drops the link and says so; what this side had still to report goes with it.
    void lose(DisconnectCause why) {
        drop(why);
        local.clear();
        listener.onChatStateChange(ChatState::Disconnected);
        listener.onDisconnected();
    }

    /// Runs the reports of this side; false when the listener dropped the client meanwhile.
    bool reportLocal();
    /// After the messages: a closed or silent link is lost; a connected one gets its heartbeat.
    void keepLink(double now);

    class Reading;
};

bool ChatClient::Impl::reportLocal() {
    // The listener may drop this client in its `onDisconnected`: nothing is touched after that report.
    while (!local.empty()) {
        const std::uint64_t before = generation;
        auto report = std::move(local.front());
        local.pop_front();
        // Worked out before the report, since afterwards the members may be gone. After `connect`
        // and `disconnect` with no update between, two reports wait: the first leaves one in the
        // queue, so it is not the last; the second leaves none and there is no link, so the loop
        // ends without another look at the client.
        const bool isLast = local.empty() && !link;
        report();
        if (isLast) return false;
        // The report itself called `disconnect`, whose own reports are now queued and wait for the
        // next update.
        if (generation != before && !link) return false;
    }
    return true;
}

void ChatClient::Impl::keepLink(double now) {
    // Asked after the messages are read, so what arrived before the link closed is still
    // delivered.
    if (link->state() == Connection::State::Closed) {
        return lose(state == ChatState::Connected ? DisconnectCause::DisconnectByServer
                                                  : DisconnectCause::ExceptionOnConnect);
    }
    if (!lastHeard) lastHeard = now;
    // This holds while connecting too. With the limit of 20 and the last message at 100, an update
    // at 120 keeps the link and one at 120.5 loses it.
    if (now - *lastHeard > SERVER_SILENCE) return lose(DisconnectCause::ServerTimeout);
    if (state != ChatState::Connected) return;
    if (!nextHeartbeat || now >= *nextHeartbeat) {
        send(ops::ChatPing, json::object());
        // Counted from the sending, not from when it was due: a heartbeat due at 15 but sent at 18
        // puts the next at 23, so a long frame causes no burst.
        nextHeartbeat = now + HEARTBEAT;
    }
}

/// The messages of one update, read in order. A channel's lines that come together are reported as one
/// batch. Every report may end the link (the generation then changes), and then nothing more is read.
class ChatClient::Impl::Reading {
public:
    // Must be made after the reports of this side have run, because it copies the generation that
    // the link has to keep.
    explicit Reading(Impl& impl) : mImpl(impl), mListener(impl.listener), mGeneration(impl.generation) {}

    bool isCurrent() const { return mImpl.generation == mGeneration; }

    /// Reports the lines gathered so far; false when the link ended meanwhile.
    bool flush() {
        if (!mBatch.messages.empty()) {
            Batch lines = std::exchange(mBatch, {});
            mListener.onGetMessages(lines.channel, lines.senders, lines.messages);
        }
        return isCurrent();
    }

    /// False when the link ended meanwhile.
    bool read(const json& message) {
        // `parseMessage` answers unreadable text with a discarded value, which is no object: it is
        // passed over and the reading goes on.
        if (!message.is_object()) return true;
        if (const auto event = message.find("event"); event != message.end() && event->is_string())
            return readEvent(event->get_ref<const std::string&>(), objectOf(message, "body"));
        return readAnswer(message);
    }

private:
    bool readEvent(const std::string& name, const json& body) {
        if (name == events::ChatMessages) return gather(body);
        // Lines gathered earlier go out first, so the listener hears things in the order of
        // arrival.
        if (!flush()) return false;
        if (name == events::ChatPrivateMessage) {
            const std::string sender = textOf(body, "sender");
            // For user "7", his own copy of a message to "9" has sender "7" and gives conversation
            // "9"; a message from "9" gives "9" as well, so both sides land in one conversation.
            const std::string conversation = sender == mImpl.userId ? textOf(body, "to") : sender;
            mListener.onPrivateMessage(sender, textOf(body, "message"), conversation);
        } else if (name == events::ChatStatus) {
            const auto status = body.find("status");
            if (status != body.end() && status->is_number_integer())
                mListener.onStatusUpdate(textOf(body, "user"), status->get<int>());
        }
        return isCurrent();
    }

    bool gather(const json& body) {
        const std::string channel = textOf(body, "channel");
        std::vector<std::string> senders = textsOf(body, "senders");
        std::vector<std::string> lines = textsOf(body, "messages");
        // Lists of different lengths cannot be paired, so the event is dropped whole and the batch
        // stays as it was.
        if (senders.size() != lines.size()) return true;
        // Events for channels A, A, B, A give three reports: the first two of A together, then B,
        // then A again. The last batch waits for the flush in `update`.
        if (channel != mBatch.channel && !flush()) return false;
        mBatch.channel = channel;
        mBatch.senders.insert(mBatch.senders.end(), senders.begin(), senders.end());
        mBatch.messages.insert(mBatch.messages.end(), lines.begin(), lines.end());
        return true;
    }

    bool readAnswer(const json& message) {
        const auto id = message.find("id");
        if (id == message.end() || !id->is_number_integer()) return true;
        const auto found = mImpl.pending.find(id->get<std::int64_t>());
        if (found == mImpl.pending.end()) return true;
        // Taken out before any report, because the listener may send a new request or disconnect,
        // and both change `pending`.
        const Pending asked = std::move(found->second);
        mImpl.pending.erase(found);
        const auto ok = message.find("ok");
        const bool isOk = ok != message.end() && ok->is_boolean() && ok->get<bool>();
        // An answer that reports nothing does not split the lines around it.
        if (asked.asked == Asked::Other && isOk) return true;
        if (!flush()) return false;
        switch (asked.asked) {
        case Asked::Connect: answerConnect(isOk, objectOf(message, "error")); break;
        case Asked::Subscribe: answerSubscribe(asked, isOk, objectOf(message, "body")); break;
        case Asked::Unsubscribe: mListener.onUnsubscribed(asked.channels); break;
        case Asked::Other: {
            const json& error = objectOf(message, "error");
            mListener.debugReturn(DebugLevel::Warning, asked.op + " refused: " + textOf(error, "name") + " " +
                                                           textOf(error, "message"));
            break;
        }
        }
        return isCurrent();
    }

    void answerConnect(bool isOk, const json& error) {
        if (!isOk) {
            const auto code = error.find("code");
            const bool isUnknownTicket = code != error.end() && code->is_number_integer() &&
                                         code->get<int>() == static_cast<int>(ErrorCode::NotAuthenticated);
            return mImpl.lose(isUnknownTicket ? DisconnectCause::InvalidAuthentication
                                              : DisconnectCause::ExceptionOnConnect);
        }
        // Set before the reports, so that the listener can already subscribe from them.
        mImpl.state = ChatState::Connected;
        mListener.onChatStateChange(ChatState::Connected);
        // The state report may have made the listener disconnect, and then `onConnected` would be
        // untrue.
        if (isCurrent()) mListener.onConnected();
    }

    // There is one result for each channel asked for, false unless the server says true. Three
    // channels answered with [true, false] give true, false, false; a refusal gives three times
    // false.
    void answerSubscribe(const Pending& asked, bool isOk, const json& body) {
        std::vector<bool> results(asked.channels.size(), false);
        if (const auto given = body.find("results"); isOk && given != body.end() && given->is_array())
            for (std::size_t i = 0; i < results.size() && i < given->size(); ++i)
                results[i] = (*given)[i].is_boolean() && (*given)[i].get<bool>();
        mListener.onSubscribed(asked.channels, results);
    }

    Impl& mImpl;
    ChatListener& mListener;
    const std::uint64_t mGeneration;
    Batch mBatch;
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
    // One try for each client: after a drop the link is gone, but the state is `Disconnected`,
    // which is refused here as well.
    if (impl.link || impl.state != ChatState::Uninitialized) return false;
    impl.userId = userId;
    impl.link = impl.connector.connect();
    impl.state = ChatState::Connecting;
    impl.send(ops::ChatConnect,
              {{"appId", appId}, {"appVersion", appVersion}, {"userId", userId}, {"auth", auth.parameters}},
              {Asked::Connect, {}, {}});
    // Queued, so that the listener is not called from inside `connect`. The captured reference
    // stays valid because the queue belongs to the same object.
    impl.local.emplace_back([&impl] { impl.listener.onChatStateChange(ChatState::Connecting); });
    return true;
}

void ChatClient::disconnect() {
    Impl& impl = *mImpl;
    if (!impl.link) return;
    // `drop` and not `lose`: the listener hears of it in the next update, after a connecting
    // report that may still be queued.
    impl.drop(DisconnectCause::DisconnectByClient);
    impl.local.emplace_back([&impl] {
        impl.listener.onChatStateChange(ChatState::Disconnected);
        impl.listener.onDisconnected();
    });
}

void ChatClient::update(double now) {
    Impl& impl = *mImpl;
    // The order matters: after a false answer the client may no longer exist, so the link must not
    // be looked at.
    if (!impl.reportLocal() || !impl.link) return;
    Impl::Reading reading(impl);
    std::vector<std::string> messages = impl.link->receive();
    // Any message shows that the server lives, even an unreadable one. This comes before the
    // reading, because a drop during it resets the value.
    if (!messages.empty()) impl.lastHeard = now;
    for (const std::string& text : messages)
        if (!reading.read(parseMessage(text))) return;
    if (reading.flush()) impl.keepLink(now);
}

bool ChatClient::subscribe(const std::vector<std::string>& channels) {
    Impl& impl = *mImpl;
    if (!impl.isLinked() || channels.empty()) return false;
    // True means that the request was sent; which channels were joined comes later in
    // `onSubscribed`.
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
    // The limit is in bytes, so a UTF-8 character beyond ASCII counts more than once.
    if (!impl.isLinked() || message.size() > limits::MAX_CHAT_MESSAGE_BYTES) return false;
    // Success is silent, as with the private message, friend and status requests below; a refusal
    // reaches `debugReturn` as a warning.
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
