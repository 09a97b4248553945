#pragma once

#include "net/wire.h"
#include "server/core.h"
#include "server/service.h"
#include "server/sessions.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace rummy::server {

/// The bounds of the rooms, beyond those of every request (docs/protocol.md, "Rooms").
namespace rooms {
/// A room connection that sends nothing for longer is closed; the core looks every second, so that it goes
/// within 15 seconds. The game's heartbeat comes every 2.
inline constexpr double SILENCE_SECONDS = 14;
inline constexpr std::size_t MAX_ROOMS = 20'000;
inline constexpr int MAX_PLAYERS_PER_ROOM = 8;
inline constexpr std::size_t MAX_VERSION_BYTES = 32;
inline constexpr std::size_t MAX_NAME_BYTES = 64; ///< Room names, method names, property keys.
inline constexpr std::size_t MAX_NICKNAME_BYTES = 64;
inline constexpr std::size_t MAX_PROPERTIES = 16;             ///< Of a room, of a player.
inline constexpr std::size_t MAX_PROPERTY_TEXT_BYTES = 1024;  ///< A property's text value.
inline constexpr std::size_t MAX_PROPERTIES_BYTES = 4 * 1024; ///< All of a room's or a player's, as JSON.
inline constexpr std::size_t MAX_CALL_ARGUMENTS = 32;
inline constexpr std::size_t MAX_CALL_BYTES = 32 * 1024; ///< A call's arguments, as compact JSON.
inline constexpr std::size_t MAX_CALL_DEPTH = net::limits::MAX_CALL_DEPTH;
} // namespace rooms

/// The rooms: a lobby for each game version, rooms by name with their players and properties, matchmaking,
/// and the relay of calls within a room, each stamped with the actor number of its sender. It knows nothing
/// of the game that the players play. Everything that it tells a player it pushes under the lock of the room
/// (or the whole service), so that every player of a room sees the room's events in the same order.
class RoomService final : public Service {
public:
    explicit RoomService(Core& core);

    std::vector<Op> ops() const override;
    Handling handle(const Call& call) override;
    void disconnected(ConnectionId connection) override;

    std::size_t roomCount() const;
    std::size_t playerCount() const;
    /// The room that a player is in: its name, the player ids of everybody in it, the player too, and that
    /// of its master client.
    struct Table {
        std::string name;
        std::set<std::string, std::less<>> players;
        std::string master;
    };
    /// The room of the player, or nothing when he is in none. A room's chat channel is the name alone: the
    /// chat lets only the players of the very room, of its game version, use it, and only among themselves.
    std::optional<Table> tableOf(std::string_view playerId) const;

private:
    struct Member {
        ConnectionId connection = 0;
        std::string playerId;
        std::string nickname;
        nlohmann::json properties = nlohmann::json::object();
    };
    struct Room {
        std::string version;
        std::string name;
        int maxPlayers = 4;
        bool isOpen = true;
        bool isVisible = true;
        nlohmann::json properties = nlohmann::json::object();
        std::set<std::string, std::less<>> listed;
        std::map<int, Member> members; ///< By actor number.
        int master = 0;
        int nextActor = 1;
        std::uint64_t order = 0; ///< Of creation: a random join fills the oldest room first.
        /// Held, under the shared lock of the service, by the requests within the room.
        std::mutex mutex;
    };
    struct Client {
        std::string version;
        Session session;
        bool isPaused = false;
        Room* room = nullptr;
        int actor = 0;
    };
    using RoomKey = std::pair<std::string, std::string>; ///< Version and name.

    Handling connectClient(const Call& call);
    Reply joinRandom(Client& client, const Call& call);
    Reply create(Client& client, const Call& call, bool orJoin);
    Reply join(Client& client, const Call& call);
    Reply leaveRoom(Client& client, const Call& call);
    Reply setFlags(Client& client, const Call& call);
    Reply setMaster(Client& client, const Call& call);
    Reply setProperties(Client& client, const Call& call);
    Reply relay(Client& client, const Call& call);
    Reply pause(Client& client, const Call& call);

    /// Seats the client in the room, which has a free place; tells it the room and the others of it.
    void enter(Client& client, Room& room, ConnectionId connection, std::string nickname);
    /// Takes the client out of its room, naming a new master first when it was the master; the last one out
    /// removes the room.
    void leave(Client& client);
    /// Refuses when the client, or another connection of its login, is in a room.
    void checkOutOfRooms(const Client& client) const;
    /// Whether the room can take a player; refuses with the reason when it cannot.
    static std::optional<Refusal> refusalToJoin(const Room& room);
    void updateJoinable(Room& room);
    void pushTo(ConnectionId connection, std::string message) { mCore.push(connection, std::move(message)); }
    void pushToRoom(const Room& room, const std::string& message, int except = 0);

    Core& mCore;
    mutable std::shared_mutex mMutex;
    std::unordered_map<ConnectionId, Client> mClients;
    std::map<RoomKey, std::unique_ptr<Room>> mRooms;
    /// Of every player id in a room, on whichever connection: a login is in at most one room.
    std::map<std::string, Room*, std::less<>> mRoomOfPlayer;
    std::map<std::uint64_t, Room*> mJoinable; ///< Open, visible, with a free place; oldest first.
    std::uint64_t mLastOrder = 0;
};

} // namespace rummy::server
