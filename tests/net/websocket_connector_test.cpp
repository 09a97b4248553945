/*
 * Tests WebSocketConnector over real sockets against a small echo server that runs on its own
 * thread in the same process. The links are polled, so the tests wait with eventually() until a
 * state or a message shows up. For secure links a certificate is made in memory, given to the
 * server and, where the case calls for trust, to the connector as well. Each test starts its own
 * server on a port chosen by the system, so tests do not get in each other's way.
 */
#include "net/websocket_connector.h"
#include "net/wire.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <chrono>
#include <optional>
#include <thread>

namespace rummy::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;

// Waits for what another thread does, with a bound only so that a fault ends the test rather than hangs it.
template <class Done>
bool eventually(Done done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::yield();
    }
    return true;
}

// True once the link has opened or failed, so the caller still has to check which of the two it
// was.
bool settles(Connection& link) {
    return eventually([&] { return link.state() != Connection::State::Connecting; });
}

// Collects what arrives until there are `count` messages or the link closes.
std::vector<std::string> receiveSome(Connection& link, std::size_t count) {
    std::vector<std::string> got;
    eventually([&] {
        for (auto& message : link.receive()) got.push_back(std::move(message));
        return got.size() >= count || link.state() == Connection::State::Closed;
    });
    // A last look, because messages may come in between the receive above and the moment the link
    // is seen closed. The result can therefore hold more than count messages.
    for (auto& message : link.receive()) got.push_back(std::move(message));
    return got;
}

struct Certificate {
    std::string certificatePem;
    std::string keyPem;
};

// Lets an OpenSSL writer fill a memory buffer. The text is copied out before BIO_free, because
// data points into memory that the BIO owns.
std::string pemOf(const std::function<int(BIO*)>& write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return text;
}

void addExtension(X509* certificate, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The certificate stands as both issuer and subject, as it signs itself.
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    // X509_add_ext stores a copy, at the end because of the -1, so the extension made here still
    // has to be freed.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A self-signed certificate for `names` ("IP:127.0.0.1"), made afresh for each run.
Certificate makeCertificate(const std::string& names) {
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256");
    X509* certificate = X509_new();
    // Versions count from zero, so 2 means X.509 version 3, the one that allows extensions.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from an hour ago until a day from now, so a small step of the clock does not matter.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* subject = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("rummy test"), -1, -1, 0);
    X509_set_issuer_name(certificate, subject);
    // Marks it as a certificate authority, so that a client can be given this same certificate as
    // its trusted root.
    addExtension(certificate, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(certificate, NID_subject_alt_name, names);
    // Signing comes last because the signature covers the fields and extensions set above.
    X509_sign(certificate, key, EVP_sha256());
    Certificate made{pemOf([&](BIO* bio) { return PEM_write_bio_X509(bio, certificate); }),
                     pemOf([&](BIO* bio) {
                         return PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
                     })};
    X509_free(certificate);
    EVP_PKEY_free(key);
    return made;
}

// A WebSocket server on 127.0.0.1 that echoes text, and obeys a few commands:
// "big:N" sends N bytes back, "close:WHY" closes the link saying why, "binary" sends a binary message.
class TestServer {
public:
    // ListenOnly never accepts. The system still completes the TCP connection from its backlog, so
    // a client gets as far as the handshake and waits there.
    enum class Mode { Serve, ListenOnly };

    explicit TestServer(std::optional<Certificate> tls = {}, Mode mode = Mode::Serve)
        : mSecure(tls.has_value()) {
        if (tls) {
            mTls.use_certificate_chain(asio::buffer(tls->certificatePem));
            mTls.use_private_key(asio::buffer(tls->keyPem), ssl::context::pem);
        }
        mAcceptor.open(tcp::v4());
        // Port 0 lets the system pick a free one, which url() then reads back.
        mAcceptor.bind({asio::ip::make_address("127.0.0.1"), 0});
        mAcceptor.listen();
        // The first accept is queued before the thread starts, so run() finds work and does not
        // return at once.
        if (mode == Mode::Serve) accept();
        mThread = std::thread([this] { mIo.run(); });
    }

    // stop() makes run() return even with operations pending, and the join ensures that no handler
    // is running when the members are destroyed.
    ~TestServer() {
        mIo.stop();
        mThread.join();
    }

    ServerUrl url() const { return {mSecure, "127.0.0.1", mAcceptor.local_endpoint().port(), "/"}; }

private:
    // One client's connection, over plain TCP or TLS. Each handler holds a shared pointer to the
    // session, so it lives as long as an operation is pending and disappears after an error.
    // Reading, obeying and writing follow one another, so there is never more than one of these
    // under way.
    template <class Stream>
    struct Session : std::enable_shared_from_this<Session<Stream>> {
        websocket::stream<Stream> ws;
        beast::flat_buffer buffer;
        // A member and not a local, because async_write needs the bytes until it has finished.
        std::string reply;

        template <class... Args>
        explicit Session(Args&&... args) : ws(std::forward<Args>(args)...) {}

        void start() {
            // A plain stream goes straight to the WebSocket handshake, while a TLS stream must
            // complete its own handshake first.
            if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
                acceptWebSocket();
            } else {
                ws.next_layer().async_handshake(ssl::stream_base::server,
                                                [self = this->shared_from_this()](beast::error_code error) {
                                                    if (!error) self->acceptWebSocket();
                                                });
            }
        }

        void acceptWebSocket() {
            ws.read_message_max(4 << 20);
            ws.async_accept([self = this->shared_from_this()](beast::error_code error) {
                if (!error) self->read();
            });
        }

        void read() {
            ws.async_read(buffer, [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                if (!error) self->obey(beast::buffers_to_string(self->buffer.data()));
            });
        }

        void obey(const std::string& message) {
            // The message has been copied by now. Left in the buffer, it would become the start of
            // the next one.
            buffer.consume(buffer.size());
            if (message.starts_with("close:")) {
                ws.async_close({websocket::close_code::going_away, message.substr(6)},
                               [self = this->shared_from_this()](beast::error_code) {});
                // No further read is started, so the session ends with the close.
                return;
            }
            // Set for each message, because the stream keeps the setting until it is changed.
            ws.binary(message == "binary");
            // "big:5" is answered with "xxxxx", anything else with itself.
            reply = message.starts_with("big:") ? std::string(std::stoul(message.substr(4)), 'x') : message;
            ws.async_write(asio::buffer(reply),
                           [self = this->shared_from_this()](beast::error_code error, std::size_t) {
                               if (!error) self->read();
                           });
        }
    };

    void accept() {
        mAcceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
            if (error) return;
            if (mSecure) {
                std::make_shared<Session<beast::ssl_stream<beast::tcp_stream>>>(std::move(socket), mTls)
                    ->start();
            } else {
                std::make_shared<Session<beast::tcp_stream>>(std::move(socket))->start();
            }
            // Waits for the next client, so that one server can take several links in turn or side
            // by side.
            accept();
        });
    }

    bool mSecure;
    ssl::context mTls{ssl::context::tls_server};
    // Declared after mTls and so destroyed before it, along with the handlers and sessions still
    // pending.
    asio::io_context mIo;
    tcp::acceptor mAcceptor{mIo};
    std::thread mThread;
};

