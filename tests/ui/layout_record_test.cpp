/*
 * Checks how rectangle layouts are written to a compact JSON record, read back and applied to
 * nodes. The first tests pass placements straight through the writer and the reader. The later
 * ones build scenes whose transform components take their layout from a named style as they start,
 * and the last writes a layout into a style and lets a second panel pick it up. Since a record
 * keeps one decimal, expected values are rounded the same way before they are compared within a
 * small tolerance.
 */
#include "tests/ui/ui_test_support.h"
#include "ui/layout/layout_record.h"
#include "ui/layout/ui_transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

namespace rummy::testing {
namespace {

float toOneDecimal(float value) {
    // std::round takes halves away from zero. For -12.34 the steps are -123.4, -123 and -12.3.
    return std::round(value * 10) / 10;
}
Vec2 toOneDecimal(Vec2 value) {
    return {toOneDecimal(value.x), toOneDecimal(value.y)};
}
Vec3 toOneDecimal(Vec3 value) {
    return {toOneDecimal(value.x), toOneDecimal(value.y), toOneDecimal(value.z)};
}

// Each component must lie within 0.0001, which absorbs float error from parsing but still catches
// a wrong decimal. The vector type comes from the argument, so the matcher serves both Vec2 and
// Vec3.
MATCHER_P(Near, expected, "") {
    using Vector = std::remove_cvref_t<decltype(arg)>;
    return glm::all(glm::lessThan(glm::abs(arg - expected), Vector(1e-4f)));
}

/// The angles of the node on the screen, its ancestors' included.
Vec3 anglesInSpace(const Node& node) {
    Vec3 angles(0);
    // Adding Euler angles gives the true rotation only when the turns share one axis. The nodes
    // measured here turn about z alone.
    for (const Node* at = &node; at != nullptr; at = at->parent()) angles += at->eulerAngles();
    return angles;
}

TEST(LayoutRecord, IsCompactJsonWithEveryNumberToOneDecimal) {
    Placement placement;
    // -12.34 is written as -12.3, 5 as 5.0 and the scale 1.26 as 1.3. The scale has two components
    // but is written with three, the last being 1.0.
    placement.anchoredPosition = {-12.34f, 5};
    placement.scale = {1.26f, 1};
    EXPECT_EQ(
        writeLayoutRecord(std::vector{placement}),
        R"json([{"anchoredPosition":"(-12.3, 5.0)","anchorMax":"(0.5, 0.5)","anchorMin":"(0.5, 0.5)",)json"
        R"json("localScale":"(1.3, 1.0, 1.0)","sizeDelta":"(0.0, 0.0)","pivot":"(0.5, 0.5)",)json"
        R"json("eulerAngles":"(0.0, 0.0, 0.0)"}])json");
}

TEST(LayoutRecord, ReadsBackWhatItWroteToOneDecimal) {
    Placement first;
    first.anchoredPosition = {12.34f, -56.78f};
    first.anchorMin = {0.12f, 0.34f};
    first.anchorMax = {0.87f, 0.91f};
    first.pivot = {0.33f, 0.66f};
    first.sizeDelta = {123.44f, -7.07f};
    first.scale = {1.26f, 0.74f};
    first.eulerAngles = {0, 180, 10.04f};
    Placement second;
    // Members left alone keep their defaults, so this one also checks that defaults survive.
    // 1000.01 comes back as 1000.0 and 0.96 as 1.0.
    second.anchoredPosition = {1000.01f, 0.96f};

    const auto read = readLayoutRecord(writeLayoutRecord(std::vector{first, second}));
    // The record is dereferenced below, so a failed read has to end the test here.
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 2U);
    for (std::size_t index = 0; index < 2; ++index) {
        const Placement& written = index == 0 ? first : second;
        const Placement& back = (*read)[index];
        SCOPED_TRACE(index);
        EXPECT_THAT(back.anchoredPosition, Near(toOneDecimal(written.anchoredPosition)));
        EXPECT_THAT(back.anchorMin, Near(toOneDecimal(written.anchorMin)));
        EXPECT_THAT(back.anchorMax, Near(toOneDecimal(written.anchorMax)));
        EXPECT_THAT(back.pivot, Near(toOneDecimal(written.pivot)));
        EXPECT_THAT(back.sizeDelta, Near(toOneDecimal(written.sizeDelta)));
        EXPECT_THAT(back.scale, Near(toOneDecimal(written.scale)));
        EXPECT_THAT(back.eulerAngles, Near(toOneDecimal(written.eulerAngles)));
    }
}

TEST(LayoutRecord, MissingMembersReadAsZerosAndBracketsAreOptional) {
    const auto read =
        readLayoutRecord(R"json([{"anchoredPosition":"1.5,  -2","pivot":"(0.25, 1)","sizeDelta":""}])json");
    ASSERT_TRUE(read.has_value());
    const Placement& placement = read->front();
    EXPECT_EQ(placement.anchoredPosition, Vec2(1.5f, -2));
    EXPECT_EQ(placement.pivot, Vec2(0.25f, 1));
    EXPECT_EQ(placement.sizeDelta, Vec2(0));
    EXPECT_EQ(placement.scale, Vec2(0));
    // Zero here differs from a fresh Placement, whose anchors are 0.5: the reader does not fall
    // back on those defaults.
    EXPECT_EQ(placement.anchorMin, Vec2(0));
    EXPECT_EQ(placement.eulerAngles, Vec3(0));

    // One bad value fails the whole read. The cases are text that is not JSON, an object in place
    // of the list, a word in place of a number and one number where two are needed.
    for (const char* broken :
         {"not a record", "{}", R"json([{"pivot":"(half, 1)"}])json", R"json([{"pivot":"(1)"}])json"})
        EXPECT_FALSE(readLayoutRecord(broken).has_value()) << broken;
}

// The inactive child stands first, so if it were counted it would take the record's second
// rectangle. The other children have positions of their own, which show whether the record reached
// them.
constexpr const char* GROUP = R"(
name: layouts
anchor: Fill
children:
  - name: group
    size: [300, 300]
    UITransformGroup: {style: test/twoRects}
    children:
      - {name: hidden, active: false, size: [10, 10]}
      - name: first
        size: [50, 50]
        position: [1, 2]
        children: [{name: inner, size: [20, 20], position: [3, 4]}]
      - {name: last, size: [30, 30], position: [5, 6]}
)";

