/*
 * Sends pointer, wheel and back key events to Input and compares the handler calls that result, in
 * order. Two recording components stand in for real controls, and both write "name event" lines
 * into the log of the fixture, so the order between different controls shows as well. Pointer and
 * wheel events reach handlers at once, while the back key waits for the next step(). Positions are
 * in pixels from the bottom left, with y upwards.
 */
#include "tests/engine/fakes.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Notes = std::vector<std::string>;

// Empty for an ordinary release, so that only cancelled ones stand out in the expected lines.
std::string cancelled(const Pointer& pointer) {
    return pointer.isCancelled ? " cancelled" : "";
}

class Button final : public Component, public PressHandler {
public:
    Button(Node& owner, Notes& log) : Component(owner), mLog(log) {}

    // Runs after the tap is noted, since it may destroy the node whose name the note reads.
    std::function<void()> whenTapped;

private:
    void note(const std::string& what) const { mLog.push_back(node().name() + " " + what); }
    void onPointerEnter() override { note("enter"); }
    void onPointerExit() override { note("exit"); }
    void onPointerDown(const Pointer& /*pointer*/) override { note("down"); }
    void onPointerUp(const Pointer& pointer) override { note("up" + cancelled(pointer)); }
    void onTap(const Pointer& pointer) override {
        note(fmt::format("tap at {},{}", pointer.position.x, pointer.position.y));
        if (whenTapped) whenTapped();
    }

    Notes& mLog;
};

class Draggable final : public Component, public DragHandler {
public:
    Draggable(Node& owner, Notes& log) : Component(owner), mLog(log) {}

    // The answer to onTouch: true keeps the press from the controls inside this node.
    bool keepsTouches = false;
    // The answer to onWheel: false passes the wheel on to the next drag handler outwards.
    bool takesWheel = true;
    std::function<void()> whenDragged;

private:
    void note(const std::string& what) const { mLog.push_back(node().name() + " " + what); }
    // Movement since the last report, except that the begin and the first drag both carry the
    // whole way from the press.
    static std::string delta(const Pointer& pointer) {
        return fmt::format(" {},{}", pointer.delta.x, pointer.delta.y);
    }
    bool onTouch() override {
        note("touch");
        return keepsTouches;
    }
    void onBeginDrag(const Pointer& pointer) override { note("begin" + delta(pointer)); }
    void onDrag(const Pointer& pointer) override {
        note("drag" + delta(pointer));
        if (whenDragged) whenDragged();
    }
    void onEndDrag(const Pointer& pointer) override { note("end" + cancelled(pointer)); }
    bool onWheel(float notches) override {
        note(fmt::format("wheel {}", notches));
        return takesWheel;
    }

    Notes& mLog;
};

class InputTest : public SceneTest {
protected:
    /// A node whose rectangle is `world` on the screen, with a `T`.
    template <class T>
    T& control(Node& parent, std::string name, const Rect& world) {
        Node& node = parent.addChild(std::move(name));
        // Both anchors at one point make the size independent of the parent, and the zero pivot
        // makes the world position the lower left corner. Both must be set before the size and
        // position below for the node to land on `world`.
        node.setAnchors(Vec2(0), Vec2(0));
        node.setPivot(Vec2(0));
        node.setSize(world.size());
        node.setWorldPosition(world.min);
        return node.add<T>(log);
    }

    void tap(Vec2 position) {
        input.pointerDown(position);
        input.pointerUp(position);
    }

    // Controls hold a reference to this. It is destroyed before the stage, which belongs to the
    // base class, so handlers must not write notes while the stage is torn down.
    Notes log;
};

TEST_F(InputTest, ATapIsAPressAndAReleaseOnOneControlWithYUpwards) {
    control<Button>(stage.root(), "ok", {{100, 400}, {200, 450}});
    tap({100, 180}); // where the button would be if y ran down the screen
    EXPECT_THAT(log, IsEmpty());
    tap({150, 425});
    // The exit comes last, after the tap, because a lifted finger no longer hovers over anything.
    EXPECT_THAT(log, ElementsAre("ok enter", "ok down", "ok up", "ok tap at 150,425", "ok exit"));
}

