// With listener.cpp, the only file that includes Beast.

#include "tests/support/server/ws_client.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <stdexcept>
#include <type_traits>

namespace rummy::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr auto TIMEOUT = std::chrono::seconds(WsClient::TIMEOUT_SECONDS);

// Lets the client hold a plain or a TLS connection through one pointer, since the two instances of
// `StreamLink` are unrelated types. The virtual destructor is needed because `Parts` deletes the
// link through this base.
class Link {
public:
    virtual ~Link() = default;
    virtual bool write(std::string_view data, bool isText) = 0;
    virtual std::optional<std::string> read() = 0;
    virtual int closeCode() const = 0;
};

template <bool IS_TLS>
class StreamLink final : public Link {
public:
    using Stream = std::conditional_t<IS_TLS, websocket::stream<ssl::stream<beast::tcp_stream>>,
                                      websocket::stream<beast::tcp_stream>>;

    // The two constructors differ because a TLS stream also takes the TLS context; `requires`
    // leaves one of them for each instance.
    StreamLink(std::uint16_t port, int receiveBufferBytes) requires(!IS_TLS) : mStream(mContext) {
        open(port, receiveBufferBytes);
    }
    StreamLink(std::uint16_t port, int receiveBufferBytes) requires(IS_TLS)
        : mTls(ssl::context::tls_client), mStream(mContext, mTls) {
        // A self-signed certificate has no known authority behind it, so checking it would fail
        // the handshake.
        mTls.set_verify_mode(ssl::verify_none);
        open(port, receiveBufferBytes);
    }

    // Runs only for a link whose constructor finished. After a failed read or write `mIsOpen` is
    // already false, so no close is tried on a dead connection.
    ~StreamLink() override {
        if (!mIsOpen) return;
        // A polite close, but not a wait for one that does not come; one that fails leaves nothing to do.
        try {
            bounded([&](auto done) { mStream.async_close(websocket::close_code::normal, done); });
        } catch (const std::exception&) {
        }
    }

    bool write(std::string_view data, bool isText) override {
        if (!mIsOpen) return false;
        // The stream keeps its text or binary mode from one message to the next, so it is set
        // before each write. The buffer only points at the caller's bytes, which works because
        // `bounded` does not return before the write has ended.
        mStream.text(isText);
        const bool isSent =
            bounded([&](auto done) { mStream.async_write(asio::buffer(data.data(), data.size()), done); });
        if (!isSent) mIsOpen = false;
        return isSent;
    }

    std::optional<std::string> read() override {
        if (!mIsOpen) return std::nullopt;
        beast::flat_buffer buffer;
        if (!bounded([&](auto done) { mStream.async_read(buffer, done); })) {
            // Any failed read is final, a time-out included: later calls return at once without
            // waiting again. The close reason holds code 0 unless a close frame arrived.
            mIsOpen = false;
            mCloseCode = mStream.reason().code;
            return std::nullopt;
        }
        return beast::buffers_to_string(buffer.cdata());
    }

    int closeCode() const override { return mCloseCode; }

private:
    void open(std::uint16_t port, int receiveBufferBytes) {
        tcp::socket& socket = beast::get_lowest_layer(mStream).socket();
        // The socket is opened by hand, not by the connect, because the receive buffer has to be
        // set before connecting to count in the window that TCP negotiates.
        socket.open(tcp::v4());
        if (receiveBufferBytes > 0)
            socket.set_option(asio::socket_base::receive_buffer_size(receiveBufferBytes));
        const tcp::endpoint server(asio::ip::make_address("127.0.0.1"), port);
        if (!bounded([&](auto done) { socket.async_connect(server, done); })) {
            throw std::runtime_error("cannot connect");
        }
        // Small messages go out at once instead of waiting to be joined with later ones.
        socket.set_option(tcp::no_delay(true));
        if constexpr (IS_TLS) {
            // TLS has to be up first, because the WebSocket upgrade request travels inside it.
            // Connecting and each handshake have their own time limit, so a TLS constructor can
            // take up to three times 10 seconds.
            if (!bounded([&](auto done) {
                    mStream.next_layer().async_handshake(ssl::stream_base::client, done);
                })) {
                throw std::runtime_error("the TLS handshake failed");
            }
        }
        // Incoming messages may have up to 67,108,864 bytes; a longer one makes the read fail,
        // which ends the link.
        mStream.read_message_max(64 * 1024 * 1024);
        if (!bounded([&](auto done) { mStream.async_handshake("127.0.0.1", "/", done); })) {
            throw std::runtime_error("the WebSocket handshake failed");
        }
        mIsOpen = true;
    }

