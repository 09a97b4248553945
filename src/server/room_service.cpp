/*
 * Runs the rooms of each game version: admits connections, seats players, and passes their calls
 * and changes on to the others. A request enters through `handle`, which takes the locks, finds
 * the client's record and picks the handler. Most handlers answer with an empty object, and what
 * happened reaches the players as pushed events. Joining and leaving come together in `enter` and
 * `leave`, which keep the client, the room's members, the player lookup and the list for random
 * joins in step. A refusal from deep within a handler is thrown and becomes the reply in `handle`.
 */
#include "server/room_service.h"

#include "net/envelope.h"
#include "net/wire.h"
#include "server/request_body.h"
#include "server/text_rules.h"

#include <fmt/core.h>

#include <algorithm>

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

// The bound counts bytes, not characters, so an "é" in UTF-8 takes two. A text that is present but
// empty passes even when `required`; a caller that needs content checks for that itself.
std::string readText(const json& body, const char* key, std::size_t most, bool required) {
    const json* value = memberOf(body, key);
    if (value == nullptr) {
        if (required) invalid(fmt::format("\"{}\" is missing", key));
        return {};
    }
    if (!value->is_string() || value->get_ref<const std::string&>().size() > most) {
        invalid(fmt::format("\"{}\" must be a text of at most {} bytes", key, most));
    }
    return value->get<std::string>();
}

// A name that is absent, of another type or badly formed gets the same refusal, so callers need no
// check of their own.
std::string readName(const json& body, const char* key) {
    const json* value = memberOf(body, key);
    if (value == nullptr || !value->is_string() ||
        !isPlainName(value->get_ref<const std::string&>(), 1, rooms::MAX_NAME_BYTES)) {
        invalid(
            fmt::format("\"{}\" must be 1 to {} characters of A-Z a-z 0-9 _ -", key, rooms::MAX_NAME_BYTES));
    }
    return value->get<std::string>();
}

// Nothing is converted: 0, 1 or "true" is refused, and only an absent or null member gives the
// fallback.
bool readFlag(const json& body, const char* key, bool fallback) {
    const json* value = memberOf(body, key);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) invalid(fmt::format("\"{}\" must be true or false", key));
    return value->get<bool>();
}

// The fallback is returned without a range check, so a caller may pass one outside the range to
// mark an absent member.
int readWhole(const json& body, const char* key, int least, int most, int fallback) {
    const json* value = memberOf(body, key);
    if (value == nullptr) return fallback;
    // The range is compared in 64 bits before the narrowing to `int`; 4294967297 would otherwise
    // turn into 1. A number written as 4.0 is refused too, being a floating-point value to the
    // JSON library.
    if (!value->is_number_integer() || value->get<std::int64_t>() < least ||
        value->get<std::int64_t>() > most) {
        invalid(fmt::format("\"{}\" must be a whole number from {} to {}", key, least, most));
    }
    return value->get<int>();
}

/// Properties travel as plain keys with numbers, texts or flags; `null` removes a key where `mayRemove`.
void checkProperties(const json& properties, bool mayRemove) {
    if (!properties.is_object() || properties.size() > rooms::MAX_PROPERTIES) {
        invalid(fmt::format("properties must be an object of at most {} keys", rooms::MAX_PROPERTIES));
    }
    for (const auto& [key, value] : properties.items()) {
        if (!isPlainName(key, 1, rooms::MAX_NAME_BYTES)) {
            invalid(fmt::format("a property key must be 1 to {} characters of A-Z a-z 0-9 _ -",
                                rooms::MAX_NAME_BYTES));
        }
        const bool isText = value.is_string();
        if (!(value.is_number() || value.is_boolean() || isText || (mayRemove && value.is_null()))) {
            invalid("a property must be a number, a text or true or false");
        }
        if (isText && value.get_ref<const std::string&>().size() > rooms::MAX_PROPERTY_TEXT_BYTES) {
            invalid(fmt::format("a property's text is at most {} bytes", rooms::MAX_PROPERTY_TEXT_BYTES));
        }
    }
    // Keys, quotes and punctuation count as well: {"a":1} comes to 7 bytes. The bounds on single
    // keys and texts alone would let the whole grow past this one.
    if (properties.dump().size() > rooms::MAX_PROPERTIES_BYTES) {
        invalid(fmt::format("properties come to at most {} bytes", rooms::MAX_PROPERTIES_BYTES));
    }
}

