/*
 * Checks an address from the outside in: the signs and escapes of the whole text, then the scheme,
 * then the host if "://" follows. Path, query and user name get no check beyond the first.
 */
#include "engine/core/url.h"

#include "engine/core/strings.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace rummy {

namespace {

bool consistsOf(std::string_view text, std::string_view signs) {
    return std::ranges::all_of(text, [signs](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // The limit of 0x80 keeps out bytes that isalnum may count as letters in some locales.
        return (byte < 0x80 && std::isalnum(byte) != 0) || signs.find(c) != std::string_view::npos;
    });
}

bool hasWholeEscapes(std::string_view text) {
    const auto isHex = [text](std::size_t at) {
        // The bounds test makes an escape that is cut short, such as a final "%4", fail.
        return at < text.size() && std::isxdigit(static_cast<unsigned char>(text[at])) != 0;
    };
    for (std::size_t at = 0; at < text.size(); ++at)
        if (text[at] == '%' && !(isHex(at + 1) && isHex(at + 2))) return false;
    return true;
}

/// The host of "user@host:port".
std::optional<std::string_view> hostOf(std::string_view authority) {
    // Without an "@", rfind gives npos, and adding 1 wraps it to 0, so the whole authority is
    // kept.
    std::string_view host = authority.substr(authority.rfind('@') + 1);
    const std::size_t colon = host.rfind(':');
    // Colons within brackets are no port mark: "[::1]" is left whole, while "[::1]:80" is cut at
    // its last colon.
    if (colon != std::string_view::npos && !host.ends_with(']')) {
        // The 16-bit type refuses ports above 65535, and an empty port fails to parse.
        if (!parseNumber<std::uint16_t>(host.substr(colon + 1))) return std::nullopt;
        host = host.substr(0, colon);
    }
    const bool isBracketed = host.size() > 2 && host.starts_with('[') && host.ends_with(']');
    // An empty host passes, as it holds no wrong sign; `parse` then refuses it for http and https.
    if (isBracketed ? !consistsOf(host.substr(1, host.size() - 2), ":.") : !consistsOf(host, "-._"))
        return std::nullopt;
    return host;
}

} // namespace

std::optional<Url> Url::parse(std::string_view text) {
    if (!consistsOf(text, "-._~:/?#[]@!$&'()*+,;=%") || !hasWholeEscapes(text)) return std::nullopt;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || colon + 1 == text.size()) return std::nullopt;

    Url url{std::string(text.substr(0, colon)), ""};
    // A colon was found, so the text has a first character to look at.
    if (std::isalpha(static_cast<unsigned char>(text[0])) == 0 || !consistsOf(url.scheme, "+-."))
        return std::nullopt;
    for (char& c : url.scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    if (text.substr(colon).starts_with("://")) {
        const std::string_view rest = text.substr(colon + 3);
        const auto host = hostOf(rest.substr(0, rest.find_first_of("/?#")));
        if (!host) return std::nullopt;
        url.host = *host;
    }
    if (url.host.empty() && (url.scheme == "http" || url.scheme == "https")) return std::nullopt;
    return url;
}

} // namespace rummy
