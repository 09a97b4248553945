/*
 * Runs the server's core inside the test's process and joins clients to it by plain calls instead
 * of sockets. A client's send first lets the core catch up with the time, then hands it the
 * message and runs the work that this queued; what the core sends back comes through the hub's
 * outbox into the connection's inbox, where the client's next receive finds it. The server object
 * owns the hub, while connectors and connections hold it weakly and so can outlive it. The hub in
 * turn knows its open connections by plain pointers, which a connection must withdraw before it
 * dies.
 */
#include "tests/support/server/loopback_server.h"

#include <fmt/core.h>

#include <cstdint>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace rummy::testing {

using server::CloseCode;
using server::ConnectionId;

namespace {

class LoopbackConnection;

} // namespace

// Owns the core and is the outbox that it answers through. `connections` holds just the open
// connections and does not own them: an entry is made when one opens, and goes when either side
// closes it. `clock`, when set, takes precedence over `time`.
struct LoopbackServer::Hub final : server::Outbox {
    explicit Hub(Options options)
        : time(options.startTime),
          server(std::make_unique<server::Server>(options.database,
                                                  options.config ? *options.config : defaultConfig())) {
        server->core().attach(*this);
    }
    ~Hub() override;

    double now() const { return clock ? clock() : time; }
    void tick() const { server->core().tick(now()); }

    /// The work that reached the database, each task in a transaction of its own.
    void runWork() const {
        if (isHeld) return;
        // Taking one task at a time is what gives each its own transaction. Asking again until
        // nothing comes also runs work that was queued meanwhile.
        for (auto tasks = server->core().takeWork(1); !tasks.empty(); tasks = server->core().takeWork(1)) {
            server->core().runBatch(std::move(tasks));
        }
    }

    void send(ConnectionId connection, std::string message) override;
    void close(ConnectionId connection, CloseCode code, std::string_view reason) override;

    double time;
    std::function<double()> clock;
    std::unique_ptr<server::Server> server;
    bool isUp = true;
    bool isHeld = false;
    int lastConnector = 0;
    std::map<ConnectionId, LoopbackConnection*> connections;
};

namespace {

class LoopbackConnection final : public net::Connection {
public:
    LoopbackConnection(const std::shared_ptr<LoopbackServer::Hub>& hub, const std::string& address)
        : mHub(hub) {
        if (!hub->isUp) {
            mReason = "the server is down";
            return;
        }
        // Connections that were idle for too long go first, before the server decides whether it
        // takes another.
        hub->tick();
        const auto id = hub->server->core().connect(address, hub->now());
        if (!id) {
            mReason = "the server takes no more connections";
            return;
        }
        mId = *id;
        mAddress = address;
        mState = State::Open;
        // From here on the hub can deliver to this connection; a message for an id that is not in
        // the map is dropped.
        hub->connections[mId] = this;
    }

    // Closing takes the pointer out of the hub's map, which would otherwise point at a destroyed
    // connection.
    ~LoopbackConnection() override { close(); }

    State state() const override { return isOpen() ? State::Open : State::Closed; }

    std::string closeReason() const override {
        if (mState == State::Open && mHub.expired()) return "the server is gone";
        return mReason;
    }

    void send(std::string message) override {
        const auto hub = mHub.lock();
        if (!hub || mState != State::Open) return;
        // The tick can come back through `Hub::close` and close this very connection, so the state
        // has to be tested again after it.
        hub->tick();
        if (mState != State::Open) return; // it was idle for too long
        hub->server->core().receive(mId, message, hub->now());
        // Unless the work is held, it is done before `send` returns, so a caller may ask for the
        // answer straight away without waiting.
        hub->runWork();
    }

    std::vector<std::string> receive() override {
        if (const auto hub = mHub.lock(); hub && mState == State::Open) hub->tick();
        std::vector<std::string> messages(std::make_move_iterator(mInbox.begin()),
                                          std::make_move_iterator(mInbox.end()));
        mInbox.clear();
        return messages;
    }

