// The only file of the server that includes Beast, which is slow to compile.

#include "server/listener.h"

#include "net/wire.h"
#include "server/limits.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <fmt/core.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace rummy::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// Each step of the way in has its own ten seconds, as handshake() and readRequest() both set the
// deadline anew: a wss client may take nearly ten for TLS and as long again for its request.
constexpr auto HANDSHAKE_TIME = std::chrono::seconds(10);
/// The most of a request's header: an upgrade's or a file's, neither of which has a body.
constexpr std::uint32_t MAX_REQUEST_HEADER_BYTES = 8 * 1024;
/// How long a served file may take to be sent.
constexpr auto SENDING_TIME = std::chrono::seconds(30);
/// A peer silent for half of this is pinged, and one silent for all of it dropped without a close frame.
constexpr auto SILENCE_TIME = std::chrono::seconds(30);
/// How long a peer has to answer the close frame, sent once everything before it has gone. A peer that does
/// not answer is dropped then: a shutdown waits for no more than that, however many such peers it has.
constexpr auto CLOSE_ANSWER_TIME = std::chrono::milliseconds(500);
// Counted from the end of one tick to the start of the next, so ticks never overlap and a slow one
// puts the next off.
constexpr auto TICK_INTERVAL = std::chrono::seconds(1);
// An accept error that lasts costs about ten attempts and log lines a second instead of a busy
// loop.
constexpr auto ACCEPT_RETRY_TIME = std::chrono::milliseconds(100);
/// How long a shutdown waits for the connections to close before it cuts them.
constexpr auto CLOSING_TIME = std::chrono::seconds(3);

// Seconds since the epoch, with their fraction: the time that the core is handed. It can jump when
// the machine's clock is set; the drain limit below counts on steady_clock, which cannot.
double wallClock() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

/// One connection, whatever its stream.
class Link : public std::enable_shared_from_this<Link> {
public:
    virtual ~Link() = default;
    /// Each of these may be called from any thread.
    virtual void post(std::string message) = 0;
    // Keeps the order: what was posted before goes out first, and what is posted afterwards is
    // dropped.
    virtual void postClose(CloseCode code, std::string reason) = 0;
    // Closes the socket with no close frame. The link is not gone on return: it goes when its
    // pending operations fail and their handlers reach end().
    virtual void cut() = 0;
};

} // namespace

// What the listener and its links share. An accepted socket is counted by admitSocket(), owned by
// `live` from startLink(), and entered in `links` once the core has given it an id; end() takes it
// out of all three. The core sends through this Outbox on whatever thread it is running, and the
// link carries the work over to its own strand.
struct Listener::State final : Outbox {
    State(Core& theCore, ListenerOptions theOptions, LogSink sink)
        : core(theCore), options(std::move(theOptions)), log(std::move(sink)), acceptor(control),
          ticker(control), retry(control) {}

    void send(ConnectionId connection, std::string message) override {
        // An id that is no longer in the table is no error: the client may have gone while the
        // core was at work, and the message is dropped.
        if (const auto link = find(connection)) link->post(std::move(message));
    }
    void close(ConnectionId connection, CloseCode code, std::string_view reason) override {
        // The reason is copied, since the link uses it later on its own strand, when the view may
        // have nothing behind it.
        if (const auto link = find(connection)) link->postClose(code, std::string(reason));
    }

    std::shared_ptr<Link> find(ConnectionId connection) {
        // Shared, so that senders on several threads do not hold each other up; opened() and end()
        // lock it exclusively to change the table. The pointer returned keeps the link alive after
        // the lock is gone.
        const std::shared_lock lock(linksMutex);
        const auto found = links.find(connection);
        return found == links.end() ? nullptr : found->second.lock();
    }

    void accept();
    void tick();
    /// Counts a socket just accepted against the caps of the configuration; false when it is one too many.
    bool admitSocket(const std::string& address);
    template <bool IS_TLS>
    void startLink(tcp::socket socket, std::string address);

    // The sink may be empty, and the line is then dropped.
    void said(std::string_view line) const {
        if (log) log(line);
    }