json playerJson(int actor, const std::string& nickname, const json& properties) {
    return {{"actor", actor}, {"nickname", nickname}, {"properties", properties}};
}

// The reply of a request that succeeded and has nothing to tell.
const json NO_ANSWER = json::object();

} // namespace

RoomService::RoomService(Core& core) : mCore(core) {}

std::vector<Service::Op> RoomService::ops() const {
    // Only the first request carries the ticket; the connection that it admitted is the player's from then
    // on.
    return {{ops::RoomConnect, true},       {ops::RoomPing, false},          {ops::RoomPause, false},
            {ops::RoomJoinRandom, false},   {ops::RoomCreate, false},        {ops::RoomJoin, false},
            {ops::RoomJoinOrCreate, false}, {ops::RoomLeave, false},         {ops::RoomSetFlags, false},
            {ops::RoomSetMaster, false},    {ops::RoomSetProperties, false}, {ops::RoomCall, false}};
}

Handling RoomService::handle(const Call& call) {
    const std::string_view op = call.op;
    // What changes the lobby or who is in which room excludes everything else; the calls and the other
    // requests within a room go on side by side, one room at a time.
    const bool changesRooms = op == ops::RoomConnect || op == ops::RoomJoinRandom || op == ops::RoomCreate ||
                              op == ops::RoomJoinOrCreate || op == ops::RoomJoin || op == ops::RoomLeave ||
                              op == ops::RoomSetFlags;
    // Both locks are made unlocked, so that one of them can be taken below and is held until the
    // reply is made, also when a handler throws.
    std::unique_lock<std::shared_mutex> exclusive(mMutex, std::defer_lock);
    std::shared_lock<std::shared_mutex> shared(mMutex, std::defer_lock);
    if (changesRooms)
        exclusive.lock();
    else
        shared.lock();
    try {
        // This comes before the lookup because the connection has no record until it is admitted.
        if (op == ops::RoomConnect) return connectClient(call);
        const auto found = mClients.find(call.connection);
        if (found == mClients.end()) return Reply(Refusal{ErrorCode::NotAdmitted, "send RoomConnect first"});
        // Only this connection's own requests touch its record outside the exclusive lock, one at a time.
        Client& client = found->second;
        // Whatever comes from a player in the background brings him back.
        if (client.isPaused) {
            client.isPaused = false;
            mCore.setIdleLimit(call.connection, rooms::SILENCE_SECONDS);
        }
        if (op == ops::RoomPing) return Reply(NO_ANSWER);
        if (op == ops::RoomPause) return pause(client, call);
        // These handlers touch rooms without taking a room's mutex: the exclusive lock already
        // keeps out whoever could hold one.
        if (changesRooms) {
            if (op == ops::RoomJoinRandom) return joinRandom(client, call);
            if (op == ops::RoomCreate) return create(client, call, false);
            if (op == ops::RoomJoinOrCreate) return create(client, call, true);
            if (op == ops::RoomJoin) return join(client, call);
            if (op == ops::RoomLeave) return leaveRoom(client, call);
            // The remaining case is RoomSetFlags. An op added to `changesRooms` needs a branch of
            // its own above, or it ends up here.
            return setFlags(client, call);
        }
        if (client.room == nullptr) refuse(ErrorCode::NotInRoom, "not in a room");
        // The room cannot vanish or lose this client meanwhile, since both need the exclusive
        // lock. The mutex orders the requests within this room, while other rooms go on.
        const std::scoped_lock roomLock(client.room->mutex);
        if (op == ops::RoomCall) return relay(client, call);
        if (op == ops::RoomSetProperties) return setProperties(client, call);
        if (op == ops::RoomSetMaster) return setMaster(client, call);
        return Reply(Refusal{ErrorCode::InvalidParams, "unknown op"});
    } catch (const BadRequest& bad) {
        return Reply(bad.refusal);
    }
}

void RoomService::disconnected(ConnectionId connection) {
    const std::unique_lock lock(mMutex);
    const auto found = mClients.find(connection);
    if (found == mClients.end()) return;
    // The room is left first, because `leave` works on the record that the next line removes. The
    // players who stay are told just as after a RoomLeave.
    leave(found->second);
    mClients.erase(found);
}

