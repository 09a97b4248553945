/*
 * Edits a single line of UTF-8 text and keeps a blinking caret and a scroll offset in step with
 * it. Typing, deleting and setting the text go through `replace`, which filters the new text,
 * updates the label and placeholder and then moves the caret. Taps and arrow keys only move the
 * caret, between the stops that `caretStops` finds. `layOut` then scrolls the line so that the
 * caret shows. `load` must run first, since the other methods use the label and the caret node
 * unchecked.
 */
#include "engine/toolkit/text_field.h"

#include "engine/scene/fields.h"
#include "engine/text/unicode.h"

#include <algorithm>

namespace rummy {

namespace {

constexpr float BLINK_PERIOD = 0.53f;

/// Accents can be heaped on one letter without end, which would get round the limit on characters.
constexpr std::size_t LONGEST_CHARACTER = 32;

} // namespace

void TextField::setText(std::string_view text) {
    replace(0, mText.size(), text);
}

void TextField::load(const Fields& fields) {
    mLabel = &fields.component<Label>("label");
    mCaretNode = &fields.node("caret");
    mPlaceholder = fields.optionalNode("placeholder");
    fields.read("characterLimit", mCharacterLimit);
    fields.read("digitsOnly", mIsDigitsOnly);
    fields.bind("onValueChanged", onValueChanged);
    fields.bind("onSubmit", onSubmit);
    mCaretNode->setActive(false);
}

void TextField::layOut() {
    Node& line = mLabel->node();
    const float caretWidth = mCaretNode->size().x;
    const float room = std::max(0.0f, line.size().x - caretWidth);
    const float caret = widthUpTo(mCaret);
    // The first clamp brings the caret into view, the second leaves no gap after the text once it
    // has shrunk. With room for 100, a caret at 130 and text 150 wide, a scroll of 0 becomes 30,
    // which the second limit of 50 allows.
    mScroll = std::clamp(mScroll, caret - room, caret);
    mScroll = std::clamp(mScroll, 0.0f, std::max(0.0f, mLabel->layout().size.x - room));

    line.setAnchoredPosition({-mScroll, 0});
    mCaretNode->setLocalPosition({line.parent()->rect().min.x + caret - mScroll + caretWidth / 2, 0});
}

void TextField::onTap(const Pointer& pointer) {
    focus();
    const Node& line = mLabel->node();
    const float x = line.fromWorld(pointer.position).x - line.rect().min.x;
    // The stops always include 0, so there is a minimum to take even in an empty field.
    moveCaret(
        std::ranges::min(caretStops(), {}, [&](std::size_t stop) { return std::abs(widthUpTo(stop) - x); }));
}

void TextField::onText(std::string_view text) {
    replace(mCaret, mCaret, text);
}

void TextField::onKey(Key key) {
    const std::vector<std::size_t> stops = caretStops();
    // An edit can leave the caret inside a character, when an accent after it joins the letter
    // before it. The two bounds still find the neighbours: with stops 0, 1 and 3, a caret at 2 has
    // 1 before it and 3 after it.
    const auto here = std::ranges::lower_bound(stops, mCaret);
    const auto after = std::ranges::upper_bound(stops, mCaret);
    const std::size_t previous = here == stops.begin() ? 0 : *(here - 1);
    const std::size_t next = after == stops.end() ? mText.size() : *after;
    switch (key) {
    case Key::Backspace: replace(previous, mCaret, ""); break;
    case Key::Delete: replace(mCaret, next, ""); break;
    case Key::Left: moveCaret(previous); break;
    case Key::Right: moveCaret(next); break;
    case Key::Home: moveCaret(0); break;
    case Key::End: moveCaret(mText.size()); break;
    case Key::Enter:
        // Focus goes before the event is raised, so a handler that focuses a field again has the
        // last word.
        mInput.setFocus(nullptr);
        onSubmit.raise();
        break;
    }
}

void TextField::onFocusChanged(bool hasFocus) {
    mHasFocus = hasFocus;
    moveCaret(mCaret);
}

void TextField::replace(std::size_t begin, std::size_t end, std::string_view text) {
    std::string head = mText.substr(0, begin);
    const std::string tail = mText.substr(end);
    const std::string offered = unicode::cleaned(text);
    for (std::string_view character : unicode::characters(offered)) {
        if (character == "\n") character = " ";
        // A refused character is skipped and the rest still tried, whereas reaching the limit
        // below ends the loop.
        if (mIsDigitsOnly && character.find_first_not_of("0123456789") != std::string_view::npos) continue;
        const std::string longer = head + std::string(character);
        if (unicode::characters(longer).back().size() > LONGEST_CHARACTER) continue;
        // The whole result is counted each time, because a new character may merge with its
        // neighbours instead of adding one.
        if (std::cmp_greater(unicode::length(longer + tail), mCharacterLimit)) break;
        head = longer;
    }

    const std::string before = std::exchange(mText, head + tail);
    mLabel->setText(mText);
    if (mPlaceholder != nullptr) mPlaceholder->setActive(mText.empty());
    moveCaret(head.size());
    if (mText != before) onValueChanged.raise();
}

void TextField::moveCaret(std::size_t offset) {
    change(mCaret, offset);
    mCaretNode->setActive(mHasFocus);
    // The earlier repeat must end first, or two would toggle the caret against each other.
    // Restarting also shows the caret steadily for one period after each move.
    mBlinking.end();
    if (!mHasFocus) return;
    scheduler().repeat(mBlinking.scope(), BLINK_PERIOD, BLINK_PERIOD,
                       [this] { mCaretNode->setActive(!mCaretNode->isActive()); });
}

std::vector<std::size_t> TextField::caretStops() const {
    // For "aé", with é as two bytes, the stops are 0, 1 and 3.
    std::vector<std::size_t> stops{0};
    for (const std::string_view character : unicode::characters(mText))
        stops.push_back(stops.back() + character.size());
    return stops;
}

float TextField::widthUpTo(std::size_t offset) const {
    const std::array spans{Span{mText.substr(0, offset)}};
    return TextLayout::of(spans, mLabel->format(), mLabel->node().size().x).size.x;
}

} // namespace rummy
