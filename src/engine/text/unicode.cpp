/*
 * Reads UTF-8 by code point and by visible character, with utf8proc for the Unicode rules. All of
 * it rests on `forEachCodePoint`, which gets through broken input one byte at a time, so no
 * function here fails on bad text. `length` and `prefix` count the characters that `characters`
 * finds.
 */
#include "engine/text/unicode.h"

#include <utf8proc.h>

#include <array>

namespace rummy::unicode {

namespace {

using CodePoint = utf8proc_int32_t;

constexpr CodePoint REPLACEMENT = 0xfffd;
constexpr CodePoint SHARP_S = 0xdf;

/// Calls `visit(codePoint, offset)` through the text; a broken byte counts as one replacement character.
template <class Visit>
void forEachCodePoint(std::string_view text, Visit visit) {
    for (std::size_t offset = 0; offset < text.size();) {
        CodePoint codePoint = 0;
        const utf8proc_ssize_t size =
            utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + offset),
                             static_cast<utf8proc_ssize_t>(text.size() - offset), &codePoint);
        visit(size > 0 ? codePoint : REPLACEMENT, offset);
        // A failed read gives no positive size; the step of one byte keeps the loop moving.
        offset += size > 0 ? static_cast<std::size_t>(size) : 1;
    }
}

void append(std::string& text, CodePoint codePoint) {
    // No code point takes more than four bytes in UTF-8.
    std::array<utf8proc_uint8_t, 4> bytes{};
    text.append(bytes.begin(), bytes.begin() + utf8proc_encode_char(codePoint, bytes.data()));
}

} // namespace

std::string cleaned(std::string_view text) {
    std::string result;
    forEachCodePoint(text, [&](CodePoint codePoint, std::size_t /*offset*/) {
        // Tabs and line breaks are control characters themselves, so both are tested before the
        // category drops the rest. A carriage return goes: `a\r\nb` becomes `a\nb`.
        if (codePoint == '\t')
            result += ' ';
        else if (codePoint == '\n' || utf8proc_category(codePoint) != UTF8PROC_CATEGORY_CC)
            append(result, codePoint);
    });
    return result;
}

// The results are views into `text` and last no longer than its buffer.
std::vector<std::string_view> characters(std::string_view text) {
    std::vector<std::string_view> result;
    std::size_t begin = 0;
    CodePoint previous = 0;
    // Carried from one pair of code points to the next, as some breaks depend on more than two:
    // four flag letters in a row are two flags.
    utf8proc_int32_t state = 0;
    forEachCodePoint(text, [&](CodePoint codePoint, std::size_t offset) {
        if (offset > 0 && utf8proc_grapheme_break_stateful(previous, codePoint, &state)) {
            result.push_back(text.substr(begin, offset - begin));
            begin = offset;
        }
        previous = codePoint;
    });
    // A break only closes the character before it, so the last one is added here.
    if (!text.empty()) result.push_back(text.substr(begin));
    return result;
}

std::size_t length(std::string_view text) {
    return characters(text).size();
}

std::string_view prefix(std::string_view text, std::size_t count) {
    const std::vector<std::string_view> all = characters(text);
    if (count >= all.size()) return text;
    // The cut falls where the first character left out begins. For `e` with a combining acute
    // accent and then `a`, a count of 1 gives three bytes.
    return text.substr(0, static_cast<std::size_t>(all[count].data() - text.data()));
}

std::string toUpper(std::string_view text) {
    std::string result;
    forEachCodePoint(text, [&](CodePoint codePoint, std::size_t /*offset*/) {
        // `utf8proc_toupper` gives one code point for one, and so cannot make two letters:
        // `Straße` becomes `STRASSE`.
        if (codePoint == SHARP_S)
            result += "SS";
        else
            append(result, utf8proc_toupper(codePoint));
    });
    return result;
}

} // namespace rummy::unicode
