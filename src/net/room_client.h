#pragma once

// The game's client of the server's rooms (docs/protocol.md, "Rooms"): the lobby, matchmaking by a listed
// room property, rooms by name, the players of a room with their properties and the master client, and
// calls by method name that the server relays, in order and stamped with their sender, to the room.

#include "net/connection.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rummy::net {

/// One player of the room, as every client of the room sees it.
struct RoomPlayer {
    int actorNumber = 0; ///< Given by the room in the order of joining, from 1; never given twice in a room.
    std::string nickname;
    bool isLocal = false;
    /// What the player set for the others to see ("reason"); a player who left keeps his last values. The
    /// local copy may also hold entries that were never sent (see `setLocalCopy`).
    nlohmann::json customProperties = nlohmann::json::object();
    /// Of the sender of a call: whether he was the master client when the server relayed it. The server
    /// reports the changes of master in order with the calls, so a call that an old master sent before
    /// handing the role on still counts as his when it arrives late.
    bool sentAsMaster = false;
};

/// Who receives a call. A call to `All` runs on the sender at once, inside `call`; one to `MasterClient` does
/// so when the sender is the master client; the room's copies follow in the order that they were sent.
enum class RpcTarget { All, Others, MasterClient };

struct RoomOptions {
    int maxPlayers = 4;
    bool isOpen = true;
    bool isVisible = true;
    nlohmann::json customRoomProperties = nlohmann::json::object(); ///< Numbers, strings, booleans.
    std::vector<std::string> propertiesListedInLobby; ///< Which of them a random join can ask for.
    bool cleanupCacheOnLeave = true; ///< Nothing is cached for later joiners; kept for the callers' sake.
};

/// Why the link to the rooms ended, or could not be made.
enum class DisconnectCause {
    None,
    DisconnectByClient,    ///< `disconnect`.
    ExceptionOnConnect,    ///< The server could not be reached.
    InvalidAuthentication, ///< The server did not know the login's ticket.
    ServerTimeout,         ///< The server fell silent.
    DisconnectByServer,    ///< The server closed the link (it ended, it was restarted, or it dropped us).
    MaxCcuReached,         ///< The server had as many players as it takes.
};

std::string_view nameOf(DisconnectCause cause);

/// What the room client reports, always from `update` (or, for the sender's own copy of a call, from `call`).
class RoomListener {
public:
    virtual ~RoomListener() = default;

    virtual void onConnectedToMaster() {}
    virtual void onJoinedLobby() {}
    virtual void onCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void onJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void onJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void onJoinedRoom() {}
    /// The room was left on request; the client is back in the lobby, without a new `onJoinedLobby`.
    virtual void onLeftRoom() {}
    virtual void onPlayerEnteredRoom(const RoomPlayer& /*player*/) {}
    /// With the player's last properties. When the master left, the new master was reported before this.
    virtual void onPlayerLeftRoom(const RoomPlayer& /*player*/) {}
    virtual void onMasterClientSwitched(const RoomPlayer& /*newMaster*/) {}
    virtual void onPlayerPropertiesUpdate(const RoomPlayer& /*player*/, const nlohmann::json& /*changed*/) {}
    /// A link that was never made.
    virtual void onFailedToConnect(DisconnectCause /*cause*/) {}
    /// A link that was made and then lost.
    virtual void onConnectionFail(DisconnectCause /*cause*/) {}
    /// After either of the two above, and after `disconnect`.
    virtual void onDisconnected(DisconnectCause /*cause*/) {}
    /// A call of another player of the room, or the local player's own copy. `sender` is the room's record
    /// of the player who sent it: the server sets it, so it can be trusted; the arguments cannot.
    virtual void onRpc(const RoomPlayer& /*sender*/, const std::string& /*method*/,
                       const nlohmann::json& /*args*/) {}
};

