#include "server/database_worker.h"
#include "server/listener.h"
#include "server/server.h"
#include "tests/server/server_test_support.h"
#include "tests/server/ws_player.h"
#include "tests/support/server/loopback_server.h"
#include "tests/support/server/ws_client.h"

#include <arpa/inet.h>
#include <fmt/core.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

namespace rummy::testing {
namespace {

using net::ErrorCode;
using nlohmann::json;
namespace ops = net::ops;

/// The real server on 127.0.0.1 and a free port, with its sockets' threads and its database worker.
struct RunningServer {
    // The members are initialised in the order they are declared, server first, because listener
    // and worker are both built from server.core(). Listening starts in the body, when all three
    // exist, so no connection can arrive before there is a worker. Destruction runs the other way
    // and takes server last.
    explicit RunningServer(const std::filesystem::path& database,
                           const server::Config& config = LoopbackServer::defaultConfig(),
                           server::ListenerOptions options = {})
        : server(database, config), listener(server.core(), withFreePort(std::move(options)), {}),
          worker(server.core()) {
        listener.start();
    }

    /// As rummy-server does on SIGTERM.
    void stop() {
        // The order matters: first no new connections, then the worker ends while the open
        // connections can still carry its last answers, and then the listener closes them.
        // Stopping the listener first would leave those answers nowhere to go.
        listener.stopAccepting();
        worker.stop();
        listener.stop();
    }

    // Port 0 lets the system choose an unused port, so tests can run side by side. The options are
    // taken by value, which leaves the caller's own copy as it was.
    static server::ListenerOptions withFreePort(server::ListenerOptions options) {
        options.port = 0;
        return options;
    }

