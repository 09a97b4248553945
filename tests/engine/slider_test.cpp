/*
 * Builds sliders from scene text and checks how far the fill reaches, what value is kept and when
 * a change is reported. Values come from the scene, from setValue and from the pointer, and each
 * way in is held to the range 0 to 1. Bounds are read after a step.
 */
#include "tests/engine/fakes.h"

#include <gtest/gtest.h>

namespace rummy {
namespace {

using SliderTest = SceneTest;

TEST_F(SliderTest, TheFillReachesFromTheLeftAsFarAsTheValue) {
    Node& bar = build(R"(
name: volume
anchor: BottomLeft
pivot: 0
position: [100, 100]
size: [200, 20]
Slider: {fill: fill, value: 0.25}
children:
  - {name: fill, anchor: Fill}
)");
    Slider& slider = *bar.get<Slider>();
    Node& fill = *bar.find("fill");
    step();
    EXPECT_EQ(slider.value(), 0.25f);
    // The bar is 200 wide from x 100, so a quarter of it ends at 100 + 200 * 0.25 = 150.
    EXPECT_EQ(fill.worldBounds(), (Rect{{100, 100}, {150, 120}}));

    struct Case {
        float value;
        float shown;
    };
    for (const Case& test :
         {Case{0.5f, 0.5f}, Case{1.5f, 1}, Case{1, 1}, Case{-0.2f, 0}, Case{0, 0}, Case{0.1f, 0.1f}}) {
        SCOPED_TRACE(test.value);
        slider.setValue(test.value);
        step();
        EXPECT_EQ(slider.value(), test.shown);
        EXPECT_EQ(fill.isActive(), test.shown > 0) << "an empty bar shows no sliver of fill";
        if (test.shown > 0) {
            EXPECT_NEAR(fill.worldBounds().max.x, 100 + 200 * test.shown, 1e-3f);
        }
        EXPECT_EQ(fill.worldBounds().min.x, 100);
    }
}

TEST_F(SliderTest, AValueBeyondTheBarInTheSceneIsKeptWithin) {
    Node& bar = build(R"(
name: volume
size: [200, 20]
Slider: {fill: fill, value: 3}
children:
  - {name: fill, anchor: Fill}
)");
    // The value is already within range once the scene is built, before a step or a setValue.
    EXPECT_EQ(bar.get<Slider>()->value(), 1);
}

TEST_F(SliderTest, AFingerSetsTheValueWhereItLandsAndCarriesItAlong) {
    Node& bar = build(R"(
name: volume
anchor: BottomLeft
pivot: 0
position: [100, 100]
size: [200, 20]
Slider: {fill: fill, value: 0.5}
SliderInput: {}
children:
  - {name: fill, anchor: Fill}
)");
    Slider& slider = *bar.get<Slider>();
    std::vector<float> reported;
    slider.onValueChanged.subscribe(bar.lifetime(), [&](float value) { reported.push_back(value); });
    step();

    // A touch at 150 lies (150 - 100) / 200 = 0.25 along the bar.
    input.pointerDown({150, 110});
    step();
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    // The moves run at y 130, outside the bar's edge at 120, and still drag it. 400 would give 1.5
    // and is held to 1.
    for (const float x : {200.0f, 260.0f, 400.0f}) {
        input.pointerMove({x, 130});
        step();
    }
    input.pointerUp({400, 130});
    step();
    EXPECT_EQ(slider.value(), 1) << "a drag past the end stops at the end";
    EXPECT_EQ(reported.front(), 0.25f);
    EXPECT_EQ(reported.back(), 1);

    reported.clear();
    slider.setValue(0.3f);
    EXPECT_TRUE(reported.empty()) << "only the player's moves are reported";
}

} // namespace
} // namespace rummy
