#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rummy::net {

/// Where the server listens: what `--server ws://host:port/path` names.
struct ServerUrl {
    bool secure = false; ///< wss://: TLS, with the server's certificate checked.
    std::string host;    ///< A name or an address; an IPv6 address without its brackets.
    std::uint16_t port = 0;
    std::string path = "/"; ///< With its query, if any; always starts with '/'.

    /// The URL again, in its plain form: "wss://example.org:443/".
    std::string text() const;
};

/// Reads "ws://host[:port][/path]" or "wss://...", the port defaulting to 80 or 443 and the path to "/".
/// Anything else, a missing host, a port out of range, user names, fragments or blanks give nothing.
std::optional<ServerUrl> parseServerUrl(std::string_view text);

} // namespace rummy::net
