#pragma once

#include "engine/core/color.h"
#include "engine/core/enum_names.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rummy {

RUMMY_NAMED_ENUM(Align, Left, Center, Right)

/// A stretch of text in one style. What is not set is as the label has it.
struct Span {
    std::string text;
    std::optional<Color> color{};
    std::optional<Align> align{};
    bool isBold = false;

    bool operator==(const Span&) const = default;
};

/// Reads `<b>`, `<color=#4da6ff>`, `<color="white">` and `<align="center">`, their closing tags, and `&lt;`
/// and `&amp;`. Anything else is text.
std::vector<Span> parseMarkup(std::string_view markup);

/// What a player or a server wrote, in a form that can be pasted into markup and shows just as it is.
std::string escapeMarkup(std::string_view text);

} // namespace rummy
