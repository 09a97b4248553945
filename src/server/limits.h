#pragma once

// The server's own bounds, beyond those of the wire that the game also holds to (net/wire.h). The ones that a
// client can meet are in docs/protocol.md.

#include <cstddef>
#include <cstdint>

namespace rummy::server::limits {

inline constexpr std::size_t MAX_TITLE_ID_BYTES = 32;
inline constexpr std::size_t MAX_STATISTIC_NAME_BYTES = 64;
inline constexpr std::size_t MAX_STATISTICS_PER_PLAYER = 50;
/// Of all keys and values of one player, so that a login's answer stays well under a megabyte.
inline constexpr std::size_t MAX_USER_DATA_BYTES_PER_PLAYER = 64 * 1024;
inline constexpr std::size_t MAX_EVENT_BODY_KEYS = 20;
inline constexpr std::int64_t MAX_BALANCE = 2'000'000'000;
/// A statistic stays within what every client reads as a 32-bit integer.
inline constexpr std::int64_t MAX_STATISTIC = 2'000'000'000;

/// A connection that goes on asking after this many refusals in a row for its rate is closed.
inline constexpr int MAX_REFUSALS_IN_A_ROW = 100;

/// Tickets: a login's ticket lasts while it is used; an account holds its latest few.
inline constexpr double SESSION_IDLE_SECONDS = 24 * 60 * 60;
inline constexpr std::size_t MAX_SESSIONS_PER_ACCOUNT = 4;

/// The database worker's share of work: one transaction takes at most this many requests.
inline constexpr std::size_t MAX_BATCH = 512;
/// Requests waiting for the database; beyond them the server answers ServiceUnavailable at once.
inline constexpr std::size_t MAX_PENDING = 20'000;

/// What a connection may have waiting to be sent before it counts as a reader too slow to keep.
inline constexpr std::size_t MAX_UNSENT_BYTES = 4 * 1024 * 1024;

} // namespace rummy::server::limits