    void close() override {
        if (mState != State::Open) return;
        mState = State::Closed;
        mReason = "closed by the client";
        mInbox.clear();
        if (const auto hub = mHub.lock()) {
            // The entry goes before the core hears of the close, so anything that the core still
            // sends to this id finds no connection. Unlike a close by the server, this one also
            // throws away the messages not yet received.
            hub->connections.erase(mId);
            hub->server->core().disconnect(mId);
        }
    }

    void deliver(std::string message) { mInbox.push_back(std::move(message)); }
    const std::string& address() const { return mAddress; }

    /// What was sent before the close can still be received.
    void closedByServer(CloseCode code, std::string_view reason) {
        mState = State::Closed;
        mReason = fmt::format("closed by the server ({}): {}", static_cast<int>(code), reason);
    }

private:
    bool isOpen() const { return mState == State::Open && !mHub.expired(); }

    std::weak_ptr<LoopbackServer::Hub> mHub;
    ConnectionId mId = 0;
    std::string mAddress;
    State mState = State::Closed;
    std::string mReason;
    std::deque<std::string> mInbox;
};

class LoopbackConnector final : public net::Connector {
public:
    LoopbackConnector(std::weak_ptr<LoopbackServer::Hub> hub, std::string address)
        : mHub(std::move(hub)), mAddress(std::move(address)) {}

    const std::string& address() const { return mAddress; }

    // Never returns null: a refusal shows as a connection that is Closed from the start and tells
    // its reason.
    std::unique_ptr<net::Connection> connect() override {
        const auto hub = mHub.lock();
        if (!hub) return std::make_unique<GoneConnection>();
        return std::make_unique<LoopbackConnection>(hub, mAddress);
    }

private:
    /// From a connector whose server was destroyed.
    class GoneConnection final : public net::Connection {
    public:
        State state() const override { return State::Closed; }
        std::string closeReason() const override { return "the server is gone"; }
        void send(std::string /*message*/) override {}
        std::vector<std::string> receive() override { return {}; }
        void close() override {}
    };

    std::weak_ptr<LoopbackServer::Hub> mHub;
    std::string mAddress;
};

} // namespace

LoopbackServer::Hub::~Hub() {
    for (const auto& [id, connection] : connections)
        connection->closedByServer(CloseCode::GoingAway, "the server is gone");
}

void LoopbackServer::Hub::send(ConnectionId connection, std::string message) {
    const auto found = connections.find(connection);
    if (found != connections.end()) found->second->deliver(std::move(message));
}

// An id that is already gone is ignored. The connection is told before its entry is erased, and
// keeps its inbox.
void LoopbackServer::Hub::close(ConnectionId connection, CloseCode code, std::string_view reason) {
    const auto found = connections.find(connection);
    if (found == connections.end()) return;
    found->second->closedByServer(code, reason);
    connections.erase(found);
}

LoopbackServer::LoopbackServer() : LoopbackServer(Options{}) {}

LoopbackServer::LoopbackServer(Options options) : mHub(std::make_shared<Hub>(std::move(options))) {}

LoopbackServer::LoopbackServer(const std::filesystem::path& database)
    : LoopbackServer([&] {
          Options options;
          options.database = database;
          return options;
      }()) {}

LoopbackServer::LoopbackServer(const server::Config& config)
    : LoopbackServer([&] {
          Options options;
          options.config = config;
          return options;
      }()) {}

LoopbackServer::~LoopbackServer() = default;

std::unique_ptr<net::Connector> LoopbackServer::connector() {
    // The number makes addresses differ within one server, as "loopback-1" and "loopback-2";
    // `closeConnections` finds a connector's connections by them.
    return std::make_unique<LoopbackConnector>(mHub, fmt::format("loopback-{}", ++mHub->lastConnector));
}

double LoopbackServer::now() const {
    return mHub->now();
}

void LoopbackServer::setTime(double now) {
    // The clock must go first, as `now` would prefer it to the new time and the tick would read
    // the wrong one.
    mHub->clock = nullptr;
    mHub->time = now;
    mHub->tick();
}

