/*
 * Drives a tree of nodes on a test stage and checks its order, lookup, component life, placement,
 * drawing and layout. Recorder and LayoutRecorder append to a log that the tests compare with an
 * expected sequence, while panel makes nodes of a known rectangle and extent reads rectangles back
 * from the draw list. World coordinates rise from the bottom left of an 800 by 600 screen and
 * drawn ones fall from the top left, so a world y is drawn at 600 - y. Work that waits for a frame
 * shows after a call to step.
 */
#include "engine/scene/tweens.h"
#include "tests/engine/fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Writes down each step of its life.
class Recorder final : public Component {
public:
    Recorder(Node& owner, std::vector<std::string>& log) : Component(owner), mLog(log) {}

private:
    // The node's name goes first, so a log shared by several nodes shows the order between them
    // too.
    void note(std::string_view what) const { mLog.push_back(node().name() + " " + std::string(what)); }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

    std::vector<std::string>& mLog;
};

/// Writes down each layout that reaches it.
class LayoutRecorder final : public Component {
public:
    LayoutRecorder(Node& owner, std::vector<std::string>& log) : Component(owner), mLog(log) {}

    void layOut() override { mLog.push_back(node().name()); }

private:
    std::vector<std::string>& mLog;
};

Steps ticking(std::vector<std::string>& log) {
    // Has no end of its own and runs until its owner drops it. The wait comes first, so the first
    // tick is logged a second after the start.
    for (;;) {
        co_await seconds(1);
        log.emplace_back("tick");
    }
}

std::vector<std::string> names(const Node& parent) {
    std::vector<std::string> result;
    for (const auto& child : parent.children()) result.push_back(child->name());
    return result;
}

/// The smallest rectangle round the vertices, in pixels from the top left corner.
Rect extent(const DrawList& list, std::size_t first = 0, std::size_t count = SIZE_MAX) {
    // Starts inside out, so the first vertex sets both corners; a range without vertices leaves it
    // inverted.
    Rect bounds{Vec2(1e9f), Vec2(-1e9f)};
    for (std::size_t index = first; index < std::min(list.vertices.size(), first + count); ++index) {
        bounds.min = glm::min(bounds.min, list.vertices[index].position);
        bounds.max = glm::max(bounds.max, list.vertices[index].position);
    }
    return bounds;
}

class NodeTest : public SceneTest {
protected:
    /// A node whose rectangle is `world` on the screen, painted in a colour.
    static Node& panel(Node& parent, std::string name, const Rect& world, Color color = {}) {
        Node& node = parent.addChild(std::move(name));
        // With anchors and pivot at zero, the world position is the bottom left corner, so
        // world.min and the size give back the rectangle asked for.
        node.setAnchors(Vec2(0), Vec2(0));
        node.setPivot(Vec2(0));
        node.setSize(world.size());
        node.setWorldPosition(world.min);
        node.add<Image>().setColor(color);
        return node;
    }

    std::vector<std::string> log;
};

TEST_F(NodeTest, ChildrenKeepTheirOrderAndCanBeMoved) {
    Node& root = stage.root();
    Node& a = root.addChild("a");
    Node& b = root.addChild("b");
    Node& c = root.addChild("c");
    EXPECT_THAT(names(root), ElementsAre("a", "b", "c"));
    EXPECT_EQ(b.siblingIndex(), 1U);
    EXPECT_EQ(b.parent(), &root);

    c.setSiblingIndex(0);
    EXPECT_THAT(names(root), ElementsAre("c", "a", "b"));
    // An index past the end means the last place.
    a.setSiblingIndex(99);
    EXPECT_THAT(names(root), ElementsAre("c", "b", "a"));
    EXPECT_EQ(a.siblingIndex(), 2U);
    b.setSiblingIndex(1);
    EXPECT_THAT(names(root), ElementsAre("c", "b", "a"));

    // A move changes the owner and not the address, so the reference still names the same node.
    a.setParent(b);
    EXPECT_THAT(names(root), ElementsAre("c", "b"));
    EXPECT_EQ(a.parent(), &b);
    EXPECT_EQ(b.children().front().get(), &a);
}