std::size_t RoomService::roomCount() const {
    const std::shared_lock lock(mMutex);
    return mRooms.size();
}

// Counts the admitted connections, whether they are in a room or not.
std::size_t RoomService::playerCount() const {
    const std::shared_lock lock(mMutex);
    return mClients.size();
}

std::optional<RoomService::Table> RoomService::tableOf(std::string_view playerId) const {
    const std::shared_lock lock(mMutex);
    const auto found = mRoomOfPlayer.find(playerId);
    if (found == mRoomOfPlayer.end()) return std::nullopt;
    Room& room = *found->second;
    // The shared lock is not enough here: `setMaster` changes the master under the shared lock and
    // this mutex. The order is the service's lock first, then the room's, as in `handle`.
    const std::lock_guard roomLock(room.mutex);
    Table table{room.name, {}, {}};
    for (const auto& [actor, member] : room.members) {
        table.players.insert(member.playerId);
        if (actor == room.master) table.master = member.playerId;
    }
    return table;
}

Handling RoomService::connectClient(const Call& call) {
    // The version is read before the record is made, so that a refused one leaves no half-admitted
    // connection behind.
    const std::string version = readText(call.body, "gameVersion", rooms::MAX_VERSION_BYTES, true);
    if (version.empty()) invalid("\"gameVersion\" must not be empty");
    // The connection stays with the login and the version that admitted it.
    auto [found, isNew] = mClients.try_emplace(call.connection);
    if (!isNew) invalid("the connection is admitted already");
    Client& client = found->second;
    client.version = version;
    // The session is copied, as the later requests of the connection take the player's id from
    // this record and not from the call.
    client.session = *call.session;
    client.isPaused = false;
    mCore.setIdleLimit(call.connection, rooms::SILENCE_SECONDS);
    return Reply(json{{"silenceSeconds", static_cast<int>(rooms::SILENCE_SECONDS)}});
}

Reply RoomService::pause(Client& client, const Call& call) {
    const json* keepAlive = memberOf(call.body, "keepAlive");
    if (keepAlive == nullptr || !keepAlive->is_number()) invalid("\"keepAlive\" must be a number of seconds");
    const double seconds = keepAlive->get<double>();
    client.isPaused = true;
    // A pause never makes the limit shorter than the usual one: 5 seconds become 14, and 300 stay
    // 300. Any negative number is passed on as -1.
    mCore.setIdleLimit(call.connection, seconds < 0 ? -1 : std::max(seconds, rooms::SILENCE_SECONDS));
    return NO_ANSWER;
}

Reply RoomService::joinRandom(Client& client, const Call& call) {
    checkOutOfRooms(client);
    const std::string nickname = readText(call.body, "nickname", rooms::MAX_NICKNAME_BYTES, false);
    // 0, also the fallback, means a room of any size.
    const int maxPlayers = readWhole(call.body, "maxPlayers", 0, rooms::MAX_PLAYERS_PER_ROOM, 0);
    static const json NOTHING_EXPECTED = json::object();
    const json* expected = memberOf(call.body, "expected");
    // Without expectations the empty object stands in, and every room of the version and size
    // matches.
    if (expected == nullptr) expected = &NOTHING_EXPECTED;
    checkProperties(*expected, false);
    // The map is ordered by creation number, so the oldest room that matches is taken. It holds
    // only rooms with a free place, which `enter` relies on.
    for (const auto& joinable : mJoinable) {
        const auto& room = joinable.second;
        if (room->version != client.version || (maxPlayers != 0 && room->maxPlayers != maxPlayers)) continue;
        const bool matches = std::ranges::all_of(expected->items(), [&](const auto& entry) {
            const auto own = room->properties.find(entry.key());
            // A property counts only when the room lists it; one that is equal but unlisted does
            // not match. Numbers compare by value, so 4 matches 4.0.
            return room->listed.contains(entry.key()) && own != room->properties.end() &&
                   *own == entry.value();
        });
        if (!matches) continue;
        // Filling the last place makes `enter` erase this very element of `mJoinable`, so the loop
        // must not go on after it.
        enter(client, *room, call.connection, nickname);
        return NO_ANSWER;
    }
    refuse(ErrorCode::NoMatchingRoom, "no open room matches");
}