    /// Runs one operation to its end, or cuts the connection when it takes too long.
    template <class Start>
    bool bounded(Start start) {
        bool isDone = false;
        beast::error_code result;
        // The extra arguments are ignored so that one handler fits operations that report a byte
        // count as well as those that report just an error.
        start([&](beast::error_code error, auto&&...) {
            isDone = true;
            result = error;
        });
        // The context stays stopped after running out of work in the previous call, and without a
        // restart `run_for` would return at once and look like a time-out.
        mContext.restart();
        mContext.run_for(TIMEOUT);
        if (!isDone) {
            // Closing the socket makes the pending operation finish with an error. The second run
            // lets its handler be called before this frame goes, since the handler writes to
            // `isDone` and `result` and the operation still uses the caller's buffer.
            beast::get_lowest_layer(mStream).close();
            mContext.restart();
            mContext.run();
            return false;
        }
        return !result;
    }

    // The order matters: the stream is built from the two contexts, so it is declared after them
    // and destroyed before them.
    asio::io_context mContext;
    ssl::context mTls{ssl::context::tls_client};
    Stream mStream;
    bool mIsOpen = false;
    int mCloseCode = 0;
};

} // namespace

struct WsClient::Parts {
    std::unique_ptr<Link> link;
};

WsClient::WsClient(std::uint16_t port) : WsClient(port, Options{}) {}

WsClient::WsClient(std::uint16_t port, const Options& options) : mParts(std::make_unique<Parts>()) {
    if (options.tls)
        mParts->link = std::make_unique<StreamLink<true>>(port, options.receiveBufferBytes);
    else
        mParts->link = std::make_unique<StreamLink<false>>(port, options.receiveBufferBytes);
}

WsClient::~WsClient() = default;

bool WsClient::send(std::string_view text) {
    return mParts->link->write(text, true);
}

bool WsClient::sendBinary(std::string_view bytes) {
    return mParts->link->write(bytes, false);
}

std::optional<std::string> WsClient::receive() {
    return mParts->link->read();
}

int WsClient::closeCode() const {
    return mParts->link->closeCode();
}

net::Answer WsClient::ask(const net::Request& request) {
    if (send(net::writeRequest(request))) {
        // The time limit holds for each message, not for the whole wait, so a stream of other
        // messages prolongs it. When `receive` gives nothing the link is closed, and later
        // requests fail without waiting.
        while (const auto message = receive()) {
            if (auto answer = net::readAnswer(*message); answer && answer->id == request.id) return *answer;
        }
    }
    net::Answer none;
    none.id = request.id;
    none.errorMessage = "no answer";
    return none;
}

Certificate makeSelfSignedCertificate() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* certificate = X509_new();
    // Versions count from zero, so 2 means X.509 v3.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Starting a minute in the past keeps the certificate valid for a clock that runs slightly
    // behind; it ends a day from now.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -60);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 60 * 60);
    X509_set_pubkey(certificate, key);
    // The name still belongs to the certificate: adding an entry changes the subject in place, and
    // it is not freed here.
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // An issuer equal to the subject marks the certificate as self-signed. Signing comes last
    // because the signature covers the fields set above.
    X509_set_issuer_name(certificate, name);
    X509_sign(certificate, key, EVP_sha256());

    const auto pem = [](auto write) {
        BIO* memory = BIO_new(BIO_s_mem());
        write(memory);
        char* data = nullptr;
        const long size = BIO_get_mem_data(memory, &data);
        // `data` points into the BIO's own memory, so the text is copied out before the BIO is
        // freed.
        std::string text(data, static_cast<std::size_t>(size));
        BIO_free(memory);
        return text;
    };
    Certificate made{pem([&](BIO* bio) { PEM_write_bio_X509(bio, certificate); }), pem([&](BIO* bio) {
                         // No cipher and no passphrase: the key is written unencrypted, so it can
                         // be loaded without a prompt.
                         PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
                     })};
    X509_free(certificate);
    EVP_PKEY_free(key);
    return made;
}

} // namespace rummy::testing
