/*
 * Breaks styled spans into lines for a given width. Each span is cut into words, blanks and line
 * breaks; `mWord` gathers the pieces of a word, even across spans, until a blank, a break or the
 * end of the text sends it to `mLine`. `endLine` then turns `mLine` into runs. Too wide a line is
 * wrapped in `place` or shortened in `cutLine`, according to the overflow mode, or left as it is.
 */
#include "engine/text/text_layout.h"

#include "engine/text/unicode.h"

#include <algorithm>
#include <utility>

namespace rummy {

namespace {

constexpr float LINE_HEIGHT = 1.25f;
constexpr const char* ELLIPSIS = "…";

/// A label sized to its text must not wrap that text because of rounding.
constexpr float SLACK = 0.01f;

/// A word, a row of blanks or a line break; a word that changes style is several pieces.
struct Piece {
    Span span;
    float width = 0;

    bool isBlank() const { return span.text.starts_with(' '); }
    bool isBreak() const { return span.text == "\n"; }
};

using Pieces = std::vector<Piece>;

float widthOf(std::span<const Piece> pieces) {
    float width = 0;
    for (const Piece& piece : pieces) width += piece.width;
    return width;
}

// The text must not be empty. A search that finds no end gives `npos`, which `min` turns into the
// rest of the text.
std::size_t firstPieceLength(std::string_view text) {
    if (text.front() == '\n') return 1;
    return std::min(text.size(),
                    text.front() == ' ' ? text.find_first_not_of(' ') : text.find_first_of(" \n"));
}

// Good for one call of `set`, which moves the layout out.
class Typesetter {
public:
    Typesetter(const TextFormat& format, float width) : mFormat(format), mWidth(width + SLACK) {}

    TextLayout set(std::span<const Span> spans) {
        for (const Span& span : spans) addSpan(span);
        // The last word has no blank or break after it to place it. The `endLine` that follows
        // runs even without text, so an empty label still has one line and its height.
        placeWord();
        endLine();
        mLayout.lineHeight = mFormat.size * LINE_HEIGHT;
        mLayout.size.y = mLayout.lineHeight * static_cast<float>(mLayout.lines.size());
        return std::move(mLayout);
    }

private:
    Piece pieceOf(const Span& style, std::string_view text) const {
        // A bold label makes all of its text bold; a span can add weight but not take it away.
        Piece piece{{std::string(text), style.color, style.align, style.isBold || mFormat.style.isBold}};
        if (!piece.isBreak())
            piece.width = mFormat.font->width(piece.span.text, piece.span.isBold) * mFormat.size;
        return piece;
    }

    Pieces charactersOf(const Pieces& pieces) const {
        Pieces result;
        for (const Piece& piece : pieces)
            for (const std::string_view character : unicode::characters(piece.span.text))
                result.push_back(pieceOf(piece.span, character));
        return result;
    }

    void addSpan(const Span& span) {
        const std::string text = mFormat.style.isUpperCase ? unicode::toUpper(span.text) : span.text;
        for (std::string_view rest = text; !rest.empty();) {
            Piece piece = pieceOf(span, rest.substr(0, firstPieceLength(rest)));
            rest.remove_prefix(piece.span.text.size());
            // The word goes into the line before the blank or break that ends it, or their order
            // would be swapped.
            if (piece.isBreak() || piece.isBlank()) placeWord();
            if (piece.isBreak())
                endLine();
            else
                (piece.isBlank() ? mLine : mWord).push_back(std::move(piece));
        }
    }

    void placeWord() {
        const Pieces word = std::exchange(mWord, {});
        // Only wrapping splits words. In the other modes the word goes in whole, and `endLine`
        // deals with the width.
        if (mFormat.overflow != Overflow::Wrap || widthOf(word) <= mWidth) {
            place(word);
            return;
        }
        mLayout.isCut = true;
        // Each character is placed as a word of its own, so the split word starts on the current
        // line if there is room.
        for (const Piece& character : charactersOf(word)) place({&character, 1});
    }

    void place(std::span<const Piece> word) {
        if (word.empty()) return;
        // With a width of 10, a line of 6, a blank of 1 and a word of 5 make 12, so the blank is
        // dropped and the word starts a new line. An empty line takes its piece however wide,
        // which avoids an empty line before a character that fits nowhere.
        if (mFormat.overflow == Overflow::Wrap && !mLine.empty() && widthOf(mLine) + widthOf(word) > mWidth) {
            while (!mLine.empty() && mLine.back().isBlank()) mLine.pop_back();
            endLine();
        }
        mLine.insert(mLine.end(), word.begin(), word.end());
    }

    // Needs a line that is not empty, since the ellipsis takes the style of its last piece.
    void cutLine() {
        mLayout.isCut = true;
        const Piece ellipsis = pieceOf(mLine.back().span, ELLIPSIS);
        // With a width of 10 and an ellipsis of 2, about 8 is left: of characters 3 wide, two stay
        // and the third ends the loop. The ellipsis is added even when it has no room itself.
        float room = mWidth - ellipsis.width;
        for (Piece& character : charactersOf(std::exchange(mLine, {}))) {
            room -= character.width;
            if (room < 0) break;
            mLine.push_back(std::move(character));
        }
        mLine.push_back(ellipsis);
    }

    void endLine() {
        if (mFormat.overflow == Overflow::Ellipsis && !mLine.empty() && widthOf(mLine) > mWidth) cutLine();
        TextLayout::Line& line = mLayout.lines.emplace_back();
        // The first piece decides for the whole line, which is why the runs below are joined
        // without comparing their alignment.
        line.align = mLine.empty() ? mFormat.align : mLine.front().span.align.value_or(mFormat.align);
        for (Piece& piece : std::exchange(mLine, {})) {
            Span* last = line.runs.empty() ? nullptr : &line.runs.back().span;
            if (last != nullptr && last->color == piece.span.color && last->isBold == piece.span.isBold)
                last->text += piece.span.text;
            else
                line.runs.push_back({std::move(piece.span), line.width});
            line.width += piece.width;
        }
        mLayout.size.x = std::max(mLayout.size.x, line.width);
    }

    const TextFormat& mFormat;
    float mWidth;
    TextLayout mLayout;
    Pieces mLine;
    Pieces mWord;
};

} // namespace

TextLayout TextLayout::of(std::span<const Span> spans, const TextFormat& format, float width) {
    // Without a font nothing can be measured, and the layout has no lines at all.
    if (format.font == nullptr) return {};
    return Typesetter(format, width).set(spans);
}

} // namespace rummy