// The order is the group itself, then first, inner and last. The record's two rectangles go to the
// group and first, so inner stays at (3, 4) and last at (5, 6).
TEST(LayoutGroup, LaysOutItsActiveRectanglesDepthFirstAsFarAsTheRecordGoes) {
    TestGame game(styledGame());
    clearStage(game);
    addScene(game, "test/layouts", GROUP);
    game.run();

    const Node& group = game.node("layouts/group");
    EXPECT_EQ(group.anchoredPosition(), Vec2(10, 20));
    EXPECT_EQ(group.sizeDelta(), Vec2(100, 50));
    EXPECT_EQ(group.scale(), Vec2(2));
    EXPECT_EQ(group.eulerAngles(), Vec3(0, 0, 30));

    // The inactive child is not counted, so the record's second rectangle is the next child.
    const Node& first = game.node("layouts/group/first");
    EXPECT_EQ(first.anchoredPosition(), Vec2(-5, 7.5f));
    EXPECT_EQ(first.placement().anchorMin, Vec2(0));
    EXPECT_EQ(first.placement().anchorMax, Vec2(1));
    EXPECT_EQ(first.placement().pivot, Vec2(0, 1));
    EXPECT_EQ(first.sizeDelta(), Vec2(-20));
    EXPECT_EQ(first.scale(), Vec2(0)) << "a record without a scale squashes the rectangle";
    // The group is turned by 30 degrees, so first must be given -30 of its own for the sum to be
    // 0.
    EXPECT_EQ(anglesInSpace(first), Vec3(0)) << "the record's angles are those on the screen";

    EXPECT_EQ(game.node("layouts/group/first/inner").anchoredPosition(), Vec2(3, 4));
    EXPECT_EQ(game.node("layouts/group/last").anchoredPosition(), Vec2(5, 6));
    EXPECT_EQ(game.node("layouts/group/hidden").sizeDelta(), Vec2(10));
}