void LoopbackServer::advance(double seconds) {
    // The present time may come from a clock, which then stops counting: at 100 on the clock,
    // advancing by 5 fixes the time at 105.
    setTime(now() + seconds);
}

void LoopbackServer::setClock(std::function<double()> clock) {
    // Nothing is ticked here; the core sees the new time when a connection next opens, sends or
    // receives. An empty function goes back to the last time set.
    mHub->clock = std::move(clock);
}

void LoopbackServer::down() {
    // Set before the connections are closed, since the reason they are given depends on it.
    mHub->isUp = false;
    // The tasks taken here are dropped without being run, which is how held work gets lost.
    // Whether work is held does not change, so a server held before stays held when it comes up
    // again.
    mHub->server->core().takeWork(SIZE_MAX);
    closeConnections();
    mHub->server->sessions().clear();
}

void LoopbackServer::up() {
    // Connections closed by `down` stay closed; clients have to connect anew, and log in again for
    // a ticket.
    mHub->isUp = true;
}

bool LoopbackServer::isUp() const {
    return mHub->isUp;
}

void LoopbackServer::closeConnections() {
    mHub->server->core().closeAll(CloseCode::GoingAway,
                                  mHub->isUp ? "closed by the server" : "the server is down");
}

void LoopbackServer::closeConnections(const net::Connector& connector) {
    const auto* ours = dynamic_cast<const LoopbackConnector*>(&connector);
    if (ours == nullptr) return;
    // The ids are gathered first, because closing a connection erases its entry from the map that
    // is being walked.
    std::vector<ConnectionId> closing;
    for (const auto& [id, connection] : mHub->connections) {
        if (connection->address() == ours->address()) closing.push_back(id);
    }
    for (const ConnectionId id : closing)
        mHub->server->core().close(id, CloseCode::Normal, "closed by the server");
}

std::size_t LoopbackServer::openConnections() const {
    return mHub->connections.size();
}

void LoopbackServer::hold() {
    mHub->isHeld = true;
}

void LoopbackServer::release() {
    mHub->isHeld = false;
    mHub->runWork();
}

server::Server& LoopbackServer::server() {
    return *mHub->server;
}

server::Config LoopbackServer::defaultConfig() {
    return server::loadConfig(RUMMY_SERVER_CONFIG);
}

// The login goes out while the ticket is still empty. If it is refused, the ticket and the player
// id stay empty, and `loginAnswer` tells why.
LoopbackPlayer::LoopbackPlayer(LoopbackServer& server, std::string customId, std::string titleId)
    : mConnector(server.connector()), mConnection(mConnector->connect()) {
    const nlohmann::json everything{{"profile", true}, {"currencies", true}, {"titleData", true},
                                    {"account", true}, {"userData", true},   {"statistics", true}};
    mLogin =
        send(net::ops::Login,
             {{"titleId", titleId}, {"customId", customId}, {"createAccount", true}, {"info", everything}});
    if (mLogin.ok) {
        mPlayerId = mLogin.body.value("playerId", "");
        mTicket = mLogin.body.value("ticket", "");
    }
}

net::Answer LoopbackPlayer::call(std::string_view op, const nlohmann::json& body) {
    return send(op, body);
}

net::Answer LoopbackPlayer::send(std::string_view op, const nlohmann::json& body) {
    const std::int64_t id = ++mLastId;
    mConnection->send(net::writeRequest({id, std::string(op), mTicket, body}));
    // One look at the inbox is enough, as the answer is there already or is being held. Other
    // messages are thrown away, late answers too: if request 4 was held and then released, request
    // 5 finds the answer to 4 first and skips it by its id.
    for (const std::string& message : mConnection->receive()) {
        if (auto answer = net::readAnswer(message); answer && answer->id == id) return *answer;
    }
    net::Answer none;
    none.id = id;
    none.errorMessage = "no answer";
    return none;
}

} // namespace rummy::testing
