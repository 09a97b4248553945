#pragma once

#include "engine/scene/input.h"
#include "engine/toolkit/label.h"

namespace rummy {

/// One line of text that the player types. Its label lies in a clipping node, and scrolls to keep the caret
/// in view.
class TextField final : public Component, public PressHandler, public KeyboardHandler {
public:
    TextField(Node& owner, Input& input) : Component(owner), mInput(input) {}

    const std::string& text() const { return mText; }

    /// Keeps what the field would accept if it were typed, and puts the caret at the end.
    void setText(std::string_view text);

    bool hasFocus() const { return mHasFocus; }
    void focus() { mInput.setFocus(this); }

    Event<> onValueChanged;
    Event<> onSubmit;

    void load(const Fields& fields) override;
    void layOut() override;

private:
    void onTap(const Pointer& pointer) override;
    void onText(std::string_view text) override;
    void onKey(Key key) override;
    void onFocusChanged(bool hasFocus) override;

    /// Replaces the bytes from `begin` to `end` with as much of `text` as the field accepts.
    void replace(std::size_t begin, std::size_t end, std::string_view text);
    void moveCaret(std::size_t offset);

    /// Where the caret can stand, as byte offsets.
    std::vector<std::size_t> caretStops() const;
    float widthUpTo(std::size_t offset) const;

    Input& mInput;
    Label* mLabel = nullptr;
    Node* mPlaceholder = nullptr;
    Node* mCaretNode = nullptr;
    int mCharacterLimit = 120;
    bool mIsDigitsOnly = false;

    std::string mText;
    std::size_t mCaret = 0;
    float mScroll = 0;
    bool mHasFocus = false;
    Lifetime mBlinking;
};

} // namespace rummy
