// rummy-server itself, started as a process: its signals, its crashes and its refusals to start.

#include "net/curl_picture_fetcher.h"
#include "tests/server/server_test_support.h"
#include "tests/server/ws_player.h"
#include "tests/support/server/loopback_server.h"

#include <fcntl.h>
#include <fmt/core.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <set>

namespace rummy::testing {
namespace {

using net::ErrorCode;
using nlohmann::json;
namespace ops = net::ops;

// Bounds each single poll, not a whole test: port() and wait() give up when 15 seconds pass
// without an event.
constexpr int TIMEOUT_MILLISECONDS = 15'000;

/// One run of rummy-server on a free port of 127.0.0.1; killed at the end if it is still running.
class ServerProcess {
public:
    // Starts the program with its standard output on a pipe, which port() reads, and its errors in
    // a file, which errors() can still read after the process has ended.
    explicit ServerProcess(std::vector<std::string> arguments) {
        static int count = 0;
        // The process id keeps apart test programs that run side by side, the counter the servers
        // of one program; two of them must not truncate each other's file.
        mErrors = std::filesystem::path(::testing::TempDir()) /
                  fmt::format("rummy-server-{}-{}.err", static_cast<long>(::getpid()), ++count);
        int output[2];
        EXPECT_EQ(::pipe(output), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // These actions run in the child, in the order in which they are added here, before the
        // program starts.
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, output[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, mErrors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // The program's name goes in as argv[0] before the loop takes pointers, because inserting
        // later would move the strings that argv points into.
        arguments.insert(arguments.begin(), RUMMY_SERVER_PROGRAM);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        // posix_spawn finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        EXPECT_EQ(posix_spawn(&mPid, RUMMY_SERVER_PROGRAM, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ::close(output[1]);
        // The write end was closed in this process just above. Otherwise the pipe would never
        // report its end, and port() would sit out the whole timeout for a server that refused to
        // start.
        mOutput = output[0];
        // A pidfd turns readable when its process ends, so wait() can poll it with a timeout,
        // which waitpid does not offer.
        mPidFd = static_cast<int>(::syscall(SYS_pidfd_open, mPid, 0));
    }

    // A known status means that the process was already reaped and its id may belong to another
    // one by now, so the kill is limited to the case without a status.
    ~ServerProcess() {
        if (!mStatus) {
            ::kill(mPid, SIGKILL);
            // Reaps the killed process, which would stay as a zombie until the tests end.
            wait();
        }
        ::close(mOutput);
        ::close(mPidFd);
        // The file goes with the object, so errors() has to be read while the server object lives.
        std::filesystem::remove(mErrors);
    }

    /// The port from the line that says where it listens; 0 when none comes.
    std::uint16_t port() {
        // One read may bring just a part of the line, so the pieces are joined until the newline
        // is there. What is read leaves the pipe: a second call would wait for another line.
        std::string line;
        while (line.find('\n') == std::string::npos) {
            pollfd ready{mOutput, POLLIN, 0};
            char buffer[256];
            // Zero is the timeout and minus one a failed poll; both count as no port.
            if (::poll(&ready, 1, TIMEOUT_MILLISECONDS) != 1) return 0;
            const ssize_t size = ::read(mOutput, buffer, sizeof buffer);
            // A size of zero is the end of the output: the process closed it, as by exiting,
            // before it finished a line.
            if (size <= 0) return 0;
            line.append(buffer, static_cast<std::size_t>(size));
        }
        // The port follows the last colon: a line that ends in ":40123" gives 40123, as std::stoi
        // stops at the newline.
        const auto colon = line.rfind(':');
        return static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
    }

    // Returns at once, without waiting for the process to react; wait() tells how it ended.
    void signal(int number) const { ::kill(mPid, number); }

    /// Its exit status, or minus the signal that ended it; nothing when it does not end in time.
    std::optional<int> wait() {
        // A process can be reaped once, so its status is kept for later calls and for the
        // destructor.
        if (mStatus) return mStatus;
        pollfd ended{mPidFd, POLLIN, 0};
        // Without a status the process counts as running, and the destructor will kill it.
        if (::poll(&ended, 1, TIMEOUT_MILLISECONDS) != 1) return std::nullopt;
        int status = 0;
        ::waitpid(mPid, &status, 0);
        // An exit with 1 gives 1 and a death by SIGKILL, signal 9, gives -9. Exit statuses are
        // never negative, so the two cannot be confused.
        mStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        return mStatus;
    }

    std::string errors() const {
        // Read anew on each call; the text is sure to be complete once wait() has returned a
        // status.
        std::ifstream file(mErrors);
        return {std::istreambuf_iterator<char>(file), {}};
    }

private:
    pid_t mPid = 0;
    int mOutput = -1;
    int mPidFd = -1;
    std::filesystem::path mErrors;
    // Empty until wait() has reaped the process.
    std::optional<int> mStatus;
};

/// What one player asked for and what of it was answered: coins, wins and keys of user data.
struct Writes {
    // A write that was sent but not answered may or may not have been stored, so the stored total
    // has to lie between the answered and the sent count.
    int coinsSent = 0;
    int coinsAnswered = 0;
    int winsSent = 0;
    int winsAnswered = 0;
    // Names instead of a count, because each user data write has a key of its own that can be
    // looked for.
    std::set<std::string> keysAnswered;
    // An answer carries the id of its request but not what was asked, so this holds "coins",
    // "wins" or the user data key for it.
    std::map<std::int64_t, std::string> kindOf; ///< Of each request id.
};

constexpr int PLAYERS = 24;

/// Each player sends as much as its burst allows, mixing the three kinds of write.
void sendWrites(std::vector<std::unique_ptr<WsPlayer>>& players, std::vector<Writes>& writes) {
    // The 39 rounds make 13 writes of each kind for a player, and 24 times 39, or 936, requests in
    // all.
    for (int round = 0; round < 39; ++round) {
        // The players take turns within a round, so their writes reach the server interleaved.
        // Nothing is read here; the answers wait for the caller.
        for (std::size_t p = 0; p < players.size(); ++p) {
            WsPlayer& player = *players[p];
            Writes& asked = writes[p];
            std::string message;
            if (round % 3 == 0) {
                message = player.request(ops::AddCurrency, {{"code", "CN"}, {"amount", 1}});
                ++asked.coinsSent;
                // lastId belongs to the request just made, so it has to be noted before the player
                // makes the next one.
                asked.kindOf[player.lastId] = "coins";
            } else if (round % 3 == 1) {
                message = player.request(ops::UpdateStatistics,
                                         {{"statistics", {{{"name", "wincount"}, {"value", 1}}}}});
                ++asked.winsSent;
                asked.kindOf[player.lastId] = "wins";
            } else {
                // Round 2 gives "round2" and the last one "round38". No such key equals "coins" or
                // "wins", which lets count() take whatever is left for a key.
                const std::string key = fmt::format("round{}", round);
                message = player.request(ops::UpdateUserData, {{"data", {{key, "x"}}}});
                asked.kindOf[player.lastId] = key;
            }
            ASSERT_TRUE(player.client.send(message));
        }
    }
}

/// Counts an answer of the player's; false for one that is neither a success nor `refusal`.
bool count(const net::Answer& answer, Writes& asked, ErrorCode refusal) {
    // A refused write adds to no count, so expectKept() does not look for it as a kept one.
    if (!answer.ok) return isRefusal(answer, refusal);
    // at() throws for an id that was never asked for, so a stray answer fails the test.
    const std::string& kind = asked.kindOf.at(answer.id);
    if (kind == "coins")
        ++asked.coinsAnswered;
    else if (kind == "wins")
        ++asked.winsAnswered;
    else
        asked.keysAnswered.insert(kind);
    return true;
}

/// Every answered write of every player is there after a restart on the same database, and nothing that was
/// not asked for.
void expectKept(const std::filesystem::path& database, const std::vector<Writes>& writes, bool isExact) {
    // Port 0 lets the system pick a free port, which port() then learns from the output.
    ServerProcess again({"--port", "0", "--db", database.string()});
    const std::uint16_t port = again.port();
    ASSERT_NE(port, 0) << again.errors();
    for (int p = 0; p < PLAYERS; ++p) {
        SCOPED_TRACE(p);
        WsClient client(port);
        // The login has to reach the account that player p wrote to; its info flags bring all
        // three kinds of record back in one answer.
        const net::Answer login =
            client.ask({1,
                        std::string(ops::Login),
                        "",
                        {{"titleId", "5C1E2"},
                         {"customId", deviceId(p)},
                         {"info", {{"currencies", true}, {"userData", true}, {"statistics", true}}}}});
        ASSERT_OK(login);
        const Writes& asked = writes[static_cast<std::size_t>(p)];
        const json& payload = login.body["payload"];
        // An account starts with 1000 coins and each write added one, so a balance of 1013 means
        // 13 stored writes.
        const int coins = payload["currencies"]["CN"].get<int>() - 1000;
        // The list is empty for a player without a stored win. Wins are the sole statistic that
        // these tests send, so the first entry is the one.
        const int wins = payload["statistics"].empty() ? 0 : payload["statistics"][0]["value"].get<int>();
        // With 5 answered and 13 sent, any number from 5 to 13 is right.
        EXPECT_GE(coins, asked.coinsAnswered);
        EXPECT_LE(coins, asked.coinsSent);
        EXPECT_GE(wins, asked.winsAnswered);
        EXPECT_LE(wins, asked.winsSent);
        for (const std::string& key : asked.keysAnswered)
            EXPECT_TRUE(payload["userData"].contains(key)) << key;
        // Where each request got its answer before the end, nothing is left open, and a refused
        // write must not show up either.
        if (isExact) {
            EXPECT_EQ(coins, asked.coinsAnswered);
            EXPECT_EQ(wins, asked.winsAnswered);
            // Each answered key was found above, so equal sizes mean that there is no other key.
            EXPECT_EQ(payload["userData"].size(), asked.keysAnswered.size());
        }
    }
    again.signal(SIGTERM);
    EXPECT_EQ(again.wait(), 0) << again.errors();
}

TEST(Process, KilledUnderWritesComesBackWithEveryWriteThatItAnswered) {
    const TemporaryDatabase database;
    std::vector<Writes> writes(PLAYERS);
    {
        // The inner block ends this server and its connections before expectKept() opens the same
        // database.
        ServerProcess server({"--port", "0", "--db", database.path().string()});
        const std::uint16_t port = server.port();
        ASSERT_NE(port, 0) << server.errors();
        std::vector<std::unique_ptr<WsPlayer>> players;
        for (int p = 0; p < PLAYERS; ++p) players.push_back(std::make_unique<WsPlayer>(port, p));
        sendWrites(players, writes);
        // Some answers in, most still to come: then the server dies at once.
        int answered = 0;
        // Reads 240 messages in turn from the players, out of up to 936, so that the kill falls
        // among writes still under way.
        for (std::size_t p = 0; answered < PLAYERS * 10; p = (p + 1) % players.size()) {
            const auto message = players[p]->client.receive();
            ASSERT_TRUE(message);
            ASSERT_TRUE(count(net::readAnswer(*message).value(), writes[p], ErrorCode::ServiceUnavailable));
            ++answered;
        }
        server.signal(SIGKILL);
        // Minus SIGKILL proves that the signal ended the process and not an exit of its own just
        // before.
        ASSERT_EQ(server.wait(), -SIGKILL);
        // What reached the players before the end counts too.
        for (std::size_t p = 0; p < players.size(); ++p) {
            // Answers sent before the kill may still lie in the sockets, and each success among
            // them is a promise that the database must have kept.
            while (const auto message = players[p]->client.receive()) {
                ASSERT_TRUE(
                    count(net::readAnswer(*message).value(), writes[p], ErrorCode::ServiceUnavailable));
            }
        }
    }
    // Not exact: a write may have been stored while its answer was lost with the process.
    expectKept(database.path(), writes, false);
}

TEST(Process, StopsOnSigtermAnsweringWhatItTookAndKeepingIt) {
    const TemporaryDatabase database;
    std::vector<Writes> writes(PLAYERS);
    {
        ServerProcess server({"--port", "0", "--db", database.path().string()});
        const std::uint16_t port = server.port();
        ASSERT_NE(port, 0) << server.errors();
        std::vector<std::unique_ptr<WsPlayer>> players;
        for (int p = 0; p < PLAYERS; ++p) players.push_back(std::make_unique<WsPlayer>(port, p));
        sendWrites(players, writes);
        // One answer shows that the server is at work on the writes when the signal comes. It
        // bypasses count(), so it is added by hand below.
        ASSERT_TRUE(players[0]->client.receive());
        server.signal(SIGTERM);
        for (std::size_t p = 0; p < players.size(); ++p) {
            // Reads until the connection ends. Requests refused during the stop are fine as long
            // as they say ServiceUnavailable.
            while (const auto message = players[p]->client.receive()) {
                ASSERT_TRUE(
                    count(net::readAnswer(*message).value(), writes[p], ErrorCode::ServiceUnavailable));
            }
            // 1001 is the WebSocket code of an endpoint that is going away, so the server closed
            // properly instead of dropping the connection.
            EXPECT_EQ(players[p]->client.closeCode(), 1001) << p;
        }
        EXPECT_EQ(server.wait(), 0) << server.errors();
        // The first answer, read before the signal, was a write of player 0 that was kept.
        ++writes[0].coinsAnswered;
    }
    expectKept(database.path(), writes, true);
}

TEST(Process, RefusesToStartSayingWhy) {
    const TemporaryDatabase database;
    const std::string brokenConfig = database.path().string() + ".json";
    // Well-formed JSON with a wrong type, so the refusal has to come from checking the value and
    // not from parsing.
    std::ofstream(brokenConfig) << R"({"startingCoins": "lots"})";
    const std::string missingFile = database.path().string() + "-files.json";
    std::ofstream(missingFile) << R"({"files": {"/a.png": "nowhere/a.png"}})";

    // This server holds its database and its port for the whole test; the cases that reuse either
    // one depend on it.
    ServerProcess running({"--port", "0", "--db", database.path().string()});
    const std::uint16_t port = running.port();
    ASSERT_NE(port, 0) << running.errors();

    // A database of their own lets the other cases fail for the reason that they name and not
    // because the first one is in use.
    const std::string other = database.path().string() + "-other";
    // Arguments, and the text that must appear among the errors.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"--db", other, "--config", brokenConfig}, "\"startingCoins\" must be a whole number"},
        {{"--db", other, "--config", "/nonexistent/config.json"}, "/nonexistent/config.json: cannot be read"},
        {{"--db", other, "--config", missingFile}, "nowhere/a.png: cannot be read"},
        {{"--db", database.path().string()}, "cannot open the database"},
        {{"--db", "/nonexistent/folder/server.db"}, "cannot open the database"},
        {{"--db", other, "--port", std::to_string(port)}, "cannot listen on 127.0.0.1"},
        {{"--db", other, "--tls-cert", brokenConfig, "--tls-key", brokenConfig},
         "cannot use the certificate"},
    };
    for (const auto& [arguments, problem] : cases) {
        SCOPED_TRACE(problem);
        std::vector<std::string> all = arguments;
        // Without a given port the case takes a free one, so a busy default port cannot be the
        // cause of a refusal.
        if (std::ranges::find(all, "--port") == all.end()) all.insert(all.end(), {"--port", "0"});
        ServerProcess refused(all);
        // A server that started after all would give no status within the timeout, which fails
        // here too, and the destructor would then kill it.
        EXPECT_EQ(refused.wait(), 1);
        EXPECT_NE(refused.errors().find(problem), std::string::npos) << refused.errors();
    }
    std::filesystem::remove(brokenConfig);
    std::filesystem::remove(missingFile);
    // SQLite keeps the last two beside a database in write-ahead mode. Removing a file that is not
    // there is no error.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(other + suffix);
    // SIGINT must end the server as orderly as SIGTERM does in the other tests.
    running.signal(SIGINT);
    EXPECT_EQ(running.wait(), 0) << running.errors();
}

// The house ad's record names its picture by a path alone, which the game asks of the server it talks to.
TEST(Process, ServesTheHouseAdPictureOfItsConfiguration) {
    const TemporaryDatabase database;
    ServerProcess running({"--port", "0", "--db", database.path().string()});
    const std::uint16_t port = running.port();
    ASSERT_NE(port, 0) << running.errors();

    // The title data holds the record as text, hence the second parsing. The process got no
    // --config, so it has to serve this picture without one.
    const json ad = json::parse(LoopbackServer::defaultConfig().titleData.at("crosspromotiondata"));
    EXPECT_TRUE(ad.at("showad").get<bool>());
    net::CurlPictureFetcher fetcher(fmt::format("http://127.0.0.1:{}/", port));
    // Empty until the callback has run, which tells a failed fetch from one that is still going
    // on.
    std::optional<std::pair<bool, std::string>> fetched;
    fetcher.fetch(ad.at("picurlandroid").get<std::string>(),
                  [&fetched](bool ok, const std::string& bytes, const std::string& error) {
                      fetched.emplace(ok, ok ? bytes : error);
                  });
    // The fetch moves on through the update() calls below; the deadline keeps a picture that never
    // comes from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fetched && std::chrono::steady_clock::now() < deadline) fetcher.update();
    ASSERT_TRUE(fetched);
    ASSERT_TRUE(fetched->first) << fetched->second;
    // The eight bytes that begin every PNG file.
    EXPECT_TRUE(fetched->second.starts_with("\x89PNG\r\n\x1a\n"));

    running.signal(SIGTERM);
    EXPECT_EQ(running.wait(), 0) << running.errors();
}

} // namespace
} // namespace rummy::testing
