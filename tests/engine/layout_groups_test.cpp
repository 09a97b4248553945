/*
 * Builds stack and table layouts from YAML and compares the world rectangles of their children.
 * Placing happens during step(), so a change to a child or a grid shows in the bounds only after
 * another step. With y upwards, content that runs from the top has falling y values.
 */
#include "tests/engine/fakes.h"

#include <gtest/gtest.h>

namespace rummy {
namespace {

using LayoutGroupsTest = SceneTest;

TEST_F(LayoutGroupsTest, ARowPlacesItsActiveChildrenInTurnWithinItsPadding) {
    Node& row = build(R"(
name: row
anchor: BottomLeft
pivot: 0
size: [300, 100]
StackLayout: {axis: Horizontal, spacing: 10, padding: 5, alignment: [0, 0.5]}
children:
  - {name: a, size: [40, 20]}
  - {name: b, size: [60, 80]}
  - {name: hidden, size: [100, 100], active: false}
  - {name: free, size: [10, 10], position: [7, 7], LayoutElement: {ignored: true}}
  - {name: small, size: [10, 10], LayoutElement: {minSize: 30}}
)");
    step();
    // Padding puts the first child at x 5, and each next one starts 10 after the last: 5 + 40 + 10
    // = 55, then 55 + 60 + 10 = 125. The 0.5 centres them on y 50.
    EXPECT_THAT(row.find("a")->worldBounds(), IsNear(Rect{{5, 40}, {45, 60}}));
    EXPECT_THAT(row.find("b")->worldBounds(), IsNear(Rect{{55, 10}, {115, 90}}));
    EXPECT_THAT(row.find("small")->worldBounds(), IsNear(Rect{{125, 45}, {135, 55}}))
        << "in a cell of its least size";
    // Its position counts from the centre of the row: (150, 50) plus 7 each way, with 5 on either
    // side.
    EXPECT_THAT(row.find("free")->worldBounds(), IsNear(Rect{{152, 52}, {162, 62}})) << "left where it is";

    // A child that comes or changes size moves the others.
    row.find("hidden")->setActive(true);
    row.find("a")->setSizeDelta({20, 20});
    step();
    EXPECT_THAT(row.find("a")->worldBounds(), IsNear(Rect{{5, 40}, {25, 60}}));
    EXPECT_THAT(row.find("b")->worldBounds(), IsNear(Rect{{35, 10}, {95, 90}}));
    // Taller than the 90 left inside the padding, it keeps its size and stays centred.
    EXPECT_THAT(row.find("hidden")->worldBounds(), IsNear(Rect{{105, 0}, {205, 100}}));
}

TEST_F(LayoutGroupsTest, AColumnRunsFromTheTopAndCanFitItsContent) {
    Node& column = build(R"(
name: column
anchor: BottomLeft
pivot: [0, 1]
position: [0, 500]
size: [200, 50]
StackLayout: {axis: Vertical, spacing: 4, padding: [10, 20, 10, 6], alignment: [0.5, 1], fitContent: true}
children:
  - {name: first, size: [100, 30]}
  - {name: second, size: [180, 40]}
  - {name: third, size: [50, 10]}
)");
    step();
    EXPECT_NEAR(column.size().y, 20 + 30 + 4 + 40 + 4 + 10 + 6, 1e-3f) << "as high as its content";
    EXPECT_NEAR(column.size().x, 200, 1e-3f) << "along the axis only";
    // The pivot holds the top edge at 500 while the height changes. The top padding of 20 puts the
    // first child's top at 480, and the next at 450 - 4 = 446.
    EXPECT_THAT(column.find("first")->worldBounds(), IsNear(Rect{{50, 450}, {150, 480}}));
    EXPECT_THAT(column.find("second")->worldBounds(), IsNear(Rect{{10, 406}, {190, 446}}));
    EXPECT_THAT(column.find("third")->worldBounds(), IsNear(Rect{{75, 392}, {125, 402}}));

    column.find("second")->setActive(false);
    step();
    // A hidden child takes its gap away too: 114 - 40 - 4 = 70.
    EXPECT_NEAR(column.size().y, 20 + 30 + 4 + 10 + 6, 1e-3f);
    EXPECT_THAT(column.find("third")->worldBounds(), IsNear(Rect{{75, 436}, {125, 446}}));
}

TEST_F(LayoutGroupsTest, ATableFillsRowsOfFixedColumnsAsHighAsTheirHighestChild) {
    Node& table = build(R"(
name: table
anchor: BottomLeft
pivot: 0
size: [300, 400]
TableLayoutGroup: {columnWidths: [50, 80], columnSpacing: 10, rowSpacing: 5, minimumRowHeight: 20,
                   alignment: [0, 1]}
children:
  - {name: c1, size: [30, 10]}
  - {name: c2, size: [80, 30]}
  - {name: c3, size: [50, 15]}
  - {name: c4, size: [40, 25]}
  - {name: c5, size: [20, 5]}
)");
    step();
    EXPECT_THAT(table.find("c1")->worldBounds(), IsNear(Rect{{0, 390}, {30, 400}}));
    EXPECT_THAT(table.find("c2")->worldBounds(), IsNear(Rect{{60, 370}, {140, 400}}));
    // The first row is 30 high because of c2, so the second starts at 400 - 30 - 5 = 365, and the
    // third at 365 - 25 - 5 = 335.
    EXPECT_THAT(table.find("c3")->worldBounds(), IsNear(Rect{{0, 350}, {50, 365}}));
    EXPECT_THAT(table.find("c4")->worldBounds(), IsNear(Rect{{60, 340}, {100, 365}}));
    EXPECT_THAT(table.find("c5")->worldBounds(), IsNear(Rect{{0, 330}, {20, 335}}))
        << "a row of its least height";

    auto& layout = *table.get<TableLayoutGroup>();
    // Only the widths change; spacing, least height and alignment go back as they were read.
    TableLayoutGroup::Grid grid = layout.grid();
    grid.columnWidths = {50, 80, 30};
    layout.setGrid(grid);
    step();
    // The third column starts at 50 + 10 + 80 + 10 = 150. The child is 50 wide in a column of 30
    // and runs over rather than shrinking.
    EXPECT_THAT(table.find("c3")->worldBounds(), IsNear(Rect{{150, 385}, {200, 400}}))
        << "three to a row now";
    EXPECT_THAT(table.find("c4")->worldBounds(), IsNear(Rect{{0, 340}, {40, 365}}));
}

} // namespace
} // namespace rummy
