/*
 * Checks a list that scrolls far more items than it has cells, by reading the cells' indices,
 * edges and shown text after each step. A scene builder puts a 500 by 500 scroll view on an
 * otherwise empty stage, with settings spliced into its YAML, and the tests then hand it items and
 * move the scroll position. Distances are measured from the head of the list: rows of 200 with
 * gaps of 20 begin at 0, 220, 440 and so on, and most expected numbers follow from that. Cells are
 * compared by address where a test must tell a reused cell from a new one.
 */
#include "tests/ui/ui_test_support.h"
#include "ui/lists/base_controller.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

using ReuseScroller::Cell;
using ::testing::Each;
using ::testing::ElementsAre;

// Keeps the text it was last given, so that a test can tell which item a cell was filled with,
// apart from the index it claims. A cell that is switched off may still hold an older text.
class NameRow final : public ReuseScroller::BaseCell<std::string> {
public:
    using BaseCell::BaseCell;
    void UpdateContent(std::string& item) override { shown = item; }
    std::string shown;
};

// Opens up the item list and the setter to the tests, and lets the scene's YAML choose the row
// sizes.
class NameList final : public ReuseScroller::BaseController<std::string> {
public:
    using BaseController::BaseController;
    void show(std::vector<std::string> items) { setCellData(std::move(items)); }
    std::vector<std::string>& items() { return CellData(); }

    // The base reads the shared settings first, such as the scroll direction; only the two
    // settings for row sizes are read here. A key that the YAML leaves out is expected to keep the
    // default below.
    void load(const Fields& fields) override {
        BaseController::load(fields);
        fields.read("rowsVary", mRowsVary);
        fields.read("rowSize", mRowSize);
    }

private:
    /// Rows of 100, 160 and 220 in turn, when they vary.
    float GetCellSize(int index) const override {
        // Index 4 gives 4 % 3 = 1, so a row of 160. The size depends on the index alone, so a test
        // can work out the height of a cell from its dataIndex.
        return mRowsVary ? 100.0f + 60.0f * static_cast<float>(index % 3) : mRowSize;
    }

    bool mRowsVary = false;
    float mRowSize = 200;
};

// The number in each text equals the item's index, which lets expectCovered compare a cell's text
// with its dataIndex. A count of 0 gives an empty list.
std::vector<std::string> names(int count, std::string_view prefix = "player") {
    std::vector<std::string> all;
    for (int index = 0; index < count; ++index) all.push_back(fmt::format("{} {}", prefix, index));
    return all;
}

/// A list of 500 by 500 with rows of 200 and gaps of 20, set up further by `settings`.
class ListScene {
public:
    // The order matters: the component types must be known before the YAML that names them is
    // loaded, and the row prefab must exist before the list refers to it. Doubled braces in the
    // template come out of fmt as single ones, and the lone pair takes the settings.
    explicit ListScene(std::string_view settings = "scrollDirection: Vertical") {
        clearStage(game);
        game.engine().loader.define<NameList>("NameList");
        game.engine().loader.define<NameRow>("NameRow");
        definePrefab(game, "test/row", "{name: row, size: [200, 200], NameRow: {}}");
        addScene(game, "test/list",
                 fmt::format(R"(
name: list
size: [500, 500]
ScrollView: {{content: content}}
NameList: {{cellObject: test/row, {}}}
children: [{{name: content}}]
)",
                             settings));
        game.run();
    }

    NameList& list() { return *game.node("list").get<NameList>(); }
    ScrollView& view() { return *game.node("list").get<ScrollView>(); }
    Node& content() { return game.node("list/content"); }

    std::vector<int> indices() {
        std::vector<int> all;
        for (const Cell* cell : list().cells()) all.push_back(cell->dataIndex);
        return all;
    }

    /// Scrolls a top-down list so that the top of the view lies this far below the top of the content.
    void scrollTo(float distance) {
        // The normalized position is 1 at the top and 0 at the bottom. With 100 rows the content
        // is 21980 tall and the range 21480, so a distance of 0 gives 1 and a distance of 21480
        // gives 0. The content must be taller than the view, or the range is no longer a positive
        // divisor.
        const float range = content().size().y - 500;
        view().setNormalizedPosition({0, (range - distance) / range});
    }

    /// Fails unless the cells follow each other from the head and together cover the view, but for the gaps
    /// between them.
    void expectCovered(float distance) {
        // Positions run downwards as negative numbers, so they are negated before being compared
        // with the distance. The 20 on each side allows for a view edge that falls in the gap
        // beside the first or last cell.
        const std::deque<Cell*>& cells = list().cells();
        ASSERT_FALSE(cells.empty());
        EXPECT_LE(-cells.front()->Top() - 20, distance);
        EXPECT_GE(-cells.back()->Bottom() + 20, distance + 500);
        for (std::size_t index = 1; index < cells.size(); ++index) {
            EXPECT_EQ(cells[index]->dataIndex, cells[index - 1]->dataIndex + 1);
            EXPECT_FLOAT_EQ(cells[index]->Top(), cells[index - 1]->Bottom() - 20);
        }
        // Only active cells are compared, since one without an item behind it has no text to
        // match. The texts must come from names() with its default prefix.
        for (const Cell* cell : cells) {
            if (cell->node().isActive()) {
                EXPECT_EQ(static_cast<const NameRow*>(cell)->shown,
                          fmt::format("player {}", cell->dataIndex));
            }
        }
    }

    TestGame game;
};

