#pragma once

#include "net/wire.h"
#include "server/sessions.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rummy::server {

using ConnectionId = std::uint64_t;

/// A request turned down; nothing that it asked for was done.
struct Refusal {
    net::ErrorCode code = net::ErrorCode::InvalidParams;
    std::string message;
};

/// The body of an answer that succeeded, or why the request failed.
using Reply = std::variant<nlohmann::json, Refusal>;

/// A request whose frame, rate and ticket were found good, on its way to the service that answers its op.
struct Call {
    ConnectionId connection = 0;
    std::string_view op;
    const nlohmann::json& body;
    const Session* session = nullptr; ///< Set for every op that needs a login.
    double now = 0;                   ///< Seconds since 1970, in the server's clock.
};

/// What a request that reaches the database comes to: the answer, and what the server's memory learns once
/// the transaction has been committed (nothing of it happens when the transaction fails).
struct Outcome {
    Reply reply;
    std::vector<std::function<void()>> afterCommit;
};

/// Work for the database worker, run inside the transaction of its batch.
using DatabaseWork = std::function<Outcome()>;

/// A service answers a call at once, or hands the database worker the work that answers it.
using Handling = std::variant<Reply, DatabaseWork>;

/// One group of ops of the server (the accounts; later the rooms and the chat). The core routes each request
/// to the service that named its op.
class Service {
public:
    struct Op {
        std::string_view name;
        bool needsLogin = true;
    };

    virtual ~Service() = default;

    virtual std::vector<Op> ops() const = 0;

    /// On the connection's thread: checks the call and answers it, or returns the work that will.
    virtual Handling handle(const Call& call) = 0;

    /// The connection is gone.
    virtual void disconnected(ConnectionId /*connection*/) {}
};

} // namespace rummy::server
