#include "net/wire.h"

namespace rummy::net {

std::string_view nameOf(ErrorCode code) {
    switch (code) {
    case ErrorCode::InvalidParams: return "InvalidParams";
    case ErrorCode::AccountNotFound: return "AccountNotFound";
    case ErrorCode::AccountBanned: return "AccountBanned";
    case ErrorCode::InvalidUsernameOrPassword: return "InvalidUsernameOrPassword";
    case ErrorCode::InvalidUsername: return "InvalidUsername";
    case ErrorCode::NotAuthenticated: return "NotAuthenticated";
    case ErrorCode::TooManyRequests: return "TooManyRequests";
    case ErrorCode::ServiceUnavailable: return "ServiceUnavailable";
    case ErrorCode::RequestTimedOut: return "RequestTimedOut";
    case ErrorCode::MalformedAnswer: return "MalformedAnswer";
    }
    return "Unknown";
}

} // namespace rummy::net
