#pragma once

#include "server/config.h"
#include "server/core.h"
#include "server/limits.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace rummy::server {

struct ListenerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 47800; ///< 0: any free port, which `Listener::port` tells.
    /// Both or neither: with them the listener speaks wss:// only.
    std::filesystem::path tlsCertificate;
    std::filesystem::path tlsKey;
    int threads = 2;
    /// What a connection may have waiting to be sent before it counts as a reader too slow to keep.
    std::size_t maxUnsentBytes = limits::MAX_UNSENT_BYTES;
    /// How long anything may wait to be sent to a connection before it counts as a reader that stopped.
    double maxUndrainedSeconds = 15;
    /// Each socket's send buffer in the kernel, in bytes; 0 leaves the system's own, which grows to
    /// megabytes.
    int sendBufferBytes = 0;
    /// Answers to a plain HTTP GET (or HEAD) of exactly these paths, on the same port as the WebSocket.
    std::map<std::string, ServedFile, std::less<>> files;
};

/// The WebSocket sockets in front of a core: it accepts connections, hands the core each text message with
/// the time, and sends what the core gives back. A request that is no WebSocket upgrade is answered with one
/// of the served files, or 404, and its connection closed. A connection that handshakes too slowly, stops
/// answering pings or does not read what it is sent is dropped without troubling the others.
class Listener {
public:
    /// Binds at once; a port that cannot be had or a certificate that cannot be used throws
    /// `std::runtime_error` saying which.
    Listener(Core& core, const ListenerOptions& options, LogSink log);
    ~Listener();
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    std::uint16_t port() const;
    /// "ws://127.0.0.1:47800/"
    std::string address() const;

    void start();
    void stopAccepting();
    /// Closes every connection once it has sent what it was given, waits a little for them to go, and stops
    /// the threads.
    void stop();

    struct State; ///< The sockets, which only listener.cpp sees.

private:
    std::unique_ptr<State> mState;
};

} // namespace rummy::server