TEST_F(NodeTest, FindsTheNearestNodeOfANameAndFollowsPaths) {
    Node& table = stage.root().addChild("table");
    Node& seat = table.addChild("seat");
    Node& deepCard = seat.addChild("card");
    Node& deck = stage.root().addChild("deck");
    Node& shallowCard = deck.addChild("card");

    // The search goes level by level: the deck's card, two levels down, beats the seat's, three
    // levels down.
    EXPECT_EQ(stage.root().find("card"), &shallowCard) << "the shallower one, though it comes later";
    EXPECT_EQ(stage.root().find("seat/card"), &deepCard);
    // A part of a path need not be a direct child of the part before it: this one passes over the
    // seat.
    EXPECT_EQ(stage.root().find("table/card"), &deepCard);
    EXPECT_EQ(stage.root().find("table/seat/card"), &deepCard);
    EXPECT_EQ(table.find("card"), &deepCard) << "only below itself";
    EXPECT_EQ(stage.root().find("deck/seat"), nullptr);
    EXPECT_EQ(stage.root().find("missing"), nullptr);
    EXPECT_EQ(seat.find("seat"), nullptr) << "not the node itself";
}

TEST_F(NodeTest, ComponentsLiveThroughCreateEnableStartDisableAndDestroy) {
    auto built = std::make_unique<Node>(stage, "panel");
    built->add<Recorder>(log);
    built->addChild("button").add<Recorder>(log);
    EXPECT_THAT(log, IsEmpty()) << "nothing happens off the stage";

    // Adopting runs onCreate through the whole subtree, parent first, before the first onEnable,
    // so a component being enabled finds the others created.
    Node& panel = stage.root().adopt(std::move(built));
    Node& button = *panel.find("button");
    EXPECT_THAT(log, ElementsAre("panel create", "button create", "panel enable", "button enable"));
    EXPECT_TRUE(button.isShown());

    // onStart waits for the first frame and comes once: neither the second step nor the later
    // return to active adds another.
    step();
    step();
    panel.setActive(false);
    // isActive is the node's own switch, while isShown needs those of its ancestors as well.
    EXPECT_FALSE(button.isShown());
    EXPECT_TRUE(button.isActive());
    panel.setActive(true);
    step();
    EXPECT_THAT(log, ElementsAre("panel create", "button create", "panel enable", "button enable",
                                 "panel start", "button start", "panel disable", "button disable",
                                 "panel enable", "button enable"));

    log.clear();
    // The button's component is off before the panel goes, so it gets no second disable, though it
    // is still destroyed.
    button.get<Recorder>()->setEnabled(false);
    panel.destroy();
    EXPECT_THAT(log, ElementsAre("button disable", "panel disable", "panel destroy", "button destroy"));
    EXPECT_THAT(names(stage.root()), IsEmpty());
    step();
}

TEST_F(NodeTest, AComponentDestroyedBeforeItsFirstFrameNeverStarts) {
    Node& node = stage.root().addChild("brief");
    node.add<Recorder>(log);
    // The start that was waiting for a frame is dropped, but the create and enable that did run
    // still get their disable and destroy.
    node.destroy();
    step();
    EXPECT_THAT(log, ElementsAre("brief create", "brief enable", "brief disable", "brief destroy"));
}

TEST_F(NodeTest, AHandlerMayDestroyItsOwnNodeAndTheRestOfTheFrameSkipsIt) {
    Node& node = stage.root().addChild("doomed");
    Node& child = node.addChild("child");
    const Ref<Node> ref(&child);
    std::vector<std::string> calls;
    // This call and the two below are due in the same frame. Destroying the node ends its lifetime
    // and the child's, so the other two must not run.
    stage.scheduler().after(node.lifetime(), 0, [&] {
        node.destroy();
        // Its memory lasts to the end of the frame.
        calls.push_back(node.name() + (node.isShown() ? " shown" : " hidden"));
        node.destroy();
    });
    stage.scheduler().after(child.lifetime(), 0, [&] { calls.emplace_back("child"); });
    stage.scheduler().everyFrame(node.lifetime(), [&](float /*seconds*/) { calls.emplace_back("frame"); });
    step();
    step();
    EXPECT_THAT(calls, ElementsAre("doomed hidden"));
    // The child went with its parent, and the Ref reads as empty instead of dangling.
    EXPECT_FALSE(ref);
    EXPECT_THAT(names(stage.root()), IsEmpty());
}

