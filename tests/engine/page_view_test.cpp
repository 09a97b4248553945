/*
 * Swipes and calls showPage on a view of three pages, then checks where the pages lie, which one
 * is current and which changes were raised. The fixture builds the scene and records page changes
 * in a list; lefts reads the pages' screen positions, and swipe plays a whole drag through the
 * input. The current page has its left edge at 100, the view's own, once a slide has ended, so
 * tests let 30 frames pass before they look for it there.
 */
#include "tests/engine/fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy {
namespace {

using ::testing::ElementsAre;

/// Three pages 400 wide, at (100, 100).
class PageViewTest : public SceneTest {
protected:
    PageViewTest() {
        build(R"(
name: pages
anchor: BottomLeft
pivot: 0
position: [100, 100]
size: [400, 300]
PageView: {content: content}
children:
  - name: content
    anchor: Fill
    children:
      - {name: one, anchor: Fill}
      - {name: two, anchor: Fill}
      - {name: three, anchor: Fill}
)");
        view = stage.root().find("pages")->get<PageView>();
        // Settling on the first page at the start raises nothing, so the list is still empty when
        // a test begins.
        view->onPageChanged.subscribe(listener.scope(), [this] { changes.push_back(view->page()); });
        step();
    }

    /// Where each page's left edge is on the screen.
    std::vector<float> lefts() const {
        std::vector<float> result;
        for (const auto& page : view->node().find("content")->children())
            result.push_back(page->worldBounds().min.x);
        return result;
    }

    /// Drags by `distance` across five frames, and lets go.
    void swipe(float distance, bool isCancelled = false) {
        Vec2 at{300, 250};
        input.pointerDown(at);
        for (int frame = 0; frame < 5; ++frame) {
            // A negative distance moves the finger left, towards the next page.
            at.x += distance / 5;
            input.pointerMove(at);
            step();
        }
        if (isCancelled)
            input.cancelPointer();
        else
            input.pointerUp(at);
    }

    PageView* view = nullptr;
    Lifetime listener;
    std::vector<int> changes;
};

TEST_F(PageViewTest, PagesLieSideBySideAndFollowTheFinger) {
    EXPECT_EQ(view->pageCount(), 3);
    EXPECT_EQ(view->page(), 0);
    EXPECT_THAT(lefts(), ElementsAre(100, 500, 900));

    Vec2 at{300, 250};
    input.pointerDown(at);
    for (const float x : {280.0f, 250.0f, 200.0f}) {
        at.x = x;
        input.pointerMove(at);
        step();
    }
    EXPECT_THAT(lefts(), ElementsAre(0, 400, 800)) << "a hundred to the left";
    input.pointerUp(at);
}

TEST_F(PageViewTest, OnReleaseItSlidesToAWholePage) {
    struct Case {
        float swipe;
        int page;
    };
    // A swipe over 8% of a page turns it: the view never rests between pages.
    for (const Case& test : {Case{-100, 1}, Case{-20, 0}, Case{-40, 1}, Case{-380, 1}, Case{-520, 2},
                             Case{-1200, 2}, Case{150, 0}}) {
        SCOPED_TRACE(test.swipe);
        view->showPage(0);
        steps(30);
        // Going back to page 0 may raise a change left over from the case before, so the list is
        // cleared after it.
        changes.clear();

        swipe(test.swipe);
        steps(30);
        EXPECT_EQ(view->page(), test.page);
        EXPECT_EQ(lefts()[static_cast<std::size_t>(test.page)], 100) << "exactly in place";
        EXPECT_EQ(changes, test.page == 0 ? std::vector<int>{} : std::vector<int>{test.page});
    }
}

TEST_F(PageViewTest, APullBeyondTheFirstOrLastPageGivesALittleAndComesBack) {
    swipe(200);
    EXPECT_EQ(view->page(), 0);
    steps(30);
    EXPECT_EQ(lefts()[0], 100);

    view->showPage(2);
    steps(30);
    Vec2 at{300, 250};
    input.pointerDown(at);
    at.x -= 200;
    input.pointerMove(at);
    step();
    // No page follows the last, so 200 to the left moves it by 50, from 100 to 50.
    EXPECT_NEAR(lefts()[2], 100 - 200 * 0.25f, 0.01f) << "a quarter of the pull";
    input.pointerUp(at);
    steps(30);
    EXPECT_EQ(view->page(), 2);
    EXPECT_EQ(lefts()[2], 100);
}

TEST_F(PageViewTest, ACancelledDragGoesBackToItsPage) {
    view->showPage(1);
    steps(30);
    changes.clear();
    // Three quarters of a page would turn it on release; a cancel does not.
    swipe(-300, true);
    steps(30);
    EXPECT_EQ(view->page(), 1);
    EXPECT_EQ(lefts()[1], 100);
    EXPECT_TRUE(changes.empty());
}

TEST_F(PageViewTest, ShowingAPageSlidesThereAndStaysWithinThePages) {
    view->showPage(5);
    // The page and its event come at once, held to 2, while the content takes frames to slide from
    // 900 to 100.
    EXPECT_EQ(view->page(), 2);
    EXPECT_THAT(changes, ElementsAre(2));
    step();
    EXPECT_GT(lefts()[2], 100) << "on its way";
    EXPECT_LT(lefts()[2], 900);
    steps(30);
    EXPECT_EQ(lefts()[2], 100);

    view->showPage(-3);
    steps(30);
    EXPECT_EQ(view->page(), 0);
    EXPECT_THAT(lefts(), ElementsAre(100, 500, 900));

    // Shown again, it begins at the first page.
    view->showPage(1);
    steps(30);
    view->node().setActive(false);
    view->node().setActive(true);
    step();
    EXPECT_EQ(view->page(), 0);
    EXPECT_EQ(lefts()[0], 100);
    // Page 5 was raised as 2 and page -3 as 0; the last 0 comes from the restart.
    EXPECT_THAT(changes, ElementsAre(2, 0, 1, 0));
}

} // namespace
} // namespace rummy