TEST_F(InputTest, APressReleasedAwayFromItsControlIsNoTap) {
    control<Button>(stage.root(), "ok", {{100, 400}, {200, 450}});
    input.pointerDown({150, 425});
    // No drag handler lies round the button, so even a long move leaves it the press. It hears the
    // exit at once and still gets the release, though the pointer is elsewhere by then.
    input.pointerMove({400, 100});
    input.pointerUp({400, 100});
    EXPECT_THAT(log, ElementsAre("ok enter", "ok down", "ok exit", "ok up"));

    log.clear();
    input.pointerDown({150, 425});
    input.pointerMove({400, 100});
    input.pointerMove({160, 430});
    input.pointerUp({160, 430});
    EXPECT_THAT(log, ElementsAre("ok enter", "ok down", "ok exit", "ok enter", "ok up", "ok tap at 160,430",
                                 "ok exit"))
        << "coming back before the release still taps";
}

TEST_F(InputTest, EvenASmallControlTakesTouchesOverSeventyTwoUnits) {
    control<Button>(stage.root(), "small", {{390, 290}, {410, 310}});
    control<Button>(stage.root(), "wide", {{100, 500}, {300, 580}});
    struct Case {
        Vec2 position;
        bool isTap;
    };
    // The small control is 20 across with its centre at (400, 300), and is widened to 36 each way:
    // 35 hits and 37 misses. The wide one is over 72 in both directions already and gains nothing,
    // so one unit outside misses, while its own corner counts as inside.
    for (const Case& test : {Case{{400 + 35, 300}, true}, Case{{400, 300 - 35}, true},
                             Case{{400 - 37, 300}, false}, Case{{400, 300 + 37}, false},
                             Case{{99, 540}, false}, Case{{200, 581}, false}, Case{{100, 500}, true}}) {
        SCOPED_TRACE(::testing::Message() << test.position.x << ", " << test.position.y);
        log.clear();
        tap(test.position);
        // A whole tap leaves five lines: enter, down, up, tap and exit.
        EXPECT_EQ(log.size(), test.isTap ? 5U : 0U);
    }
}

TEST_F(InputTest, TheTopmostShownControlThatCatchesThePointerTakesIt) {
    auto& lower = control<Button>(stage.root(), "lower", {{100, 100}, {300, 300}});
    auto& upper = control<Button>(stage.root(), "upper", {{150, 150}, {250, 250}});
    const auto tapped = [&] {
        log.clear();
        tap({200, 200});
        // The first word of the first line names the control that took the press.
        return log.empty() ? "" : log.front().substr(0, log.front().find(' '));
    };
    EXPECT_EQ(tapped(), "upper");
    upper.node().setTouchable(false);
    EXPECT_EQ(tapped(), "lower");
    upper.node().setTouchable(true);
    upper.node().setActive(false);
    EXPECT_EQ(tapped(), "lower");
    upper.node().setActive(true);
    upper.setEnabled(false);
    EXPECT_EQ(tapped(), "lower") << "a disabled control catches nothing";
    upper.setEnabled(true);
    // Later siblings lie on top, so moving the lower one to the last place puts it above the
    // other.
    lower.node().setSiblingIndex(1);
    EXPECT_EQ(tapped(), "lower");
}

TEST_F(InputTest, APressGoesUpToTheNearestAncestorThatHandlesItAndCoversBlock) {
    build(R"(
name: dialog
anchor: BottomLeft
pivot: 0
size: [800, 600]
children:
  - name: button
    anchor: BottomLeft
    pivot: 0
    position: [100, 100]
    size: [200, 100]
    children:
      - {name: icon, anchor: Fill, Image: {catchesPointer: true}}
  - {name: cover, anchor: BottomLeft, pivot: 0, position: [500, 100], size: [200, 100], Image: {catchesPointer: true}}
  - {name: picture, anchor: BottomLeft, pivot: 0, position: [500, 300], size: [200, 100], Image: {}}
)");
    Node& dialog = *stage.root().find("dialog");
    dialog.find("button")->add<Button>(log);
    // Index 0 puts the button behind its siblings, so the cover, built earlier, still lies over
    // it.
    control<Button>(dialog, "under cover", {{550, 120}, {650, 180}}).node().setSiblingIndex(0);
    control<Button>(dialog, "under picture", {{550, 320}, {650, 380}}).node().setSiblingIndex(0);

    // This is the node that caught the pointer. The icon has no press handler, so the press climbs
    // from it to the button.
    EXPECT_EQ(input.nodeAt({150, 150}), dialog.find("icon"));
    tap({150, 150});
    EXPECT_THAT(
        log, ElementsAre("button enter", "button down", "button up", "button tap at 150,150", "button exit"));

    log.clear();
    tap({600, 150});
    EXPECT_THAT(log, IsEmpty()) << "the cover keeps the pointer from what lies behind it";
    tap({600, 350});
    EXPECT_EQ(log.size(), 5U) << "a picture that does not catch the pointer lets it through";
}

