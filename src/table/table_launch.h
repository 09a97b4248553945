#pragma once

#include "hub/constants.h"

#include <cstdint>
#include <string>

namespace rummy {

/// The table that the title screen chose. It outlives every table scene: the next one starts with what was
/// written last.
struct TableLaunch {
    std::int32_t mGameMode = Constants::OFFLINE; ///< One of the table modes of `Constants`.
    int mStartingLineup = 4;                     ///< Seats: 2, 3 or 4.
    std::string mJoinRoomCode;                   ///< A private table's code; empty to open a new one.
};

} // namespace rummy
