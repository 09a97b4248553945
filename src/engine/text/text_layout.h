#pragma once

#include "engine/text/font.h"
#include "engine/text/markup.h"

#include <span>

namespace rummy {

/// What becomes of a line that is wider than its label.
RUMMY_NAMED_ENUM(Overflow, Wrap, Ellipsis, Spill)

struct TextFormat {
    const Font* font = nullptr;
    float size = 24;
    FontStyle style;
    Align align = Align::Center;
    Overflow overflow = Overflow::Wrap;

    bool operator==(const TextFormat&) const = default;
};

/// Text broken into lines, in layout units and so the same on every screen.
struct TextLayout {
    struct Run {
        Span span;
        float x = 0; ///< From the start of the line.
    };

    struct Line {
        std::vector<Run> runs;
        float width = 0;
        Align align = Align::Left;
    };

    std::vector<Line> lines;
    float lineHeight = 0;
    Vec2 size{0};
    bool isCut = false; ///< A word was split or an ellipsis put in, for want of room.

    static TextLayout of(std::span<const Span> spans, const TextFormat& format, float width);
};

} // namespace rummy