    // Called by the links' handlers and by the tick on several threads at once, so it has to do
    // its own locking. It must outlive the listener.
    Core& core;
    // A copy of the caller's. HTTP answers point straight into the bytes of its files, so it may
    // not change while the threads run.
    ListenerOptions options;
    LogSink log;
    // Has to stay above the strand, the acceptor and the timers: members are made in this order
    // and destroyed in reverse, and those are all built on it.
    asio::io_context context;
    /// The acceptor and the timers are used by handlers on every thread, and by the stop: one at a time.
    asio::strand<asio::io_context::executor_type> control = asio::make_strand(context);
    std::optional<ssl::context> tls;
    tcp::acceptor acceptor;
    asio::steady_timer ticker;
    asio::steady_timer retry;
    // Empty before start() and after stop(); stop() takes that to mean that there is nothing to
    // do.
    std::vector<std::thread> threads;
    // Set late in stop(), after the links have had their time to close. From then on the accept,
    // retry and tick handlers do not arm themselves again.
    std::atomic<bool> isStopping = false;

    // Guards `live` and `liveOfAddress`. stop() takes linksMutex while holding this one, so no
    // code may nest them the other way round; end() holds first one, then the other.
    std::mutex mutex;
    // Notified by end() each time that a link leaves `live`; stop() waits on it for the set to
    // become empty.
    std::condition_variable sessionEnded;
    /// Those that the core knows, looked up for every message sent: apart from `mutex`, and shared.
    std::shared_mutex linksMutex;
    // Weak, so that an entry here does not keep a link alive: `live` and the link's pending
    // handlers do that.
    std::unordered_map<ConnectionId, std::weak_ptr<Link>> links;
    std::set<std::shared_ptr<Link>, std::owner_less<>> live; ///< All, from their accept.
    /// Of `live`, by the client's address: each counts against the caps, whatever it becomes.
    std::unordered_map<std::string, std::size_t> liveOfAddress;
};

namespace {

// A connection over plain TCP or TLS. It goes through handshake() and readRequest(), then either
// upgrade() and opened() or answerFile(), and leaves by end(). After start() all of it runs on the
// stream's strand, so its fields need no lock; calls from other threads come in through
// asio::post. Every pending handler holds `self`, which keeps the link alive until the handler has
// run.
template <bool IS_TLS>
class SocketLink final : public Link {
public:
    using Stream = std::conditional_t<IS_TLS, websocket::stream<ssl::stream<beast::tcp_stream>>,
                                      websocket::stream<beast::tcp_stream>>;

    SocketLink(Listener::State& listener, tcp::socket socket, std::string address) requires(!IS_TLS)
        : mListener(listener), mStream(std::move(socket)), mAddress(std::move(address)),
          mDrainTimer(mStream.get_executor()) {}
    SocketLink(Listener::State& listener, tcp::socket socket, std::string address) requires(IS_TLS)
        : mListener(listener), mStream(std::move(socket), *listener.tls), mAddress(std::move(address)),
          mDrainTimer(mStream.get_executor()) {}

    void start() {
        // startLink() runs on the listener's control strand; this moves over to the link's own.
        asio::dispatch(mStream.get_executor(), [self = shared()] { self->handshake(); });
    }

    void post(std::string message) override {
        // Posted and never run in place: when the core answers from within receive(), the message
        // is queued after received() has returned.
        asio::post(mStream.get_executor(), [self = shared(), message = std::move(message)]() mutable {
            self->queue(std::move(message));
        });
    }

    void postClose(CloseCode code, std::string reason) override {
        asio::post(mStream.get_executor(), [self = shared(), code, reason = std::move(reason)] {
            self->closeWhenSent(code, reason);
        });
    }

    void cut() override {
        // Posting also lets stop() call this while it holds the listener's mutex: end(), which
        // takes that mutex, cannot run inside this call.
        asio::post(mStream.get_executor(), [self = shared()] {
            beast::error_code ignored;
            beast::get_lowest_layer(self->mStream).socket().shutdown(tcp::socket::shutdown_both, ignored);
            // This cancels the reads and writes under way, and their handlers come to end() with
            // an error.
            beast::get_lowest_layer(self->mStream).close();
        });
    }

private:
    // Works only while a shared_ptr owns the link, so the constructor may not use it.
    std::shared_ptr<SocketLink> shared() { return std::static_pointer_cast<SocketLink>(shared_from_this()); }