TEST(RecyclingList, SizesTheContentAndLaysTheCellsOutFromTheHeadInEachDirection) {
    // The edge is the one that faces the head, given as a pointer to a member so that one loop
    // serves all four directions. The second cell starts after one row and one gap, 200 + 20 =
    // 220, with a minus sign where the list runs down or to the left.
    struct Case {
        const char* settings;
        Vec2 anchorMin;
        Vec2 anchorMax;
        float (Cell::*edge)() const;
        float secondCellEdge;
    };
    for (const Case& test : {
             Case{"scrollDirection: Vertical", {0, 1}, {1, 1}, &Cell::Top, -220},
             Case{"scrollDirection: Vertical, scrollReverse: true", {0, 0}, {1, 0}, &Cell::Bottom, 220},
             Case{"scrollDirection: Horizontal", {0, 0}, {0, 1}, &Cell::Left, 220},
             Case{"scrollDirection: Horizontal, scrollReverse: true", {1, 0}, {1, 1}, &Cell::Right, -220},
         }) {
        SCOPED_TRACE(test.settings);
        ListScene scene(test.settings);
        scene.list().show(names(3));
        EXPECT_EQ(scene.content().placement().anchorMin, test.anchorMin);
        EXPECT_EQ(scene.content().placement().anchorMax, test.anchorMax);
        // The content is stretched across the list and pinned along it, so the axis on which both
        // anchors agree is the one that scrolls. For a vertical list the x anchors are 0 and 1,
        // which gives axis 1.
        const int axis = test.anchorMin.x == test.anchorMax.x ? 0 : 1;
        // Three rows and two gaps: 3 * 200 + 2 * 20 = 640.
        EXPECT_FLOAT_EQ(scene.content().sizeDelta()[axis], 640);
        // This has to stop the test on failure, because the lines below index into the cells.
        ASSERT_EQ(scene.indices(), (std::vector<int>{0, 1, 2}));
        EXPECT_FLOAT_EQ((scene.list().cells()[1]->*test.edge)(), test.secondCellEdge);
        EXPECT_EQ(static_cast<const NameRow*>(scene.list().cells()[1])->shown, "player 1");
    }
}

TEST(RecyclingList, PaddingMovesTheFirstCellAndGrowsTheContent) {
    ListScene scene("scrollDirection: Vertical, contentPadding: [10, 30, 10, 50]");
    scene.list().show(names(3));
    // The 30 lies before the first row and the 50 after the last, so the content grows by both
    // while the first cell moves by the 30 alone. Across the list, the two tens come off the width
    // of the cells.
    EXPECT_FLOAT_EQ(scene.content().sizeDelta().y, 640 + 30 + 50);
    EXPECT_FLOAT_EQ(scene.list().cells()[0]->Top(), -30);
    EXPECT_FLOAT_EQ(scene.list().cells()[0]->node().size().x, 500 - 20);
}

