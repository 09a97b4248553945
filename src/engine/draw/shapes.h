#pragma once

#include "engine/draw/draw_list.h"
#include "engine/draw/picture.h"

namespace rummy {

/// Fills `rect`, keeping the sliced borders in shape. The picture's bleed falls outside.
void paintStretched(const Painter& painter, const Picture& picture, const Rect& rect, Color color);

/// Fills `rect` without distortion, cropping what does not fit.
void paintCovering(const Painter& painter, const Picture& picture, const Rect& rect, Color color);

/// The middle of the picture in the largest circle that `rect` holds, with a soft edge.
void paintRound(const Painter& painter, const Picture& picture, const Rect& rect, Color color);

/// The part of the picture that a clock hand has swept after `fill` of a turn from twelve.
void paintSwept(const Painter& painter, const Picture& picture, const Rect& rect, Color color, float fill);

/// The largest rectangle in the proportions of `size`, centred in `rect`.
Rect fittedInside(const Rect& rect, Vec2 size);

} // namespace rummy
