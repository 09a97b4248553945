#include "net/envelope.h"

namespace rummy::net {

using nlohmann::json;

namespace {

std::string textOf(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

} // namespace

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

std::optional<Answer> readAnswer(std::string_view text) {
    const json message = json::parse(text, nullptr, false);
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
    if (code == error->end() || !code->is_number_integer()) return std::nullopt;
    answer.errorCode = code->get<int>();
    answer.errorName = textOf(*error, "name");
    answer.errorMessage = textOf(*error, "message");
    return answer;
}

} // namespace rummy::net
