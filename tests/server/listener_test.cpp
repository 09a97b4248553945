#include "server/database_worker.h"
#include "server/listener.h"
#include "server/server.h"
#include "tests/server/server_test_support.h"
#include "tests/server/ws_player.h"
#include "tests/support/server/loopback_server.h"
#include "tests/support/server/ws_client.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <thread>

namespace rummy::testing {
namespace {

using net::ErrorCode;
using nlohmann::json;
namespace ops = net::ops;

/// The real server on 127.0.0.1 and a free port, with its sockets' threads and its database worker.
struct RunningServer {
    explicit RunningServer(const std::filesystem::path& database,
                           const server::Config& config = LoopbackServer::defaultConfig(),
                           server::ListenerOptions options = {})
        : server(database, config), listener(server.core(), withFreePort(std::move(options)), {}),
          worker(server.core()) {
        listener.start();
    }

    /// As rummy-server does on SIGTERM.
    void stop() {
        listener.stopAccepting();
        worker.stop();
        listener.stop();
    }

    static server::ListenerOptions withFreePort(server::ListenerOptions options) {
        options.port = 0;
        return options;
    }

    server::Server server;
    server::Listener listener;
    server::DatabaseWorker worker;
};

TEST(Listener, AnswersOverWebSocketAndOverTlsOnly) {
    const TemporaryDatabase files;
    const Certificate certificate = makeSelfSignedCertificate();
    server::ListenerOptions tls;
    tls.tlsCertificate = files.path().string() + ".crt";
    tls.tlsKey = files.path().string() + ".key";
    std::ofstream(tls.tlsCertificate) << certificate.certificatePem;
    std::ofstream(tls.tlsKey) << certificate.keyPem;

    for (const bool isTls : {false, true}) {
        SCOPED_TRACE(isTls ? "wss" : "ws");
        const TemporaryDatabase database;
        RunningServer running(database.path(), LoopbackServer::defaultConfig(),
                              isTls ? tls : server::ListenerOptions{});
        EXPECT_EQ(running.listener.address(),
                  fmt::format("{}://127.0.0.1:{}/", isTls ? "wss" : "ws", running.listener.port()));
        WsPlayer first(running.listener.port(), 1, {.tls = isTls});
        WsPlayer second(running.listener.port(), 2, {.tls = isTls});
        EXPECT_EQ(first.ask(ops::AddCurrency, {{"code", "CN"}, {"amount", 5}}).body["balance"], 1005);
        EXPECT_OK(second.ask(ops::AddFriend, {{"playerId", first.playerId}}));
        EXPECT_EQ(second.ask(ops::GetFriends).body["friends"][0]["playerId"], first.playerId);
        // The other kind of client gets nowhere.
        EXPECT_THROW(WsClient(running.listener.port(), {.tls = !isTls}), std::runtime_error);
    }
    std::filesystem::remove(tls.tlsCertificate);
    std::filesystem::remove(tls.tlsKey);
}

TEST(Listener, RefusesACertificateWithoutItsKey) {
    const TemporaryDatabase database;
    server::Server server(database.path(), LoopbackServer::defaultConfig());
    server::ListenerOptions options;
    options.port = 0;
    options.tlsCertificate = "/nonexistent/server.crt";
    EXPECT_THROW(server::Listener(server.core(), options, {}), std::runtime_error);
    options.tlsKey = "/nonexistent/server.key";
    try {
        server::Listener listener(server.core(), options, {});
        ADD_FAILURE();
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("/nonexistent/server.crt"), std::string::npos)
            << error.what();
    }
}

TEST(Listener, ClosesAConnectionThatSendsWhatIsNotTakenAndDoesNothingOfIt) {
    const TemporaryDatabase database;
    RunningServer running(database.path());
    const std::uint16_t port = running.listener.port();
    WsPlayer watcher(port, 1);
    const std::string add = watcher.request(ops::AddCurrency, {{"code", "CN"}, {"amount", 7}});
    struct Case {
        std::string name;
        bool isBinary;
        std::string message;
        int closeCode;
    };
    const std::vector<Case> cases{
        {"binary", true, add, 1003},
        {"not JSON", false, add.substr(0, add.size() - 1), 1003},
        {"too large", false, add + std::string(net::limits::MAX_MESSAGE_BYTES, ' '), 1009},
    };
    for (const Case& bad : cases) {
        SCOPED_TRACE(bad.name);
        WsPlayer player(port, 1);
        player.ticket = watcher.ticket;
        ASSERT_TRUE(bad.isBinary ? player.client.sendBinary(bad.message) : player.client.send(bad.message));
        EXPECT_EQ(player.client.receive(), std::nullopt);
        EXPECT_EQ(player.client.closeCode(), bad.closeCode);
    }
    EXPECT_EQ(watcher.ask(ops::AddCurrency, {{"code", "CN"}, {"amount", 0}}).body["balance"], 1000);
}

TEST(Listener, TurnsAwayConnectionsBeyondItsCap) {
    server::Config config = LoopbackServer::defaultConfig();
    config.maxConnectionsPerAddress = 2;
    const TemporaryDatabase database;
    RunningServer running(database.path(), config);
    WsPlayer first(running.listener.port(), 1);
    WsPlayer second(running.listener.port(), 2);
    WsClient third(running.listener.port());
    EXPECT_EQ(third.receive(), std::nullopt);
    EXPECT_EQ(third.closeCode(), 1013);
    EXPECT_OK(first.ask(ops::GetFriends));
    EXPECT_OK(second.ask(ops::GetFriends));
}

TEST(Listener, DropsAReaderTooSlowToKeepAndServesTheOthersMeanwhile) {
    server::ListenerOptions options;
    options.maxUnsentBytes = 64 * 1024;
    const TemporaryDatabase database;
    RunningServer running(database.path(), LoopbackServer::defaultConfig(), options);
    const std::uint16_t port = running.listener.port();
    WsPlayer slow(port, 1, {.receiveBufferBytes = 4096});
    json data;
    for (int i = 0; i < 8; ++i) data[fmt::format("k{}", i)] = std::string(8000, 'x');
    ASSERT_OK(slow.ask(ops::UpdateUserData, {{"data", data}}));
    // Some 2.5 MB of answers that it does not read. A busy server may drop it before it has asked for them
    // all.
    for (int i = 0; i < 38 && slow.client.send(slow.request(ops::GetUserData)); ++i) {
    }

    WsPlayer other(port, 2);
    for (int i = 0; i < 20; ++i) ASSERT_OK(other.ask(ops::AddCurrency, {{"code", "CN"}, {"amount", 1}})) << i;
    int answers = 0;
    while (slow.client.receive()) ++answers;
    EXPECT_LT(answers, 38);
    EXPECT_OK(other.ask(ops::GetFriends));
}

TEST(Listener, ShutsDownAnsweringWhatItTookAndKeepsEveryAnsweredWrite) {
    const TemporaryDatabase database;
    int added = 0;
    {
        RunningServer running(database.path());
        WsPlayer player(running.listener.port(), 1);
        for (int i = 0; i < 39; ++i) {
            ASSERT_TRUE(
                player.client.send(player.request(ops::AddCurrency, {{"code", "CN"}, {"amount", 1}})));
        }
        ASSERT_TRUE(player.client.receive()); // the server is at work
        ++added;
        // The player reads on while the server stops, as a live client would.
        std::vector<net::Answer> answers;
        std::thread reader([&] {
            while (const auto message = player.client.receive())
                answers.push_back(net::readAnswer(*message).value());
        });
        running.stop();
        reader.join();
        std::set<std::int64_t> answered;
        for (const net::Answer& answer : answers) {
            EXPECT_TRUE(answered.insert(answer.id).second);
            if (answer.ok)
                ++added;
            else
                EXPECT_REFUSED(answer, ErrorCode::ServiceUnavailable);
        }
        EXPECT_EQ(player.client.closeCode(), 1001);
        EXPECT_THROW(WsClient{running.listener.port()}, std::runtime_error);
    }
    // What a request that was not answered asked for was not done either.
    LoopbackServer again(database.path());
    EXPECT_EQ(LoopbackPlayer(again, deviceId(1)).loginAnswer().body["payload"]["currencies"]["CN"],
              1000 + added);
}

} // namespace
} // namespace rummy::testing
