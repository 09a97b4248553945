/*
 * Puts one image on the 800 by 600 stage and checks the vertices, texture coordinates and bitmaps
 * that come out in the draw list. The tests build the node from YAML, change the component or its
 * node, and call stage.draw() for a new list. Pictures decode through a callback that counts its
 * calls, so a test can tell a bitmap that was kept from one decoded again.
 */
#include "tests/engine/fakes.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numbers>

namespace rummy {
namespace {

using ::testing::ElementsAre;
using Bytes = std::array<std::uint8_t, 4>;

/// The image is 300 by 200 at (100, 100), so from the top left corner of the screen it spans (100, 300) to
/// (400, 500).
class ImageTest : public SceneTest {
protected:
    // The settings are pasted in as the YAML value of the Image key, so they must be a mapping in
    // braces. The stage owns the node, and the reference is good only while the node lives.
    Image& makeImage(std::string_view settings = "{}") {
        Node& node = build(fmt::format(R"(
name: image
anchor: BottomLeft
pivot: 0
position: [100, 100]
size: [300, 200]
Image: {}
)",
                                       settings));
        return *node.get<Image>();
    }

    // The callback runs when the picture is drawn, not here, and captures the fixture, so the
    // picture must not be drawn after the fixture is gone. The pixels are texels across the
    // bitmap, apart from the size in the shape: 200 texels for a shape of 100 give two texels a
    // unit.
    PictureRef picture(PictureShape shape, int pixels = 200) {
        return std::make_shared<const Picture>("picture", shape, [this, pixels] {
            ++decodes;
            return Bitmap(pixels, pixels);
        });
    }

    /// The smallest rectangle round these vertices, and round their texture coordinates.
    static std::pair<Rect, Rect> extent(const DrawList& list, std::size_t first, std::size_t count) {
        // Starts inside out, so that the first vertex sets both corners. A count of zero would
        // leave it that way.
        Rect positions{Vec2(1e9f), Vec2(-1e9f)};
        Rect uvs = positions;
        for (std::size_t index = first; index < first + count; ++index) {
            const DrawList::Vertex& vertex = list.vertices.at(index);
            positions = {glm::min(positions.min, vertex.position), glm::max(positions.max, vertex.position)};
            uvs = {glm::min(uvs.min, vertex.uv), glm::max(uvs.max, vertex.uv)};
        }
        return {positions, uvs};
    }

