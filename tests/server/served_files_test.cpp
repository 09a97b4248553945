// The listener's plain HTTP answers, fetched as the game fetches pictures.

#include "net/curl_picture_fetcher.h"
#include "server/database_worker.h"
#include "server/listener.h"
#include "server/server.h"
#include "tests/server/ws_player.h"
#include "tests/support/server/loopback_server.h"

#include <arpa/inet.h>
#include <fmt/core.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>

namespace rummy::testing {
namespace {

// What the fetcher's callback was given. An address that was never answered reads as a failure
// with empty texts.
struct Fetched {
    bool ok = false;
    std::string bytes;
    std::string error;
};

/// Each address's outcome, polled until all have come or a deadline passed.
std::map<std::string, Fetched> fetchAll(net::CurlPictureFetcher& fetcher,
                                        const std::vector<std::string>& urls) {
    std::map<std::string, Fetched> outcomes;
    for (const std::string& url : urls) {
        // Filed under the address as it was asked for, so a relative and an absolute address of
        // one file are two entries. The addresses in one call must differ: the loop below compares
        // the number of outcomes with the number of addresses, and a repeated one would keep it
        // waiting until the deadline.
        fetcher.fetch(url, [&outcomes, url](bool ok, const std::string& bytes, const std::string& error) {
            outcomes[url] = {ok, bytes, error};
        });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (outcomes.size() < urls.size() && std::chrono::steady_clock::now() < deadline) fetcher.update();
    // A shortfall is recorded, and the caller still gets the outcomes that came.
    EXPECT_EQ(outcomes.size(), urls.size()) << "downloads still under way at the deadline";
    return outcomes;
}

TEST(ServedFiles, AnswerTheirExactPathsBesideTheWebSocket) {
    const TemporaryDatabase database;
    server::Server server(database.path(), LoopbackServer::defaultConfig());
    server::ListenerOptions options;
    options.port = 0;
    // Contains a byte above 0x7F and several line ends, so any treatment as text on the way would
    // change it.
    const std::string picture = "\x89PNG\r\n\x1a\n and the rest";
    options.files["/pictures/a.png"] = {"image/png", picture};
    // One byte more than the fetcher accepts.
    options.files["/pictures/large.png"] = {"image/png",
                                            std::string(net::PictureFetcher::BYTE_LIMIT + 1, 'x')};
    server::Listener listener(server.core(), options, {});
    server::DatabaseWorker worker(server.core());
    listener.start();

    // Addresses without a host are taken relative to this one.
    net::CurlPictureFetcher fetcher(fmt::format("http://127.0.0.1:{}/", listener.port()));
    const std::string here = fmt::format("http://127.0.0.1:{}", listener.port());
    auto outcomes = fetchAll(fetcher, {"/pictures/a.png", here + "/pictures/a.png", "/pictures/a.png?size=2",
                                       "/pictures/../pictures/a.png", "/pictures/b.png", "/config.json",
                                       "/pictures/large.png", "file:///etc/hostname"});
    // libcurl by default folds "/../" out of a path before it asks, so the server sees the plain
    // path in both cases.
    for (const char* same : {"/pictures/a.png", "/pictures/../pictures/a.png"}) {
        SCOPED_TRACE(same);
        EXPECT_TRUE(outcomes[same].ok) << outcomes[same].error;
        EXPECT_EQ(outcomes[same].bytes, picture);
    }
    EXPECT_EQ(outcomes[here + "/pictures/a.png"].bytes, picture);
    // Only an exact path is served: a query after a known path is as unknown as a path that was
    // never listed.
    for (const char* missing : {"/pictures/a.png?size=2", "/pictures/b.png", "/config.json"}) {
        SCOPED_TRACE(missing);
        EXPECT_FALSE(outcomes[missing].ok);
        EXPECT_NE(outcomes[missing].error.find("404"), std::string::npos) << outcomes[missing].error;
    }
    // The server does have this file; it is the fetcher that gives up on it, with a message of its
    // own instead of a 404.
    EXPECT_FALSE(outcomes["/pictures/large.png"].ok);
    EXPECT_NE(outcomes["/pictures/large.png"].error.find("larger than"), std::string::npos);
    // Refused for its scheme, so no local file can be read through the fetcher.
    EXPECT_EQ(outcomes["file:///etc/hostname"].error, "not an http or https address");

    {
        // The game's own connection shares the port.
        const WsPlayer player(listener.port(), 1);
        EXPECT_FALSE(player.playerId.empty());
    }

    listener.stopAccepting();
    worker.stop();
    listener.stop();
}

/// The whole answer to one request sent as it is, read until the server closes the connection.
std::string exchange(std::uint16_t port, const std::string& request) {
    // A plain socket shows the answer byte for byte, including header lines that an HTTP library
    // would take apart.
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::send(socket, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    std::string answer;
    char buffer[4096];
    // Waits up to ten seconds for each piece, not for the whole. A timeout ends the loop like a
    // close does, and what has come by then is returned.
    for (pollfd ready{socket, POLLIN, 0}; ::poll(&ready, 1, 10'000) == 1;) {
        const ssize_t size = ::recv(socket, buffer, sizeof buffer, 0);
        // Zero means that the server closed the connection, a negative size that reading failed.
        if (size <= 0) break;
        answer.append(buffer, static_cast<std::size_t>(size));
    }
    ::close(socket);
    return answer;
}

TEST(ServedFiles, AHeadGetsTheHeaderAloneAndAnotherMethodNothing) {
    const TemporaryDatabase database;
    server::Server server(database.path(), LoopbackServer::defaultConfig());
    server::ListenerOptions options;
    options.port = 0;
    options.files["/a.png"] = {"image/png", "twelve bytes"};
    // No DatabaseWorker runs in this test, and none of its requests logs in.
    server::Listener listener(server.core(), options, {});
    listener.start();

    const std::string head = exchange(listener.port(), "HEAD /a.png HTTP/1.1\r\nHost: here\r\n\r\n");
    EXPECT_TRUE(head.starts_with("HTTP/1.1 200")) << head;
    // "twelve bytes" is 12 characters long: the header tells the length of the file although the
    // file is not sent.
    EXPECT_NE(head.find("Content-Length: 12\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("Content-Type: image/png\r\n"), std::string::npos) << head;
    // The exchange reads on until the connection closes, so a body would stand after the blank
    // line.
    EXPECT_TRUE(head.ends_with("\r\n\r\n")) << "no body: " << head;
    const std::string post =
        exchange(listener.port(), "POST /a.png HTTP/1.1\r\nHost: here\r\nContent-Length: 0\r\n\r\n");
    EXPECT_TRUE(post.starts_with("HTTP/1.1 405")) << post;
    // The refusal must not carry the file's content either.
    EXPECT_EQ(post.find("twelve"), std::string::npos);
    listener.stop();
}

TEST(ServedFiles, ACancelledDownloadIsNeverAnswered) {
    const TemporaryDatabase database;
    server::Server server(database.path(), LoopbackServer::defaultConfig());
    server::ListenerOptions options;
    options.port = 0;
    options.files["/a.png"] = {"image/png", "picture"};
    server::Listener listener(server.core(), options, {});
    listener.start();

    net::CurlPictureFetcher fetcher(fmt::format("http://127.0.0.1:{}/", listener.port()));
    int cancelledAnswers = 0;
    const auto cancelled =
        fetcher.fetch("/a.png", [&](bool, const std::string&, const std::string&) { ++cancelledAnswers; });
    // One update gives the download a chance to get under way, so the cancel need not meet an
    // untouched request.
    fetcher.update();
    fetcher.cancel(cancelled);
    // Fetching the same path to its end keeps update() running, in which time the cancelled
    // download would have answered if it still could.
    const auto outcomes = fetchAll(fetcher, {"/a.png"});
    EXPECT_TRUE(outcomes.at("/a.png").ok);
    EXPECT_EQ(cancelledAnswers, 0);
    listener.stop();
}

} // namespace
} // namespace rummy::testing
