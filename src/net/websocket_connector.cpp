/*
 * Carries text messages between callers' threads and WebSocket sessions that run on one background
 * thread. A caller's connection and its session meet in a mutex-guarded shared state: sending
 * queues a message and posts a flush, while arriving messages wait in the inbox until they are
 * fetched. Connecting posts a job that creates the session, which then moves from step to step by
 * completion handlers that keep it alive. An end from either side is recorded in the shared state
 * first, and the first reason stays. On destruction the worker detaches the links before it stops
 * its thread.
 */
#include "net/websocket_connector.h"

#include "net/wire.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>

namespace rummy::net {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = boost::asio::ssl;
namespace websocket = boost::beast::websocket;
using tcp = boost::asio::ip::tcp;
using SystemError = boost::system::error_code;

// A server that takes longer than these to connect, to shake hands or to answer a ping counts as gone.
constexpr auto CONNECT_TIMEOUT = std::chrono::seconds(10);
constexpr auto HANDSHAKE_TIMEOUT = std::chrono::seconds(10);
constexpr auto IDLE_TIMEOUT = std::chrono::seconds(30);

// Hides whether a session runs over TLS, so that the shared state can point to either kind. Both
// calls are made on the connector's thread.
class SessionBase {
public:
    virtual ~SessionBase() = default;
    virtual void flush() = 0;
    virtual void shutdown() = 0;
};

// What a link and its session share. The caller's thread and the connector's thread both touch it,
// always under `mutex`, except `session`, which only the connector's thread uses.
struct LinkShared {
    std::mutex mutex;
    Connection::State state = Connection::State::Connecting;
    std::string closeReason;
    std::vector<std::string> inbox;
    std::deque<std::string> outbox;
    asio::io_context* io = nullptr; ///< Null once the connector is gone: nothing may be posted then.

    // Weak, because the session holds this state strongly and two strong pointers would keep each
    // other alive. The session itself lives through the handlers of its pending operations.
    std::weak_ptr<SessionBase> session;

    // Runs `job` on the connector's thread with the session, if both are still there. Under `mutex`.
    template <class Job>
    void postLocked(const std::shared_ptr<LinkShared>& self, Job job) {
        if (!io) return;
        // The job runs later and without the mutex, so flush can take it. connect posts the
        // session's creation before it hands the link out, so a job posted by send or close finds
        // that step already done.
        asio::post(*io, [self, job] {
            if (const auto current = self->session.lock()) job(*current);
        });
    }

    // The first reason wins; a link closed by this side says so already. Under `mutex`.
    void closeLocked(std::string reason) {
        if (state == Connection::State::Closed) return;
        state = Connection::State::Closed;
        closeReason = std::move(reason);
        // Messages not yet taken for writing are dropped. The inbox is left alone, so what arrived
        // before a failure can still be received.
        outbox.clear();
    }
};

class WebSocketConnection final : public Connection {
public:
    explicit WebSocketConnection(std::shared_ptr<LinkShared> shared) : mShared(std::move(shared)) {}
    ~WebSocketConnection() override {
        // A close that fails at the end leaves nothing more to do.
        try {
            // Dropping the connection ends the link; for one already closed this only empties the
            // inbox.
            close();
        } catch (const std::exception&) {
        }
    }

    State state() const override {
        const std::lock_guard lock(mShared->mutex);
        return mShared->state;
    }

    std::string closeReason() const override {
        const std::lock_guard lock(mShared->mutex);
        return mShared->closeReason;
    }

    void send(std::string message) override {
        const std::lock_guard lock(mShared->mutex);
        // A message for a closed link is dropped silently. While the link is still connecting it
        // is queued, and the flush after the handshake sends it.
        if (mShared->state == State::Closed) return;
        mShared->outbox.push_back(std::move(message));
        mShared->postLocked(mShared, [](SessionBase& session) { session.flush(); });
    }

    std::vector<std::string> receive() override {
        const std::lock_guard lock(mShared->mutex);
        // Takes all waiting messages in order of arrival and leaves an empty inbox; the result is
        // empty when nothing has come.
        return std::exchange(mShared->inbox, {});
    }

