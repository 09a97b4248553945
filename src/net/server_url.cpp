/*
 * Turns the text of a server address into its parts and back, refusing what it cannot read instead
 * of repairing it. Parsing runs left to right: the scheme picks TLS and the default port, the text
 * up to the first '/' or '?' goes to the authority parser, and the remainder becomes the path. The
 * parts are filled into one local url that is returned only when every step has passed, so a
 * caller gets a whole url or none.
 */
#include "net/server_url.h"

#include <algorithm>
#include <cctype>

namespace rummy::net {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from `b` as `a`
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool isNameCharacter(char c) {
    // The cast matters: the character functions are undefined for a negative char, which a
    // non-ASCII byte can be.
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_';
}

bool isAddress6Character(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
}

// Only printable ASCII may stand in a path; anything else should have been percent-encoded.
bool isPathCharacter(char c) {
    // Where char is signed, a byte above 127 is negative and fails the first test; where it is
    // unsigned, it fails the second.
    return c > ' ' && c < 127 && c != '#';
}

std::optional<std::uint16_t> parsePort(std::string_view digits) {
    // Five digits at most keep the sum at 99999 or less, so it cannot overflow before the range
    // check.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        if (std::isdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// "host", "host:port", "[v6]" or "[v6]:port", into the url's host and port.
bool parseAuthority(std::string_view authority, ServerUrl& url) {
    std::string_view host;
    std::string_view rest;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos) return false;
        // For "[::1]:8080" the bracket closes at 4, so the host is "::1" and the rest ":8080".
        host = authority.substr(1, close - 1);
        rest = authority.substr(close + 1);
        if (host.find(':') == std::string_view::npos ||
            !std::all_of(host.begin(), host.end(), isAddress6Character))
            return false;
    } else {
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        // The rest keeps its colon, so "host:" reaches parsePort as empty digits and is refused,
        // as is "host:80:90".
        rest = colon == std::string_view::npos ? std::string_view{} : authority.substr(colon);
        if (!std::all_of(host.begin(), host.end(), isNameCharacter)) return false;
    }
    if (host.empty() || host.size() > 253) return false;
    url.host = std::string(host);
    if (rest.empty()) return true;
    if (!rest.starts_with(':')) return false;
    const auto port = parsePort(rest.substr(1));
    if (!port) return false;
    url.port = *port;
    return true;
}

} // namespace

std::string ServerUrl::text() const {
    // Only an IPv6 host holds a colon, and without brackets its end would run into the port.
    const bool bracketed = host.find(':') != std::string::npos;
    std::string out = secure ? "wss://" : "ws://";
    out += bracketed ? "[" + host + "]" : host;
    out += ":" + std::to_string(port) + path;
    return out;
}

std::optional<ServerUrl> parseServerUrl(std::string_view text) {
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string_view::npos) return std::nullopt;
    ServerUrl url;
    const std::string_view scheme = text.substr(0, schemeEnd);
    if (equalsIgnoringCase(scheme, "wss")) {
        url.secure = true;
    } else if (!equalsIgnoringCase(scheme, "ws")) {
        return std::nullopt;
    }
    // Set before the authority is parsed, which overwrites it only when a port is written.
    url.port = url.secure ? 443 : 80;

    const std::string_view rest = text.substr(schemeEnd + 3);
    const auto pathStart = rest.find_first_of("/?");
    const std::string_view authority = rest.substr(0, pathStart);
    if (!parseAuthority(authority, url)) return std::nullopt;

    if (pathStart != std::string_view::npos) {
        const std::string_view path = rest.substr(pathStart);
        if (!std::all_of(path.begin(), path.end(), isPathCharacter)) return std::nullopt;
        url.path = path.starts_with('/') ? std::string(path) : "/" + std::string(path);
    }
    return url;
}

} // namespace rummy::net
