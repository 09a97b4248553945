/*
 * Decides which names the server accepts. Plain names are tested byte by byte against a small
 * ASCII set. Display names are decoded from UTF-8 into code points that remember their byte
 * offsets, refused for malformed or forbidden content, trimmed, counted, and finally cut from the
 * original bytes by those offsets.
 */
#include "server/text_rules.h"

#include "net/wire.h"

#include <algorithm>
#include <array>
#include <vector>

namespace rummy::server {

namespace {

constexpr std::size_t MIN_DISPLAY_NAME_CHARACTERS = 3;

bool isPlainCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

struct Character {
    char32_t point = 0;
    std::size_t offset = 0; ///< Of its first byte in the text.
};

// Returns 0 for a byte that cannot lead: a continuation byte (0x80 to 0xBF) or 0xF8 and above.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 0;
}

/// The characters of UTF-8 text; nothing when it is not well formed.
std::optional<std::vector<Character>> decode(std::string_view text) {
    // The least code point for each length, indexed by that length. Anything lower is overlong: C0
    // AF gives 0x2F, below 0x80, and is refused.
    static constexpr std::array<char32_t, 5> LEAST{0, 0, 0x80, 0x800, 0x10000};
    std::vector<Character> characters;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = sequenceLength(lead);
        if (length == 0 || i + length > text.size()) return std::nullopt;
        // The mask keeps the lead's payload bits, 0x1F for two bytes. C3 A9 gives 3, then (3 << 6)
        // | 0x29 = 0xE9.
        char32_t point = length == 1 ? lead : lead & (0x7Fu >> length);
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            point = (point << 6) | (next & 0x3Fu);
        }
        if (point < LEAST.at(length) || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        characters.push_back({point, i});
        i += length;
    }
    return characters;
}

/// Controls, the marks that change the direction of text or hide it, and the code points that are no
/// characters, none of which a name shown to others may hold.
bool isControl(const Character& c) {
    const char32_t p = c.point;
    const bool isDirectionMark = p == 0x061C || p == 0x200E || p == 0x200F || (p >= 0x202A && p <= 0x202E) ||
                                 (p >= 0x2066 && p <= 0x2069);
    // The mask ignores the plane and the lowest bit, so it catches the last two code points of
    // every plane, such as 0xFFFE and 0x1FFFF.
    const bool isNoCharacter = (p >= 0xFDD0 && p <= 0xFDEF) || (p & 0xFFFE) == 0xFFFE;
    return p < 0x20 || (p >= 0x7F && p < 0xA0) || p == 0x2028 || p == 0x2029 || p == 0xFEFF ||
           isDirectionMark || isNoCharacter;
}

bool isBlank(const Character& c) {
    const char32_t p = c.point;
    return p == ' ' || p == 0xA0 || p == 0x1680 || (p >= 0x2000 && p <= 0x200B) || p == 0x202F ||
           p == 0x205F || p == 0x3000;
}

} // namespace

bool isPlainName(std::string_view text, std::size_t least, std::size_t most) {
    return text.size() >= least && text.size() <= most && std::ranges::all_of(text, isPlainCharacter);
}

std::optional<std::string> keptDisplayName(std::string_view text) {
    const auto characters = decode(text);
    if (!characters || std::ranges::any_of(*characters, isControl)) return std::nullopt;
    const auto first = std::ranges::find_if_not(*characters, isBlank);
    // base() lands one past the last character that is not blank.
    const auto last = std::find_if_not(characters->rbegin(), characters->rend(), isBlank).base();
    // Empty or blank text leaves first at the end and last at the beginning.
    if (first >= last) return std::nullopt;
    // Counts code points, not bytes, including blanks inside the name.
    const auto count = static_cast<std::size_t>(last - first);
    if (count < MIN_DISPLAY_NAME_CHARACTERS || count > net::limits::MAX_DISPLAY_NAME_CHARACTERS)
        return std::nullopt;
    // The first trailing blank marks the end: " Ann " is cut from offset 1 to 4.
    const std::size_t end = last == characters->end() ? text.size() : last->offset;
    return std::string(text.substr(first->offset, end - first->offset));
}

} // namespace rummy::server
