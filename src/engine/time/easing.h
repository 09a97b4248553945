#pragma once

#include "engine/core/enum_names.h"

namespace rummy {

RUMMY_NAMED_ENUM(Ease, Linear, OutQuad, InOutSine, InCubic, OutCubic, InCirc, OutCirc, InOutCirc, OutBack,
                 OutBounce, OutElastic)

/// How far along a move is after `time`, both from 0 to 1. Some curves overshoot on the way.
float eased(Ease ease, float time);

} // namespace rummy
