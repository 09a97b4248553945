#pragma once

#include "engine/scene/input.h"

namespace rummy {

/// Lays its content's children side by side, a page each, and always comes to rest on one of them.
class PageView final : public Component, public DragHandler {
public:
    explicit PageView(Node& owner);

    int page() const { return mPage; }
    int pageCount() const { return static_cast<int>(mContent->children().size()); }

    /// Slides to this page, or to the nearest that exists.
    void showPage(int page);

    /// Also raised whenever the view is shown, which is always at its first page.
    Event<> onPageChanged;

    void load(const Fields& fields) override;
    void layOut() override;

private:
    void onEnable() override;
    void onBeginDrag(const Pointer& pointer) override;
    void onDrag(const Pointer& pointer) override;
    void onEndDrag(const Pointer& pointer) override;

    float pagesDragged(const Pointer& pointer) const;

    Node* mContent = nullptr;
    int mPage = 0;
    float mPosition = 0; ///< In pages.
    float mDragOrigin = 0;
    Lifetime mSlide;
};

} // namespace rummy