    void handshake() {
        beast::error_code error;
        // Small messages go out at once instead of waiting to be joined with later ones. The error
        // is not looked at, as the connection works without the option.
        beast::get_lowest_layer(mStream).socket().set_option(tcp::no_delay(true), error);
        if constexpr (IS_TLS) {
            beast::get_lowest_layer(mStream).expires_after(HANDSHAKE_TIME);
            mStream.next_layer().async_handshake(ssl::stream_base::server,
                                                 [self = shared()](beast::error_code failed) {
                                                     if (failed) return self->end();
                                                     self->readRequest();
                                                 });
        } else {
            readRequest();
        }
    }

    /// The request comes first: an upgrade goes on to the WebSocket, anything else is answered over HTTP.
    void readRequest() {
        beast::get_lowest_layer(mStream).expires_after(HANDSHAKE_TIME);
        // A parser reads one request and is then used up, so it is built here. It stays in the
        // link because upgrade() and answerFile() read the request from it.
        mRequest.emplace();
        mRequest->header_limit(MAX_REQUEST_HEADER_BYTES);
        // A request that announces a body fails the read and ends without an answer.
        mRequest->body_limit(0);
        http::async_read(mStream.next_layer(), mBuffer, *mRequest,
                         [self = shared()](beast::error_code error, std::size_t /*bytes*/) {
                             if (error) return self->end();
                             if (websocket::is_upgrade(self->mRequest->get())) return self->upgrade();
                             self->answerFile();
                         });
    }

    void upgrade() {
        // The WebSocket layer keeps its own time from here on. Left running, the request's
        // deadline would cut a healthy connection ten seconds after it was set.
        beast::get_lowest_layer(mStream).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = HANDSHAKE_TIME;
        timeout.idle_timeout = SILENCE_TIME;
        timeout.keep_alive_pings = true;
        mStream.set_option(timeout);
        // A longer message fails the read, so it ends the connection and never reaches the core.
        mStream.read_message_max(net::limits::MAX_MESSAGE_BYTES);
        mStream.text(true);
        // Every message goes as one frame, however large.
        mStream.auto_fragment(false);
        mStream.async_accept(mRequest->get(), [self = shared()](beast::error_code error) {
            if (error) return self->end();
            self->opened();
        });
    }

    /// The path is only looked up, whole: nothing of the request becomes a file name.
    void answerFile() {
        const auto& request = mRequest->get();
        const auto& files = mListener.options.files;
        // The target is compared with its query, if it has one: "/a.html?x=1" does not find
        // "/a.html".
        const auto found = files.find(std::string_view(request.target().data(), request.target().size()));
        const bool isRead = request.method() == http::verb::get || request.method() == http::verb::head;
        // The serializer refers to the response, and the response to the file's bytes in the
        // options. The `sent` handler holds the first two until the write is over.
        auto response = std::make_shared<http::response<http::span_body<const char>>>();
        response->version(request.version());
        response->keep_alive(false);
        if (isRead && found != files.end()) {
            response->result(http::status::ok);
            response->set(http::field::content_type, found->second.contentType);
            response->set(http::field::cache_control, "no-cache");
            response->body() = {found->second.bytes.data(), found->second.bytes.size()};
        } else {
            // The method is judged before the path: a POST gets 405 even where a file is served,
            // and a GET of an unknown path 404.
            response->result(isRead ? http::status::not_found : http::status::method_not_allowed);
            if (!isRead) response->set(http::field::allow, "GET, HEAD");
        }
        // Takes Content-Length from the body, so it comes after the body is set and before a HEAD
        // empties it. A HEAD of a 1000-byte file thus says 1000 and sends none of them.
        response->prepare_payload();
        if (request.method() == http::verb::head) response->body() = {};
        beast::get_lowest_layer(mStream).expires_after(SENDING_TIME);
        auto serializer = std::make_shared<http::response_serializer<http::span_body<const char>>>(*response);
        // Makes the serializer stop after the header, which async_write_header() below sends by
        // itself.
        if (request.method() == http::verb::head) serializer->split(true);
        const auto sent = [self = shared(), response, serializer](beast::error_code error, std::size_t) {
            if (!error)
                self->finishAnswer();
            else
                self->end();
        };
        if (request.method() == http::verb::head)
            http::async_write_header(mStream.next_layer(), *serializer, sent);
        else
            http::async_write(mStream.next_layer(), *serializer, sent);
    }

