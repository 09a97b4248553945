#pragma once

#include "net/wire.h"
#include "server/service.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

/// What the services share in reading a request and in telling a player of an event. The readers
/// of a body throw `BadRequest`, which the service turns into its answer, so that nothing of the request is
/// done.
namespace rummy::server::body {

struct BadRequest {
    Refusal refusal;
};

[[noreturn]] inline void refuse(net::ErrorCode code, std::string message) {
    throw BadRequest{{code, std::move(message)}};
}

[[noreturn]] inline void invalid(std::string message) {
    refuse(net::ErrorCode::InvalidParams, std::move(message));
}

/// The member, or nothing when it is absent or null.
inline const nlohmann::json* memberOf(const nlohmann::json& request, const char* key) {
    const auto found = request.find(key);
    return found == request.end() || found->is_null() ? nullptr : &*found;
}

/// An event as the wire carries it.
inline std::string eventMessage(std::string_view name, const nlohmann::json& eventBody) {
    return nlohmann::json{{"event", name}, {"body", eventBody}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace rummy::server::body
