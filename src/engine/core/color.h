#pragma once

#include <optional>
#include <string_view>

namespace rummy {

/// Components from 0 to 1, not premultiplied; white by default.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static constexpr Color ofBytes(int red, int green, int blue, int alpha = 255) {
        const auto unit = [](int byte) { return static_cast<float>(byte) / 255; };
        return {unit(red), unit(green), unit(blue), unit(alpha)};
    }

    /// Reads "#rrggbb", "#rrggbbaa" or a plain name such as "yellow".
    static std::optional<Color> parse(std::string_view text);

    Color withAlpha(float alpha) const { return {r, g, b, alpha}; }

    Color operator+(const Color& other) const { return {r + other.r, g + other.g, b + other.b, a + other.a}; }
    Color operator*(float factor) const { return {r * factor, g * factor, b * factor, a * factor}; }
    bool operator==(const Color&) const = default;
};

} // namespace rummy
