/*
 * Puts canvases, safe area panels and a table on the stage, changes the screen and reads back what
 * they made of it. The scalers are judged by the reference height they choose, the panels by their
 * anchors and the table by its whole grid. In the fixture one scene serves all the tests:
 * setScreen replaces the screen and runs a frame, and only then are the results read. The table is
 * tried in a fresh game for each screen instead.
 */
#include "tests/ui/ui_test_support.h"
#include "ui/layout/screen_fitters.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

// The heights differ from one another within each canvas, so a result names the entry it came
// from. The exception is 1920, which is also what the expected results show for a shape that is
// not listed. "padded" repeats "wide" with one flag added, so the two can be compared directly.
constexpr const char* CANVASES = R"(
name: canvases
anchor: Fill
children:
  - name: upright
    CanvasScaler: {reference: [720, 1280]}
    UIRootScaler2: {orientation: portrait, Eighteen_X_Nine: 2000, Sixteen_X_Nine: 1920, Sixteen_X_Ten: 1800,
                    Four_X_Three: 1500, Three_X_Two: 1600}
  - name: wide
    CanvasScaler: {reference: [1280, 720]}
    UIRootScaler2: {Eighteen_X_Nine: 2000, Sixteen_X_Nine: 1920, Sixteen_X_Ten: 1800, Four_X_Three: 1500,
                    Three_X_Two: 1600}
  - name: padded
    CanvasScaler: {reference: [1280, 720]}
    UIRootScaler2: {Eighteen_X_Nine: 2000, Sixteen_X_Nine: 1920, Sixteen_X_Ten: 1800, Four_X_Three: 1500,
                    Three_X_Two: 1600, addSafeAreaMultiplier: true}
  - name: older
    CanvasScaler: {reference: [1280, 720]}
    UIRootScaler: {tenXNinHeight: 1080, tenXSixtenHeight: 1200, fourXThreeHeight: 1440}
  - {name: safe, anchor: Fill, SafeArea: {}}
  - {name: safeAcross, anchor: Fill, SafeArea: {conformX: false}}
)";

class ScreenFitters : public ::testing::Test {
protected:
    ScreenFitters() {
        clearStage(game);
        addScene(game, "test/canvases", CANVASES);
        game.run();
    }

    // Without a safe area the whole screen counts as safe. The frame gives the components their
    // chance to react, so results must be read after this call.
    void setScreen(Vec2 size, std::optional<Rect> safeArea = {}) {
        game.engine().stage.setScreen({size, safeArea.value_or(Rect{Vec2(0), size})});
        game.run();
    }

    // Only for those children of the scene that have a CanvasScaler, not for the two safe area
    // panels.
    float referenceHeight(std::string_view canvas) {
        return game.node(std::string("canvases/").append(canvas)).get<CanvasScaler>()->referenceSize().y;
    }

    TestGame game;
};

TEST_F(ScreenFitters, TheAspectCutToTwoDecimalsPicksTheReferenceHeight) {
    // The same screen is put to both orientations, and a shape listed for one is unknown to the
    // other. For example 1200 by 1920 is 0.625, which gives 1800 upright, while the wide canvas
    // falls back to 1920.
    struct Case {
        Vec2 screen;
        float upright;
        float wide;
    };
    for (const Case& test : {
             Case{{1080, 1920}, 1920, 1920}, // 0.5625 is read as 0.56
             Case{{1080, 2160}, 2000, 1920}, // 0.5
             Case{{1080, 2340}, 1920, 1920}, // 0.4615 is read as 0.46, which is not listed
             Case{{1080, 2280}, 2000, 1920}, // 0.47
             Case{{1200, 1920}, 1800, 1920}, // 0.625
             Case{{800, 1200}, 1600, 1920},  // 0.666
             Case{{768, 1024}, 1500, 1920},  // 0.75
             Case{{1920, 1080}, 1920, 1920}, // 1.777 is read as 1.77, which is not listed either
             Case{{2160, 1080}, 1920, 2000}, // 2
             Case{{1024, 768}, 1920, 1500},  // 1.333
             Case{{810, 1000}, 1920, 1600},  // 0.81
             Case{{1280, 800}, 1920, 1800},  // 1.6
         }) {
        SCOPED_TRACE(::testing::Message() << test.screen.x << " by " << test.screen.y);
        setScreen(test.screen);
        EXPECT_FLOAT_EQ(referenceHeight("upright"), test.upright);
        EXPECT_FLOAT_EQ(referenceHeight("wide"), test.wide);
        // The extra 200 is there on each of these screens, although the safe area is the whole
        // screen in all of them.
        EXPECT_FLOAT_EQ(referenceHeight("padded"), test.wide + 200);
    }
}

