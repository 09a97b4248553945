/*
 * Maps progress in time to progress of a move, through the curves of the tweeny library.
 */
#include "engine/time/easing.h"

#include <tweeny/easing.h>

namespace rummy {

float eased(Ease ease, float time) {
    // The ends are exact whatever the curve's rounding, and a time outside the range is held at
    // the nearer end.
    if (time <= 0) return 0;
    if (time >= 1) return 1;
    using Curves = tweeny::easing;
    const auto along = [time](auto curve) { return curve.run(time, 0.0f, 1.0f); };
    switch (ease) {
    // Linear progress is the time itself, returned below the switch.
    case Ease::Linear: break;
    case Ease::OutQuad: return along(Curves::quadraticOut);
    case Ease::InOutSine: return along(Curves::sinusoidalInOut);
    case Ease::InCubic: return along(Curves::cubicIn);
    case Ease::OutCubic: return along(Curves::cubicOut);
    case Ease::InCirc: return along(Curves::circularIn);
    case Ease::OutCirc: return along(Curves::circularOut);
    case Ease::InOutCirc: return along(Curves::circularInOut);
    case Ease::OutBack: return along(Curves::backOut);
    case Ease::OutBounce: return along(Curves::bounceOut);
    case Ease::OutElastic: return along(Curves::elasticOut);
    }
    return time;
}

} // namespace rummy