TEST(WebSocketConnector, MessagesSentWhileConnectingArriveEchoedInOrder) {
    TestServer server;
    WebSocketConnector connector(server.url());
    auto link = connector.connect();
    // Sent before the link is open, so the connector has to keep the messages and send them in
    // order later.
    link->send("hello");
    link->send(R"({"id": 1, "text": "wörld"})");
    ASSERT_TRUE(settles(*link));
    ASSERT_EQ(link->state(), Connection::State::Open) << link->closeReason();
    EXPECT_TRUE(link->closeReason().empty());
    link->send("third");
    EXPECT_EQ(receiveSome(*link, 3),
              (std::vector<std::string>{"hello", R"({"id": 1, "text": "wörld"})", "third"}));

    // A second link of the same connector is a link of its own.
    auto other = connector.connect();
    other->send("other");
    EXPECT_EQ(receiveSome(*other, 1), std::vector<std::string>{"other"});

    link->close();
    // close() takes effect before it returns. After that, a message sent is dropped quietly and
    // the connector's other link is untouched.
    EXPECT_EQ(link->state(), Connection::State::Closed);
    EXPECT_FALSE(link->closeReason().empty());
    link->send("dropped");
    EXPECT_TRUE(link->receive().empty());
    EXPECT_EQ(other->state(), Connection::State::Open);
}

TEST(WebSocketConnector, AMessageBeyondTheLimitClosesTheLink) {
    TestServer server;
    WebSocketConnector connector(server.url());
    auto link = connector.connect();
    // An answer of exactly MAX_ANSWER_BYTES must pass, and one byte more must end the link with
    // nothing of it delivered.
    link->send("big:" + std::to_string(limits::MAX_ANSWER_BYTES));
    const auto atTheLimit = receiveSome(*link, 1);
    ASSERT_EQ(atTheLimit.size(), 1u) << link->closeReason();
    EXPECT_EQ(atTheLimit[0].size(), limits::MAX_ANSWER_BYTES);

    link->send("big:" + std::to_string(limits::MAX_ANSWER_BYTES + 1));
    ASSERT_TRUE(eventually([&] { return link->state() == Connection::State::Closed; }));
    EXPECT_NE(link->closeReason().find("larger"), std::string::npos) << link->closeReason();
    EXPECT_TRUE(link->receive().empty());
}