TEST(RecyclingList, ScrollingMovesCellsFromOneEndToTheOtherWithoutMakingMore) {
    ListScene scene;
    scene.list().show(names(100));
    ASSERT_THAT(scene.indices(), ElementsAre(0, 1, 2));
    // A copy of the pointers, so that it still shows the old order once the list has rearranged
    // its own.
    const std::deque<Cell*> made = scene.list().cells();

    // Row 0 with its gap ends at 220, so at 230 it is out of view. The view then reaches to 730,
    // inside row 3, which runs from 660 to 860.
    scene.scrollTo(230);
    EXPECT_THAT(scene.indices(), ElementsAre(1, 2, 3));
    EXPECT_EQ(scene.list().cells().back(), made.front()) << "the first cell went to the end";
    scene.scrollTo(0);
    EXPECT_THAT(scene.indices(), ElementsAre(0, 1, 2));

    // Down the whole list, in steps and in one jump each way.
    const float range = scene.content().size().y - 500;
    std::size_t most = 0;
    // Steps of 97 are shorter than a row and do not divide the 220 from one row to the next, so
    // the view edges fall at many different places within rows and gaps.
    for (float distance = 0; distance <= range; distance += 97) {
        scene.scrollTo(distance);
        scene.expectCovered(distance);
        most = std::max(most, scene.content().children().size());
    }
    scene.scrollTo(0);
    // A jump over the whole range leaves no cell in view that was there before, unlike the small
    // steps above.
    scene.scrollTo(range);
    scene.expectCovered(range);
    // Coverage alone could be met by inactive cells, so the last item, 99, must also be seen to be
    // switched on.
    EXPECT_TRUE(std::ranges::any_of(scene.list().cells(), [](const Cell* cell) {
        return cell->dataIndex == 99 && cell->node().isActive();
    }));
    scene.scrollTo(0);
    scene.expectCovered(0);
    EXPECT_LE(most, 4U) << "the view and a gap hold at most four rows";
    // The content holds no child that the list has lost track of.
    EXPECT_EQ(scene.content().children().size(), scene.list().cells().size());
}

TEST(RecyclingList, ScrollsTowardsTheTailInEachDirection) {
    struct Case {
        const char* settings;
        bool startsAtHighEnd; ///< The head is at the top, or at the right.
    };
    for (const Case& test : {Case{"scrollDirection: Vertical", true},
                             Case{"scrollDirection: Vertical, scrollReverse: true", false},
                             Case{"scrollDirection: Horizontal", false},
                             Case{"scrollDirection: Horizontal, scrollReverse: true", true}}) {
        SCOPED_TRACE(test.settings);
        ListScene scene(test.settings);
        scene.list().show(names(100));
        const int axis =
            scene.content().placement().anchorMin.x == scene.content().placement().anchorMax.x ? 0 : 1;
        const float range = scene.content().size()[axis] - 500;
        const float distance = 1000;
        Vec2 position(0);
        // The head is at 1 or at 0 depending on the direction. With a range of 21480, a distance
        // of 1000 is about 0.953 from a head at the high end and about 0.047 from one at the low
        // end.
        position[axis] = test.startsAtHighEnd ? (range - distance) / range : distance / range;
        scene.view().setNormalizedPosition(position);

        // Rows 0 to 3 end at 860, above the view; row 4 runs from 880 to 1080.
        ASSERT_FALSE(scene.list().cells().empty());
        EXPECT_EQ(scene.list().cells().front()->dataIndex, 4);
        EXPECT_EQ(static_cast<const NameRow*>(scene.list().cells().front())->shown, "player 4");
        EXPECT_LE(scene.list().cells().size(), 4U);
    }
}

TEST(RecyclingList, RowsOfDifferentSizesFollowEachOtherWhileScrolling) {
    ListScene scene("scrollDirection: Vertical, rowsVary: true");
    scene.list().show(names(30));
    // Thirty rows make ten rounds of 100, 160 and 220, which is 4800, and 29 gaps add 580, so 5380
    // in all.
    EXPECT_FLOAT_EQ(scene.content().sizeDelta().y, 10 * (100 + 160 + 220) + 29 * 20);
    EXPECT_FLOAT_EQ(scene.list().cells()[2]->Height(), 220);

    const float range = scene.content().size().y - 500;
    const auto check = [&](float distance) {
        scene.scrollTo(distance);
        scene.expectCovered(distance);
        // Five rows of 100 with their gaps cover the view, and one more at each end may be on its way.
        EXPECT_LE(scene.list().cells().size(), 7U);
        for (const Cell* cell : scene.list().cells()) {
            if (cell->node().isActive()) {
                EXPECT_FLOAT_EQ(cell->Height(), 100.0f + 60.0f * static_cast<float>(cell->dataIndex % 3));
            }
        }
    };
    // Going down and going up add cells at opposite ends, and each end has to work out the place
    // of a row from its own size. The range of 4880 is exactly 80 steps of 61, so the way down
    // ends at the very bottom.
    for (float distance = 0; distance <= range; distance += 61) check(distance);
    for (float distance = range; distance >= 0; distance -= 173) check(distance);
    // Steps of 173 from 4880 stop at 36, so the head itself needs a check of its own.
    check(0);
}

