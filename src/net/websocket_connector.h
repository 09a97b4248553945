#pragma once

#include "net/connection.h"
#include "net/server_url.h"

#include <memory>
#include <string>

namespace rummy::net {

/// Links to one server over WebSocket, plain or over TLS. The sockets live on one background thread of the
/// connector's own; each link's messages pass to and from the caller's thread through locked queues, so
/// no call of a link or of the connector waits on the network.
///
/// Over wss:// the server's certificate must chain to the system's certificate authorities (or to the one
/// given here) and name the URL's host; otherwise the link closes, saying why.
class WebSocketConnector final : public Connector {
public:
    /// `trustedCertificatePem`: a certificate authority to trust besides the system's, for a server with a
    /// private one; empty for none.
    explicit WebSocketConnector(ServerUrl url, const std::string& trustedCertificatePem = {});
    /// Closes every link that it made that is still open, and waits for its thread to end.
    ~WebSocketConnector() override;
    WebSocketConnector(const WebSocketConnector&) = delete;
    WebSocketConnector& operator=(const WebSocketConnector&) = delete;

    std::unique_ptr<Connection> connect() override;

    const ServerUrl& url() const;

private:
    struct Worker;
    std::unique_ptr<Worker> mWorker;
};

} // namespace rummy::net
