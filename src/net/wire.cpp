/*
 * Gives each error code its fixed text through a single switch, with a fallback for values that
 * match no case.
 */
#include "net/wire.h"

namespace rummy::net {

// The views refer to string literals, so they stay valid for the whole run and need no copy. The
// switch has no default, which lets a compiler warn when an enumerator is added without a name
// here.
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
    case ErrorCode::NotAdmitted: return "NotAdmitted";
    case ErrorCode::RoomNotFound: return "RoomNotFound";
    case ErrorCode::RoomFull: return "RoomFull";
    case ErrorCode::RoomClosed: return "RoomClosed";
    case ErrorCode::RoomExists: return "RoomExists";
    case ErrorCode::NoMatchingRoom: return "NoMatchingRoom";
    case ErrorCode::TooManyRooms: return "TooManyRooms";
    case ErrorCode::NotInRoom: return "NotInRoom";
    case ErrorCode::AlreadyInRoom: return "AlreadyInRoom";
    case ErrorCode::NotMaster: return "NotMaster";
    case ErrorCode::NotSubscribed: return "NotSubscribed";
    case ErrorCode::NotMember: return "NotMember";
    }
    // Reached by a number cast to ErrorCode that equals none of the cases above.
    return "Unknown";
}

} // namespace rummy::net
