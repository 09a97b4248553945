#pragma once

#include "engine/toolkit/page_view.h"
#include "ui/widgets/ui_button.h"

namespace rummy {
inline namespace VantoUiFramework {

/// Keeps a page view's buttons and dots in step with it: neither button leads past an end.
class UIPageControls final : public Component {
public:
    using Component::Component;

    void load(const Fields& fields) override;

private:
    void onEnable() override;
    void refresh() const;

    PageView* mPages = nullptr;
    UIButton* mPrevious = nullptr;
    UIButton* mNext = nullptr;
    Node* mDots = nullptr; ///< A child for each page.
};

} // namespace VantoUiFramework
} // namespace rummy