TEST(RecyclingList, AnEmptyListStillCoversTheViewWithInactiveCells) {
    ListScene scene;
    scene.list().show({});
    // With no items the content is still as tall as the view, and the cells count on from 0
    // although no item stands behind them. Whether a cell is active is what tells the two apart.
    EXPECT_FLOAT_EQ(scene.content().size().y, 500);
    EXPECT_THAT(scene.indices(), ElementsAre(0, 1, 2));
    std::vector<bool> active;
    for (const Cell* cell : scene.list().cells()) active.push_back(cell->node().isActive());
    EXPECT_THAT(active, Each(false));
}

TEST(RecyclingList, RowsThatTakeNoRoomStillFillTheViewWithAFewCells) {
    ListScene scene("scrollDirection: Vertical, rowSize: 0, spacing: 0, defaultCellSize: 0");
    // Rows without any length can never add up to 500, so filling the view must count a least step
    // for each cell. Steps of 4 would take about 125 cells, well under both the limit of 200 and
    // the 1000 items.
    scene.list().show(names(1000));
    scene.game.run();
    EXPECT_GT(scene.list().cells().size(), 1U);
    EXPECT_LE(scene.list().cells().size(), 200U) << "the view of 500 is filled in steps of at least 4";
}

TEST(RecyclingList, AReloadInPlaceKeepsTheCellsAndShowsWhatChanged) {
    ListScene scene;
    scene.list().show(names(2));
    const std::deque<Cell*> made = scene.list().cells();
    // Two rows and their gap reach only 420 of the 500, so a third cell is made and left inactive.
    // It is the one that the added item takes over below.
    ASSERT_EQ(made.size(), 3U);
    EXPECT_FALSE(made[2]->node().isActive());

    // These changes go straight into the list's own data, so nothing shows until ReloadData is
    // called. The cells made earlier are used afterwards, which holds only because the reload
    // keeps them.
    scene.list().items()[0] = "host";
    scene.list().items().emplace_back("player 2");
    scene.list().ReloadData(false);
    EXPECT_EQ(scene.list().cells(), made);
    EXPECT_FLOAT_EQ(scene.content().size().y, 640);
    EXPECT_EQ(static_cast<const NameRow*>(made[0])->shown, "host");
    EXPECT_TRUE(made[2]->node().isActive());
    EXPECT_EQ(static_cast<const NameRow*>(made[2])->shown, "player 2");
}

TEST(RecyclingList, AViewThatGrowsGetsTheCellsToCoverIt) {
    ListScene scene;
    scene.list().show(names(100));
    scene.game.node("list").setSizeDelta({500, 1000});
    scene.game.run();
    // This checks just the first 500 of the view, as that height is fixed in the helper. The
    // indices below cover the rest: row 3 ends at 860, so row 4, ending at 1080, is needed to
    // reach 1000.
    scene.expectCovered(0);
    EXPECT_THAT(scene.indices(), ElementsAre(0, 1, 2, 3, 4));
}

TEST(RecyclingList, NewItemsScrollBackToTheHeadAndRebuildTheCells) {
    ListScene scene;
    scene.list().show(names(100));
    scene.scrollTo(1000);
    // Kept only to compare its address. The cell may be gone after the next call, so it must not
    // be read through this pointer.
    const Cell* old = scene.list().cells().front();

    scene.list().show(names(2, "friend"));
    // The frame lets the rebuilding finish before the children are counted, so the 3 below would
    // also reveal old cells left in the content.
    scene.game.run();
    EXPECT_FLOAT_EQ(scene.view().normalizedPosition().y, 1);
    EXPECT_THAT(scene.indices(), ElementsAre(0, 1, 2));
    EXPECT_EQ(static_cast<const NameRow*>(scene.list().cells()[1])->shown, "friend 1");
    EXPECT_FALSE(scene.list().cells()[2]->node().isActive());
    EXPECT_EQ(std::ranges::count(scene.list().cells(), old), 0);
    EXPECT_EQ(scene.content().children().size(), 3U);
}

} // namespace
} // namespace rummy::testing
