#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rummy::net {

/// One link to the server that carries whole text messages both ways. Nothing here ever blocks: what
/// arrived is collected by `receive`, which the game calls once a frame on its main loop.
class Connection {
public:
    enum class State { Connecting, Open, Closed };

    virtual ~Connection() = default;

    virtual State state() const = 0;

    /// Why the link closed, or could not be made; empty while it is not closed.
    virtual std::string closeReason() const = 0;

    /// Queued while the link is still being made; dropped once it has closed.
    virtual void send(std::string message) = 0;

    /// The messages that arrived since the last call, in order.
    virtual std::vector<std::string> receive() = 0;

    /// Ends the link; nothing arrives afterwards.
    virtual void close() = 0;
};

/// Makes links to one server.
class Connector {
public:
    virtual ~Connector() = default;

    /// Starts a new link, which is `Connecting` at first (or already `Closed` when it cannot even start).
    virtual std::unique_ptr<Connection> connect() = 0;
};

} // namespace rummy::net