TEST(LayoutGroup, LeavesTheSceneLayoutWhenEditedOrWithoutARecord) {
    struct Case {
        const char* transform;
        int skin;
        bool isLaidOut;
        bool logsAnError;
    };
    // Only the first case is laid out. Editing with a style leaves the scene's layout and logs
    // nothing, while a blank style, no style, or a skin without a record leaves it and logs an
    // error.
    for (const Case& test :
         {Case{"{style: test/twoRects}", 0, true, false},
          Case{"{style: test/twoRects, editTransform: true}", 0, false, false},
          Case{"{style: test/blank}", 0, false, true}, Case{"{editTransform: true}", 0, false, true},
          Case{"{style: test/twoRects}", 1, false, true}}) {
        SCOPED_TRACE(fmt::format("{} in skin {}", test.transform, test.skin));
        TestGame game(styledGame(test.skin));
        clearStage(game);
        addScene(game, "test/single",
                 fmt::format("{{name: single, size: [40, 40], UITransform: {}}}", test.transform));
        game.run();
        const Node& single = game.node("single");
        // (10, 20) is the position of the first rectangle in test/twoRects, the one the group
        // takes in the test above.
        EXPECT_EQ(single.anchoredPosition() == Vec2(10, 20), test.isLaidOut);
        EXPECT_EQ(single.sizeDelta() == Vec2(40), !test.isLaidOut);
        EXPECT_EQ(game.hasLogged("Style asset is not assigned to single"), test.logsAnError);
    }
}

TEST(LayoutGroup, WritesTheLayoutSoThatAnotherCopyOfThePanelTakesIt) {
    TestGame game(styledGame());
    clearStage(game);
    // The text is formatted twice, once per panel name, so the YAML's own braces are doubled. As a
    // std::string it is no compile-time format and has to pass through fmt::runtime.
    const std::string panel = R"(
name: panel
anchor: Fill
children:
  - name: {}
    UITransformGroup: {{style: test/blank}}
    children:
      - name: row
        children: [{{name: cell}}]
)";
    Node& source = addScene(game, "test/source", fmt::format(fmt::runtime(panel), "source"));
    game.run();
    Node& row = game.node("panel/source/row");
    Node& cell = game.node("panel/source/row/cell");
    Placement layout;
    layout.anchoredPosition = {12.34f, -56.78f};
    layout.anchorMin = {0.12f, 0.34f};
    layout.anchorMax = {0.87f, 0.91f};
    layout.pivot = {0.33f, 0.66f};
    layout.sizeDelta = {123.44f, -7.07f};
    layout.scale = {1.26f, 0.74f};
    layout.eulerAngles = {0, 0, 10.04f};
    // Values are set after the run, once the panel has started on a blank style, so start-up
    // cannot replace them.
    game.node("panel/source").setPlacement(layout);
    layout.anchoredPosition = {-3.21f, 4.56f};
    layout.eulerAngles = {0, 0, 5.03f};
    row.setPlacement(layout);
    // The angles on screen are 10.04, 15.07 and 35.08, recorded as 10.0, 15.1 and 35.1. Rounding
    // each node's own angle first would give 15.0 for the row and fail the check.
    cell.setEulerAngles({0, 0, 20.01f});

    // This has to come before the copy starts, because both panels name test/blank and the copy
    // takes its layout from that style as it starts.
    source.find("source")->get<UITransformGroup>()->CopyTransform();
    Node& copy = addScene(game, "test/copy", fmt::format(fmt::runtime(panel), "copy"));
    game.run();

    for (const char* path : {"", "/row", "/row/cell"}) {
        SCOPED_TRACE(path);
        const Node& from = game.node(fmt::format("panel/source{}", path));
        // The copy is searched from its own root, since both scenes have a root named panel.
        const Node& to = *copy.find(fmt::format("copy{}", path));
        EXPECT_THAT(to.anchoredPosition(), Near(toOneDecimal(from.anchoredPosition())));
        EXPECT_THAT(to.placement().anchorMin, Near(toOneDecimal(from.placement().anchorMin)));
        EXPECT_THAT(to.placement().anchorMax, Near(toOneDecimal(from.placement().anchorMax)));
        EXPECT_THAT(to.placement().pivot, Near(toOneDecimal(from.placement().pivot)));
        EXPECT_THAT(to.sizeDelta(), Near(toOneDecimal(from.sizeDelta())));
        EXPECT_THAT(to.scale(), Near(toOneDecimal(from.scale())));
        EXPECT_THAT(anglesInSpace(to), Near(toOneDecimal(anglesInSpace(from))));
    }
}

} // namespace
} // namespace rummy::testing