TEST_F(NodeTest, StepsOfAComponentEndWhenItStopsRunning) {
    Node& node = stage.root().addChild("clock");
    const Recorder& recorder = node.add<Recorder>(log);
    recorder.start(ticking(log));
    // Drops create and enable, so that the expected list begins with the first frame.
    log.clear();
    steps(2, 1);
    node.setActive(false);
    node.setActive(true);
    // Enabling does not take up the ended steps again, so three more seconds give no tick.
    steps(3, 1);
    EXPECT_THAT(log, ElementsAre("clock start", "tick", "tick", "clock disable", "clock enable"));
}

TEST_F(NodeTest, ATweenOfANodeEndsWithItAndGoesOnWhileItIsInactive) {
    Node& node = stage.root().addChild("moving");
    tweenPosition(node, Vec2(0), Vec2(100, 0), 1);
    tweenAlpha(node, 1, 0, 1);
    // A quarter of a second shown and another inactive make half of the tweens' one second: 50 of
    // 100, and alpha 0.5.
    step(0.25f);
    node.setActive(false);
    step(0.25f);
    EXPECT_EQ(node.anchoredPosition(), Vec2(50, 0));
    EXPECT_EQ(node.alpha(), 0.5f);

    // The sanitizer fails the test if a tween goes on with the node freed.
    node.destroy();
    // One second in all, longer than the half second the tweens had left.
    steps(4, 0.25f);
    EXPECT_THAT(names(stage.root()), IsEmpty());
}

