#pragma once

#include "engine/toolkit/scroll_view.h"
#include "ui/widgets/ui_button.h"

namespace rummy {
inline namespace VantoUiFramework {

/// A button in a vertical list that takes a drag for itself, and scrolls the list by it.
class UIChatPresetButton final : public UIButton, public DragHandler {
public:
    using UIButton::UIButton;

    void load(const Fields& fields) override;

private:
    void onDrag(const Pointer& pointer) override;

    ScrollView* mScrollRect = nullptr;
};

} // namespace VantoUiFramework
} // namespace rummy
