// The server: logins through the real listener with every commit synced, and leaderboards of a million
// players.

#include "server/crypto.h"
#include "server/database_worker.h"
#include "server/listener.h"
#include "server/server.h"
#include "server/store.h"
#include "tests/support/server/loopback_server.h"
#include "tests/support/server/ws_client.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fmt/core.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

namespace rummy::testing {
namespace {

constexpr std::string_view TITLE = "5C1E2";

std::filesystem::path benchFile(std::string_view name) {
    return std::filesystem::temp_directory_path() /
           fmt::format("rummy-bench-{}-{}.db", name, static_cast<long>(::getpid()));
}

void removeDatabase(const std::filesystem::path& file) {
    std::error_code ignored;
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file.string() + suffix, ignored);
}

std::string customId(std::int64_t n) {
    return fmt::format("bench-device-{:012}", n);
}

// Each login on a connection of its own, as a device starting the game: the WebSocket handshake, the login
// (which makes the account when `isNew`) with its whole payload, and the close. Many clients at once.
void logins(benchmark::State& state) {
    const bool isNew = state.range(0) == 1;
    const int clients = static_cast<int>(state.range(1));
    constexpr int LOGINS_PER_CLIENT = 40;
    const std::filesystem::path file = benchFile("logins");
    removeDatabase(file);
    server::Config config = LoopbackServer::defaultConfig();
    config.maxConnections = 100'000;
    config.maxConnectionsPerAddress = 100'000;
    server::ListenerOptions options;
    options.port = 0;
    options.threads = 4;
    {
        server::Server server(file, config);
        server::Listener listener(server.core(), options, {});
        server::DatabaseWorker worker(server.core());
        listener.start();
        const std::uint16_t port = listener.port();
        const auto login = [&](std::int64_t device) {
            WsClient client(port);
            const nlohmann::json info{{"profile", true}, {"currencies", true}, {"titleData", true},
                                      {"account", true}, {"userData", true},   {"statistics", true}};
            const net::Answer answer = client.ask({1,
                                                   "Login",
                                                   "",
                                                   {{"titleId", TITLE},
                                                    {"customId", customId(device)},
                                                    {"createAccount", true},
                                                    {"info", info}}});
            return answer.ok;
        };
        std::atomic<std::int64_t> nextDevice = 0;
        if (!isNew) {
            // The accounts that the logins will find.
            for (int c = 0; c < clients * LOGINS_PER_CLIENT; ++c) login(c);
        }
        std::atomic<int> failed = 0;
        std::int64_t done = 0;
        for ([[maybe_unused]] auto iteration : state) {
            if (!isNew) nextDevice = 0;
            std::vector<std::thread> threads;
            for (int c = 0; c < clients; ++c) {
                threads.emplace_back([&] {
                    for (int i = 0; i < LOGINS_PER_CLIENT; ++i) {
                        if (!login(nextDevice++)) ++failed;
                    }
                });
            }
            for (std::thread& thread : threads) thread.join();
            done += clients * LOGINS_PER_CLIENT;
        }
        state.SetItemsProcessed(done);
        state.counters["failed"] = failed.load();
        state.SetLabel("goal 2000 logins/s, synchronous=FULL");
        listener.stopAccepting();
        worker.stop();
        listener.stop();
    }
    removeDatabase(file);
}

BENCHMARK(logins)
    ->ArgsProduct({{1, 0}, {64}})
    ->ArgNames({"new", "clients"})
    ->Iterations(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

constexpr std::int64_t PLAYERS = 1'000'000;
constexpr int MAX_WINS = 500;

/// A million accounts of the title, each with a random number of wins, on disk; made once for every benchmark
/// that needs it and removed at the end.
class MillionPlayers {
public:
    static MillionPlayers& get() {
        static MillionPlayers made;
        return made;
    }

    const std::filesystem::path& file() const { return mFile; }
    /// The device of the player at the middle of the board.
    std::int64_t middleDevice() const { return mMiddleDevice; }
    double secondsToMake() const { return mSecondsToMake; }

    ~MillionPlayers() { removeDatabase(mFile); }

private:
    MillionPlayers() : mFile(benchFile("million")) {
        const auto start = std::chrono::steady_clock::now();
        removeDatabase(mFile);
        { server::Store schema(mFile); }
        SQLite::Database db(mFile.string(), SQLite::OPEN_READWRITE);
        // Straight into the file, which the server then opens as it always does.
        db.exec("PRAGMA journal_mode = DELETE");
        db.exec("PRAGMA synchronous = OFF");
        db.exec("BEGIN");
        SQLite::Statement account(
            db, "INSERT INTO accounts (id, title, login, player_id, display_name, coins, created) "
                "VALUES (?, ?, ?, ?, ?, 1000, 0)");
        SQLite::Statement statistic(
            db, "INSERT INTO statistics (account, name, value) VALUES (?, 'wincount', ?)");
        std::mt19937 random(1);
        std::uniform_int_distribution<int> wins(0, MAX_WINS);
        int middleWins = -1;
        for (std::int64_t row = 1; row <= PLAYERS; ++row) {
            const server::Digest login = server::sha256(fmt::format("{}:{}", TITLE, customId(row)));
            account.bind(1, row);
            account.bind(2, std::string(TITLE));
            account.bind(3, login.data(), static_cast<int>(login.size()));
            account.bind(4, fmt::format("{:016X}", row));
            account.bind(5, fmt::format("Player {}", row));
            account.exec();
            account.reset();
            const int value = wins(random);
            statistic.bind(1, row);
            statistic.bind(2, value);
            statistic.exec();
            statistic.reset();
            // A player with half the most wins lies in the middle of a board of uniform values.
            if (middleWins < 0 && value == MAX_WINS / 2 && row > PLAYERS / 2) {
                middleWins = value;
                mMiddleDevice = row;
            }
        }
        db.exec("COMMIT");
        mSecondsToMake = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    std::filesystem::path mFile;
    std::int64_t mMiddleDevice = 0;
    double mSecondsToMake = 0;
};

/// The server on the million players, with one of them in the middle logged in.
struct MillionServer {
    static MillionServer& get() {
        static MillionServer made;
        return made;
    }

    MillionServer()
        : server([] {
              const std::filesystem::path file = MillionPlayers::get().file();
              const auto start = std::chrono::steady_clock::now();
              auto made = std::make_unique<LoopbackServer>(file);
              startSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
              return made;
          }()),
          player(*server, customId(MillionPlayers::get().middleDevice())) {}

    /// One request, with a second of virtual time before it so that the rate never refuses it.
    net::Answer ask(std::string_view op, const nlohmann::json& body) {
        server->advance(1);
        return player.call(op, body);
    }

    static inline double startSeconds = 0;
    std::unique_ptr<LoopbackServer> server;
    LoopbackPlayer player;
};

void reportBoard(benchmark::State& state, const net::Answer& answer) {
    if (!answer.ok) state.SkipWithError(answer.errorMessage.c_str());
    state.counters["entries"] = static_cast<double>(answer.body["entries"].size());
    state.counters["firstPosition"] = answer.body["entries"][0]["position"].get<double>();
    state.counters["setupSeconds"] = MillionPlayers::get().secondsToMake();
    state.counters["startSeconds"] = MillionServer::startSeconds;
    state.SetLabel("1,000,000 players; goal 50 ms");
}

// The request through the server's core and its database worker's batch code, without the sockets.
void leaderboardTop(benchmark::State& state) {
    MillionServer& million = MillionServer::get();
    const nlohmann::json body{{"statistic", "wincount"}, {"startPosition", 0}, {"maxResults", 100}};
    net::Answer answer;
    for ([[maybe_unused]] auto iteration : state) answer = million.ask(net::ops::GetLeaderboard, body);
    reportBoard(state, answer);
}

void leaderboardAroundPlayer(benchmark::State& state) {
    MillionServer& million = MillionServer::get();
    const nlohmann::json body{{"statistic", "wincount"}, {"maxResults", 50}};
    net::Answer answer;
    for ([[maybe_unused]] auto iteration : state)
        answer = million.ask(net::ops::GetLeaderboardAroundPlayer, body);
    reportBoard(state, answer);
}

// A stop, as on SIGTERM, while 20 players have stopped reading and 20 sockets never finished their handshake:
// none of them answers the close, and the stop must not wait long for them.
void stopWithSilentPeers(benchmark::State& state) {
    constexpr int PEERS = 20;
    const std::filesystem::path file = benchFile("stop");
    for ([[maybe_unused]] auto iteration : state) {
        removeDatabase(file);
        server::ListenerOptions options;
        options.port = 0;
        server::Server server(file, LoopbackServer::defaultConfig());
        server::Listener listener(server.core(), options, {});
        server::DatabaseWorker worker(server.core());
        listener.start();
        std::vector<std::unique_ptr<WsClient>> deaf;
        std::vector<int> silent;
        for (int i = 0; i < PEERS; ++i) {
            deaf.push_back(std::make_unique<WsClient>(listener.port()));
            const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(listener.port());
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
                state.SkipWithError("a socket could not connect");
            silent.push_back(socket);
        }
        const auto start = std::chrono::steady_clock::now();
        listener.stopAccepting();
        worker.stop();
        listener.stop();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        for (const int socket : silent) ::close(socket);
    }
    removeDatabase(file);
    state.SetLabel("goal 1 s");
}

BENCHMARK(stopWithSilentPeers)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(leaderboardTop)->Unit(benchmark::kMicrosecond);
BENCHMARK(leaderboardAroundPlayer)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rummy::testing
