/*
 * Turns the JSON messages of one server link into room state and listener reports, and the game's
 * requests into outgoing messages. A request leaves at once under a fresh id, and its kind waits
 * in `pending` until `update` matches an answer to it; events from the server change the room.
 * `update` keeps a fixed order: queued local reports, then arrived messages, then the check of the
 * link with its heartbeat. A listener may disconnect or reconnect from inside a report, so `reset`
 * raises a generation number that the message loop compares after each message. Connecting comes
 * first: room requests are turned away until the connect answer sets the phase to Connected.
 */
#include "net/room_client.h"

#include "net/envelope.h"
#include "net/wire.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <utility>

namespace rummy::net {

using nlohmann::json;

std::string_view nameOf(DisconnectCause cause) {
    switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::DisconnectByClient: return "DisconnectByClient";
    case DisconnectCause::ExceptionOnConnect: return "ExceptionOnConnect";
    case DisconnectCause::InvalidAuthentication: return "InvalidAuthentication";
    case DisconnectCause::ServerTimeout: return "ServerTimeout";
    case DisconnectCause::DisconnectByServer: return "DisconnectByServer";
    case DisconnectCause::MaxCcuReached: return "MaxCcuReached";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "Unknown";
}

namespace {

// What a request was for, kept until its answer comes, since the answer is matched by id alone.
// `Call` also marks property changes, because a refusal of either must end the link; a refusal of
// an `Other` request is ignored.
enum class Asked { Connect, Ping, JoinRandom, Create, Join, JoinOrCreate, Leave, Call, Other };

// The result goes out as the "target" of a call, so these spellings are part of the message format
// and can't change on this side alone.
std::string_view nameOf(RpcTarget target) {
    switch (target) {
    case RpcTarget::All: return "All";
    case RpcTarget::Others: return "Others";
    case RpcTarget::MasterClient: return "MasterClient";
    }
    return "All";
}

/// Merges `changes` into `properties`; a null value removes its key.
void merge(json& properties, const json& changes) {
    // Anything that is not an object, a null for instance, is replaced by an empty one, because
    // the keyed writes below need an object. `changes` must be an object already; callers check
    // that or pass the result of `objectOf`. Example: {"a":1,"b":2} merged with {"a":null,"c":3}
    // gives {"b":2,"c":3}.
    if (!properties.is_object()) properties = json::object();
    for (const auto& [key, value] : changes.items()) {
        if (value.is_null())
            properties.erase(key);
        else
            properties[key] = value;
    }
}

// A missing key and a value of another type both read as 0, so a malformed message gives a default
// instead of an exception. A fraction such as 2.0 is not an integer here and reads as 0 too.
int intOf(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_number_integer() ? found->get<int>() : 0;
}

bool flagOf(const json& object, const char* key, bool fallback) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() ? found->get<bool>() : fallback;
}

std::string textOf(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Returns a reference into `object`, which must outlive it; binding a temporary would leave it
// dangling. The static empty object lets a missing or mistyped entry be returned by reference as
// well, so callers can chain lookups without checking.
const json& objectOf(const json& object, const char* key) {
    static const json EMPTY = json::object();
    const auto found = object.find(key);
    return found != object.end() && found->is_object() ? *found : EMPTY;
}

// Leaves `isLocal` false, because a record does not say whose client is reading it; `onJoined`
// sets the flag by comparing actor numbers.
RoomPlayer playerOf(const json& record) {
    RoomPlayer player;
    player.actorNumber = intOf(record, "actor");
    player.nickname = textOf(record, "nickname");
    player.customProperties = objectOf(record, "properties");
    return player;
}

} // namespace

struct RoomClient::Impl {
    // NOLINTNEXTLINE(bugprone-exception-escape): moving a JSON value throws nothing
    struct Room {
        std::string name;
        int maxPlayers = 0;
        bool isOpen = true;
        bool isVisible = true;
        json properties = json::object();
        // Keyed by actor number, which gives `playerList` its order. The nodes of a map stay in
        // place when others are added or erased, so a pointer from `findPlayer` outlives such
        // changes.
        std::map<int, RoomPlayer> players;
        int master = 0;          ///< As this client takes it: a hand-over counts from when it is asked.
        int confirmedMaster = 0; ///< As the server last said.
        // The key of this client's own entry in `players`.
        int localActor = 0;
    };
    struct Pending {
        Asked asked = Asked::Other;
        std::optional<double> sentAt; ///< Of a heartbeat, for the ping.
    };
    // Leaves Idle when `connectUsingSettings` makes the link and returns to it in `reset`, which
    // drops the link. Only a successful connect answer leads to Connected.
    enum class Phase { Idle, Connecting, Connected };

