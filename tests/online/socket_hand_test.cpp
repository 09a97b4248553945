#include "net/server_url.h"
#include "net/websocket_connector.h"
#include "server/database_worker.h"
#include "server/listener.h"
#include "server/server.h"
#include "tests/support/server/loopback_server.h"
#include "tools/sim/sim.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace rummy::testing {
namespace {

server::ListenerOptions portZero() {
    server::ListenerOptions options;
    options.port = 0;
    return options;
}

/// The real server on 127.0.0.1 and a free port, with its sockets' threads and its database worker, on a
/// database file of its own.
struct ServerOnSockets {
    ServerOnSockets()
        : database(std::filesystem::temp_directory_path() /
                   ("socket-hand-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".db")),
          server(database, LoopbackServer::defaultConfig()), listener(server.core(), portZero(), {}),
          worker(server.core()) {
        listener.start();
    }
    ~ServerOnSockets() {
        listener.stopAccepting();
        worker.stop();
        listener.stop();
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            std::filesystem::remove(database.string() + suffix);
    }

    static inline int count = 0;
    std::filesystem::path database;
    server::Server server;
    server::Listener listener;
    server::DatabaseWorker worker;
};

// Two whole games log in over WebSocket, meet at a private table by its code and play a hand to its
// results by taps and drags; the simulation's checks hold throughout, and both see the same hand. The
// server counts real time (a connection's rate of requests), so the games' clock runs at most a few times
// faster than the wall's.
TEST(SocketHand, TwoGamesPlayAHandOverTheRealServer) {
    {
        ServerOnSockets running;
        sim::Options options;
        options.table = sim::TableKind::Private;
        options.humans = 2;
        options.seats = 2;
        options.hands = 1;
        options.seed = 3;
        options.frame = 1.0f / 60;
        options.pace = 5;
        options.connector = [&running](int) {
            return std::make_unique<net::WebSocketConnector>(
                *net::parseServerUrl(running.listener.address()));
        };
        const sim::Report report = sim::run(options);
        for (const std::string& message : report.messages) ADD_FAILURE() << message;
        EXPECT_EQ(report.hands, 1);
        EXPECT_TRUE(report.isClean()) << report.json();
    }
}

} // namespace
} // namespace rummy::testing
