/*
 * Gives nodes motion or a steady redraw, each started from `onEnable` on the component's own
 * schedule. `load` must have run first, since the entrance tweens follow the node pointers that it
 * sets.
 */
#include "ui/widgets/small_widgets.h"

#include "engine/scene/fields.h"
#include "engine/scene/tweens.h"

namespace rummy {
inline namespace VantoUiFramework {

namespace {

constexpr float FULL_TURN = 360;

constexpr float PANEL_ENTRANCE_TIME = 2;
constexpr float PANEL_START_MARGIN = 100;
constexpr float SLOW_ENTRANCE_TIME = 5;
constexpr Vec2 LOGO_START{100, 100};

} // namespace

void RotateTransform::load(const Fields& fields) {
    fields.read("Speed", Speed);
}

void RotateTransform::onEnable() {
    scheduler().everyFrame(whileRunning(), [this](float seconds) {
        // The modulus keeps each angle from 0 up to 360: 350 plus a step of 20 gives 10. It rounds
        // down, so a negative speed wraps as well, and -10 becomes 350.
        node().setEulerAngles(glm::mod(node().eulerAngles() + Speed * seconds, FULL_TURN));
    });
}

void SetDirty::onEnable() {
    scheduler().everyFrame(whileRunning(), [this](float /*seconds*/) { invalidate(); });
}

void UICanvasAnimation::load(const Fields& fields) {
    panel = &fields.node("panel");
    logo = &fields.node("logo");
    button = &fields.node("button");
}

void UICanvasAnimation::onEnable() {
    // A panel anchored at 0 starts 100 units beyond the screen's width, whatever that width is.
    const Vec2 offScreen{stage().screen().size.x + PANEL_START_MARGIN, 0};
    tweenPosition(*panel, offScreen, panel->anchoredPosition(), PANEL_ENTRANCE_TIME).ease(Ease::OutCirc);
    tweenPosition(*logo, LOGO_START, logo->anchoredPosition(), SLOW_ENTRANCE_TIME).ease(Ease::OutElastic);
    tweenPosition(*button, button->anchoredPosition(), Vec2(0), SLOW_ENTRANCE_TIME);
}

} // namespace VantoUiFramework
} // namespace rummy