TEST_F(InputTest, WhatAClippingNodeCutsOffCannotBeTouched) {
    Node& window = stage.root().addChild("window");
    window.setAnchors(Vec2(0), Vec2(0));
    window.setPivot(Vec2(0));
    window.setSize({200, 100});
    window.setWorldPosition({100, 100});
    window.setClipsChildren(true);
    control<Button>(window, "row", {{100, 150}, {300, 300}});

    // The point is inside the row, which reaches up to 300, but the window ends at 200.
    tap({150, 250});
    EXPECT_THAT(log, IsEmpty()) << "beyond the window";
    tap({150, 180});
    EXPECT_EQ(log.size(), 5U);
    window.setClipsChildren(false);
    // The same point as before, now reachable, adds five more lines to the log.
    tap({150, 250});
    EXPECT_EQ(log.size(), 10U);
}

TEST_F(InputTest, ADragTakesOverFromAPressOnceTheFingerHasTravelled) {
    auto& list = control<Draggable>(stage.root(), "list", {{0, 0}, {400, 600}});
    control<Button>(list.node(), "row", {{0, 200}, {400, 300}});

    // 10 pixels is the threshold on a screen 600 pixels high.
    input.pointerDown({100, 250});
    input.pointerMove({100, 255});
    input.pointerMove({100, 259});
    EXPECT_THAT(log, ElementsAre("list touch", "row enter", "row down"));
    // 12 pixels from the press, past the threshold. The row is let go first, without a tap, and
    // only then does the list begin its drag, starting with the full 12 so that no movement is
    // lost.
    input.pointerMove({100, 262});
    input.pointerMove({103, 270});
    // The release is 2 pixels on from the last move, and that remainder is sent as a drag before
    // the end.
    input.pointerUp({103, 272});
    EXPECT_THAT(log,
                ElementsAre("list touch", "row enter", "row down", "row exit", "row up", "list begin 0,12",
                            "list drag 0,12", "list drag 3,8", "list drag 0,2", "list end"));

    log.clear();
    input.pointerDown({100, 250});
    // 6 across and 4 up is about 7.2 pixels in a straight line, below the threshold.
    input.pointerMove({106, 254});
    input.pointerUp({106, 254});
    EXPECT_THAT(
        log, ElementsAre("list touch", "row enter", "row down", "row up", "row tap at 106,254", "row exit"))
        << "a finger that strays a little still taps";
}

TEST_F(InputTest, ATouchThatTheDragHandlerKeepsReachesNoControlInside) {
    auto& list = control<Draggable>(stage.root(), "list", {{0, 0}, {400, 600}});
    control<Button>(list.node(), "row", {{0, 200}, {400, 300}});
    list.keepsTouches = true;
    // Without travel there is no drag either, so this tap leaves a single touch line.
    tap({100, 250});
    input.pointerDown({100, 250});
    input.pointerMove({100, 280});
    input.pointerUp({100, 280});
    EXPECT_THAT(log,
                ElementsAre("list touch", "list touch", "list begin 0,30", "list drag 0,30", "list end"));
}

