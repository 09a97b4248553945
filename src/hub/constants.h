#pragma once

#include "engine/platform/device.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace rummy::Constants {

// The kinds of table.
inline constexpr std::int32_t OFFLINE = 0;
inline constexpr std::int32_t MULTIPLAYER = 1;
inline constexpr std::int32_t FAKE_MULTIPLAYER = 2; ///< Computer players that look like an online table.
inline constexpr std::int32_t PRIVATE_TABLE = 3;

/// The computer players' names, by the number of the avatar that goes with each.
inline constexpr std::array<std::string_view, 16> PROFILE_TO_NAME_MAP{
    "Anna",  "Naomi", "Mia",   "Sophia", "Jane",  "Zoey", "Stacey", "Ava",
    "Andre", "Pete",  "Roger", "Adrian", "Kevin", "Tom",  "Mike",   "Ted"};

inline bool isNetworkReachable(const Device& device) {
    return device.isNetworkReachable();
}

} // namespace rummy::Constants