    void close() override {
        const std::lock_guard lock(mShared->mutex);
        // Cleared before the state is looked at, so that a link which had already failed hands out
        // nothing more after close either.
        mShared->inbox.clear();
        if (mShared->state == State::Closed) return;
        mShared->closeLocked("closed by the game");
        // The state is Closed at once for the caller, while the socket is closed later on the
        // connector's thread.
        mShared->postLocked(mShared, [](SessionBase& session) { session.shutdown(); });
    }

private:
    std::shared_ptr<LinkShared> mShared;
};

// Tells an address from a name by parsing alone, without a lookup.
bool isAddress(const std::string& host) {
    SystemError error;
    asio::ip::make_address(host, error);
    return !error;
}

// What SSL_set_tlsext_host_name does, without its C cast.
bool setServerName(SSL* tls, const std::string& host) {
    return SSL_ctrl(tls, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                    const_cast<char*>(host.c_str())) == 1;
}

// Serves as the handshake's host and in error texts; "::1" with port 8080 gives "[::1]:8080".
std::string hostAndPort(const ServerUrl& url) {
    const bool bracketed = url.host.find(':') != std::string::npos;
    return (bracketed ? "[" + url.host + "]" : url.host) + ":" + std::to_string(url.port);
}

// A close with code 1000 and the reason "bye" reads "the server closed the link (1000): bye";
// without a reason the text ends after the bracket.
std::string describeReadFailure(const SystemError& error, const websocket::close_reason& closed) {
    if (error == websocket::error::closed) {
        std::string reason = "the server closed the link (" + std::to_string(closed.code) + ")";
        if (!closed.reason.empty()) reason += ": " + std::string(closed.reason.c_str());
        return reason;
    }
    if (error == websocket::error::message_too_big)
        return "a message larger than " + std::to_string(limits::MAX_ANSWER_BYTES) + " bytes arrived";
    if (error == beast::error::timeout) return "the server stopped answering";
    return "the link failed: " + error.message();
}

// One link, on the connector's thread from start to end: resolve, connect, TLS, the WebSocket handshake,
// then one read always pending and the writes one after another.
template <bool Secure>
class Session final : public SessionBase, public std::enable_shared_from_this<Session<Secure>> {
public:
    using Transport = std::conditional_t<Secure, beast::ssl_stream<beast::tcp_stream>, beast::tcp_stream>;

    // `tls` is null for a plain session. For a secure one the context must outlive the session,
    // since the stream refers to it.
    Session(asio::io_context& io, ssl::context* tls, ServerUrl url, std::shared_ptr<LinkShared> shared)
        : mResolver(io), mStream(makeStream(io, tls)), mUrl(std::move(url)), mShared(std::move(shared)) {}

    void start() {
        // The handler takes a shared pointer to this session, so start may only be called once a
        // shared_ptr owns it.
        mResolver.async_resolve(mUrl.host, std::to_string(mUrl.port),
                                [self = this->shared_from_this()](const SystemError& error,
                                                                  const tcp::resolver::results_type& found) {
                                    self->onResolve(error, found);
                                });
    }

    void flush() override {
        // The stream allows one write at a time. A call during a write can return at once, because
        // onWrite flushes again until the outbox is empty.
        if (!mOpen || mWriting || mStopping) return;
        {
            const std::lock_guard lock(mShared->mutex);
            if (mShared->outbox.empty()) return;
            // Moved into a member because the write only refers to the bytes, which must stay put
            // until it completes.
            mWritten = std::move(mShared->outbox.front());
            mShared->outbox.pop_front();
        }
        mWriting = true;
        mStream.async_write(asio::buffer(mWritten),
                            [self = this->shared_from_this()](const SystemError& error, std::size_t) {
                                self->onWrite(error);
                            });
    }

    void shutdown() override {
        // Runs at most once, and does nothing after fail or shutdownWith, which set the same flag.
        if (mStopping) return;
        mStopping = true;
        mResolver.cancel();
        if (mOpen) {
            // The close handshake is bounded by the stream's handshake time-out.
            mStream.async_close(websocket::close_code::normal,
                                [self = this->shared_from_this()](const SystemError&) {
                                    beast::get_lowest_layer(self->mStream).close();
                                });
        } else {
            // Before the handshake is done there is no WebSocket to close politely; closing the
            // socket aborts the connect or handshake under way.
            beast::get_lowest_layer(mStream).close();
        }
    }

private:
    static websocket::stream<Transport> makeStream(asio::io_context& io, ssl::context* tls) {
        if constexpr (Secure) {
            return websocket::stream<Transport>(io, *tls);
        } else {
            return websocket::stream<Transport>(io);
        }
    }

    // Ends the link from this side for `reason`, unless it ended already.
    void fail(std::string reason) {
        {
            const std::lock_guard lock(mShared->mutex);
            mShared->closeLocked(std::move(reason));
        }
        // Set before the cancelling below, whose aborted operations still call their handlers;
        // those see the flag and return.
        mStopping = true;
        mOpen = false;
        mResolver.cancel();
        beast::get_lowest_layer(mStream).close();
    }