TEST_F(ScreenFitters, TheOlderScalerKnowsOnlyWideSixteenByTenAndTheRest) {
    // The ratios are 1.777, 1.6, 1.5 and 1.333. The first two have heights of their own, and the
    // last two share 1440.
    for (const auto& [screen, height] :
         {std::pair{Vec2(1920, 1080), 1080.0f}, std::pair{Vec2(1280, 800), 1200.0f},
          std::pair{Vec2(1200, 800), 1440.0f}, std::pair{Vec2(1024, 768), 1440.0f}}) {
        setScreen(screen);
        EXPECT_FLOAT_EQ(referenceHeight("older"), height) << screen.x << " by " << screen.y;
    }
}

TEST_F(ScreenFitters, ThePanelIsAnchoredInsideTheSafeArea) {
    const auto anchors = [&](std::string_view name) {
        const Placement& placement = game.node(std::string("canvases/").append(name)).placement();
        return std::pair(placement.anchorMin, placement.anchorMax);
    };
    EXPECT_EQ(anchors("safe"), std::pair(Vec2(0), Vec2(1)));

    // The rectangle is given by two corners. Across, 120 / 2400 = 0.05 and 2280 / 2400 = 0.95;
    // upwards, 1026 / 1080 = 0.95.
    setScreen({2400, 1080}, Rect{{120, 0}, {2280, 1026}});
    EXPECT_EQ(anchors("safe"), std::pair(Vec2(0.05f, 0), Vec2(0.95f, 0.95f)));
    EXPECT_EQ(anchors("safeAcross"), std::pair(Vec2(0), Vec2(1, 0.95f)))
        << "it follows the safe area up and down only";

    // Back to a full safe area, the anchors must return to the corners, so they are worked out
    // anew each time and not shrunk from their last values.
    setScreen({2400, 1080});
    EXPECT_EQ(anchors("safe"), std::pair(Vec2(0), Vec2(1)));
}

TEST(TwoWayTable, TakesTheSettingsForTheShapeOfTheScreen) {
    const char* table = R"(
name: table
size: [600, 600]
TableLayoutGroupDuelLayout:
  portraitSetting: {columnSizes: [100, 200], columnSpace: 5, rowSpace: 6, rowHeight: 70}
  landscapeSetting: {columnSizes: [300], columnSpace: 1, rowSpace: 2, rowHeight: 30}
)";
    // The two settings differ in each value, so comparing whole grids shows that none was taken
    // from the other shape.
    for (const auto& [screen, grid] :
         {std::pair{Vec2(720, 1280), TableLayoutGroup::Grid{{100, 200}, 5, 6, 70}},
          std::pair{Vec2(1280, 720), TableLayoutGroup::Grid{{300}, 1, 2, 30}}}) {
        TestGame game({.screen = screen, .skin = {}});
        clearStage(game);
        addScene(game, "test/table", table);
        game.run();
        EXPECT_EQ(game.node("table").get<TableLayoutGroupDuelLayout>()->grid(), grid) << screen.x;
    }
}

} // namespace
} // namespace rummy::testing