    Impl(Connector& theConnector, std::function<std::string()> theTicket)
        : connector(theConnector), ticket(std::move(theTicket)) {}

    Connector& connector;
    std::function<std::string()> ticket;
    std::unique_ptr<Connection> link;
    std::uint64_t generation = 0; ///< Changes whenever the link is made or dropped.
    Phase phase = Phase::Idle;
    bool lobbyJoined = false;
    // Cleared by the `Joined` event on success and by the answer on a refusal. While it is set,
    // the four join and create methods return false.
    bool joining = false; ///< A join or a creation waits for its answer.
    bool leaving = false; ///< A leave waits for its answer; what the old room says meanwhile is dropped.
    std::optional<Room> room;
    std::string nickname;
    double keepAlive = 60;
    // Survives `reset`, as it describes the app and not the link.
    bool isPaused = false;
    // Set by `onAnswer` and acted on by `update`, which then drops the link once the answer has
    // been handled.
    bool callRefused = false;
    int ping = 0;
    std::optional<double> lastHeard; ///< Set at the next update when unset.
    std::optional<double> nextHeartbeat;
    // Not reset with the link, so an id is not reused by a later link of the same client; the
    // first request gets 1.
    std::int64_t lastId = 0;
    std::map<std::int64_t, Pending> pending;
    std::deque<std::function<void(RoomListener&)>> local; ///< Reports of this side, for the next update.

    // Needs a link: callers check the phase or the room, or have just made the link. The entry in
    // `pending` is added after sending, which is early enough because answers are read only in
    // `update`. Returns the id so that `keepLink` can add the sending time to the entry.
    std::int64_t send(std::string_view op, json body, Asked asked = Asked::Other, bool withTicket = false) {
        const std::int64_t id = ++lastId;
        json message{{"id", id}, {"op", op}, {"body", std::move(body)}};
        if (withTicket) message["ticket"] = ticket ? ticket() : std::string();
        // Writes compact JSON. With `replace`, bytes that are not valid UTF-8, in a nickname for
        // example, become the replacement character; the default handler would throw.
        link->send(message.dump(-1, ' ', false, json::error_handler_t::replace));
        pending[id] = {asked, std::nullopt};
        return id;
    }

    // Brings everything that belongs to one link back to the start, in one place, so that a new
    // connection inherits no room, flag or waiting request. The queue `local` is kept on purpose:
    // `disconnect` and earlier property changes have reports in it, and the latter compare the
    // generation before they speak.
    void reset() {
        if (link) link->close();
        link.reset();
        ++generation;
        phase = Phase::Idle;
        lobbyJoined = joining = leaving = callRefused = false;
        room.reset();
        pending.clear();
        lastHeard.reset();
        nextHeartbeat.reset();
    }