    void finishAnswer() {
        if constexpr (IS_TLS) {
            // Waits for the peer's own TLS goodbye, still within the deadline set for sending.
            // Whether it comes or not, the link ends.
            mStream.next_layer().async_shutdown([self = shared()](beast::error_code) { self->end(); });
        } else {
            beast::error_code ignored;
            // Tells the client that the answer is complete. The socket itself is closed when the
            // last holder of the link lets go of it.
            beast::get_lowest_layer(mStream).socket().shutdown(tcp::socket::shutdown_send, ignored);
            end();
        }
    }

    void opened() {
        // The core has its own say after admitSocket(). With no id, mId stays 0, and end() does
        // not report a connection that the core never took.
        const auto id = mListener.core.connect(mAddress, wallClock());
        if (!id) {
            // The upgrade has gone through by now, so the client can be told the reason in a close
            // frame. Nothing is queued yet, so the frame goes at once.
            mClosing = {CloseCode::TryAgainLater, "the server takes no more connections"};
            return sendClose();
        }
        mId = *id;
        {
            // Entered before the first read(), so that the answer to the first message finds its
            // link.
            const std::unique_lock lock(mListener.linksMutex);
            mListener.links[mId] = weak_from_this();
        }
        read();
    }

    // One read at a time: received() asks for the next after it has emptied the buffer. A peer's
    // close frame, a silence too long and a cut() all arrive here as an error.
    void read() {
        mStream.async_read(mBuffer, [self = shared()](beast::error_code error, std::size_t /*bytes*/) {
            if (error) return self->end();
            self->received();
        });
    }

    void received() {
        if (!mStream.got_text()) {
            // The core hears of it now, not when the close handshake is over. end() calls
            // disconnect() again with the same id, so the core has to bear the second call.
            mListener.core.disconnect(mId);
            closeWhenSent(CloseCode::UnsupportedData, "binary frames are not taken");
        } else {
            // A flat buffer holds the message in one piece, so the core gets a view and no copy.
            // The view ends with the consume() below.
            const auto data = mBuffer.cdata();
            mListener.core.receive(mId, std::string_view(static_cast<const char*>(data.data()), data.size()),
                                   wallClock());
        }
        mBuffer.consume(mBuffer.size());
        read();
    }

    void queue(std::string message) {
        // Nothing may follow a close frame, so a message that comes after the close was asked for
        // is dropped.
        if (mClosing || mEnded) return;
        // Includes the message being written, which write() takes off once it has gone.
        mUnsentBytes += message.size();
        if (mOutgoing.empty()) {
            // The time runs from when the queue stopped being empty. Later messages do not restart
            // it, or a steady sender would hide a client that reads nothing.
            mUndrainedSince = std::chrono::steady_clock::now();
            watchDrain();
        }
        mOutgoing.push_back(std::move(message));
        // Checked with the new message counted: under a limit of 4 MiB, 3 MiB waiting and a new
        // message of 2 MiB drop the client. A single message above the limit does so even on an
        // empty queue.
        if (mUnsentBytes > mListener.options.maxUnsentBytes) return dropSlowReader();
        if (!mIsWriting) write();
    }

    /// A reader too slow to keep: it gets nothing more, and the others are not held up by it.
    void dropSlowReader() {
        // When a close was already asked for, its code and reason stand.
        if (!mClosing) {
            mListener.core.disconnect(mId);
            mClosing = {CloseCode::PolicyViolation, "too slow"};
        }
        // The socket is still reading the front string, and the write's handler pops it, so it has
        // to stay. Erasing behind it in a deque does not move it.
        mOutgoing.erase(mOutgoing.begin() + (mIsWriting ? 1 : 0),
                        mOutgoing.end()); // not the one being written
        cut();
    }

