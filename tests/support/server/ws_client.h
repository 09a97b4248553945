#pragma once

#include "net/envelope.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rummy::testing {

/// A blocking WebSocket client for the tests of the real listener on 127.0.0.1. Every step gives up after
/// `TIMEOUT_SECONDS`, so that a test that goes wrong fails rather than hangs.
class WsClient {
public:
    static constexpr int TIMEOUT_SECONDS = 10;

    struct Options {
        bool tls = false;           ///< Over TLS, taking any certificate.
        int receiveBufferBytes = 0; ///< The socket's receive buffer; 0 leaves the system's.
    };

    /// Connects and handshakes; throws `std::runtime_error` when it cannot.
    explicit WsClient(std::uint16_t port);
    WsClient(std::uint16_t port, const Options& options);
    ~WsClient();
    WsClient(const WsClient&) = delete;
    WsClient& operator=(const WsClient&) = delete;

    /// False when the connection is gone.
    bool send(std::string_view text);
    bool sendBinary(std::string_view bytes);
    /// The next message; nothing once the connection is closed (or nothing came in time).
    std::optional<std::string> receive();
    /// The close code that the server sent, once `receive` gave nothing; 0 when it sent none.
    int closeCode() const;

    /// Sends the request and reads up to its answer; other messages on the way are dropped. An answer that
    /// does not come reads as a refusal with code 0.
    net::Answer ask(const net::Request& request);

    struct Parts;

private:
    std::unique_ptr<Parts> mParts;
};

struct Certificate {
    std::string certificatePem;
    std::string keyPem;
};

/// A certificate for 127.0.0.1, signed by its own key.
Certificate makeSelfSignedCertificate();

} // namespace rummy::testing