TEST_F(InputTest, ACancelledPointerEndsAPressWithoutATapAndADragAsCancelled) {
    auto& list = control<Draggable>(stage.root(), "list", {{0, 0}, {400, 600}});
    control<Button>(list.node(), "row", {{0, 200}, {400, 300}});
    input.pointerDown({100, 250});
    input.cancelPointer();
    // The pointer is already gone, so this release adds nothing.
    input.pointerUp({100, 250});
    EXPECT_THAT(log, ElementsAre("list touch", "row enter", "row down", "row exit", "row up cancelled"));

    log.clear();
    input.pointerDown({100, 250});
    input.pointerMove({100, 300});
    input.cancelPointer();
    // The row was released when the drag took over, so its up is a plain one. Only the drag is
    // still open to be cancelled.
    EXPECT_THAT(log, ElementsAre("list touch", "row enter", "row down", "row exit", "row up",
                                 "list begin 0,50", "list drag 0,50", "list end cancelled"));

    log.clear();
    input.pointerDown({100, 250});
    input.pointerDown({100, 250}); // a second finger: the first one is taken away
    input.pointerUp({100, 250});
    EXPECT_THAT(log, ElementsAre("list touch", "row enter", "row down", "row exit", "row up cancelled",
                                 "list touch", "row enter", "row down", "row up", "row tap at 100,250",
                                 "row exit"));
}

TEST_F(InputTest, AControlMayDestroyItsOwnNodeFromItsHandlers) {
    auto& button = control<Button>(stage.root(), "once", {{100, 100}, {200, 200}});
    button.whenTapped = [&] { button.node().destroy(); };
    tap({150, 150});
    // A frame between the taps shows that nothing remembered from the first one reaches the
    // destroyed node. Even the exit that usually follows a tap is left out.
    step();
    tap({150, 150});
    EXPECT_THAT(log, ElementsAre("once enter", "once down", "once up", "once tap at 150,150"));
    EXPECT_EQ(input.nodeAt({150, 150}), nullptr);

    log.clear();
    auto& card = control<Draggable>(stage.root(), "card", {{100, 100}, {200, 200}});
    card.whenDragged = [&] { card.node().destroy(); };
    input.pointerDown({150, 150});
    // The handler destroys the card during its first drag while the finger is still down, so the
    // later move and release have nobody to go to.
    input.pointerMove({150, 200});
    step();
    input.pointerMove({150, 250});
    input.pointerUp({150, 250});
    step();
    EXPECT_THAT(log, ElementsAre("card touch", "card begin 0,50", "card drag 0,50"))
        << "no end for a destroyed node";
}

TEST_F(InputTest, TheWheelGoesToTheNearestDragHandlerThatTakesIt) {
    auto& outer = control<Draggable>(stage.root(), "outer", {{0, 0}, {400, 600}});
    auto& inner = control<Draggable>(outer.node(), "inner", {{0, 0}, {400, 300}});
    inner.takesWheel = false;
    input.wheel({100, 100}, 2);
    EXPECT_THAT(log, ElementsAre("inner wheel 2", "outer wheel 2"));
    // Only the outer control lies here, and the next position is outside both, so one line is
    // added for the two calls.
    input.wheel({100, 400}, -1);
    input.wheel({600, 400}, -1);
    EXPECT_THAT(log, ElementsAre("inner wheel 2", "outer wheel 2", "outer wheel -1"));

    log.clear();
    input.pointerDown({100, 100});
    input.wheel({100, 100}, 1);
    EXPECT_THAT(log, ElementsAre("inner touch")) << "not while a finger is down";
}

TEST_F(InputTest, TheBackKeyIsRaisedAtMostOnceAFrame) {
    const Lifetime listener;
    int pressed = 0;
    int released = 0;
    input.onBackPressed.subscribe(listener.scope(), [&] { ++pressed; });
    input.onBackReleased.subscribe(listener.scope(), [&] { ++released; });
    input.pressBack();
    // A second press before the frame merges with the first, while the release is kept apart and
    // raised in the same frame.
    input.pressBack();
    input.releaseBack();
    EXPECT_EQ(pressed, 0) << "only as the next frame begins";

    step();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(released, 1);
    // The step before used up the requests, so an idle frame raises nothing.
    step();
    EXPECT_EQ(pressed, 1);
    input.pressBack();
    step();
    EXPECT_EQ(pressed, 2);
    EXPECT_EQ(released, 1);
}

} // namespace
} // namespace rummy
