#pragma once

// The frame around every request and answer (docs/protocol.md, "Requests and answers"), written and read in
// one place for the game's clients, the server and the tests.

#include "net/wire.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rummy::net {

/// Request ids run from 1 to 2^53, which every JSON reader keeps exactly.
inline constexpr std::int64_t MAX_REQUEST_ID = std::int64_t{1} << 53;

struct Request {
    std::int64_t id = 0;
    std::string op;
    std::string ticket; ///< Empty for `Login`.
    nlohmann::json body = nlohmann::json::object();
};

struct Answer {
    std::int64_t id = 0;
    bool ok = false;
    nlohmann::json body = nlohmann::json::object(); ///< Of an answer that succeeded.
    int errorCode = 0;                              ///< Of a refusal: an `ErrorCode`.
    std::string errorName;
    std::string errorMessage;
};

std::string writeRequest(const Request& request);
std::string writeAnswer(std::int64_t id, const nlohmann::json& body);
std::string writeRefusal(std::int64_t id, ErrorCode code, std::string_view message);

/// Whether the JSON text nests its lists and objects at most `most` levels deep (a plain value nests none).
/// Read without recursion, and without reading it as JSON: a text that is not JSON may pass.
bool nestsWithin(std::string_view text, std::size_t most);
/// How deep the value nests its lists and objects: 0 for a plain value, 1 for `[]`. Walked without recursion.
std::size_t depthOf(const nlohmann::json& value);
/// The message, or a discarded value when it is not JSON or nests deeper than `limits::MAX_MESSAGE_DEPTH`.
nlohmann::json parseMessage(std::string_view text);

/// Nothing when the text is no answer: not JSON, or without an id, a flag or the part that the flag names.
std::optional<Answer> readAnswer(std::string_view text);

} // namespace rummy::net
