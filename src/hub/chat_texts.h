#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

/// The texts that travel through the chat: table chat lines, friend requests and their answers. Their shapes
/// are kept as peers send them; what a player typed is escaped, so that a quote, a comma or a bar in a name
/// or a line cannot end a field early or forge another one.
namespace rummy::ChatTexts {

/// A typed line is cut to this many characters before it is sent.
inline constexpr std::size_t MAX_LINE_CHARACTERS = 200;

/// `{ name : NAME,message :"LINE"}`: the name bare, the line in double quotes.
std::string chatLine(std::string_view name, std::string_view line);

/// `{ sender : "ID",senderName :"NAME"}`.
std::string friendRequest(std::string_view sender, std::string_view senderName);

/// Reads `{ key : value, ... }` with keys bare or quoted and values bare or in double quotes, undoing the
/// escapes of the writers above. What cannot be read is left out; it never fails.
std::map<std::string, std::string, std::less<>> readLenient(std::string_view text);

/// The value of a key of `readLenient`, or empty.
std::string field(const std::map<std::string, std::string, std::less<>>& fields, std::string_view key);

/// A private message: `NAMEPART|TAG`, with any bar or backslash of the name part escaped.
std::string privateMessage(std::string_view namePart, std::string_view tag);

struct PrivateMessage {
    std::string namePart; ///< Unescaped.
    std::string tag;      ///< Up to a second bar, if any.
};

/// Nothing when the text has no bar outside an escape.
std::optional<PrivateMessage> splitPrivateMessage(std::string_view text);

} // namespace rummy::ChatTexts
