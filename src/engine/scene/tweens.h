#pragma once

#include "engine/scene/node.h"
#include "engine/time/tween.h"

// Tweens of a node's own properties. They end with the node, and go on while it is inactive.

namespace rummy {

/// The anchored position.
Tween& tweenPosition(Node& node, Vec2 from, Vec2 to, float duration);
Tween& tweenScale(Node& node, Vec2 from, Vec2 to, float duration);
Tween& tweenAngles(Node& node, Vec3 from, Vec3 to, float duration);
Tween& tweenAlpha(Node& node, float from, float to, float duration);

} // namespace rummy