// With `orJoin` an existing room is joined as it stands: the size, flags and properties in the
// request are still checked, but the room keeps its own.
Reply RoomService::create(Client& client, const Call& call, bool orJoin) {
    checkOutOfRooms(client);
    const std::string name = readName(call.body, "name");
    const std::string nickname = readText(call.body, "nickname", rooms::MAX_NICKNAME_BYTES, false);
    const int maxPlayers = readWhole(call.body, "maxPlayers", 1, rooms::MAX_PLAYERS_PER_ROOM, 4);
    const bool isOpen = readFlag(call.body, "isOpen", true);
    const bool isVisible = readFlag(call.body, "isVisible", true);
    json properties = json::object();
    if (const json* given = memberOf(call.body, "properties")) {
        checkProperties(*given, false);
        properties = *given;
    }
    std::set<std::string, std::less<>> listed;
    // The keys need not be among the properties. The bound applies to the array as sent, before
    // the set drops duplicates.
    if (const json* given = memberOf(call.body, "listed")) {
        if (!given->is_array() || given->size() > rooms::MAX_PROPERTIES) {
            invalid(fmt::format("\"listed\" must name at most {} properties", rooms::MAX_PROPERTIES));
        }
        for (const json& key : *given) {
            if (!key.is_string() ||
                !isPlainName(key.get_ref<const std::string&>(), 1, rooms::MAX_NAME_BYTES)) {
                invalid("\"listed\" must name properties by their keys");
            }
            listed.insert(key.get<std::string>());
        }
    }

    RoomKey key{client.version, name};
    // The lookup comes before the limit on rooms, so that RoomJoinOrCreate can still join an
    // existing room when the server is full.
    if (const auto found = mRooms.find(key); found != mRooms.end()) {
        if (!orJoin) refuse(ErrorCode::RoomExists, "a room of that name is there already");
        if (auto refusal = refusalToJoin(*found->second)) throw BadRequest{*refusal};
        enter(client, *found->second, call.connection, nickname);
        return NO_ANSWER;
    }
    if (mRooms.size() >= rooms::MAX_ROOMS)
        refuse(ErrorCode::TooManyRooms, "the server has all the rooms it keeps");
    auto room = std::make_unique<Room>();
    room->version = client.version;
    room->name = name;
    room->maxPlayers = maxPlayers;
    room->isOpen = isOpen;
    room->isVisible = isVisible;
    room->properties = std::move(properties);
    room->listed = std::move(listed);
    // Numbers are not used again after a room is gone, so each keeps its own place in `mJoinable`.
    room->order = ++mLastOrder;
    // `room` is empty after the move, so the new room is reached through the map. It stays at this
    // address until it is erased, which the raw pointers in the other maps and in the clients
    // depend on.
    Room& made = *mRooms.emplace(std::move(key), std::move(room)).first->second;
    // The room has no members yet, so its creator becomes actor 1 and the master.
    enter(client, made, call.connection, nickname);
    return NO_ANSWER;
}

Reply RoomService::join(Client& client, const Call& call) {
    checkOutOfRooms(client);
    const std::string name = readName(call.body, "name");
    const std::string nickname = readText(call.body, "nickname", rooms::MAX_NICKNAME_BYTES, false);
    // The version is part of the key: a room of the same name in another version is not found. An
    // invisible room can be joined this way, as only random joins look at `isVisible`.
    const auto found = mRooms.find(RoomKey{client.version, name});
    if (found == mRooms.end()) refuse(ErrorCode::RoomNotFound, "no room of that name");
    if (auto refusal = refusalToJoin(*found->second)) throw BadRequest{*refusal};
    enter(client, *found->second, call.connection, nickname);
    return NO_ANSWER;
}

Reply RoomService::leaveRoom(Client& client, const Call& /*call*/) {
    if (client.room == nullptr) refuse(ErrorCode::NotInRoom, "not in a room");
    leave(client);
    return NO_ANSWER;
}

