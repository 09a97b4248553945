#pragma once

#include "net/connection.h"
#include "net/envelope.h"
#include "server/config.h"
#include "server/server.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rummy::testing {

/// A real server (its core, services and SQLite database) behind connectors whose connections hand every
/// message to it at once, on the caller's thread. Each request that reaches the database runs in a
/// transaction of its own through the same batch code as the server's worker, so its commit is real, and its
/// answer waits for the connection's next `receive`. Nothing sleeps: the server's time is a value that the
/// test sets, or a function that it gives.
class LoopbackServer {
public:
    struct Options {
        std::filesystem::path database = ":memory:";
        std::optional<server::Config> config; ///< Nothing: the game's own, assets/server/config.json.
        double startTime = 1'800'000'000;     ///< Seconds since 1970.
    };

    LoopbackServer();
    explicit LoopbackServer(Options options);
    /// On a database file, which outlives the server.
    explicit LoopbackServer(const std::filesystem::path& database);
    explicit LoopbackServer(const server::Config& config);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// Connectors to this server; any number may share it. Each counts as an address of its own, and its
    /// connections go Closed when the server is destroyed.
    std::unique_ptr<net::Connector> connector();

    double now() const;
    /// Sets the time (dropping a clock given before), and lets the server close the connections that were
    /// idle for too long. With a clock, that happens whenever a connection sends or receives.
    void setTime(double now);
    void advance(double seconds);
    /// The time from now on comes from `clock` (seconds since 1970).
    void setClock(std::function<double()> clock);

    /// Down, new connections are Closed at once and open ones are closed; work that was held is lost and the
    /// tickets are forgotten, as when a server process ends. The database keeps what was committed.
    void down();
    void up();
    bool isUp() const;

    /// Closes every open connection from the server's side.
    void closeConnections();
    /// Closes the open connections that came through this connector (one of this server's).
    void closeConnections(const net::Connector& connector);
    std::size_t openConnections() const;

    /// While held, requests that reach the database wait without an answer; `release` runs them.
    void hold();
    void release();

    server::Server& server();

    /// The configuration that the game's server runs with by default.
    static server::Config defaultConfig();

    struct Hub; ///< The server and its connections, which the connectors share; in loopback_server.cpp.

private:
    std::shared_ptr<Hub> mHub;
};

/// One player of a loopback server, for a test that sets up what other players did: logs in by device id and
/// asks by op, on a connection of its own.
class LoopbackPlayer {
public:
    static constexpr std::string_view TITLE = "5C1E2";

    /// Logs in at once, making the account when it is new.
    LoopbackPlayer(LoopbackServer& server, std::string customId, std::string titleId = std::string(TITLE));

    /// The answer to one request with this player's ticket; an answer that does not come (the server holds
    /// its work, or is down) reads as a refusal with code 0.
    net::Answer call(std::string_view op, const nlohmann::json& body = nlohmann::json::object());

    const net::Answer& loginAnswer() const { return mLogin; }
    const std::string& playerId() const { return mPlayerId; }
    const std::string& ticket() const { return mTicket; }

private:
    net::Answer send(std::string_view op, const nlohmann::json& body);

    std::unique_ptr<net::Connector> mConnector;
    std::unique_ptr<net::Connection> mConnection;
    std::int64_t mLastId = 0;
    net::Answer mLogin;
    std::string mPlayerId;
    std::string mTicket;
};

} // namespace rummy::testing