    /// Drops the connection once what it is sent has waited too long, unless it is all sent by then.
    void watchDrain() {
        // One wait at a time; a queue that empties and fills again is left to the timer already
        // running.
        if (mIsWatchingDrain) return;
        mIsWatchingDrain = true;
        const auto limit = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(mListener.options.maxUndrainedSeconds));
        // With a limit of 15 s: the queue fills at 0 and the timer is set for 15. If it empties at
        // 5 and fills again at 10, the timer finds just 5 s of waiting at 15 and is set again, for
        // 25.
        mDrainTimer.expires_at(mUndrainedSince + limit);
        mDrainTimer.async_wait([self = shared(), limit](beast::error_code error) {
            self->mIsWatchingDrain = false;
            if (error || self->mEnded || self->mOutgoing.empty()) return;
            // What waits now may have come after the queue was last empty.
            if (std::chrono::steady_clock::now() - self->mUndrainedSince >= limit)
                return self->dropSlowReader();
            self->watchDrain();
        });
    }

    void write() {
        mIsWriting = true;
        // The buffer points into the front string, which a push_back on a deque leaves in place.
        // The stream allows one write at a time, which mIsWriting ensures.
        mStream.async_write(asio::buffer(mOutgoing.front()),
                            [self = shared()](beast::error_code error, std::size_t) {
                                self->mIsWriting = false;
                                if (error) return self->end();
                                self->mUnsentBytes -= self->mOutgoing.front().size();
                                self->mOutgoing.pop_front();
                                if (!self->mOutgoing.empty()) return self->write();
                                // The queue has run empty, so a close asked for during the write
                                // goes out now.
                                if (self->mClosing) self->sendClose();
                            });
    }

    void closeWhenSent(CloseCode code, const std::string& reason) {
        if (mClosing || mEnded) return;
        mClosing = {code, reason};
        // While a write is under way, its handler goes through the rest of the queue and then
        // sends the close.
        if (!mIsWriting) sendClose();
    }

    void sendClose() {
        websocket::stream_base::timeout timeout{};
        // Read first, so that the other timeouts stay as upgrade() set them. Beast holds the
        // closing handshake to handshake_timeout too, and this cuts it from ten seconds to half a
        // second.
        mStream.get_option(timeout);
        timeout.handshake_timeout = CLOSE_ANSWER_TIME;
        mStream.set_option(timeout);
        // A close frame has room for 123 bytes of reason; the texts given have to fit in that.
        const websocket::close_reason reason(static_cast<websocket::close_code>(mClosing->code),
                                             mClosing->reason);
        mStream.async_close(reason, [self = shared()](beast::error_code /*error*/) { self->end(); });
    }

    /// Once for every connection, however it ended.
    void end() {
        // A cut() fails the read and the write alike, and the handler of each comes here.
        if (mEnded) return;
        mEnded = true;
        mDrainTimer.cancel();
        // No lock is held during this call: the core may answer it through send() or close(),
        // which take linksMutex.
        if (mId != 0) mListener.core.disconnect(mId);
        if (mId != 0) {
            const std::unique_lock lock(mListener.linksMutex);
            mListener.links.erase(mId);
        }
        const std::scoped_lock lock(mListener.mutex);
        // Left until last, because stop() counts a link as gone once it is out of `live`. The
        // handler that called end() still holds the link, so it is not destroyed here.
        mListener.live.erase(shared_from_this());
        // The last link of an address takes the entry with it, or the map would grow with every
        // address ever admitted.
        if (const auto found = mListener.liveOfAddress.find(mAddress);
            found != mListener.liveOfAddress.end() && --found->second == 0) {
            mListener.liveOfAddress.erase(found);
        }
        mListener.sessionEnded.notify_all();
    }

    struct Closing {
        CloseCode code;
        std::string reason;
    };

