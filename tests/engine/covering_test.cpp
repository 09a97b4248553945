#include "engine/draw/covering.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy {
namespace {

/// Bitmaps whose opaque part is known by their width: 100 wide is opaque from 10% to 90% each way, and 50
/// wide is clear throughout.
std::optional<Rect> opaqueAreaOf(const std::shared_ptr<const Bitmap>& bitmap) {
    if (bitmap->width == 100) return Rect{{0.1f, 0.1f}, {0.9f, 0.9f}};
    return std::nullopt;
}

class CoveringTest : public ::testing::Test {
protected:
    /// A quad from the top left corner, in pixels, over the whole of its bitmap.
    void quad(const std::shared_ptr<const Bitmap>& bitmap, Rect place, std::uint8_t alpha = 255) {
        Painter painter(frame, {800, 600});
        // The painter's y goes up; the draw list's goes down.
        const Rect up{{place.min.x, 600 - place.max.y}, {place.max.x, 600 - place.min.y}};
        painter.quad(bitmap, up, Color{1, 1, 1, static_cast<float>(alpha) / 255});
    }

    static float areaOf(const DrawList& list, const std::shared_ptr<const Bitmap>& bitmap) {
        float area = 0;
        for (const DrawList::Batch& batch : list.batches) {
            if (batch.bitmap != bitmap) continue;
            for (std::size_t at = batch.firstVertex; at < batch.firstVertex + batch.vertexCount; at += 3) {
                const Vec2 a = list.vertices[at].position;
                const Vec2 b = list.vertices[at + 1].position;
                const Vec2 c = list.vertices[at + 2].position;
                area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
            }
        }
        return area;
    }

    std::shared_ptr<const Bitmap> card = std::make_shared<const Bitmap>(100, 100);
    std::shared_ptr<const Bitmap> other = std::make_shared<const Bitmap>(100, 100);
    std::shared_ptr<const Bitmap> clear = std::make_shared<const Bitmap>(50, 50);
    DrawList frame;
    Covering covering{opaqueAreaOf};
};

TEST_F(CoveringTest, ACardLaidHalfOverAnotherHidesTheStripUnderItsOpaquePart) {
    quad(card, {{0, 0}, {100, 100}});
    quad(other, {{50, 0}, {150, 100}});
    const DrawList& shown = covering.shown(frame);
    // The cover is the upper card's opaque part, 60..140 by 10..90, less a pixel all round.
    const float hidden = (100 - 61) * (89 - 11);
    EXPECT_FLOAT_EQ(areaOf(shown, card), 100 * 100 - hidden);
    EXPECT_FLOAT_EQ(areaOf(shown, other), 100 * 100) << "nothing lies on the upper card";

    // A cut edge shows the texels that the whole card showed there.
    int onTheCut = 0;
    for (const DrawList::Vertex& vertex : shown.vertices)
        if (vertex.position.x == 61) {
            EXPECT_FLOAT_EQ(vertex.uv.x, 0.61f);
            ++onTheCut;
        }
    EXPECT_GT(onTheCut, 0);
}

TEST_F(CoveringTest, WhatCoversNothingIsLeftAsItWas) {
    const struct Case {
        const char* what;
        std::shared_ptr<const Bitmap> over;
        std::uint8_t alpha;
    } cases[] = {{"a half-clear card", card, 128}, {"a picture without an opaque part", clear, 255}};
    for (const Case& test : cases) {
        frame = {};
        quad(other, {{0, 0}, {100, 100}});
        quad(test.over, {{0, 0}, {100, 100}}, test.alpha);
        const DrawList& shown = covering.shown(frame);
        EXPECT_EQ(shown.vertices.size(), frame.vertices.size()) << test.what;
        EXPECT_FLOAT_EQ(areaOf(shown, other), 100 * 100) << test.what;
    }
}

TEST_F(CoveringTest, ATriangleWhollyUnderACoverIsGoneAndOnePartlyUnderStays) {
    Painter painter(frame, {800, 600});
    const auto corner = [](Vec2 position) { return Painter::Corner{position, {0, 0}, 1}; };
    painter.triangle(clear, {corner({20, 580}), corner({60, 580}), corner({40, 540})}, Color{1, 1, 1, 1});
    painter.triangle(other, {corner({20, 580}), corner({160, 580}), corner({40, 540})}, Color{1, 1, 1, 1});
    quad(card, {{0, 0}, {100, 100}});
    const DrawList& shown = covering.shown(frame);
    EXPECT_FLOAT_EQ(areaOf(shown, clear), 0);
    EXPECT_GT(areaOf(shown, other), 0);
}

TEST_F(CoveringTest, ACoverHidesNothingBeyondItsClip) {
    quad(card, {{0, 0}, {100, 100}});
    Painter painter(frame, {800, 600});
    painter.clipped({{0, 500}, {55, 600}}).quad(other, {{0, 500}, {100, 600}}, Color{1, 1, 1, 1});
    const DrawList& shown = covering.shown(frame);
    // Clipped to 0..55, the upper card's opaque part is 10..55, less a pixel: 11..54 by 11..89.
    EXPECT_FLOAT_EQ(areaOf(shown, card), 100 * 100 - (54 - 11) * (89 - 11));
}

} // namespace
} // namespace rummy