Reply RoomService::setFlags(Client& client, const Call& call) {
    if (client.room == nullptr) refuse(ErrorCode::NotInRoom, "not in a room");
    Room& room = *client.room;
    if (room.master != client.actor) refuse(ErrorCode::NotMaster, "only the master client may");
    // An absent flag falls back to its present value, so that one can be changed without the
    // other.
    room.isOpen = readFlag(call.body, "isOpen", room.isOpen);
    room.isVisible = readFlag(call.body, "isVisible", room.isVisible);
    updateJoinable(room);
    return NO_ANSWER;
}

Reply RoomService::setMaster(Client& client, const Call& call) {
    if (client.room == nullptr) refuse(ErrorCode::NotInRoom, "not in a room");
    Room& room = *client.room;
    // An absent "actor" gives 0, which no member has as numbers start at 1, so it ends in the
    // refusal below.
    const int actor = readWhole(call.body, "actor", 1, INT32_MAX, 0);
    if (room.master != client.actor || !room.members.contains(actor)) {
        // The asker took the hand-over for done: it learns who is master after all.
        pushTo(call.connection, eventMessage(events::MasterSwitched, {{"master", room.master}}));
        if (room.master != client.actor) refuse(ErrorCode::NotMaster, "only the master client may");
        invalid("no such player in the room");
    }
    // Naming the present master succeeds without an event. Otherwise everybody is told, the old
    // master too.
    if (actor != room.master) {
        room.master = actor;
        pushToRoom(room, eventMessage(events::MasterSwitched, {{"master", actor}}));
    }
    return NO_ANSWER;
}

Reply RoomService::setProperties(Client& client, const Call& call) {
    if (client.room == nullptr) refuse(ErrorCode::NotInRoom, "not in a room");
    const json* changed = memberOf(call.body, "properties");
    if (changed == nullptr) invalid("\"properties\" is missing");
    checkProperties(*changed, true);
    // Always the sender's own: the request cannot name another player.
    Member& member = client.room->members.at(client.actor);
    // The changes go into a copy, so that a refusal below leaves the member as it was.
    // {"a":1,"b":2} changed by {"a":null,"c":3} gives {"b":2,"c":3}.
    json merged = member.properties;
    for (const auto& [key, value] : changed->items()) {
        if (value.is_null())
            merged.erase(key);
        else
            merged[key] = value;
    }
    // Both parts can be within the bounds and their sum not: 10 keys held and 10 new ones make 20,
    // over the 16 allowed.
    checkProperties(merged, false);
    member.properties = std::move(merged);
    // The others get the change alone, with its nulls for the removed keys, and apply it
    // themselves. The sender gets no event.
    pushToRoom(*client.room,
               eventMessage(events::PlayerProperties, {{"actor", client.actor}, {"changed", *changed}}),
               client.actor);
    return NO_ANSWER;
}

Reply RoomService::relay(Client& client, const Call& call) {
    if (client.room == nullptr) refuse(ErrorCode::NotInRoom, "not in a room");
    Room& room = *client.room;
    const std::string method = readName(call.body, "method");
    const std::string target = readText(call.body, "target", 16, true);
    const json* args = memberOf(call.body, "args");
    if (args == nullptr || !args->is_array() || args->size() > rooms::MAX_CALL_ARGUMENTS) {
        invalid(fmt::format("\"args\" must be an array of at most {} arguments", rooms::MAX_CALL_ARGUMENTS));
    }
    // The depth is checked before `dump`, which descends through the nesting by recursion.
    if (net::depthOf(*args) > rooms::MAX_CALL_DEPTH) {
        invalid(fmt::format("a call's arguments nest at most {} levels deep", rooms::MAX_CALL_DEPTH));
    }
    if (args->dump().size() > rooms::MAX_CALL_BYTES) {
        invalid(fmt::format("a call's arguments come to at most {} bytes", rooms::MAX_CALL_BYTES));
    }
    const bool ownCopy = readFlag(call.body, "ownCopy", false);
    // Written out once, and the same text goes to every receiver. The sender's number comes from
    // its record, so a request cannot claim another.
    const std::string message =
        eventMessage(events::Call, {{"sender", client.actor}, {"method", method}, {"args", *args}});
    // Both targets reach the same players here: "All" does not come back to its sender either.
    if (target == "All" || target == "Others") {
        pushToRoom(room, message, client.actor);
    } else if (target == "MasterClient") {
        // To whoever is master now; back to the sender only when it did not run its own copy.
        if (room.master != client.actor || !ownCopy) pushTo(room.members.at(room.master).connection, message);
    } else {
        invalid("\"target\" must be All, Others or MasterClient");
    }
    return NO_ANSWER;
}