TEST(WebSocketConnector, AServerThatEndsTheLinkGivesItsReason) {
    struct Case {
        std::string command;
        std::string reason;
    };
    TestServer server;
    WebSocketConnector connector(server.url());
    // With "close:" the server ends the link and its words become the reason. With "binary" it
    // just sends a binary message, and it is the client that closes, since it takes text only.
    for (const Case& c : {Case{"close:going for lunch", "going for lunch"}, Case{"binary", "binary"}}) {
        SCOPED_TRACE(c.command);
        auto link = connector.connect();
        link->send("before");
        link->send(c.command);
        EXPECT_EQ(receiveSome(*link, 1), std::vector<std::string>{"before"}) << "what came first is kept";
        ASSERT_TRUE(eventually([&] { return link->state() == Connection::State::Closed; }));
        EXPECT_NE(link->closeReason().find(c.reason), std::string::npos) << link->closeReason();
    }
}

TEST(WebSocketConnector, ARefusedConnectionClosesWithAReason) {
    std::uint16_t port = 0;
    {
        // Takes a free port, notes its number and gives it back at the end of the block, so that
        // nothing is listening there when the connector tries it.
        asio::io_context io;
        tcp::acceptor taken(io, {asio::ip::make_address("127.0.0.1"), 0});
        port = taken.local_endpoint().port();
    }
    WebSocketConnector connector({false, "127.0.0.1", port, "/"});
    auto link = connector.connect();
    link->send("lost");
    ASSERT_TRUE(settles(*link));
    EXPECT_EQ(link->state(), Connection::State::Closed);
    EXPECT_NE(link->closeReason().find("cannot connect"), std::string::npos) << link->closeReason();
    EXPECT_TRUE(link->receive().empty());
}

// A server that takes the connection and never answers the handshake keeps the link connecting.
TEST(WebSocketConnector, ClosingOrDestroyingWhileConnectingEndsAtOnce) {
    TestServer silent({}, TestServer::Mode::ListenOnly);
    auto connector = std::make_unique<WebSocketConnector>(silent.url());
    auto closed = connector->connect();
    auto abandoned = connector->connect();
    abandoned->send("never");
    // Ends this link alone. The other one of the same connector goes on connecting.
    closed->close();
    EXPECT_EQ(closed->state(), Connection::State::Closed);
    EXPECT_EQ(abandoned->state(), Connection::State::Connecting);

    connector.reset(); // Joins its thread although a handshake is pending.
    // The link object outlives its connector. It must read as closed with a reason, and the calls
    // below must return without effect.
    EXPECT_EQ(abandoned->state(), Connection::State::Closed);
    EXPECT_FALSE(abandoned->closeReason().empty());
    abandoned->send("after");
    abandoned->close();
}

TEST(WebSocketConnector, SecureLinksNeedATrustedCertificateForTheirHost) {
    struct Case {
        const char* what;
        std::string names;
        bool trusted;
        bool opens;
        std::string host = "127.0.0.1";
    };
    const std::vector<Case> cases = {
        {"trusted, for this address", "IP:127.0.0.1", true, true},
        {"trusted, for this name", "DNS:localhost", true, true, "localhost"},
        {"not trusted", "IP:127.0.0.1", false, false},
        {"trusted, for another host", "DNS:elsewhere.example,IP:127.0.0.2", true, false},
        {"trusted, for an address of this name", "IP:127.0.0.1", true, false, "localhost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Certificate certificate = makeCertificate(c.names);
        TestServer server(certificate);
        ServerUrl url = server.url();
        url.host = c.host;
        // The server's certificate signs itself, so trusting it means handing that same
        // certificate to the connector as a root.
        WebSocketConnector connector(url, c.trusted ? certificate.certificatePem : std::string());
        auto link = connector.connect();
        link->send("secret");
        ASSERT_TRUE(settles(*link));
        if (c.opens) {
            ASSERT_EQ(link->state(), Connection::State::Open) << link->closeReason();
            EXPECT_EQ(receiveSome(*link, 1), std::vector<std::string>{"secret"});
        } else {
            EXPECT_EQ(link->state(), Connection::State::Closed);
            // The words are OpenSSL's own, so the link failed on the certificate and not for some
            // other reason.
            EXPECT_NE(link->closeReason().find("certificate verify failed"), std::string::npos)
                << link->closeReason();
        }
    }
}

} // namespace
} // namespace rummy::net
