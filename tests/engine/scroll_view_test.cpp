/*
 * Drags, flicks and wheels a scroll view through the test input and checks its offset, its events
 * and when it comes to rest. The offset counts from the bottom of a vertical content, so it falls
 * from 700 to 0 as the finger moves up, and from the left of a horizontal one. A test builds its
 * view with makeView, moves the finger with hold, releases it where hold ended, and then lets
 * frames pass with coast or settle. The normalized position is the offset as a share of the
 * travel.
 */
#include "tests/engine/fakes.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy {
namespace {

/// A view 300 high at (100, 100) on a content 1000 high: it can travel 700, and starts at the top.
class ScrollViewTest : public SceneTest {
protected:
    ScrollView& makeView(float contentLength = 1000, Axis axis = Axis::Vertical) {
        const bool isVertical = axis == Axis::Vertical;
        // Doubled braces come out of fmt::format as single ones; the bare pairs take the
        // arguments. The content is stretched across the view and has its given length along the
        // axis, with its pivot at the head: the top or the left.
        Node& node = build(fmt::format(
            R"(
name: list
anchor: BottomLeft
pivot: 0
position: [100, 100]
size: [200, 300]
ScrollView: {{content: content, axis: {}}}
children:
  - name: content
    anchor: {}
    pivot: {}
    size: {}
)",
            enumName(axis), isVertical ? "TopEdge" : "LeftEdge", isVertical ? "[0.5, 1]" : "[0, 0.5]",
            isVertical ? fmt::format("[0, {}]", contentLength) : fmt::format("[{}, 0]", contentLength)));
        step();
        return *node.get<ScrollView>();
    }

    /// Presses at `from` and moves by `move` in each of `frames` frames, without letting go.
    Vec2 hold(Vec2 from, Vec2 move, int frames) {
        input.pointerDown(from);
        for (int frame = 0; frame < frames; ++frame) {
            from += move;
            input.pointerMove(from);
            step();
        }
        // The finger's last place, for a release without a further move.
        return from;
    }

    /// The offset after each of the next frames.
    std::vector<float> coast(const ScrollView& view, int frames) {
        std::vector<float> offsets;
        for (int frame = 0; frame < frames; ++frame) {
            step();
            offsets.push_back(view.offset());
        }
        return offsets;
    }

    void settle() { steps(300); }

    /// Whether a frame after the one drawn has nothing new to draw.
    bool isAtRest() {
        // Drawing first clears what earlier frames left to draw, so the answer tells of the new
        // frame alone.
        stage.draw();
        step();
        return !stage.needsDrawing();
    }
};

TEST_F(ScrollViewTest, TheContentFollowsTheFingerAndResistsBeyondItsEnds) {
    ScrollView& view = makeView();
    EXPECT_FLOAT_EQ(view.offset(), 700);
    EXPECT_EQ(view.normalizedPosition(), Vec2(0, 1)) << "at the top";
    const float top = view.content().worldBounds().max.y;
    EXPECT_FLOAT_EQ(top, 400);

    const Vec2 at = hold({200, 150}, {0, 10}, 8);
    // Eight moves of 10 make 80, and 700 - 80 = 620.
    EXPECT_NEAR(view.offset(), 620, 0.01f);
    EXPECT_NEAR(view.content().worldBounds().max.y, top + 80, 0.01f) << "as far as the finger";
    input.pointerMove(at - Vec2(0, 30));
    EXPECT_NEAR(view.offset(), 650, 0.01f);

    // Down past the top, the content follows less and less.
    input.pointerMove(at - Vec2(0, 230));
    const float pulled = view.offset() - 700;
    EXPECT_GT(pulled, 10);
    EXPECT_LT(pulled, 100);
    input.pointerMove(at - Vec2(0, 530));
    EXPECT_GT(view.offset() - 700, pulled);
    EXPECT_LT(view.offset() - 700, 100) << "never a third of the view";

    // Held still before it is let go, it has no speed left to coast with.
    steps(30);
    input.pointerUp(at - Vec2(0, 530));
    settle();
    EXPECT_NEAR(view.offset(), 700, 0.01f) << "it springs back";
    EXPECT_TRUE(isAtRest());
}

TEST_F(ScrollViewTest, AFlickCoastsOnAndSlowsToAStop) {
    ScrollView& view = makeView();
    // 6 in each frame, at 60 frames a second, is the 360 a second named below; the release comes
    // at 700 - 60 = 640.
    const Vec2 at = hold({200, 150}, {0, 6}, 10);
    input.pointerUp(at);
    const float released = view.offset();

    const std::vector<float> offsets = coast(view, 120);
    float previous = released;
    // Large enough for the first move to pass as no faster.
    float previousMove = 1e9f;
    int moving = 0;
    for (const float offset : offsets) {
        const float move = previous - offset;
        EXPECT_GE(move, 0) << "always the way it was flicked";
        EXPECT_LE(move, previousMove + 1e-3f) << "never faster";
        moving += move > 0 ? 1 : 0;
        previous = offset;
        previousMove = move;
    }
    EXPECT_GT(moving, 20);
    EXPECT_GT(released - offsets.back(), 100) << "a flick of 360 a second carries on about 160";
    EXPECT_LT(released - offsets.back(), 200);
    // Above 0, so the slowing stopped it and not the end of the content.
    EXPECT_GT(offsets.back(), 0);

    // Once it has stopped, frames draw nothing.
    EXPECT_TRUE(isAtRest());
    EXPECT_EQ(view.offset(), offsets.back());
}

