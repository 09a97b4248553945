/*
 * Halves bitmaps and measures where they are opaque, judging by the alpha in the top byte of each
 * pixel.
 */
#include "engine/draw/bitmap.h"

#include <algorithm>
#include <array>

namespace rummy {

namespace {

std::uint32_t average(const std::array<std::uint32_t, 4>& pixels) {
    // Two channels are summed at a time, each with a spare byte above it for the carry.
    constexpr std::uint32_t PAIRED_CHANNELS = 0x00ff00ff;
    // Adds 2 to each sum before the division by 4, so 1 + 1 + 1 + 0 gives 1 and not 0. Four
    // channels of 255 make 1022 with it, which fits in the 16 bits each sum has.
    constexpr std::uint32_t ROUNDING = 0x00020002;
    std::uint32_t redAndBlue = ROUNDING;
    std::uint32_t alphaAndGreen = ROUNDING;
    for (const std::uint32_t pixel : pixels) {
        redAndBlue += pixel & PAIRED_CHANNELS;
        alphaAndGreen += pixel >> 8U & PAIRED_CHANNELS;
    }
    // The shift moves the low bits of the upper sum into the spare byte below it, and the mask
    // clears them.
    return (redAndBlue >> 2U & PAIRED_CHANNELS) | (alphaAndGreen >> 2U & PAIRED_CHANNELS) << 8U;
}

} // namespace

Bitmap Bitmap::halved() const {
    // Odd sizes round up: a width of 5 gives 3, and the last column averages column 4 with itself.
    Bitmap half((width + 1) / 2, (height + 1) / 2);
    for (int y = 0; y < half.height; ++y) {
        const int below = std::min(2 * y + 1, height - 1);
        for (int x = 0; x < half.width; ++x) {
            const int right = std::min(2 * x + 1, width - 1);
            half.at(x, y) = average({at(2 * x, 2 * y), at(right, 2 * y), at(2 * x, below), at(right, below)});
        }
    }
    return half;
}

// A bitmap without pixels counts as clear, and as opaque too.
bool Bitmap::isClear() const {
    return std::all_of(pixels.begin(), pixels.end(), [](std::uint32_t pixel) { return pixel >> 24U == 0; });
}

bool Bitmap::isOpaque() const {
    return std::all_of(pixels.begin(), pixels.end(),
                       [](std::uint32_t pixel) { return pixel >> 24U == 0xFFU; });
}

// The middle row alone settles the width; rows above and below are then added while they are
// opaque across all of it.
std::optional<Rect> Bitmap::opaqueArea() const {
    const auto opaque = [this](int x, int y) { return at(x, y) >> 24U == 0xFFU; };
    const int middle = height / 2;
    int left = width / 2;
    // The size is tested first, because `at` does not check its bounds.
    if (width == 0 || height == 0 || !opaque(left, middle)) return std::nullopt;
    int right = left + 1;
    while (left > 0 && opaque(left - 1, middle)) --left;
    while (right < width && opaque(right, middle)) ++right;
    const auto rowIsOpaque = [&](int y) {
        for (int x = left; x < right; ++x)
            if (!opaque(x, y)) return false;
        return true;
    };
    int top = middle;
    int bottom = middle + 1;
    while (top > 0 && rowIsOpaque(top - 1)) --top;
    while (bottom < height && rowIsOpaque(bottom)) ++bottom;
    // Right and bottom lie one past the last opaque pixel, so a single pixel gives a size of 1 by
    // 1.
    return Rect{{left, top}, {right, bottom}};
}

} // namespace rummy
