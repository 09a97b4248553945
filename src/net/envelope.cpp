/*
 * Writes and reads the JSON envelopes of requests and their answers. Outgoing messages are built
 * as objects and dumped to text; incoming text has its nesting checked before it is parsed, and
 * `readAnswer` then accepts just the shapes it knows. Bad input yields an empty or discarded
 * value, not an exception.
 */
#include "net/envelope.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace rummy::net {

using nlohmann::json;

namespace {

std::string textOf(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

// The ticket is left out when empty. Strings must be valid UTF-8, or `dump` throws.
std::string writeRequest(const Request& request) {
    json message{{"id", request.id}, {"op", request.op}, {"body", request.body}};
    if (!request.ticket.empty()) message["ticket"] = request.ticket;
    return message.dump();
}

std::string writeAnswer(std::int64_t id, const json& body) {
    return json{{"id", id}, {"ok", true}, {"body", body}}.dump();
}

std::string writeRefusal(std::int64_t id, ErrorCode code, std::string_view message) {
    const json error{{"code", static_cast<int>(code)}, {"name", nameOf(code)}, {"message", message}};
    return json{{"id", id}, {"ok", false}, {"error", error}}.dump();
}

// Counts open brackets without parsing, so that too deep a text never reaches the parser. With
// `most` 2, [[1]] passes and [[[1]]] fails at its third bracket; ["[["] has depth 1, since
// brackets in strings do not count.
bool nestsWithin(std::string_view text, std::size_t most) {
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > most) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

// Uses its own stack instead of recursion, so depth costs no call stack. A plain number gives 0,
// {} gives 1 and {"a": [1]} gives 2.
std::size_t depthOf(const json& value) {
    std::size_t deepest = 0;
    std::vector<std::pair<const json*, std::size_t>> pending{{&value, 1}};
    while (!pending.empty()) {
        const auto [item, depth] = pending.back();
        pending.pop_back();
        if (!item->is_structured()) continue;
        deepest = std::max(deepest, depth);
        for (const json& member : *item) pending.emplace_back(&member, depth + 1);
    }
    return deepest;
}

json parseMessage(std::string_view text) {
    if (!nestsWithin(text, limits::MAX_MESSAGE_DEPTH)) return json::value_t::discarded;
    // The false turns exceptions off: malformed text gives a discarded value, which callers notice
    // because it is no object.
    return json::parse(text, nullptr, false);
}

std::optional<Answer> readAnswer(std::string_view text) {
    const json message = parseMessage(text);
    if (!message.is_object()) return std::nullopt;
    const auto id = message.find("id");
    const auto ok = message.find("ok");
    if (id == message.end() || !id->is_number_integer() || ok == message.end() || !ok->is_boolean()) {
        return std::nullopt;
    }
    Answer answer;
    answer.id = id->get<std::int64_t>();
    answer.ok = ok->get<bool>();
    if (answer.ok) {
        const auto body = message.find("body");
        if (body == message.end() || !body->is_object()) return std::nullopt;
        answer.body = *body;
        return answer;
    }
    const auto error = message.find("error");
    if (error == message.end() || !error->is_object()) return std::nullopt;
    const auto code = error->find("code");
    // A refusal needs an integer code; a missing name or message just becomes empty.
    if (code == error->end() || !code->is_number_integer()) return std::nullopt;
    answer.errorCode = code->get<int>();
    answer.errorName = textOf(*error, "name");
    answer.errorMessage = textOf(*error, "message");
    return answer;
}

} // namespace rummy::net
