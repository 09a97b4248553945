/*
 * Reads a colour from text, trying the plain names first and then the hexadecimal form.
 */
#include "engine/core/color.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

namespace rummy {

namespace {

constexpr std::array<std::pair<std::string_view, Color>, 4> NAMED_COLORS{{
    {"white", {1, 1, 1}},
    {"black", {0, 0, 0}},
    {"red", {1, 0, 0}},
    {"yellow", {1, 1, 0}},
}};

} // namespace

std::optional<Color> Color::parse(std::string_view text) {
    for (const auto& [name, color] : NAMED_COLORS)
        if (name == text) return color;
    if (!text.starts_with('#') || (text.size() != 7 && text.size() != 9)) return std::nullopt;

    std::uint32_t bits = 0;
    const char* end = text.data() + text.size();
    // from_chars stops at the first sign that is not a hexadecimal digit, so "#12345g" is refused.
    if (std::from_chars(text.data() + 1, end, bits, 16).ptr != end) return std::nullopt;
    // Six digits gain an opaque alpha, so "#ff8000" becomes 0xff8000ff and both lengths unpack
    // alike.
    if (text.size() == 7) bits = bits << 8U | 0xffU;
    const auto byte = [bits](unsigned shift) { return static_cast<int>(bits >> shift & 0xffU); };
    return ofBytes(byte(24), byte(16), byte(8), byte(0));
}

} // namespace rummy
