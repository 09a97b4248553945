/*
 * Runs the frame: starts components, advances the scheduler, settles the layout and, when asked,
 * turns the tree into a draw list. Two flags raised by invalidate() tell layOut() and the caller
 * of draw() whether there is work to do.
 */
#include "engine/scene/stage.h"

namespace rummy {

namespace {

/// Sizes flow up and down the tree, a level a pass at worst. Layouts that feed each other stop here.
constexpr int MOST_LAYOUT_PASSES = 8;

// Children go before their parent's own components, so a parent's layout sees what its children
// settled in the same pass.
void layOutTree(Node& node) {
    // By index: a layout may add nodes.
    for (std::size_t index = 0; index < node.children().size(); ++index) // NOLINT(modernize-loop-convert)
        if (Node& child = *node.children()[index]; child.isShown() && child.laysOut()) layOutTree(child);
    for (const auto& component : node.components())
        if (component->isRunning() && component->laysOut()) component->layOut();
}

void drawTree(const Node& node, const Painter& outer, const Rect& parentRect) {
    if (!node.isShown() || node.alpha() <= 0) return;
    const Rect rect = node.placement().rect(parentRect);
    const Painter painter = outer.nested(node.placement().toParent(parentRect), node.alpha());
    for (const auto& component : node.components())
        if (component->isRunning()) component->draw(painter);

    // Clipping applies to the children alone; the node's own components have already drawn without
    // it.
    const Painter inner = node.clipsChildren() ? painter.clipped(rect) : painter;
    for (const auto& child : node.children()) drawTree(*child, inner, rect);
}

} // namespace

Stage::Stage(const Screen& screen) : mRoot(*this, "stage") {
    mRoot.setPivot({0, 0});
    mRoot.enterStage();
    mRoot.refresh();
    setScreen(screen);
}

void Stage::setScreen(const Screen& screen) {
    if (std::exchange(mScreen, screen) == screen) return;
    mRoot.setSizeDelta(screen.size);
    invalidate();
    onScreenChanged.raise();
}

void Stage::step(float seconds) {
    mFrameTime = seconds;
    startComponents();
    mScheduler.advance(seconds);
    // Again, for components enabled by what the scheduler ran, so that they start before the
    // layout.
    startComponents();
    layOut();
    // Last, so that a node destroyed during the frame outlives the code that was running in it.
    mDestroyed.clear();
}

void Stage::layOut() {
    // The flag is lowered before the pass, so a layout that invalidates the stage gets another.
    // After the eighth pass a raised flag stays up for the next call.
    for (int pass = 0; pass < MOST_LAYOUT_PASSES && std::exchange(mNeedsLayout, false); ++pass)
        layOutTree(mRoot);
}

const DrawList& Stage::draw() {
    layOut();
    mDrawList.vertices.clear();
    mDrawList.batches.clear();
    drawTree(mRoot, Painter(mDrawList, mScreen.size), Rect());
    mNeedsDrawing = false;
    return mDrawList;
}

void Stage::startComponents() {
    // Starting one component may enable others; they land in the emptied list and are taken in the
    // next round.
    while (!mAwaitingStart.empty())
        for (const Ref<Component>& component : std::exchange(mAwaitingStart, {}))
            if (component) component->startOnce();
}

} // namespace rummy