    Listener::State& mListener;
    Stream mStream;
    beast::flat_buffer mBuffer;
    std::optional<http::request_parser<http::empty_body>> mRequest;
    std::string mAddress;
    // 0 until the core has taken the connection; end() relies on 0 never being a real id.
    ConnectionId mId = 0;
    std::deque<std::string> mOutgoing;
    std::size_t mUnsentBytes = 0;
    // Runs on the stream's strand, so its handler may use the fields as the others do.
    asio::steady_timer mDrainTimer;
    std::chrono::steady_clock::time_point mUndrainedSince;
    bool mIsWatchingDrain = false;
    bool mIsWriting = false;
    // Set when a close is decided and never replaced; from then on queue() takes nothing more.
    std::optional<Closing> mClosing;
    bool mEnded = false;
};

} // namespace

bool Listener::State::admitSocket(const std::string& address) {
    const Config& config = core.config();
    const std::scoped_lock lock(mutex);
    // Makes an entry of 0 for a new address; a refusal takes it out again.
    std::size_t& ofAddress = liveOfAddress[address];
    // With two allowed for each address, the third socket finds a count of 2 and is refused, and
    // the count stays 2.
    if (live.size() >= config.maxConnections || ofAddress >= config.maxConnectionsPerAddress) {
        if (ofAddress == 0) liveOfAddress.erase(address);
        return false;
    }
    ++ofAddress;
    return true;
}

template <bool IS_TLS>
void Listener::State::startLink(tcp::socket socket, std::string address) {
    auto session = std::make_shared<SocketLink<IS_TLS>>(*this, std::move(socket), std::move(address));
    {
        const std::scoped_lock lock(mutex);
        // Entered before start(): a link that failed at once on another thread would otherwise run
        // end() first, and then be put into `live` for good.
        live.insert(session);
    }
    session->start();
}

void Listener::State::accept() {
    // The handler runs on the control strand, on which the acceptor is built. The new socket gets
    // a strand of its own, so links work side by side.
    acceptor.async_accept(asio::make_strand(context), [this](beast::error_code error, tcp::socket socket) {
        if (isStopping) return;
        if (!error) {
            // A socket counts against the caps from here, whatever it goes on to be; one too many is closed
            // before it costs anything more.
            beast::error_code failed;
            // The peer may have gone already; `failed` then tells, and the address is not used.
            std::string address = socket.remote_endpoint(failed).address().to_string();
            if (failed || !admitSocket(address))
                socket.close(failed);
            else if (tls)
                startLink<true>(std::move(socket), std::move(address));
            else
                startLink<false>(std::move(socket), std::move(address));
            // Asked for again after this socket has been dealt with, so no other is admitted
            // between the count in admitSocket() and the insert in startLink().
            accept();
        } else if (error != asio::error::operation_aborted) {
            // Out of descriptors, most likely: try again in a moment rather than spin.
            said(fmt::format("cannot accept a connection: {}", error.message()));
            retry.expires_after(ACCEPT_RETRY_TIME);
            retry.async_wait([this](beast::error_code failed) {
                if (!failed && !isStopping) accept();
            });
        }
    });
}

void Listener::State::tick() {
    ticker.expires_after(TICK_INTERVAL);
    ticker.async_wait([this](beast::error_code error) {
        if (error || isStopping) return;
        core.tick(wallClock());
        tick();
    });
}

