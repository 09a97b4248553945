#pragma once

#include "engine/core/log.h"
#include "engine/platform/audio.h"

#include <memory>

namespace rummy::sdl {

/// The machine's sound device. Where there is none, it says so in the log and stays silent.
std::unique_ptr<Audio> openAudio(const Log& log);

} // namespace rummy::sdl
