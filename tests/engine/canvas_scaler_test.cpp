/*
 * Lays out one scene on screens of three shapes and checks that its units grow to fill the screen
 * without dropping below the reference size.
 */
#include "tests/engine/fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy {
namespace {

using CanvasScalerTest = SceneTest;

TEST_F(CanvasScalerTest, ASceneCoversTheScreenAndKeepsAtLeastItsReferenceSizeInUnits) {
    Node& scene = build(R"(
name: scene
CanvasScaler: {reference: [1280, 720]}
children:
  - {name: corner, anchor: TopRight, pivot: 1, size: [100, 40]}
)");
    const Node& corner = *scene.find("corner");
    struct Case {
        Vec2 screen;
        Vec2 units;
        float scale;
    };
    // The smaller ratio of screen to reference is the scale: 800 by 600 gives 0.625 across and
    // 0.833 up, so 0.625, and 600 / 0.625 makes the height 960 units.
    for (const Case& test :
         {Case{{800, 600}, {1280, 960}, 0.625f}, Case{{1600, 600}, {1920, 720}, 600.0f / 720},
          Case{{1280, 720}, {1280, 720}, 1}}) {
        SCOPED_TRACE(::testing::Message() << test.screen.x << " by " << test.screen.y);
        stage.setScreen(Screen::ofSize(test.screen));
        step();
        EXPECT_NEAR(scene.size().x, test.units.x, 1e-2f);
        EXPECT_NEAR(scene.size().y, test.units.y, 1e-2f);
        EXPECT_THAT(scene.worldBounds(), IsNear(Rect{Vec2(0), test.screen}));
        EXPECT_NEAR(CanvasScaler::pixelsPerUnit(corner), test.scale, 1e-5f);
        // Y goes up, so the top right corner is the screen's maximum; at 0.625 the node measures
        // 62.5 by 25 pixels.
        const Rect expected{test.screen - Vec2(100, 40) * test.scale, test.screen};
        EXPECT_THAT(corner.worldBounds(), IsNear(expected)) << "a corner stays in its corner";
    }
    EXPECT_EQ(CanvasScaler::pixelsPerUnit(stage.root()), 1) << "outside a scene, units are pixels";
}

} // namespace
} // namespace rummy