Listener::Listener(Core& core, const ListenerOptions& options, LogSink log)
    : mState(std::make_unique<State>(core, options, std::move(log))) {
    State& state = *mState;
    // Differs when one of the two is given without the other.
    if (options.tlsCertificate.empty() != options.tlsKey.empty()) {
        throw std::runtime_error("a certificate needs its key, and a key its certificate");
    }
    if (!options.tlsCertificate.empty()) {
        state.tls.emplace(ssl::context::tls_server);
        // Leaves TLS 1.2 and later.
        state.tls->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                               ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                               ssl::context::single_dh_use);
        beast::error_code error;
        state.tls->use_certificate_chain_file(options.tlsCertificate.string(), error);
        if (error) {
            throw std::runtime_error(fmt::format("cannot use the certificate {}: {}",
                                                 options.tlsCertificate.string(), error.message()));
        }
        state.tls->use_private_key_file(options.tlsKey.string(), ssl::context::pem, error);
        // A key that belongs to another certificate is found here, not at each client's handshake.
        if (!error && SSL_CTX_check_private_key(state.tls->native_handle()) != 1) {
            error = asio::error::invalid_argument;
        }
        if (error) {
            throw std::runtime_error(fmt::format("cannot use the key {} with the certificate: {}",
                                                 options.tlsKey.string(), error.message()));
        }
    }
    try {
        tcp::resolver resolver(state.context);
        const auto endpoints = resolver.resolve(options.host, std::to_string(options.port),
                                                tcp::resolver::passive | tcp::resolver::numeric_service);
        // A host name with several addresses is bound at the first one alone.
        const tcp::endpoint endpoint = *endpoints.begin();
        state.acceptor.open(endpoint.protocol());
        // Lets a restarted server bind while old connections of the port are still in TIME_WAIT.
        state.acceptor.set_option(asio::socket_base::reuse_address(true));
        state.acceptor.bind(endpoint);
        state.acceptor.listen(asio::socket_base::max_listen_connections);
    } catch (const boost::system::system_error& error) {
        throw std::runtime_error(
            fmt::format("cannot listen on {}:{}: {}", options.host, options.port, error.code().message()));
    }
    // Comes last, so that a constructor that throws does not leave the core with an outbox that is
    // gone.
    core.attach(state);
}

Listener::~Listener() {
    // A stop that fails at the end leaves nothing more to do.
    try {
        stop();
    } catch (const std::exception&) {
    }
}

std::uint16_t Listener::port() const {
    // Asked of the socket, so that port 0 gives the one the system chose. It throws once the
    // acceptor is closed.
    return mState->acceptor.local_endpoint().port();
}

std::string Listener::address() const {
    const tcp::endpoint endpoint = mState->acceptor.local_endpoint();
    const std::string host = endpoint.address().is_v6() ? fmt::format("[{}]", endpoint.address().to_string())
                                                        : endpoint.address().to_string();
    return fmt::format("{}://{}:{}/", mState->tls ? "wss" : "ws", host, endpoint.port());
}

void Listener::start() {
    State& state = *mState;
    // Both are armed before any thread exists, so they need no strand, and run() finds work
    // waiting instead of returning at once.
    state.accept();
    state.tick();
    const int count = std::max(1, state.options.threads);
    for (int i = 0; i < count; ++i) state.threads.emplace_back([&state] { state.context.run(); });
}

// Returns before the acceptor is closed. Connections already open go on as before.
void Listener::stopAccepting() {
    State& state = *mState;
    asio::post(state.control, [&state] {
        beast::error_code ignored;
        state.acceptor.close(ignored);
    });
}

void Listener::stop() {
    State& state = *mState;
    // Not started, or stopped before; the destructor comes here as well. It must not be called
    // from one of the listener's own threads, which it joins.
    if (state.threads.empty()) return;
    stopAccepting();
    state.core.closeAll(CloseCode::GoingAway, "the server is shutting down");
    // Held while the two tables are compared, so that no link leaves `live` meanwhile. The waits
    // below release it, which lets end() in.
    std::unique_lock lock(state.mutex);
    {
        // Those still in their handshake, which the core does not know, are cut at once. (Looked up in a set:
        // a search of every link for each of thousands of sockets held a stop for seconds.)
        std::set<const Link*> known;
        const std::shared_lock linksLock(state.linksMutex);
        for (const auto& [id, link] : state.links) {
            if (const auto held = link.lock()) known.insert(held.get());
        }
        for (const auto& link : state.live)
            if (!known.contains(link.get())) link->cut();
    }
    // Up to three seconds for the links that close in order, then up to three more for those that
    // had to be cut.
    if (!state.sessionEnded.wait_for(lock, CLOSING_TIME, [&] { return state.live.empty(); })) {
        for (const auto& link : state.live) link->cut();
        state.sessionEnded.wait_for(lock, CLOSING_TIME, [&] { return state.live.empty(); });
    }
    lock.unlock();
    state.isStopping = true;
    asio::post(state.control, [&state] {
        state.ticker.cancel();
        state.retry.cancel();
    });
    // The threads finish the handler in hand and return from run(); handlers still waiting are not
    // run.
    state.context.stop();
    for (std::thread& thread : state.threads) thread.join();
    state.threads.clear();
}

} // namespace rummy::server