TEST_F(NodeTest, AChildAnchoredToACornerLiesThere) {
    Node& parent = panel(stage.root(), "parent", {{100, 50}, {500, 350}});
    struct Case {
        std::string_view name;
        Vec2 anchor;
        Vec2 pivot;
        Vec2 position;
        Rect expected;
    };
    // The anchor is a point of the parent, as a fraction of its 400 by 300, and the position leads
    // from there to the child's pivot. For the top right, (500, 350) and (-10, -20) put the pivot
    // at (490, 330); as that is the child's own top right corner, its 60 by 40 reach down to (430,
    // 290).
    for (const Case& test : {
             Case{"top right", {1, 1}, {1, 1}, {-10, -20}, {{430, 290}, {490, 330}}},
             Case{"bottom left", {0, 0}, {0, 0}, {10, 20}, {{110, 70}, {170, 110}}},
             Case{"top left, pivot in the middle", {0, 1}, {0.5f, 0.5f}, {0, 0}, {{70, 330}, {130, 370}}},
             Case{"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {{270, 180}, {330, 220}}},
         }) {
        SCOPED_TRACE(test.name);
        Node& child = parent.addChild(std::string(test.name));
        child.setAnchors(test.anchor, test.anchor);
        child.setPivot(test.pivot);
        // With both anchors on one point, the delta is the whole size.
        child.setSizeDelta({60, 40});
        child.setAnchoredPosition(test.position);
        EXPECT_EQ(child.worldBounds(), test.expected);
        EXPECT_EQ(child.size(), Vec2(60, 40));
    }
}

TEST_F(NodeTest, StretchedNodesKeepTheirInsetsWhereverTheirPivot) {
    Node& parent = panel(stage.root(), "parent", {{100, 50}, {500, 350}});
    for (const Vec2 pivot : {Vec2(0), Vec2(0.5f), Vec2(1, 0), Vec2(0.3f, 0.8f)}) {
        SCOPED_TRACE(::testing::Message() << pivot.x << ", " << pivot.y);
        Node& child = parent.addChild("stretched");
        Placement placement;
        placement.anchorMin = Vec2(0);
        placement.anchorMax = Vec2(1);
        placement.pivot = pivot;
        // Axis 0 keeps 10 on the left and 20 on the right, axis 1 keeps 5 below and 15 above: 100
        // + 10 = 110, 500 - 20 = 480, 50 + 5 = 55, 350 - 15 = 335.
        placement.setInsets(0, 10, 20);
        placement.setInsets(1, 5, 15);
        child.setPlacement(placement);
        EXPECT_THAT(child.worldBounds(), IsNear(Rect{{110, 55}, {480, 335}}));

        // It follows its parent.
        parent.setSize({500, 400});
        EXPECT_THAT(child.worldBounds(), IsNear(Rect{{110, 55}, {580, 435}}));
        // Back to the size that the next pivot's numbers count on.
        parent.setSize({400, 300});
    }
}

TEST_F(NodeTest, SceneDataPlacesNodesByAnchorNamesAndInsets) {
    // An inset in scene data runs left, top, right, bottom, whereas setInsets takes the two ends
    // of one axis: [10, 15, 20, 5] leaves 15 above and 5 below. A single number for a pivot or
    // scale holds for both axes.
    Node& scene = build(R"(
name: parent
anchor: BottomLeft
pivot: 0
position: [100, 50]
size: [400, 300]
children:
  - {name: filled, anchor: Fill, inset: [10, 15, 20, 5]}
  - {name: header, anchor: TopEdge, pivot: [0.5, 1], size: [0, 40], inset: [10, 0, 20, 0]}
  - {name: badge, anchor: TopRight, pivot: 1, size: [60, 40], position: [-10, -20]}
  - {name: turned, size: [10, 20], scale: 2, rotation: 90}
)");
    EXPECT_EQ(scene.worldBounds(), (Rect{{100, 50}, {500, 350}}));
    EXPECT_EQ(scene.find("filled")->worldBounds(), (Rect{{110, 55}, {480, 335}}));
    EXPECT_EQ(scene.find("header")->worldBounds(), (Rect{{110, 310}, {480, 350}}));
    EXPECT_EQ(scene.find("badge")->worldBounds(), (Rect{{430, 290}, {490, 330}}));

    const Node& turned = *scene.find("turned");
    const Rect bounds = turned.worldBounds();
    // 10 by 20 doubled is 20 by 40, and the quarter turn swaps the sides. With no anchor, pivot or
    // position given, the node sits in the middle of its parent, at (300, 200).
    EXPECT_NEAR(bounds.size().x, 40, 1e-3f);
    EXPECT_NEAR(bounds.size().y, 20, 1e-3f);
    EXPECT_NEAR(bounds.centre().x, 300, 1e-3f);
    EXPECT_NEAR(bounds.centre().y, 200, 1e-3f);
    for (const Vec2 point : {Vec2(0), Vec2(5, -10), Vec2(-3, 7)}) {
        const Vec2 back = turned.fromWorld(turned.toWorld().point(point));
        EXPECT_NEAR(back.x, point.x, 1e-3f);
        EXPECT_NEAR(back.y, point.y, 1e-3f);
    }
}

TEST_F(NodeTest, AMovedNodeStaysWhereItIsOnTheScreen) {
    Node& first = panel(stage.root(), "first", {{0, 0}, {200, 200}});
    Node& second = panel(stage.root(), "second", {{300, 100}, {400, 200}});
    // The scale makes the two parents' spaces differ, so a card that kept its local position would
    // jump.
    second.setScale(Vec2(2));
    Node& card = panel(first, "card", {{50, 60}, {70, 90}});
    const Vec2 before = card.worldPosition();
    card.setParent(second);
    EXPECT_NEAR(card.worldPosition().x, before.x, 1e-3f);
    EXPECT_NEAR(card.worldPosition().y, before.y, 1e-3f);

    Node& flat = stage.root().addChild("flat");
    // Zero on one axis is enough to make the transform impossible to undo; fromWorld then answers
    // zero, not infinity or NaN.
    flat.setScale({0, 1});
    EXPECT_EQ(flat.fromWorld({300, 300}), Vec2(0)) << "a squashed node has no inverse";
}

TEST_F(NodeTest, ShownNodesDrawInTreeOrderFromTheTopLeftCornerAndAlphaMultiplies) {
    Node& back = panel(stage.root(), "back", {{100, 100}, {200, 150}}, {1, 0, 0});
    Node& group = panel(stage.root(), "group", {{0, 0}, {800, 600}}, {0, 0, 0, 0});
    panel(group, "front", {{120, 110}, {180, 140}}, {0, 0, 1});
    group.setAlpha(0.5f);
    group.find("front")->setAlpha(0.5f);

    const DrawList& list = stage.draw();
    ASSERT_EQ(list.vertices.size(), 12U) << "a clear image draws nothing";
    // A panel takes six vertices, in tree order: 0 to 5 are the back, 6 to 11 the front. World y
    // 100 to 150 is drawn at 450 to 500.
    EXPECT_EQ(extent(list, 0, 6), (Rect{{100, 450}, {200, 500}}));
    EXPECT_EQ(list.vertices[0].color, (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(extent(list, 6, 6), (Rect{{120, 460}, {180, 490}}));
    // Half from the group times half of its own is 0.25, and 255 * 0.25 = 63.75 is stored as 63,
    // in the blue as in the alpha.
    EXPECT_EQ(list.vertices[6].color, (std::array<std::uint8_t, 4>{0, 0, 63, 63}))
        << "premultiplied by a quarter";

    back.setSiblingIndex(1);
    EXPECT_EQ(extent(stage.draw(), 6, 6), (Rect{{100, 450}, {200, 500}})) << "the last child is drawn last";

    for (const auto& hide :
         std::vector<std::function<void()>>{[&] { group.setAlpha(0); }, [&] { group.setActive(false); }}) {
        // Undoes the way of hiding tried before, so that each is tested alone. Both take the front
        // away with its group and leave the six vertices of the back.
        group.setAlpha(0.5f);
        group.setActive(true);
        hide();
        EXPECT_EQ(stage.draw().vertices.size(), 6U);
    }
}

TEST_F(NodeTest, AClippingNodeCutsWhatIsDrawnBelowIt) {
    Node& window = panel(stage.root(), "window", {{100, 100}, {300, 200}}, {0, 0, 0, 0});
    window.setClipsChildren(true);
    panel(window, "inside", {{150, 150}, {350, 250}});
    panel(window, "outside", {{400, 400}, {500, 500}});
    panel(stage.root(), "free", {{400, 400}, {500, 500}});

    const DrawList& list = stage.draw();
    // A change of clip begins a new batch. The inside panel sticks out of the window yet keeps its
    // six vertices: the batch's clip rectangle does the cutting.
    ASSERT_EQ(list.batches.size(), 2U);
    EXPECT_EQ(list.batches[0].clip, (Rect{{100, 400}, {300, 500}}));
    EXPECT_EQ(list.batches[0].vertexCount, 6U) << "the child beyond the clip is left out";
    EXPECT_EQ(list.batches[1].clip, (Rect{{0, 0}, {800, 600}}));
    EXPECT_EQ(list.batches[1].vertexCount, 6U);
}

TEST_F(NodeTest, AFrameInWhichNothingChangedDrawsNothing) {
    Node& card = panel(stage.root(), "card", {{100, 100}, {200, 200}});
    Node& hidden = panel(stage.root(), "hidden", {{0, 0}, {50, 50}});
    hidden.setActive(false);
    Image& image = *card.get<Image>();
    // Uses up the changes made by building the scene, so the first case starts from a stage
    // already drawn.
    step();
    stage.draw();

    const auto drawsAfter = [&](const std::function<void()>& change) {
        change();
        step();
        // Read before the draw, which clears the need and readies the stage for the next case.
        const bool needed = stage.needsDrawing();
        stage.draw();
        return needed;
    };
    EXPECT_FALSE(drawsAfter([] {})) << "nothing";
    EXPECT_FALSE(drawsAfter([&] { card.setAlpha(1); })) << "the same alpha";
    EXPECT_FALSE(drawsAfter([&] { image.setColor({}); })) << "the same colour";
    EXPECT_FALSE(drawsAfter([&] { hidden.setAnchoredPosition({5, 5}); })) << "a hidden node";
    EXPECT_FALSE(drawsAfter([&] { card.setTouchable(false); })) << "touch is not seen";
    // From here the cases leave their changes behind, and the removal of the new child needs the
    // case that added it, so their order matters.
    EXPECT_TRUE(drawsAfter([&] { card.setAlpha(0.5f); }));
    EXPECT_TRUE(drawsAfter([&] { image.setColor({1, 0, 0}); }));
    EXPECT_TRUE(drawsAfter([&] { card.setRotation(10); }));
    EXPECT_TRUE(drawsAfter([&] { hidden.setActive(true); }));
    EXPECT_TRUE(drawsAfter([&] { card.addChild("new"); }));
    EXPECT_TRUE(drawsAfter([&] { card.find("new")->destroy(); }));
    EXPECT_TRUE(drawsAfter([&] { tweenScale(card, Vec2(1), Vec2(2), 2 * FRAME); }));
    EXPECT_TRUE(drawsAfter([] {})) << "the tween's last frame";
    EXPECT_FALSE(drawsAfter([] {})) << "the tween is over";
}

TEST_F(NodeTest, LayoutsRunWhereverTheyComeAfterTheWalkPassedTheirPlacesBy) {
    // Subtrees that held no layout of their own when the walk last came, and later gain one.
    Node& table = stage.root().addChild("table");
    Node& seat = table.addChild("seat");
    seat.add<Recorder>(log);
    Node& pile = table.addChild("pile");
    Node& area = stage.root().addChild("area");
    area.addChild("first");
    Node& loose = area.addChild("loose");
    // Lets the walk pass a tree without any layout, the state that the changes below must
    // overcome.
    step();
    ASSERT_THAT(log, ElementsAre("seat create", "seat enable", "seat start"));
    log.clear();
    // Clears the log first and returns a copy, so a result holds just the layouts of its own
    // change.
    const auto layoutsAfter = [&](const std::function<void()>& change) {
        log.clear();
        change();
        stage.invalidate();
        step();
        return log;
    };

    EXPECT_THAT(layoutsAfter([&] { seat.addChild("card").add<LayoutRecorder>(log); }), ElementsAre("card"));
    EXPECT_THAT(layoutsAfter([&] { seat.find("card")->setParent(pile); }), ElementsAre("card"))
        << "moved to a subtree that had none";
    // The label arrives inside a subtree built off the stage, two levels below loose, so the walk
    // has to be led down through area and loose again.
    EXPECT_THAT(layoutsAfter([&] {
                    auto built = std::make_unique<Node>(stage, "built");
                    built->addChild("label").add<LayoutRecorder>(log);
                    loose.adopt(std::move(built));
                }),
                ElementsAre("card", "label"));
    // Moving loose within its parent must not lose the label; moving area ahead of table then
    // turns the order round.
    EXPECT_THAT(layoutsAfter([&] { loose.setSiblingIndex(0); }), ElementsAre("card", "label"));
    EXPECT_THAT(layoutsAfter([&] { area.setSiblingIndex(0); }), ElementsAre("label", "card"))
        << "in tree order";
    EXPECT_THAT(layoutsAfter([&] { pile.find("card")->destroy(); }), ElementsAre("label"));
    EXPECT_THAT(layoutsAfter([&] { loose.setActive(false); }), IsEmpty());
    EXPECT_THAT(layoutsAfter([&] { loose.setActive(true); }), ElementsAre("label"));
}

} // namespace
} // namespace rummy