    void onResolve(const SystemError& error, const tcp::resolver::results_type& found) {
        if (mStopping) return;
        if (error) return fail("cannot find " + mUrl.host + ": " + error.message());
        auto& socket = beast::get_lowest_layer(mStream);
        // One deadline for the whole attempt, however many addresses the name resolved to.
        socket.expires_after(CONNECT_TIMEOUT);
        socket.async_connect(
            found, [self = this->shared_from_this()](const SystemError& failure, const tcp::endpoint&) {
                self->onConnect(failure);
            });
    }

    void onConnect(const SystemError& error) {
        if (mStopping) return;
        if (error) return fail("cannot connect to " + hostAndPort(mUrl) + ": " + error.message());
        // A room's calls are small and must not wait for the acknowledgement of the one before.
        SystemError ignored;
        // A failure here costs only speed, so the link goes on without the option.
        beast::get_lowest_layer(mStream).socket().set_option(tcp::no_delay(true), ignored);
        if constexpr (Secure) {
            auto& tls = mStream.next_layer();
            // A name is sent for the server to choose its certificate by; an address may not be.
            if (!isAddress(mUrl.host) && !setServerName(tls.native_handle(), mUrl.host))
                return fail("cannot ask for the certificate of " + mUrl.host);
            // Must be in place before the handshake starts. It adds the check of the host's name
            // to the check of the chain that setUpTls turns on.
            tls.set_verify_callback(ssl::host_name_verification(mUrl.host));
            beast::get_lowest_layer(mStream).expires_after(HANDSHAKE_TIMEOUT);
            tls.async_handshake(ssl::stream_base::client, [self = this->shared_from_this()](
                                                              const SystemError& failure) {
                if (self->mStopping) return;
                if (failure)
                    return self->fail("the server's certificate or TLS was refused: " + failure.message());
                self->startWebSocket();
            });
        } else {
            startWebSocket();
        }
    }

    void startWebSocket() {
        // The WebSocket stream keeps its own time-outs from here on; the deadline left from
        // connecting or TLS would otherwise cut a healthy link.
        beast::get_lowest_layer(mStream).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = HANDSHAKE_TIMEOUT;
        timeout.idle_timeout = IDLE_TIMEOUT;
        // A quiet link is pinged before the idle time-out runs out, so only a server that does not
        // answer is dropped.
        timeout.keep_alive_pings = true;
        mStream.set_option(timeout);
        // A larger message fails the read, which describeReadFailure turns into its own text.
        mStream.read_message_max(limits::MAX_ANSWER_BYTES);
        mStream.text(true);
        mStream.async_handshake(
            hostAndPort(mUrl), mUrl.path,
            [self = this->shared_from_this()](const SystemError& error) { self->onHandshake(error); });
    }

    void onHandshake(const SystemError& error) {
        if (mStopping) return;
        if (error) return fail("the WebSocket handshake failed: " + error.message());
        {
            const std::lock_guard lock(mShared->mutex);
            // The caller may have closed the link while its shutdown job still waits in the queue.
            // shutdown takes no lock, so it can be called under this one, and with mOpen still
            // false it closes the socket directly.
            if (mShared->state == Connection::State::Closed) return shutdown();
            mShared->state = Connection::State::Open;
        }
        // flush returns early until this is set, so it must come before the first one, which sends
        // what was queued while connecting.
        mOpen = true;
        read();
        flush();
    }

    void read() {
        mStream.async_read(mBuffer, [self = this->shared_from_this()](const SystemError& error, std::size_t) {
            self->onRead(error);
        });
    }

    void onRead(const SystemError& error) {
        if (mStopping) return;
        if (error) return fail(describeReadFailure(error, mStream.reason()));
        if (!mStream.got_text()) {
            {
                const std::lock_guard lock(mShared->mutex);
                // The reason is recorded before the closing starts, so that no later failure can
                // replace it.
                mShared->closeLocked("the server sent a binary message");
            }
            return shutdownWith(websocket::close_code::unknown_data);
        }
        {
            const std::lock_guard lock(mShared->mutex);
            // A message that arrives after the caller's close, but before the shutdown job has
            // run, is dropped here.
            if (mShared->state == Connection::State::Open)
                mShared->inbox.push_back(beast::buffers_to_string(mBuffer.data()));
        }
        // Reads append to the buffer, so without this the next message would begin with the old
        // one.
        mBuffer.consume(mBuffer.size());
        read();
    }

    // Unlike shutdown, this expects an open WebSocket and a state the caller has already closed; a
    // shutdown job that comes later finds mStopping set and does nothing.
    void shutdownWith(websocket::close_code code) {
        mStopping = true;
        mStream.async_close(code, [self = this->shared_from_this()](const SystemError&) {
            beast::get_lowest_layer(self->mStream).close();
        });
    }