TEST_F(ScrollViewTest, ATouchWhileCoastingStopsTheContentAndPressesNothing) {
    ScrollView& view = makeView();
    std::vector<std::string> taps;
    struct Row final : Component, PressHandler {
        Row(Node& owner, std::vector<std::string>& taps) : Component(owner), mTaps(taps) {}
        void onTap(const Pointer& /*pointer*/) override { mTaps.emplace_back("row"); }
        std::vector<std::string>& mTaps;
    };
    Node& row = view.content().addChild("row");
    // Fills the content, so a touch on the content meets the row wherever it has scrolled to.
    row.setAnchors({0, 0}, {1, 1});
    row.add<Row>(taps);

    input.pointerUp(hold({200, 150}, {0, 20}, 6));
    coast(view, 3);
    input.pointerDown({200, 250});
    const float caught = view.offset();
    // With the finger held still, thirty frames must not move the content.
    coast(view, 30);
    EXPECT_EQ(view.offset(), caught);
    input.pointerUp({200, 250});
    EXPECT_TRUE(taps.empty()) << "the touch that caught the content is no tap";

    settle();
    // The same touch at rest shows that the row can be tapped, so the empty list above was the
    // catch's doing.
    input.pointerDown({200, 250});
    input.pointerUp({200, 250});
    EXPECT_THAT(taps, ::testing::ElementsAre("row")) << "at rest, a touch taps";
}

TEST_F(ScrollViewTest, AHardFlickStopsAtTheEnd) {
    ScrollView& view = makeView();
    input.pointerUp(hold({200, 120}, {0, 40}, 6));
    // Followed through the whole coast, as the final offset would not show how far past the end it
    // went.
    float lowest = view.offset();
    for (const float offset : coast(view, 300)) lowest = std::min(lowest, offset);
    EXPECT_NEAR(view.offset(), 0, 0.01f);
    EXPECT_EQ(view.normalizedPosition(), Vec2(0)) << "at the bottom";
    EXPECT_TRUE(isAtRest());
    EXPECT_GT(lowest, -100) << "it may pass the end a little, and comes back";

    // The wheel stops at the ends at once.
    input.wheel({200, 250}, 3);
    // Three notches move 210, or 70 each, towards the top. Thirty would be 2100 and are held to
    // 700 at once, without a frame between.
    EXPECT_NEAR(view.offset(), 210, 0.01f);
    input.wheel({200, 250}, 30);
    EXPECT_NEAR(view.offset(), 700, 0.01f);
    input.wheel({200, 250}, -30);
    EXPECT_NEAR(view.offset(), 0, 0.01f);
}

TEST_F(ScrollViewTest, TheNormalisedPositionIsSetAndRaisedWithinTheRange) {
    ScrollView& view = makeView();
    const Lifetime listener;
    std::vector<Vec2> raised;
    view.onValueChanged.subscribe(listener.scope(), [&](Vec2 position) { raised.push_back(position); });

    // A quarter of the travel of 700 is 175; the 2 that follows is held to 1, so the third call
    // changes nothing.
    view.setNormalizedPosition({0, 0.25f});
    EXPECT_NEAR(view.offset(), 175, 0.01f);
    view.setNormalizedPosition({0, 2});
    EXPECT_NEAR(view.offset(), 700, 0.01f);
    view.setNormalizedPosition({0, 1});
    ASSERT_EQ(raised.size(), 2U) << "no move, no event";
    EXPECT_NEAR(raised[0].y, 0.25f, 1e-4f);
    EXPECT_NEAR(raised[1].y, 1, 1e-4f);

    // Setting it stops a flick.
    input.pointerUp(hold({200, 150}, {0, 20}, 6));
    view.setNormalizedPosition({0, 0.5f});
    // The flick would have carried on through these frames; half of 700 stays 350.
    coast(view, 10);
    EXPECT_NEAR(view.offset(), 350, 0.01f);
}

TEST_F(ScrollViewTest, AContentShorterThanTheViewRestsAtItsHead) {
    for (const Axis axis : {Axis::Vertical, Axis::Horizontal}) {
        SCOPED_TRACE(enumName(axis));
        ScrollView& view = makeView(120, axis);
        const Rect head = view.content().worldBounds();
        // Down and to the left, so that either axis is pulled away from its head, though there is
        // nothing to scroll.
        input.pointerUp(hold({200, 250}, {-15, -15}, 6));
        EXPECT_NE(view.content().worldBounds(), head);
        settle();
        const Rect rest = view.content().worldBounds();
        EXPECT_NEAR(rest.min.x, head.min.x, 0.01f);
        EXPECT_NEAR(rest.max.y, head.max.y, 0.01f);
        // With no travel to divide by, the position still reads as the head: 1 at the top, 0 at
        // the left.
        EXPECT_EQ(view.normalizedPosition()[indexOf(axis)], axis == Axis::Vertical ? 1 : 0);
        // The next view is built in the same place, so the old one must not stay there to take its
        // touches.
        view.node().destroy();
    }
}

TEST_F(ScrollViewTest, AHorizontalViewScrollsToTheRightAsTheFingerMovesLeft) {
    ScrollView& view = makeView(500, Axis::Horizontal);
    EXPECT_EQ(view.offset(), 0);
    input.pointerUp(hold({250, 250}, {-10, 3}, 5));
    // Five moves of 10 make 50; the 3 upwards in each are ignored.
    EXPECT_NEAR(view.offset(), 50, 0.01f) << "only along its axis";
    settle();
    EXPECT_GT(view.offset(), 50);
    // The travel is 500 - 200 = 300, with a little room for rounding.
    EXPECT_LE(view.offset(), 300.01f);
}

} // namespace
} // namespace rummy
