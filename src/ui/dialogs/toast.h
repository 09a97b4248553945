#pragma once

#include "engine/toolkit/label.h"

namespace rummy {
inline namespace VantoUiFramework {

/// A short text on a background that grows with it.
class Toast final : public Component {
public:
    using Component::Component;

    /// Shown as it is, never as markup.
    void setText(std::string_view txt);
    const std::string& text() const { return mText; }

    void load(const Fields& fields) override;
    void layOut() override;

private:
    Label* mLabel = nullptr;
    Node* mBackground = nullptr;
    bool mResizes = true;
    std::string mText;
};

} // namespace VantoUiFramework
} // namespace rummy
