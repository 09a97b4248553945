/*
 * Adds drag scrolling to a button, moving the list by a share of its length for each drag event.
 */
#include "ui/widgets/ui_chat_preset_button.h"

#include "engine/scene/fields.h"

namespace rummy {
inline namespace VantoUiFramework {

namespace {
constexpr float SCROLL_SPEED = 100;
}

void UIChatPresetButton::load(const Fields& fields) {
    UIButton::load(fields);
    mScrollRect = &fields.component<ScrollView>("scrollRect");
}

void UIChatPresetButton::onDrag(const Pointer& pointer) {
    // A drag of 36 on a screen 720 high, in a frame of 0.02 s, scrolls by 0.02 * 100 * 36 / 720 =
    // 0.1.
    const float scrolled = stage().frameTime() * SCROLL_SPEED * pointer.delta.y / stage().screen().size.y;
    mScrollRect->setNormalizedPosition(mScrollRect->normalizedPosition() - Vec2(0, scrolled));
}

} // namespace VantoUiFramework
} // namespace rummy
