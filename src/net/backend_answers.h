#pragma once

// How the backend's answers read, for `BackendClient`. Each reader takes the body of an answer that
// succeeded and refuses (false) anything of the wrong shape, of the wrong types or beyond the wire's
// bounds, so that past them every value is one the game can use as it is.

#include "net/backend_client.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace rummy::net::answers {

/// The outer part of an answer: which request it answers, and how it went.
// NOLINTNEXTLINE(bugprone-exception-escape): moving a JSON value throws nothing
struct Envelope {
    std::uint64_t id = 0;
    bool wellFormed = false; ///< `ok` and `body` or `error` are as they must be.
    bool ok = false;
    nlohmann::json body; ///< An object; empty when the answer had none.
    BackendError error;  ///< When not `ok`.
};

/// Nothing when the message cannot even say which request it answers: not JSON, not an object, no id.
std::optional<Envelope> readEnvelope(std::string_view message);

/// The status that a web service would have given with the code.
int httpStatusOf(int code);

BackendError errorOf(ErrorCode code, std::string message);

bool read(const nlohmann::json& body, Empty& out);
bool read(const nlohmann::json& body, UserData& out);
bool read(const nlohmann::json& body, std::vector<StatisticValue>& out);
bool read(const nlohmann::json& body, std::vector<LeaderboardEntry>& out);
bool read(const nlohmann::json& body, std::vector<FriendInfo>& out);
/// The display name, as the server keeps it.
bool read(const nlohmann::json& body, std::string& out);
/// The balance, as the server keeps it: never below 0.
bool read(const nlohmann::json& body, int& out);

/// A login's answer, with its session ticket; the parts of the payload that were asked for must be there.
bool readLogin(const nlohmann::json& body, const LoginInfoRequest& asked, LoginResult& out,
               std::string& ticket);

} // namespace rummy::net::answers