    server::Server server;
    server::Listener listener;
    server::DatabaseWorker worker;
};

TEST(Listener, AnswersOverWebSocketAndOverTlsOnly) {
    // Needed just for its unique path, to which .crt and .key are added. Those two files are the
    // test's own, so it removes them at the end.
    const TemporaryDatabase files;
    const Certificate certificate = makeSelfSignedCertificate();
    server::ListenerOptions tls;
    tls.tlsCertificate = files.path().string() + ".crt";
    tls.tlsKey = files.path().string() + ".key";
    std::ofstream(tls.tlsCertificate) << certificate.certificatePem;
    std::ofstream(tls.tlsKey) << certificate.keyPem;

    for (const bool isTls : {false, true}) {
        SCOPED_TRACE(isTls ? "wss" : "ws");
        // Each pass has a fresh database, so the balance is 1000 + 5 = 1005 in both and no friend
        // is left over from the first pass.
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
    // A certificate is named but tlsKey is still empty, and that alone must make the constructor
    // throw.
    EXPECT_THROW(server::Listener(server.core(), options, {}), std::runtime_error);
    options.tlsKey = "/nonexistent/server.key";
    try {
        server::Listener listener(server.core(), options, {});
        // Reached only if the constructor accepted files that do not exist. The catch below also
        // looks at the text, which must name the certificate's path so that an operator can tell
        // which file is at fault.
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
    // A request that would succeed if sent properly, carrying the watcher's ticket. The cases
    // spoil only its form, so had one been carried out, the watcher's balance would have grown by
    // 7.
    const std::string add = watcher.request(ops::AddCurrency, {{"code", "CN"}, {"amount", 7}});
    struct Case {
        std::string name;
        bool isBinary;
        std::string message;
        int closeCode;
    };
    // The second case cuts off the last character and so leaves the JSON unfinished. The third
    // appends spaces, which JSON allows after a value, so that nothing but the size is wrong with
    // it. In WebSocket's close codes 1003 means data that cannot be accepted and 1009 a message
    // that is too big.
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
        // No answer comes before the close, not even a refusal: the close code is all the client
        // learns.
        EXPECT_EQ(player.client.receive(), std::nullopt);
        EXPECT_EQ(player.client.closeCode(), bad.closeCode);
    }
    // Adding 0 reads the balance without changing it. 1000 is the starting amount, so none of the
    // three requests was carried out, and the watcher's own connection outlived the closing of the
    // others.
    EXPECT_EQ(watcher.ask(ops::AddCurrency, {{"code", "CN"}, {"amount", 0}}).body["balance"], 1000);
}

/// A bare TCP connection from `from`, a loopback address, that sends `bytes` and then nothing more.
class RawSocket {
public:
    // Binding to `from` before connecting decides which peer address the server sees, which is how
    // one machine can fill the caps of several addresses. The local port stays 0, so the system
    // picks it. The checks are EXPECT because gtest's ASSERT macros return from the function and
    // cannot be used in a constructor.
    RawSocket(std::uint16_t port, const char* from, std::string_view bytes = {})
        : mSocket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        EXPECT_EQ(::bind(mSocket, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(mSocket, reinterpret_cast<const sockaddr*>(&server), sizeof server), 0);
        if (!bytes.empty()) {
            EXPECT_EQ(::send(mSocket, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
        }
    }
    ~RawSocket() { ::close(mSocket); }
    // The destructor closes the descriptor, so a copy would close it twice, perhaps hitting an
    // unrelated socket that had been given the same number since.
    RawSocket(const RawSocket&) = delete;
    RawSocket& operator=(const RawSocket&) = delete;

    void send(std::string_view bytes) const {
        EXPECT_EQ(::send(mSocket, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    }

    /// Exactly `count` bytes; fewer when the connection ends or nothing comes for 5 seconds.
    std::string read(std::size_t count) const {
        std::string bytes;
        char buffer[4096];
        // The 5 seconds apply to each wait, not to the whole read. Capping the size leaves
        // whatever follows `count` in the socket for the next read: for 5000 bytes the first recv
        // asks for 4096 and, if it gets them, the next for 904.
        for (pollfd ready{mSocket, POLLIN, 0}; bytes.size() < count && ::poll(&ready, 1, 5'000) == 1;) {
            const ssize_t size = ::recv(mSocket, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
            if (size <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(size));
        }
        return bytes;
    }

    /// Whether the server closed the connection before the handshake's time, which is 10 seconds.
    bool isClosedAtOnce() const {
        // After a close recv gives 0, or -1 if the connection was reset, and both count. A byte
        // received or 5 silent seconds give false. The wait must stay shorter than the handshake's
        // time, or a socket dropped for being slow would look like one refused at once.
        pollfd ready{mSocket, POLLIN, 0};
        char byte = 0;
        return ::poll(&ready, 1, 5'000) == 1 && ::recv(mSocket, &byte, 1, 0) <= 0;
    }

private:
    int mSocket;
};

// A client that reads frames as the document tells gets a large answer whole in the first.
TEST(Listener, SendsEveryMessageAsOneTextFrameHoweverLarge) {
    const TemporaryDatabase database;
    RunningServer running(database.path());
    const std::uint16_t port = running.listener.port();
    WsPlayer player(port, 1);
    // With 8000 characters the answer is too long for a one-byte length and still below 65536, so
    // its frame must use the 16-bit length read below.
    ASSERT_OK(player.ask(ops::UpdateUserData, {{"data", {{"long", std::string(8000, 'v')}}}}));

    // This connection never logs in. The request it sends is built by `player` and carries that
    // player's ticket, which is good on any connection.
    const RawSocket raw(port, "127.0.0.1");
    raw.send("GET / HTTP/1.1\r\nHost: here\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
             "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    std::string response;
    // Reading one byte at a time stops exactly at the blank line that ends the response, so no
    // byte of a following frame is lost. An empty read means the connection ended or went silent,
    // and the assertion then leaves the loop.
    while (!response.ends_with("\r\n\r\n")) {
        const std::string byte = raw.read(1);
        ASSERT_EQ(byte.size(), 1u) << response;
        response += byte;
    }
    ASSERT_TRUE(response.starts_with("HTTP/1.1 101")) << response;
    // A client's frame is masked; a zero mask leaves its bytes as they are.
    const std::string request = player.request(ops::GetUserData);
    // Lengths up to 125 fit in the second header byte, while 126 and 127 there announce a longer
    // length field, which the hand-made frame does not have.
    ASSERT_LT(request.size(), 126u);
    // 0x81 is the final-frame bit with the text opcode 1, and 0x80 in the next byte says that a
    // mask follows. A request of 90 bytes gives 0x80 | 90 = 0xDA, then the four mask bytes and the
    // text.
    raw.send(std::string{'\x81', static_cast<char>(0x80 | request.size()), 0, 0, 0, 0} + request);
    // Frames from a server are not masked, so with a 16-bit length the header is exactly four
    // bytes and the JSON starts right after it.
    const std::string header = raw.read(4);
    ASSERT_EQ(header.size(), 4u);
    EXPECT_EQ(static_cast<unsigned char>(header[0]), 0x81) << "a final text frame";
    ASSERT_EQ(static_cast<unsigned char>(header[1]), 126);
    // The length is big-endian: 0x1F and 0xA4 give 31 * 256 + 164 = 8100. Going through unsigned
    // char keeps a byte above 0x7F from turning negative where char is signed.
    const std::size_t length = static_cast<std::size_t>(static_cast<unsigned char>(header[2])) << 8 |
                               static_cast<unsigned char>(header[3]);
    const auto answer = net::readAnswer(raw.read(length));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->body["data"]["long"]["value"], std::string(8000, 'v'));
}

TEST(Listener, CountsEverySocketAgainstItsCapsFromItsAcceptAndClosesOneTooManyAtOnce) {
    server::Config config = LoopbackServer::defaultConfig();
    config.maxConnectionsPerAddress = 3;
    config.maxConnections = 5;
    const TemporaryDatabase database;
    RunningServer running(database.path(), config);
    const std::uint16_t port = running.listener.port();
    WsPlayer player(port, 1);
    // Neither finishes a handshake: one is silent, one has begun a request for a file.
    auto silent = std::make_unique<RawSocket>(port, "127.0.0.1");
    const RawSocket halfRequest(port, "127.0.0.1", "GET /a.png HTTP/1.1\r\nHost: here\r\n");
    EXPECT_THROW(WsClient{port}, std::runtime_error) << "a fourth socket of the address";
    EXPECT_TRUE(RawSocket(port, "127.0.0.1").isClosedAtOnce());

    const RawSocket other(port, "127.0.0.2");
    const RawSocket another(port, "127.0.0.2");
    EXPECT_TRUE(RawSocket(port, "127.0.0.3").isClosedAtOnce()) << "a sixth socket of the server";
    EXPECT_OK(player.ask(ops::GetFriends));

    // A socket that goes makes room for one more, once the server has seen it go.
    silent.reset();
    std::unique_ptr<WsPlayer> next;
    // The server notices the closed socket on its own thread, so the first tries may still be
    // refused, which WsPlayer reports by throwing. The number of attempts is bounded so that a
    // place never given back fails the test instead of hanging it.
    for (int attempt = 0; attempt < 1000 && !next; ++attempt) {
        try {
            next = std::make_unique<WsPlayer>(port, 2);
        } catch (const std::runtime_error&) {
        }
    }
    ASSERT_TRUE(next);
    EXPECT_OK(next->ask(ops::GetFriends));
}

TEST(Listener, DropsAReaderTooSlowToKeepAndServesTheOthersMeanwhile) {
    server::ListenerOptions options;
    options.maxUnsentBytes = 64 * 1024;
    const TemporaryDatabase database;
    RunningServer running(database.path(), LoopbackServer::defaultConfig(), options);
    const std::uint16_t port = running.listener.port();
    // A small receive buffer keeps the client's system from taking in much of the unread data, so
    // it piles up at the server, where maxUnsentBytes applies.
    WsPlayer slow(port, 1, {.receiveBufferBytes = 4096});
    json data;
    // 8 * 8000 = 64000 characters in each answer, so two answers waiting together exceed the limit
    // of 65536 bytes.
    for (int i = 0; i < 8; ++i) data[fmt::format("k{}", i)] = std::string(8000, 'x');
    ASSERT_OK(slow.ask(ops::UpdateUserData, {{"data", data}}));
    // Some 2.5 MB of answers that it does not read. A busy server may drop it before it has asked for them
    // all.
    for (int i = 0; i < 38 && slow.client.send(slow.request(ops::GetUserData)); ++i) {
    }

    // Comes after the flood and before `slow` reads anything, so these calls show that a stuck
    // reader does not hold up another connection.
    WsPlayer other(port, 2);
    for (int i = 0; i < 20; ++i) ASSERT_OK(other.ask(ops::AddCurrency, {{"code", "CN"}, {"amount", 1}})) << i;
    int answers = 0;
    while (slow.client.receive()) ++answers;
    // 38 answers would mean that the connection was kept to the end. Fewer means it was dropped
    // with answers still outstanding.
    EXPECT_LT(answers, 38);
    EXPECT_OK(other.ask(ops::GetFriends));
}

// Peers that answer neither the close frame nor anything else, and sockets still in their handshake, hold
// a stop for no more than the half second that a peer has to answer the close.
TEST(Listener, StopsWithinASecondThoughItsPeersDoNotAnswer) {
    const TemporaryDatabase database;
    RunningServer running(database.path());
    const std::uint16_t port = running.listener.port();
    std::vector<std::unique_ptr<WsPlayer>> deaf;
    std::vector<std::unique_ptr<RawSocket>> silent;
    for (int i = 0; i < 20; ++i) {
        deaf.push_back(std::make_unique<WsPlayer>(port, i));
        silent.push_back(std::make_unique<RawSocket>(port, "127.0.0.1"));
    }
    const auto start = std::chrono::steady_clock::now();
    running.stop();
    // Waiting half a second for each of the 20 deaf players in turn would take 10 seconds, so the
    // bound holds only if they are waited for together. The second beyond the half allows for a
    // busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

TEST(Listener, ShutsDownAnsweringWhatItTookAndKeepsEveryAnsweredWrite) {
    const TemporaryDatabase database;
    int added = 0;
    {
        // The inner scope ends this server before the same database file is opened again below.
        RunningServer running(database.path());
        WsPlayer player(running.listener.port(), 1);
        // 39 requests and the login make 40, the burst that a connection may send at once, so none
        // of them is refused for its rate.
        for (int i = 0; i < 39; ++i) {
            ASSERT_TRUE(
                player.client.send(player.request(ops::AddCurrency, {{"code", "CN"}, {"amount", 1}})));
        }
        ASSERT_TRUE(player.client.receive()); // the server is at work
        ++added;
        // The player reads on while the server stops, as a live client would.
        std::vector<net::Answer> answers;
        // Until the join, the client and `answers` belong to this thread. The main thread looks at
        // them again only after it, which is why they need no lock.
        std::thread reader([&] {
            while (const auto message = player.client.receive())
                answers.push_back(net::readAnswer(*message).value());
        });
        running.stop();
        reader.join();
        std::set<std::int64_t> answered;
        for (const net::Answer& answer : answers) {
            // insert reports false for an id already there, so a request answered twice fails
            // here.
            EXPECT_TRUE(answered.insert(answer.id).second);
            if (answer.ok)
                ++added;
            else
                EXPECT_REFUSED(answer, ErrorCode::ServiceUnavailable);
        }
        // 1001 is WebSocket's code for an endpoint that is going away.
        EXPECT_EQ(player.client.closeCode(), 1001);
        EXPECT_THROW(WsClient{running.listener.port()}, std::runtime_error);
    }
    // What a request that was not answered asked for was not done either.
    LoopbackServer again(database.path());
    // Equality checks both directions. If 12 of the 39 were answered as done, the balance must be
    // 1012: less would mean an answered write was lost, more that an unanswered or refused one was
    // carried out.
    EXPECT_EQ(LoopbackPlayer(again, deviceId(1)).loginAnswer().body["payload"]["currencies"]["CN"],
              1000 + added);
}

} // namespace
} // namespace rummy::testing
