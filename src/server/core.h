#pragma once

#include "server/config.h"
#include "server/service.h"
#include "server/sessions.h"
#include "server/store.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rummy::server {

using LogSink = std::function<void(std::string_view)>;

/// Why the server closes a connection, as WebSocket close codes.
enum class CloseCode : std::uint16_t {
    Normal = 1000,          ///< Idle for too long, or closed on purpose.
    GoingAway = 1001,       ///< The server is shutting down.
    UnsupportedData = 1003, ///< A binary frame, or a frame that is not JSON.
    PolicyViolation = 1008, ///< Went on asking far beyond its rate.
    TooBig = 1009,          ///< A message larger than the bound.
    TryAgainLater = 1013,   ///< The server, or the address, has as many connections as it takes.
};

/// Where the core's messages go: the listener's sockets, or a test's loopback. Called from any thread, never
/// while the core holds a lock.
class Outbox {
public:
    virtual ~Outbox() = default;
    virtual void send(ConnectionId connection, std::string message) = 0;
    /// Sends what was already given to `send`, then closes.
    virtual void close(ConnectionId connection, CloseCode code, std::string_view reason) = 0;
};

/// The server without its sockets: it takes each connection's messages with the time they came, checks their
/// frame, rate and ticket, routes them by op to the services, and runs the work that needs the database in
/// batches, one transaction each, answering only after the commit. Connections' threads call the first part,
/// and one database worker the second (a test calls both itself).
class Core {
public:
    Core(const Config& config, Store& store, Sessions& sessions, LogSink log);
    Core(const Core&) = delete;
    Core& operator=(const Core&) = delete;

    /// Before the first connection.
    void attach(Outbox& outbox) { mOutbox = &outbox; }
    void addService(Service& service);

    /// A new connection from `address`, or nothing when the server or the address has too many.
    std::optional<ConnectionId> connect(const std::string& address, double now);
    void receive(ConnectionId connection, std::string_view message, double now);
    /// The connection went away (the core forgets it; nothing is sent).
    void disconnect(ConnectionId connection);
    /// Closes the connection through the outbox, once what was sent to it has gone.
    void close(ConnectionId connection, CloseCode code, std::string_view reason);
    /// Closes every connection.
    void closeAll(CloseCode code, std::string_view reason);
    /// Sends a message that the connection did not ask for, for the services that tell players of others.
    void push(ConnectionId connection, std::string message);
    /// Closes the connections that were idle for too long, and forgets stale tickets.
    void tick(double now);
    /// From now on the connection is idle after `seconds` without a message, rather than after the
    /// configuration's time; a negative value: never.
    void setIdleLimit(ConnectionId connection, double seconds);

    const Config& config() const { return mConfig; }
    std::size_t connectionCount() const;
    /// Who last logged in on the connection, for the services that follow connections.
    std::optional<Session> playerOf(ConnectionId connection) const;

    struct Task {
        ConnectionId connection = 0;
        std::int64_t id = 0;
        DatabaseWork work;
    };

    /// Waits for work and takes up to one batch of it; takes nothing once the core is shutting down.
    std::vector<Task> waitForWork();
    /// Takes up to `most` waiting tasks without waiting.
    std::vector<Task> takeWork(std::size_t most);
    /// Runs the tasks in one transaction, each in a savepoint of its own, then answers them.
    void runBatch(std::vector<Task> tasks);

    /// From now on every request is answered with ServiceUnavailable; the worker stops waiting.
    void shutDown();
    /// Answers the tasks that still wait with ServiceUnavailable.
    void refuseWaitingWork();

private:
    struct Bucket {
        double tokens = 0;
        double filled = 0; ///< When `tokens` was last brought up to date.
    };
    struct ConnectionState {
        std::string address;
        Bucket bucket;
        int refusalsInARow = 0;
        double lastRequest = 0;
        std::optional<Session> player;
        std::optional<double> idleLimit;
    };
    struct Delivery {
        ConnectionId connection = 0;
        std::string message;
    };
    struct Closing {
        ConnectionId connection = 0;
        CloseCode code = CloseCode::Normal;
        std::string reason;
    };

    /// Whether the connection may ask now; `closeIt` is set when it is to be closed for asking far too much.
    static bool takeToken(ConnectionState& state, double now, bool& closeIt);
    /// Whether the connection's rate lets the request in; it has been refused or closed when not.
    bool admit(ConnectionId connection, std::int64_t id, double now);
    /// What is wrong with the shape of a request, or nothing.
    static const char* shapeFault(const nlohmann::json& request);
    void queueWork(ConnectionId connection, std::int64_t id, DatabaseWork work);
    void forget(ConnectionId connection, std::unique_lock<std::mutex>& lock);
    void answer(ConnectionId connection, std::int64_t id, const Reply& reply);
    void refuse(ConnectionId connection, std::int64_t id, net::ErrorCode code, std::string_view message);

    const Config& mConfig;
    Store& mStore;
    Sessions& mSessions;
    LogSink mLog;
    Outbox* mOutbox = nullptr;
    std::vector<Service*> mServices;
    std::map<std::string, std::pair<Service*, bool /*needsLogin*/>, std::less<>> mRoutes;

    mutable std::mutex mMutex;
    std::unordered_map<ConnectionId, ConnectionState> mConnections;
    std::map<std::string, std::size_t> mConnectionsOfAddress;
    ConnectionId mLastConnection = 0;
    double mLastExpiry = 0;

    std::mutex mWorkMutex;
    std::condition_variable mWorkArrived;
    std::deque<Task> mWork;
    bool mIsShuttingDown = false;
};

} // namespace rummy::server