    // The pointer is good until that player leaves or the room is left or replaced. Copy the
    // record before calling the listener, which may do either.
    RoomPlayer* findPlayer(int actor) {
        if (!room) return nullptr;
        const auto found = room->players.find(actor);
        return found == room->players.end() ? nullptr : &found->second;
    }
};

RoomClient::RoomClient(Connector& connector, std::function<std::string()> ticket)
    : mImpl(std::make_unique<Impl>(connector, std::move(ticket))) {}

RoomClient::~RoomClient() {
    // Closes the link without a report: the listener may be gone by now, and no further `update`
    // could deliver one.
    if (mImpl->link) mImpl->link->close();
}

void RoomClient::setKeepAliveInBackground(double seconds) {
    mImpl->keepAlive = seconds;
    // In the background already: the server learns the new allowance at once.
    if (mImpl->isPaused && mImpl->phase == Impl::Phase::Connected)
        mImpl->send(ops::RoomPause, {{"keepAlive", seconds}});
}

double RoomClient::keepAliveInBackground() const {
    return mImpl->keepAlive;
}

void RoomClient::setApplicationPaused(bool isPaused) {
    Impl& impl = *mImpl;
    // A repeated notice of the same state sends nothing and leaves the silence timer alone.
    if (impl.isPaused == isPaused) return;
    impl.isPaused = isPaused;
    if (impl.phase != Impl::Phase::Connected) return;
    if (isPaused) {
        impl.send(ops::RoomPause, {{"keepAlive", impl.keepAlive}});
    } else {
        // Any message ends the allowance; the server's silence counts from the next frame.
        impl.send(ops::RoomPing, json::object(), Asked::Ping);
        // Without this the time in the background would count as silence. Last heard at 100 and
        // back at 400 gives 300 seconds, far over the limit of 15, and the next `update` would
        // drop a working link.
        impl.lastHeard.reset();
    }
}

bool RoomClient::connectUsingSettings(const std::string& gameVersion) {
    Impl& impl = *mImpl;
    // One link at a time: a second connect while connecting or connected is refused and leaves the
    // first untouched.
    if (impl.link) return false;
    impl.reset();
    impl.link = impl.connector.connect();
    impl.phase = Impl::Phase::Connecting;
    // The one request that carries the ticket. It is also the first on the link, since the other
    // requests need the Connected phase or a room, and both come after its answer.
    impl.send(ops::RoomConnect, {{"gameVersion", gameVersion}}, Asked::Connect, true);
    return true;
}

void RoomClient::disconnect() {
    Impl& impl = *mImpl;
    if (!impl.link) return;
    impl.reset();
    // Queued rather than called here, so the listener hears of it from the next `update` and not
    // from inside its own call to `disconnect`. It is delivered although the link is gone, because
    // `update` empties the queue before it looks at the link.
    impl.local.emplace_back(
        [](RoomListener& listener) { listener.onDisconnected(DisconnectCause::DisconnectByClient); });
}

bool RoomClient::isConnected() const {
    return mImpl->link != nullptr;
}

bool RoomClient::isConnectedAndReady() const {
    // A leave that still waits for its answer counts as not ready, although `inRoom` is already
    // false by then.
    return mImpl->phase == Impl::Phase::Connected && !mImpl->joining && !mImpl->leaving;
}

bool RoomClient::inLobby() const {
    return mImpl->phase == Impl::Phase::Connected && mImpl->lobbyJoined && !mImpl->room && !mImpl->joining;
}

bool RoomClient::inRoom() const {
    return mImpl->room.has_value();
}

int RoomClient::ping() const {
    return mImpl->ping;
}

void RoomClient::sendOutgoingCommands() {
    // Every message goes out when it is made.
}

void RoomClient::update(double now) {
    Impl& impl = *mImpl;
    // The report is moved out and popped before it runs, so it may add to the queue; what it adds
    // is delivered in this same loop. Without a listener the reports are discarded, not saved.
    while (!impl.local.empty()) {
        auto report = std::move(impl.local.front());
        impl.local.pop_front();
        if (mListener != nullptr) report(*mListener);
    }
    if (!impl.link) return;

    // Taken after the local reports, as one of those may already have replaced the link.
    const std::uint64_t generation = impl.generation;
    std::vector<std::string> messages = impl.link->receive();
    // Any message counts as a sign of life, even one that is not valid JSON and is skipped below.
    if (!messages.empty()) impl.lastHeard = now;
    for (const std::string& text : messages) {
        const json message = parseMessage(text);
        if (!message.is_object()) continue;
        if (const auto event = message.find("event"); event != message.end() && event->is_string())
            onEvent(event->get_ref<const std::string&>(), objectOf(message, "body"));
        else if (!readAnswer(message, now))
            return;
        // A report may have ended the link, or made another: what is left belongs to the old one.
        if (impl.generation != generation) return;
        // Comes after the generation check, so the flag is known to belong to this link. `lose`
        // clears it through `reset`.
        if (impl.callRefused) return lose(DisconnectCause::DisconnectByServer);
    }
    // Runs after the messages, so whatever arrived before the link closed is still delivered
    // before the loss is reported.
    keepLink(now);
}

void RoomClient::lose(DisconnectCause cause) {
    Impl& impl = *mImpl;
    // Read before `reset` sets the phase to Idle; afterwards a lost link could not be told from
    // one that was never made. The reset in turn comes before the reports, so a listener that
    // connects again from inside one finds no old link in its way.
    const bool wasConnected = impl.phase == Impl::Phase::Connected;
    impl.reset();
    if (mListener == nullptr) return;
    if (wasConnected)
        mListener->onConnectionFail(cause);
    else
        mListener->onFailedToConnect(cause);
    mListener->onDisconnected(cause);
}

bool RoomClient::readAnswer(const json& message, double now) {
    Impl& impl = *mImpl;
    const auto id = message.find("id");
    if (id == message.end() || !id->is_number_integer()) return true;
    const auto found = impl.pending.find(id->get<std::int64_t>());
    // An answer to an unknown id, or a second one to the same id, is ignored; it does not harm the
    // link, hence true.
    if (found == impl.pending.end()) return true;
    // A copy, because the entry is erased on the next line. Erasing it before the reports also
    // matters: a listener may end the link, which clears the whole map.
    const Impl::Pending asked = found->second;
    impl.pending.erase(found);
    const auto ok = message.find("ok");
    // Only a boolean true is a success; a missing or mistyped flag counts as a refusal.
    const bool isOk = ok != message.end() && ok->is_boolean() && ok->get<bool>();
    const json& error = objectOf(message, "error");
    const int code = intOf(error, "code");
    if (asked.asked == Asked::Connect && !isOk) {
        lose(code == static_cast<int>(ErrorCode::NotAuthenticated) ? DisconnectCause::InvalidAuthentication
                                                                   : DisconnectCause::ExceptionOnConnect);
        return false;
    }
    // The kind travels as an int because `Asked` is private to this source and the header cannot
    // name it.
    onAnswer(static_cast<int>(asked.asked), isOk, code, textOf(error, "message"), asked.sentAt, now);
    return true;
}

// After the messages: a closed or silent link is lost; a connected one gets its heartbeat.
void RoomClient::keepLink(double now) {
    Impl& impl = *mImpl;
    if (impl.link->state() == Connection::State::Closed) {
        return lose(impl.phase == Impl::Phase::Connected ? DisconnectCause::DisconnectByServer
                                                         : DisconnectCause::ExceptionOnConnect);
    }
    // A closed link is noticed even while paused, but silence is not judged and no heartbeat is
    // sent, so that the server's background allowance is not ended by a message.
    if (impl.isPaused) return;
    if (!impl.lastHeard) impl.lastHeard = now;
    // Covers connecting as well: a server that never answers the connect request is given up in
    // the same way. The limit itself still passes: last heard at 100, the link holds at 115 and is
    // lost at the first frame after it.
    if (now - *impl.lastHeard > SERVER_SILENCE) return lose(DisconnectCause::ServerTimeout);
    if (impl.phase != Impl::Phase::Connected) return;
    if (!impl.nextHeartbeat || now >= *impl.nextHeartbeat) {
        const std::int64_t id = impl.send(ops::RoomPing, json::object(), Asked::Ping);
        // Only heartbeats get a sending time. The ping sent on return from the background has
        // none, so its answer leaves the measured ping alone.
        impl.pending[id].sentAt = now;
        // Counted from this frame and not from the planned time, so a long frame is not followed
        // by a burst: due at 12 but sent at 12.3, the next is due at 14.3.
        impl.nextHeartbeat = now + HEARTBEAT;
    }
}

void RoomClient::onAnswer(int askedKind, bool isOk, int code, const std::string& why,
                          std::optional<double> sentAt, double now) {
    Impl& impl = *mImpl;
    switch (static_cast<Asked>(askedKind)) {
    case Asked::Connect:
        // Reached only for a success, since `readAnswer` ends the link itself when connecting is
        // refused. The phase is set before the reports so that the listener can ask for a room
        // from inside them.
        impl.phase = Impl::Phase::Connected;
        impl.lobbyJoined = autoJoinLobby;
        if (mListener != nullptr) mListener->onConnectedToMaster();
        // Checked again because the listener may have disconnected in `onConnectedToMaster`;
        // `reset` clears both the flag and the phase.
        if (impl.lobbyJoined && impl.phase == Impl::Phase::Connected && mListener != nullptr)
            mListener->onJoinedLobby();
        return;
    case Asked::Ping:
        // Both times are frame times, so the value includes the wait for the next `update`. Sent
        // at 10 and read at 10.25 gives 250 ms.
        if (isOk && sentAt) impl.ping = static_cast<int>(std::lround((now - *sentAt) * 1000));
        return;
    case Asked::Leave:
        // Ends the dropping of events, whether or not the server accepted the leave; the room was
        // already cleared by `leaveRoom`.
        impl.leaving = false;
        if (mListener != nullptr) mListener->onLeftRoom();
        return;
    case Asked::JoinRandom:
    case Asked::Create:
    case Asked::Join:
    case Asked::JoinOrCreate:
        if (isOk) return; // the room itself came before
        impl.joining = false;
        if (mListener == nullptr) return;
        if (static_cast<Asked>(askedKind) == Asked::JoinRandom)
            mListener->onJoinRandomFailed(code, why);
        else if (static_cast<Asked>(askedKind) == Asked::Create)
            mListener->onCreateRoomFailed(code, why);
        else
            mListener->onJoinRoomFailed(code, why);
        return;
    case Asked::Call:
        // The room did not get it, and the others would wait for it for ever: better to leave.
        if (!isOk) impl.callRefused = true;
        return;
    case Asked::Other: return;
    }
}

void RoomClient::onEvent(const std::string& name, const json& body) {
    Impl& impl = *mImpl;
    if (impl.leaving) return; // of the room being left
    if (name == events::Joined) return onJoined(body);
    // `Joined` is the one event that makes sense without a room. The handlers below rely on this
    // check and use `impl.room` without testing it again.
    if (!impl.room) return;
    if (name == events::Call) {
        onCall(body);
    } else if (name == events::PlayerEntered) {
        RoomPlayer player = playerOf(objectOf(body, "player"));
        // Overwrites an entry with the same number, so a repeated event makes no second player.
        // The listener gets the local `player` and not the map's entry, which would be destroyed
        // if it left the room during the report.
        impl.room->players[player.actorNumber] = player;
        if (mListener != nullptr) mListener->onPlayerEnteredRoom(player);
    } else if (name == events::PlayerLeft) {
        onPlayerLeft(body);
    } else if (name == events::MasterSwitched) {
        onMasterSwitched(intOf(body, "master"));
    } else if (name == events::PlayerProperties) {
        RoomPlayer* player = impl.findPlayer(intOf(body, "actor"));
        if (player == nullptr) return;
        const json& changed = objectOf(body, "changed");
        merge(player->customProperties, changed);
        // The listener may leave the room and destroy the entry while it still reads the record.
        // `changed` needs no copy, as it lives in the message that `update` holds.
        const RoomPlayer copy = *player;
        if (mListener != nullptr) mListener->onPlayerPropertiesUpdate(copy, changed);
    }
}

void RoomClient::onJoined(const json& body) {
    Impl& impl = *mImpl;
    // Built apart and moved in whole, so the listener never sees a half-filled room, and nothing
    // of an earlier one remains.
    Impl::Room room;
    const json& description = objectOf(body, "room");
    room.name = textOf(description, "name");
    room.maxPlayers = intOf(description, "maxPlayers");
    room.isOpen = flagOf(description, "isOpen", true);
    room.isVisible = flagOf(description, "isVisible", true);
    room.properties = objectOf(description, "properties");
    // Must be read before the players, whose `isLocal` flag is derived from it.
    room.localActor = intOf(body, "actor");
    room.master = room.confirmedMaster = intOf(body, "master");
    if (const auto players = body.find("players"); players != body.end() && players->is_array()) {
        for (const json& record : *players) {
            RoomPlayer player = playerOf(record);
            player.isLocal = player.actorNumber == room.localActor;
            room.players[player.actorNumber] = std::move(player);
        }
    }
    impl.room = std::move(room);
    impl.joining = false;
    if (mListener != nullptr) mListener->onJoinedRoom();
}

void RoomClient::onCall(const json& body) {
    Impl& impl = *mImpl;
    const int sender = intOf(body, "sender");
    RoomPlayer from;
    // A sender who is not in the list is still reported, with just his actor number, so the call
    // is not lost.
    if (const RoomPlayer* known = impl.findPlayer(sender))
        from = *known;
    else
        from.actorNumber = sender;
    // Compared with the confirmed master, not with the one this client expects. If it has asked to
    // hand the role from 1 to 2 and the server has not confirmed it, a call from 2 does not yet
    // count as the master's.
    from.sentAsMaster = sender == impl.room->confirmedMaster;
    static const json NO_ARGS = json::array();
    const auto args = body.find("args");
    if (mListener != nullptr)
        mListener->onRpc(from, textOf(body, "method"),
                         args != body.end() && args->is_array() ? *args : NO_ARGS);
}

void RoomClient::onPlayerLeft(const json& body) {
    Impl& impl = *mImpl;
    const int actor = intOf(body, "actor");
    const auto found = impl.room->players.find(actor);
    // An unknown actor, or one whose leaving was already handled, gives no report.
    if (found == impl.room->players.end()) return;
    // Taken out before the report, so `playerList` and `playerCount` no longer include him when
    // the listener hears of it.
    RoomPlayer player = std::move(found->second);
    impl.room->players.erase(found);
    // The properties as the room last had them.
    player.customProperties = objectOf(body, "properties");
    if (mListener != nullptr) mListener->onPlayerLeftRoom(player);
}

void RoomClient::onMasterSwitched(int master) {
    Impl& impl = *mImpl;
    // A hand-over that the server refused names the master as he was: the client that asked has let the
    // role go meanwhile, so it hears that it has the role again.
    const bool wasHandedOn = impl.room->master != master;
    impl.room->master = master;
    if (master == impl.room->confirmedMaster && !wasHandedOn) return;
    impl.room->confirmedMaster = master;
    // Both fields are updated even if the new master is not in the list; only the report is left
    // out.
    if (const RoomPlayer* player = impl.findPlayer(master); player != nullptr && mListener != nullptr) {
        const RoomPlayer copy = *player;
        mListener->onMasterClientSwitched(copy);
    }
}

void RoomClient::setNickName(const std::string& name) {
    mImpl->nickname = name;
}

namespace {

// Shared by creating and by joining or creating, so both describe a room alike. Properties that
// are not an object go out as an empty one, never as null.
json optionsJson(const std::string& name, const RoomOptions& options, const std::string& nickname) {
    return {{"name", name},
            {"nickname", nickname},
            {"maxPlayers", options.maxPlayers},
            {"isOpen", options.isOpen},
            {"isVisible", options.isVisible},
            {"properties",
             options.customRoomProperties.is_object() ? options.customRoomProperties : json::object()},
            {"listed", options.propertiesListedInLobby}};
}

} // namespace

bool RoomClient::joinRandomRoom(const json& expectedProperties, int expectedMaxPlayers) {
    Impl& impl = *mImpl;
    // One room at a time: being in a room or waiting for one turns the request away before
    // anything is sent. The same guard opens the other three ways into a room.
    if (impl.phase != Impl::Phase::Connected || impl.room || impl.joining) return false;
    impl.joining = true;
    impl.send(ops::RoomJoinRandom,
              {{"nickname", impl.nickname},
               {"expected", expectedProperties.is_object() ? expectedProperties : json::object()},
               {"maxPlayers", expectedMaxPlayers}},
              Asked::JoinRandom);
    return true;
}

bool RoomClient::createRoom(const std::string& name, const RoomOptions& options) {
    Impl& impl = *mImpl;
    if (impl.phase != Impl::Phase::Connected || impl.room || impl.joining) return false;
    impl.joining = true;
    impl.send(ops::RoomCreate, optionsJson(name, options, impl.nickname), Asked::Create);
    return true;
}

bool RoomClient::joinRoom(const std::string& name) {
    Impl& impl = *mImpl;
    if (impl.phase != Impl::Phase::Connected || impl.room || impl.joining) return false;
    impl.joining = true;
    impl.send(ops::RoomJoin, {{"name", name}, {"nickname", impl.nickname}}, Asked::Join);
    return true;
}

bool RoomClient::joinOrCreateRoom(const std::string& name, const RoomOptions& options) {
    Impl& impl = *mImpl;
    if (impl.phase != Impl::Phase::Connected || impl.room || impl.joining) return false;
    impl.joining = true;
    impl.send(ops::RoomJoinOrCreate, optionsJson(name, options, impl.nickname), Asked::JoinOrCreate);
    return true;
}

bool RoomClient::leaveRoom() {
    Impl& impl = *mImpl;
    if (!impl.room) return false;
    // The room is gone for this side at once, and pointers from `player` or `localPlayer` end with
    // it. `onLeftRoom` follows when the answer arrives; `leaving` keeps events sent meanwhile from
    // being taken for a new room's.
    impl.room.reset();
    impl.leaving = true;
    impl.send(ops::RoomLeave, json::object(), Asked::Leave);
    return true;
}

void RoomClient::setRoomOpen(bool isOpen) {
    Impl& impl = *mImpl;
    // After `setMasterClient` this client no longer counts as master, so the change is dropped
    // even before the server confirms the hand-over.
    if (!impl.room || !isMasterClient()) return;
    impl.room->isOpen = isOpen;
    impl.send(ops::RoomSetFlags, {{"isOpen", isOpen}});
}

void RoomClient::setRoomVisible(bool isVisible) {
    Impl& impl = *mImpl;
    if (!impl.room || !isMasterClient()) return;
    impl.room->isVisible = isVisible;
    impl.send(ops::RoomSetFlags, {{"isVisible", isVisible}});
}

std::string RoomClient::roomName() const {
    return mImpl->room ? mImpl->room->name : std::string();
}

int RoomClient::roomMaxPlayers() const {
    return mImpl->room ? mImpl->room->maxPlayers : 0;
}

std::vector<RoomPlayer> RoomClient::playerList() const {
    std::vector<RoomPlayer> players;
    if (!mImpl->room) return players;
    for (const auto& [actor, player] : mImpl->room->players) players.push_back(player);
    return players;
}

int RoomClient::playerCount() const {
    return mImpl->room ? static_cast<int>(mImpl->room->players.size()) : 0;
}

const RoomPlayer* RoomClient::localPlayer() const {
    return mImpl->room ? player(mImpl->room->localActor) : nullptr;
}

// Null without a room or for an unknown actor. The pointer leads into the live room, so don't keep
// it across an `update`.
const RoomPlayer* RoomClient::player(int actorNumber) const {
    return mImpl->findPlayer(actorNumber);
}

int RoomClient::masterClientId() const {
    return mImpl->room ? mImpl->room->master : 0;
}

bool RoomClient::isMasterClient() const {
    return mImpl->room && mImpl->room->master == mImpl->room->localActor;
}

bool RoomClient::setMasterClient(int actorNumber) {
    Impl& impl = *mImpl;
    // `isMasterClient` comes first because it is false without a room, which makes the later use
    // of `impl.room` valid.
    if (!isMasterClient() || actorNumber == impl.room->localActor || impl.findPlayer(actorNumber) == nullptr)
        return false;
    impl.send(ops::RoomSetMaster, {{"actor", actorNumber}});
    // From now on this client sends its calls to the master as the server will route them.
    impl.room->master = actorNumber;
    return true;
}

bool RoomClient::setLocalPlayerProperties(const json& properties) {
    Impl& impl = *mImpl;
    if (!impl.room || !properties.is_object()) return false;
    RoomPlayer* self = impl.findPlayer(impl.room->localActor);
    if (self == nullptr) return false;
    // Applied at once, so the caller reads its new values straight away; the report waits for the
    // next `update`.
    merge(self->customProperties, properties);
    impl.send(ops::RoomSetProperties, {{"properties", properties}}, Asked::Call); // the others rely on it too
    const int actor = impl.room->localActor;
    const std::uint64_t generation = impl.generation;
    impl.local.emplace_back([this, actor, properties, generation](RoomListener& listener) {
        // A report from a link that has since ended is dropped: the actor number could belong to
        // somebody else in a room of the new link.
        if (mImpl->generation != generation) return;
        if (const RoomPlayer* player = mImpl->findPlayer(actor)) {
            const RoomPlayer copy = *player;
            listener.onPlayerPropertiesUpdate(copy, properties);
        }
    });
    return true;
}

void RoomClient::setLocalCopy(int actorNumber, const json& properties) {
    if (RoomPlayer* player = mImpl->findPlayer(actorNumber); player != nullptr && properties.is_object())
        merge(player->customProperties, properties);
}

bool RoomClient::call(const std::string& method, RpcTarget target, const json& args) {
    Impl& impl = *mImpl;
    // The depth is measured before `dump` below has to write the arguments.
    if (!impl.room || !args.is_array() || depthOf(args) > limits::MAX_CALL_DEPTH) return false;
    // Tells the server whether this side runs the call itself. For `MasterClient` it depends on
    // the expected master: right after handing the role from 1 to 2, client 1 gets false and
    // leaves the call to 2.
    const bool ownCopy = target == RpcTarget::All || (target == RpcTarget::MasterClient && isMasterClient());
    const json body{{"method", method}, {"target", nameOf(target)}, {"args", args}, {"ownCopy", ownCopy}};
    if (body.dump().size() + 64 > limits::MAX_MESSAGE_BYTES) return false;
    // Sent before the own copy runs, so calls that the listener makes in response go out after
    // this one and keep their order.
    impl.send(ops::RoomCall, body, Asked::Call);
    if (ownCopy && mListener != nullptr) {
        // May be null when the room's list had no entry for this client; the call then runs with
        // an empty record.
        const RoomPlayer* self = localPlayer();
        RoomPlayer sender = self != nullptr ? *self : RoomPlayer{};
        sender.sentAsMaster = isMasterClient();
        // Copies: the call that the game answers may end what the caller's method and arguments live in.
        const std::string name = method; // NOLINT(performance-unnecessary-copy-initialization)
        const json arguments = args;     // NOLINT(performance-unnecessary-copy-initialization)
        mListener->onRpc(sender, name, arguments);
    }
    return true;
}

} // namespace rummy::net