/// The client. It lives as long as the run, across table scenes; everything it reports comes on the main
/// loop. Operations that need a link or a room answer false and do nothing without one.
class RoomClient {
public:
    static constexpr double HEARTBEAT = 2;       ///< Seconds between the heartbeats that measure the ping.
    static constexpr double SERVER_SILENCE = 15; ///< A server that is silent this long has gone.

    /// `ticket` gives the ticket of the current login at the moment of connecting.
    RoomClient(Connector& connector, std::function<std::string()> ticket);
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    void setListener(RoomListener* listener) { mListener = listener; }

    /// Each frame: delivers what arrived, in order, and keeps the link alive. `now` in seconds, any origin.
    void update(double now);

    // Settings.
    bool autoJoinLobby = true;
    bool crcEnabled = true; ///< The transport checks every message; kept for the callers' sake.
    int quickResends = 3;   ///< As above: the transport resends itself.
    int maxResendsBeforeDisconnect = 10;
    /// How long the server keeps the link while the app is in the background, in seconds; -1 without limit.
    void setKeepAliveInBackground(double seconds);
    double keepAliveInBackground() const;
    /// The app went to the background (no frames will run) or came back. Tells the server at once.
    void setApplicationPaused(bool isPaused);

    // The link.
    bool connectUsingSettings(const std::string& gameVersion);
    void disconnect();
    bool isConnected() const;         ///< Connecting or connected.
    bool isConnectedAndReady() const; ///< Connected and not waiting for an answer to a room request.
    bool inLobby() const;
    bool inRoom() const;
    int ping() const; ///< Round-trip time in milliseconds of the last heartbeat.
    void sendOutgoingCommands();

    // Rooms.
    void setNickName(const std::string& name);
    bool joinRandomRoom(const nlohmann::json& expectedProperties, int expectedMaxPlayers);
    bool createRoom(const std::string& name, const RoomOptions& options);
    bool joinRoom(const std::string& name);
    bool joinOrCreateRoom(const std::string& name, const RoomOptions& options);
    bool leaveRoom();
    void setRoomOpen(bool isOpen);
    void setRoomVisible(bool isVisible);
    std::string roomName() const;
    int roomMaxPlayers() const;

    // Players of the room, in the room's order (by actor number).
    std::vector<RoomPlayer> playerList() const;
    int playerCount() const;
    const RoomPlayer* localPlayer() const;
    const RoomPlayer* player(int actorNumber) const;
    int masterClientId() const;
    bool isMasterClient() const;
    /// Hands the master role on; only the master may.
    bool setMasterClient(int actorNumber);
    /// Merges these entries into the local player's properties, for the whole room; a null value removes
    /// its key. Values are numbers, texts or flags; a change that the server refuses ends the link, as a
    /// refused call does.
    bool setLocalPlayerProperties(const nlohmann::json& properties);
    /// Changes only this client's copy of a player's properties: nothing is sent.
    void setLocalCopy(int actorNumber, const nlohmann::json& properties);

    /// Sends a call by method name. `args` is a JSON array of the call's arguments in order. A call that the
    /// server refuses (one far beyond the rate) ends the link as a lost one: the others would wait for it.
    bool call(const std::string& method, RpcTarget target, const nlohmann::json& args);

private:
    void onAnswer(int asked, bool isOk, int code, const std::string& why, std::optional<double> sentAt,
                  double now);
    void onEvent(const std::string& name, const nlohmann::json& body);
    void onJoined(const nlohmann::json& body);
    void onCall(const nlohmann::json& body);
    void onPlayerLeft(const nlohmann::json& body);
    void onMasterSwitched(int master);
    /// Reads an answer to one of this client's requests; false when it lost the link.
    bool readAnswer(const nlohmann::json& message, double now);
    void keepLink(double now);
    /// Drops the link and says how it went.
    void lose(DisconnectCause cause);

    struct Impl;
    std::unique_ptr<Impl> mImpl;
    RoomListener* mListener = nullptr;
};

} // namespace rummy::net
