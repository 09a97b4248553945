#pragma once

// What the game and the server say to each other: the names of the requests, the error codes and the
// bounds that both sides hold to. docs/protocol.md describes every message.

#include <cstddef>
#include <string_view>

namespace rummy::net {

// The ops and events are named as the texts that they stand for on the wire.
// NOLINTBEGIN(readability-identifier-naming)

/// The requests of the game backend, as the "op" of a request.
namespace ops {
inline constexpr std::string_view Login = "Login";
inline constexpr std::string_view UpdateUserData = "UpdateUserData";
inline constexpr std::string_view GetUserData = "GetUserData";
inline constexpr std::string_view UpdateStatistics = "UpdateStatistics";
inline constexpr std::string_view GetStatistics = "GetStatistics";
inline constexpr std::string_view GetLeaderboard = "GetLeaderboard";
inline constexpr std::string_view GetLeaderboardAroundPlayer = "GetLeaderboardAroundPlayer";
inline constexpr std::string_view GetFriends = "GetFriends";
inline constexpr std::string_view AddFriend = "AddFriend";
inline constexpr std::string_view UpdateDisplayName = "UpdateDisplayName";
inline constexpr std::string_view WriteEvent = "WriteEvent";
inline constexpr std::string_view AddCurrency = "AddCurrency";
inline constexpr std::string_view SubtractCurrency = "SubtractCurrency";

// The rooms. `RoomConnect` carries the ticket; the others are taken only on a connection that it admitted.
inline constexpr std::string_view RoomConnect = "RoomConnect";
inline constexpr std::string_view RoomPing = "RoomPing";
inline constexpr std::string_view RoomPause = "RoomPause";
inline constexpr std::string_view RoomJoinRandom = "RoomJoinRandom";
inline constexpr std::string_view RoomCreate = "RoomCreate";
inline constexpr std::string_view RoomJoin = "RoomJoin";
inline constexpr std::string_view RoomJoinOrCreate = "RoomJoinOrCreate";
inline constexpr std::string_view RoomLeave = "RoomLeave";
inline constexpr std::string_view RoomSetFlags = "RoomSetFlags";
inline constexpr std::string_view RoomSetMaster = "RoomSetMaster";
inline constexpr std::string_view RoomSetProperties = "RoomSetProperties";
inline constexpr std::string_view RoomCall = "RoomCall";

// The chat. `ChatConnect` carries the ticket; the others are taken only on a connection that it admitted.
inline constexpr std::string_view ChatConnect = "ChatConnect";
inline constexpr std::string_view ChatPing = "ChatPing";
inline constexpr std::string_view ChatSubscribe = "ChatSubscribe";
inline constexpr std::string_view ChatUnsubscribe = "ChatUnsubscribe";
inline constexpr std::string_view ChatPublish = "ChatPublish";
inline constexpr std::string_view ChatPrivate = "ChatPrivate";
inline constexpr std::string_view ChatAddFriends = "ChatAddFriends";
inline constexpr std::string_view ChatRemoveFriends = "ChatRemoveFriends";
inline constexpr std::string_view ChatSetStatus = "ChatSetStatus";
} // namespace ops

/// What the rooms send unasked, as the "event" of a message without an id.
namespace events {
inline constexpr std::string_view Joined = "Joined";
inline constexpr std::string_view PlayerEntered = "PlayerEntered";
inline constexpr std::string_view PlayerLeft = "PlayerLeft";
inline constexpr std::string_view MasterSwitched = "MasterSwitched";
inline constexpr std::string_view PlayerProperties = "PlayerProperties";
inline constexpr std::string_view Call = "Call";
// The chat's.
inline constexpr std::string_view ChatMessages = "ChatMessages";
inline constexpr std::string_view ChatPrivateMessage = "ChatPrivateMessage";
inline constexpr std::string_view ChatStatus = "ChatStatus";
} // namespace events

// NOLINTEND(readability-identifier-naming)

/// The codes of a refused request. The first six keep the meanings that the game's login handling knows.
enum class ErrorCode : int {
    InvalidParams = 1000,             ///< Malformed, missing or out-of-bounds arguments.
    AccountNotFound = 1001,           ///< No account for the id (or the other player is unknown).
    AccountBanned = 1002,             ///< Kept for the game's handling; this server bans nobody.
    InvalidUsernameOrPassword = 1003, ///< Kept for the game's handling; not sent by this server.
    InvalidUsername = 1007,           ///< A display name that breaks the rules of names.
    NotAuthenticated = 1074,          ///< No session ticket, or one that this server did not give.
    TooManyRequests = 1199,           ///< The connection asked faster than its allowance.
    ServiceUnavailable = 1123,        ///< The server is shutting down, or the game cannot reach it.
    RequestTimedOut = 1124,           ///< Given by the game itself: no answer within the time allowed.
    MalformedAnswer = 1125,           ///< Given by the game itself: the answer could not be read.
    // The rooms'.
    NotAdmitted = 1300,    ///< A room request before `RoomConnect` admitted the connection.
    RoomNotFound = 1301,   ///< No room of that name for this game version.
    RoomFull = 1302,       ///< The room has as many players as it takes.
    RoomClosed = 1303,     ///< The room takes no more players.
    RoomExists = 1304,     ///< A room of that name is there already.
    NoMatchingRoom = 1305, ///< No open, visible room with a free place matches a random join.
    TooManyRooms = 1306,   ///< The server has as many rooms as it keeps.
    NotInRoom = 1307,      ///< The request needs a room, and the player is in none.
    AlreadyInRoom = 1308,  ///< The request needs the player out of rooms.
    NotMaster = 1309,      ///< Only the room's master client may ask this.
    // The chat's.
    NotSubscribed = 1320, ///< A publication on a channel that the sender has not subscribed to.
    NotMember = 1321,     ///< A room's channel, and the player is not in that room.
};

std::string_view nameOf(ErrorCode code);

/// The bounds of every request. A request beyond any of them is refused with `InvalidParams`, and a
/// message larger than `MAX_MESSAGE_BYTES` closes the connection.
namespace limits {
inline constexpr std::size_t MAX_MESSAGE_BYTES = 64 * 1024;
/// How deep a message may nest its lists and objects, the message itself being the first level. A deeper one
/// is refused whole by every reader, the game's and the server's, before anything walks it: code that walks
/// a value by recursion would run out of stack on one nested some thousands of levels deep.
inline constexpr std::size_t MAX_MESSAGE_DEPTH = 64;
/// How deep a call's arguments may nest, the list of them being the first level.
inline constexpr std::size_t MAX_CALL_DEPTH = 32;
inline constexpr std::size_t MAX_ID_BYTES = 64;          ///< Title ids, custom ids, player ids, tickets.
inline constexpr std::size_t MIN_CUSTOM_ID_BYTES = 16;   ///< A device identifier must be hard to guess.
inline constexpr std::size_t MAX_KEY_BYTES = 64;         ///< User-data keys, statistic and event names.
inline constexpr std::size_t MAX_VALUE_BYTES = 8 * 1024; ///< One user-data value.
inline constexpr std::size_t MAX_KEYS_PER_REQUEST = 10;
inline constexpr std::size_t MAX_KEYS_PER_PLAYER = 50;
inline constexpr std::size_t MAX_DISPLAY_NAME_CHARACTERS = 25;
inline constexpr int MAX_STATISTIC_CHANGE = 1000;   ///< Of one statistic in one request, either way.
inline constexpr int MAX_CURRENCY_CHANGE = 1000000; ///< Of the balance in one request.
inline constexpr int MAX_LEADERBOARD_RESULTS = 100;
inline constexpr std::size_t MAX_FRIENDS = 200;
inline constexpr std::size_t MAX_EVENT_BODY_BYTES = 2 * 1024;
inline constexpr std::size_t MAX_CHAT_MESSAGE_BYTES = 2 * 1024; ///< A chat line, or a private message.
inline constexpr double REQUESTS_PER_SECOND = 20;               ///< Of one connection, on average.
inline constexpr double REQUEST_BURST = 40;                     ///< Of one connection, at once.
/// An answer may be larger than any request: a login with all of a player's data comes to some 450 KB.
inline constexpr std::size_t MAX_ANSWER_BYTES = 1024 * 1024;
} // namespace limits

/// How long the game waits for any answer before it gives the request up.
inline constexpr double REQUEST_TIMEOUT_SECONDS = 10;

} // namespace rummy::net