void RoomService::enter(Client& client, Room& room, ConnectionId connection, std::string nickname) {
    // A number is not given again in the same room, so a late event about a player who left cannot
    // be taken for a newcomer's.
    const int actor = room.nextActor++;
    if (room.members.empty()) room.master = actor;
    const json entered = playerJson(actor, nickname, json::object());
    // Sent before the newcomer is a member, so only those already there get it. The newcomer
    // learns of everybody, itself included, from the Joined event below.
    pushToRoom(room, eventMessage(events::PlayerEntered, {{"player", entered}}));
    room.members.emplace(actor,
                         Member{connection, client.session.playerId, std::move(nickname), json::object()});
    client.room = &room;
    client.actor = actor;
    mRoomOfPlayer[client.session.playerId] = &room;
    json players = json::array();
    for (const auto& [number, member] : room.members) {
        players.push_back(playerJson(number, member.nickname, member.properties));
    }
    const json description{{"name", room.name},
                           {"maxPlayers", room.maxPlayers},
                           {"isOpen", room.isOpen},
                           {"isVisible", room.isVisible},
                           {"properties", room.properties}};
    pushTo(connection, eventMessage(events::Joined, {{"room", description},
                                                     {"actor", actor},
                                                     {"master", room.master},
                                                     {"players", std::move(players)}}));
    updateJoinable(room);
}

void RoomService::leave(Client& client) {
    if (client.room == nullptr) return;
    Room& room = *client.room;
    const int actor = client.actor;
    client.room = nullptr;
    client.actor = 0;
    mRoomOfPlayer.erase(client.session.playerId);
    // The extracted node keeps the member's properties alive for the PlayerLeft event, while the
    // pushes below no longer reach the one who left.
    const auto node = room.members.extract(actor);
    if (room.members.empty()) {
        // The entry for random joins goes first: the next line destroys the room, and with it the
        // number needed here.
        mJoinable.erase(room.order);
        mRooms.erase(RoomKey{room.version, room.name});
        return;
    }
    if (room.master == actor) {
        // The lowest number belongs to whoever has been in the room longest. When 2 leaves a room
        // of 2, 3 and 5 as its master, 3 takes over.
        room.master = room.members.begin()->first;
        pushToRoom(room, eventMessage(events::MasterSwitched, {{"master", room.master}}));
    }
    pushToRoom(
        room, eventMessage(events::PlayerLeft, {{"actor", actor}, {"properties", node.mapped().properties}}));
    updateJoinable(room);
}

void RoomService::checkOutOfRooms(const Client& client) const {
    // `mRoomOfPlayer` has one entry per player id. A second seat from another connection would
    // overwrite it, and leaving either room would then remove it.
    if (client.room != nullptr || mRoomOfPlayer.contains(client.session.playerId))
        refuse(ErrorCode::AlreadyInRoom, "leave the room first");
}

std::optional<Refusal> RoomService::refusalToJoin(const Room& room) {
    // A room that is both closed and full is reported as closed.
    if (!room.isOpen) return Refusal{ErrorCode::RoomClosed, "the room takes no more players"};
    if (static_cast<int>(room.members.size()) >= room.maxPlayers)
        return Refusal{ErrorCode::RoomFull, "the room is full"};
    return std::nullopt;
}

// Can be called at any time and as often as wanted: it sets the entry or removes it, whatever was
// there. It needs the exclusive lock, since `mJoinable` belongs to all the rooms.
void RoomService::updateJoinable(Room& room) {
    if (room.isOpen && room.isVisible && static_cast<int>(room.members.size()) < room.maxPlayers)
        mJoinable[room.order] = &room;
    else
        mJoinable.erase(room.order);
}

// The default `except` of 0 leaves nobody out, as actor numbers start at 1.
void RoomService::pushToRoom(const Room& room, const std::string& message, int except) {
    for (const auto& [actor, member] : room.members) {
        if (actor != except) pushTo(member.connection, message);
    }
}

} // namespace rummy::server