    int decodes = 0;
};

TEST_F(ImageTest, WithoutAPictureItIsARectangleOfItsColourPremultiplied) {
    Image& image = makeImage();
    image.setColor({1, 0.5f, 0, 0.5f});
    const DrawList& list = stage.draw();
    ASSERT_EQ(list.vertices.size(), 6U);
    ASSERT_EQ(list.batches.size(), 1U);
    EXPECT_EQ(list.batches[0].bitmap, nullptr);
    EXPECT_EQ(extent(list, 0, 6).first, (Rect{{100, 300}, {400, 500}}));
    // Colours are multiplied by alpha and then cut down to whole bytes: 1 * 0.5 * 255 = 127.5
    // gives 127, and 0.5 * 0.5 * 255 = 63.75 gives 63.
    for (const DrawList::Vertex& vertex : list.vertices) EXPECT_EQ(vertex.color, (Bytes{127, 63, 0, 127}));

    image.setColor({1, 1, 1, 0});
    EXPECT_TRUE(stage.draw().vertices.empty()) << "a clear image";
    image.setColor({});
    image.node().setSizeDelta({300, 0});
    EXPECT_TRUE(stage.draw().vertices.empty()) << "a flat one";
}

TEST_F(ImageTest, ANineSlicedPictureKeepsItsCornersAndStretchesItsMiddle) {
    Image& image = makeImage("{color: red}");
    image.setPicture(picture({{100, 100}, {20, 20}, 0}));
    const DrawList& list = stage.draw();
    // Nine cells of two triangles, six vertices to a cell. Cells run from left to right, bottom
    // row first, so cell 0 is bottom left, 4 the middle and 8 top right.
    ASSERT_EQ(list.vertices.size(), 9 * 6U);
    ASSERT_EQ(list.batches.size(), 1U);
    ASSERT_NE(list.batches[0].bitmap, nullptr);
    EXPECT_EQ(list.batches[0].bitmap->width, 100) << "its corners have a texel for each pixel at half";
    EXPECT_EQ(list.vertices[0].color, (Bytes{255, 0, 0, 255}));

    // Rows go up from the bottom, and texture coordinates down from the top.
    EXPECT_THAT(extent(list, 0, 6).first, IsNear(Rect{{100, 480}, {120, 500}})) << "bottom left";
    // A corner of 20 in a picture of 100 takes a fifth of the texture, however far the middle
    // stretches.
    EXPECT_THAT(extent(list, 0, 6).second, IsNear(Rect{{0, 0.8f}, {0.2f, 1}}));
    EXPECT_THAT(extent(list, 4 * 6, 6).first, IsNear(Rect{{120, 320}, {380, 480}})) << "middle";
    EXPECT_THAT(extent(list, 4 * 6, 6).second, IsNear(Rect{{0.2f, 0.2f}, {0.8f, 0.8f}}));
    EXPECT_THAT(extent(list, 8 * 6, 6).first, IsNear(Rect{{380, 300}, {400, 320}})) << "top right";
    EXPECT_THAT(extent(list, 8 * 6, 6).second, IsNear(Rect{{0.8f, 0}, {1, 0.2f}}));

    // Too small for its corners, it shrinks them and leaves out the middle.
    image.node().setSizeDelta({30, 30});
    const DrawList& small = stage.draw();
    // Two corners of 20 do not fit in 30, so they shrink to 15. The middle row and column then
    // have no extent, which leaves two by two cells.
    ASSERT_EQ(small.vertices.size(), 4 * 6U);
    EXPECT_THAT(extent(small, 0, 6).first, IsNear(Rect{{100, 485}, {115, 500}}));
    EXPECT_THAT(extent(small, 0, 24).first, IsNear(Rect{{100, 470}, {130, 500}}));
    EXPECT_EQ(decodes, 1) << "decoded once, when first drawn";
}

TEST_F(ImageTest, APictureBleedsBeyondItsRectangle) {
    Image& image = makeImage();
    image.setPicture(picture({{100, 100}, {20, 20}, 10}));
    const DrawList& list = stage.draw();
    // The last number of the shape is the bleed: 10 units more on each side, so 100 to 400 becomes
    // 90 to 410.
    EXPECT_THAT(extent(list, 0, list.vertices.size()).first, IsNear(Rect{{90, 290}, {410, 510}}));
}

TEST_F(ImageTest, ARadialImageShowsTheShareOfATurnThatAHandHasSweptFromTwelve) {
    Image& image = makeImage("{mode: Radial}");
    image.setPicture(picture({{100, 100}, {0, 0}, 0}));
    struct Case {
        float fill;
        std::size_t triangles;
    };
    // A triangle covers up to an eighth of a turn: 0.125 still needs one, and 0.3 * 8 = 2.4 needs
    // three. Fills outside 0 to 1 are clamped.
    for (const Case& test : {Case{0, 0}, Case{0.1f, 1}, Case{0.125f, 1}, Case{0.3f, 3}, Case{0.99f, 8},
                             Case{1, 8}, Case{1.5f, 8}, Case{-1, 0}}) {
        SCOPED_TRACE(test.fill);
        image.setFill(test.fill);
        EXPECT_EQ(stage.draw().vertices.size(), 3 * test.triangles);
    }

    image.setFill(0.3f);
    const DrawList& list = stage.draw();
    const auto at = [&](std::size_t index) { return list.vertices[index].position; };
    EXPECT_EQ(at(0), Vec2(250, 400)) << "the centre";
    EXPECT_EQ(at(1), Vec2(250, 300)) << "twelve o'clock";
    EXPECT_EQ(list.vertices[1].uv, Vec2(0.5f, 0));
    EXPECT_NEAR(at(8).x, 400, 1e-3f) << "108 degrees round, on the right edge";
    // Vertex 8 ends the third triangle. The angle is measured in a unit square and then stretched
    // to the rectangle: 18 degrees below the horizontal gives 0.5 * tan(18°) = 0.162 of the
    // height, about 32.5 pixels under the centre.
    EXPECT_NEAR(at(8).y, 500 - 200 * (0.5f - 0.5f * std::tan(std::numbers::pi_v<float> / 10)), 1e-2f);
}

TEST_F(ImageTest, ARoundImageFadesAtItsEdge) {
    Image& image = makeImage("{mode: Round}");
    image.setPicture(picture({{100, 100}, {0, 0}, 0}));
    const DrawList& list = stage.draw();
    // 48 segments, with one solid triangle inside and two for the fading rim.
    ASSERT_EQ(list.vertices.size(), 48 * 3 * 3U);
    EXPECT_EQ(list.vertices[0].color[3], 255);
    const auto clear =
        std::ranges::count_if(list.vertices, [](const auto& vertex) { return vertex.color[3] == 0; });
    EXPECT_EQ(clear, 48 * 3) << "the outer corner of two triangles in each segment";
    const Rect round = extent(list, 0, list.vertices.size()).first;
    EXPECT_THAT(round, IsNear(Rect{{150, 300}, {350, 500}})) << "the largest circle that the rectangle holds";
}

// The smallest level that has a texel for each pixel: 100 pixels wide from 128 texels, 128 from 128, 170 from
// 256, 10 from 16, and 200 from all 256.
TEST_F(ImageTest, ASmallPictureIsDrawnFromAReducedBitmap) {
    Image& image = makeImage();
    image.setPicture(picture({{100, 100}, {0, 0}, 0}, 256));
    image.node().setSizeDelta({100, 100});
    std::vector<int> widths;
    // Scaling the node changes the pixels it covers but not its size. 1.28 lands exactly on 128,
    // which must not move up a level, and 2 after 0.1 shows that the full bitmap is still at hand.
    for (const float scale : {1.0f, 1.28f, 1.7f, 0.1f, 2.0f}) {
        image.node().setScale(Vec2(scale));
        widths.push_back(stage.draw().batches.at(0).bitmap->width);
    }
    EXPECT_THAT(widths, ElementsAre(128, 128, 256, 16, 256));
    EXPECT_EQ(decodes, 1);
}

} // namespace
} // namespace rummy