    void onWrite(const SystemError& error) {
        // Cleared first, as flush refuses to start while it is set.
        mWriting = false;
        if (mStopping) return;
        if (error) return fail("cannot send to the server: " + error.message());
        flush();
    }

    tcp::resolver mResolver;
    websocket::stream<Transport> mStream;
    beast::flat_buffer mBuffer;
    std::string mWritten;
    ServerUrl mUrl;
    std::shared_ptr<LinkShared> mShared;
    // These three flags are used on the connector's thread alone and so need no lock.
    bool mOpen = false;
    bool mWriting = false;
    bool mStopping = false;
};

} // namespace

// Owns the thread and all that runs on it. The thread is declared last, so everything it uses
// exists before it starts.
struct WebSocketConnector::Worker {
    ServerUrl url;
    // Declared before the io context, so that no TLS stream outlives it.
    ssl::context tls{ssl::context::tls_client};
    std::string tlsProblem; ///< Why no link over TLS can be made, if it cannot.
    asio::io_context io{1};
    // Keeps io.run() from returning while there is no link to work on.
    asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(io);
    std::mutex linksMutex;
    // Weak, so that the list does not keep finished links alive; it serves to reach the remaining
    // ones on destruction.
    std::vector<std::weak_ptr<LinkShared>> links;
    std::thread thread;

    Worker(ServerUrl where, const std::string& trustedPem) : url(std::move(where)) {
        // Reading the system's authorities takes a while, and a plain link never needs them.
        if (url.secure) setUpTls(trustedPem);
        thread = std::thread([this] { io.run(); });
    }

    // Failures recorded here do not throw: connect hands out links that are already closed and
    // carry the text. A problem with the given certificate replaces one with the system's.
    void setUpTls(const std::string& trustedPem) {
        SystemError error;
        tls.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                            ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1,
                        error);
        tls.set_verify_mode(ssl::verify_peer, error);
        tls.set_default_verify_paths(error);
        if (error) tlsProblem = "the system's certificate authorities cannot be read: " + error.message();
        if (!trustedPem.empty()) {
            tls.add_certificate_authority(asio::buffer(trustedPem), error);
            if (error) tlsProblem = "the trusted certificate cannot be read: " + error.message();
        }
    }

    ~Worker() {
        {
            const std::lock_guard lock(linksMutex);
            for (const auto& weak : links) {
                const auto link = weak.lock();
                if (!link) continue;
                const std::lock_guard linkLock(link->mutex);
                // Done under the link's mutex, so a send or close on another thread either posts
                // before this or sees null. The connection object may outlive the connector.
                link->io = nullptr;
                link->closeLocked("the game closed its connections");
            }
        }
        // What is still pending is dropped with the io context, which closes its sockets.
        work.reset();
        // Makes run() return without waiting for pending operations; the join then ensures that no
        // handler runs while the members are destroyed.
        io.stop();
        thread.join();
    }

    std::unique_ptr<Connection> connect() {
        auto shared = std::make_shared<LinkShared>();
        auto connection = std::make_unique<WebSocketConnection>(shared);
        if (url.secure && !tlsProblem.empty()) {
            // No lock is needed yet, since no other thread knows this link.
            shared->closeLocked(tlsProblem);
            return connection;
        }
        {
            const std::lock_guard lock(linksMutex);
            // Entries of links that are gone are swept out on each new link, so the list does not
            // grow with every reconnection.
            std::erase_if(links, [](const auto& weak) { return weak.expired(); });
            links.push_back(shared);
        }
        const std::lock_guard lock(shared->mutex);
        shared->io = &io;
        asio::post(io, [this, shared] {
            {
                const std::lock_guard closedLock(shared->mutex);
                // A link closed before its turn came never opens a socket.
                if (shared->state == Connection::State::Closed) return;
            }
            std::shared_ptr<SessionBase> session;
            if (url.secure) {
                auto secure = std::make_shared<Session<true>>(io, &tls, url, shared);
                secure->start();
                session = secure;
            } else {
                auto plain = std::make_shared<Session<false>>(io, nullptr, url, shared);
                plain->start();
                session = plain;
            }
            // Storing it after start is soon enough: start only begins the lookup, and its handler
            // runs on this same thread once this job has returned.
            shared->session = session;
        });
        return connection;
    }
};

WebSocketConnector::WebSocketConnector(ServerUrl url, const std::string& trustedCertificatePem)
    : mWorker(std::make_unique<Worker>(std::move(url), trustedCertificatePem)) {}

WebSocketConnector::~WebSocketConnector() = default;

std::unique_ptr<Connection> WebSocketConnector::connect() {
    return mWorker->connect();
}

const ServerUrl& WebSocketConnector::url() const {
    // The reference is valid for as long as the connector lives.
    return mWorker->url;
}

} // namespace rummy::net
