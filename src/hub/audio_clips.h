#pragma once

#include "engine/core/enum_names.h"

namespace rummy {

/// The sound effects. Each name is also that of its file in sounds/FX.
RUMMY_NAMED_ENUM(AudioClips, ButtonTap, CardDeal, CardDraw, CardDrop, CoinJingle, coinSlide, LevelLose,
                 LevelWin, MessagePing, Slide)

} // namespace rummy
