/*
 * Turns markup into spans of plain text with a style, and escapes plain text for use in markup.
 * The parser goes from left to right: a tag that `OpenTags` accepts changes the current style and
 * starts a new span, and other input is added to the last span. A malformed or unknown tag
 * therefore stays visible as text.
 */
#include "engine/text/markup.h"

namespace rummy {

namespace {

std::optional<Align> parseAlign(std::string_view value) {
    if (value == "left") return Align::Left;
    if (value == "center") return Align::Center;
    if (value == "right") return Align::Right;
    return std::nullopt;
}

/// The value of `name=value` or `name="value"`; empty for another tag.
std::string_view valueOf(std::string_view tag, std::string_view nameAndSign) {
    if (!tag.starts_with(nameAndSign)) return {};
    const std::string_view value = tag.substr(nameAndSign.size());
    // The length test keeps a lone `"` from counting as both the opening and the closing mark.
    const bool isQuoted = value.size() >= 2 && value.starts_with('"') && value.ends_with('"');
    return isQuoted ? value.substr(1, value.size() - 2) : value;
}

template <class T>
void pop(std::vector<T>& stack) {
    // A closing tag with nothing open is still taken as a tag, and changes nothing.
    if (!stack.empty()) stack.pop_back();
}

template <class T>
std::optional<T> top(const std::vector<T>& stack) {
    return stack.empty() ? std::nullopt : std::optional(stack.back());
}

// The style at the current point of the markup. Colours and alignments nest, so a closing tag
// brings back the one before; bold is a mere switch, so in `<b><b>x</b>y` the `y` is not bold.
class OpenTags {
public:
    /// False when this is no tag of ours.
    bool apply(std::string_view tag) {
        if (tag == "b" || tag == "/b")
            mIsBold = tag == "b";
        else if (tag == "/color")
            pop(mColors);
        else if (tag == "/align")
            pop(mAligns);
        else if (const auto color = Color::parse(valueOf(tag, "color=")))
            mColors.push_back(*color);
        else if (const auto align = parseAlign(valueOf(tag, "align=")))
            mAligns.push_back(*align);
        else
            return false;
        return true;
    }

    Span emptySpan() const { return {"", top(mColors), top(mAligns), mIsBold}; }

private:
    std::vector<Color> mColors;
    std::vector<Align> mAligns;
    bool mIsBold = false;
};

} // namespace

std::vector<Span> parseMarkup(std::string_view markup) {
    // One span without a style is there from the start, for text before the first tag.
    std::vector<Span> spans(1);
    OpenTags tags;
    while (!markup.empty()) {
        const std::size_t close = markup.starts_with('<') ? markup.find('>') : std::string_view::npos;
        if (close != std::string_view::npos && tags.apply(markup.substr(1, close - 1))) {
            spans.push_back(tags.emptySpan());
            markup.remove_prefix(close + 1);
        } else if (markup.starts_with("&lt;")) {
            spans.back().text += '<';
            markup.remove_prefix(4);
        } else {
            spans.back().text += markup.front();
            // For `&amp;` the `&` just added is the whole result, and the other four characters
            // are skipped. What follows is not read again as part of an entity, so `&amp;lt;`
            // shows as `&lt;`.
            markup.remove_prefix(markup.starts_with("&amp;") ? 5 : 1);
        }
    }
    // Tags side by side, or at either end, leave spans without text.
    std::erase_if(spans, [](const Span& span) { return span.text.empty(); });
    return spans;
}

std::string escapeMarkup(std::string_view text) {
    std::string markup;
    for (const char c : text) {
        // A `>` can stay, as it means something only after a `<` that opens a tag.
        if (c == '<')
            markup += "&lt;";
        else if (c == '&')
            markup += "&amp;";
        else
            markup += c;
    }
    return markup;
}

} // namespace rummy
