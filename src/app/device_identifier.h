#pragma once

#include "engine/core/log.h"

#include <filesystem>
#include <string>

namespace rummy {

/// The machine's identifier for the game backend, the guest account's only secret: 128 random bits as 32 hex
/// digits, made on the first run and kept in `file`, which only the user can read. Empty when it can be
/// neither read nor kept; the backend then refuses the login, and a player who logged in before plays on
/// with what the device keeps. A damaged file is left as it is, never replaced.
std::string deviceIdentifier(const std::filesystem::path& file, const Log& log);

} // namespace rummy
