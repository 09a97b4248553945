#pragma once

#include "engine/draw/draw_list.h"
#include "engine/platform/screen.h"
#include "engine/scene/node.h"
#include "engine/time/scheduler.h"

#include <memory>
#include <typeindex>
#include <unordered_set>
#include <vector>

namespace rummy {

/// The tree of nodes that is on the screen, and the frames that drive it.
class Stage {
public:
    explicit Stage(const Screen& screen);

    /// Covers the screen, with one unit to the pixel. Scenes are its children.
    Node& root() { return mRoot; }
    Scheduler& scheduler() { return mScheduler; }

    const Screen& screen() const { return mScreen; }
    void setScreen(const Screen& screen);
    Event<> onScreenChanged;

    /// One frame: starts new components, advances time, lays out what has changed.
    void step(float seconds);

    /// The length of the latest frame.
    float frameTime() const { return mFrameTime; }

    /// Runs `onStart` for the components that have been enabled for the first time.
    void startComponents();

    /// Settles the layout now, for code that needs sizes before the frame ends.
    void layOut();

    void invalidate() { mNeedsLayout = mNeedsDrawing = true; }

    /// The classes of component that were found to have no layout, which the walks pass by.
    bool hasNoLayout(const std::type_info& type) const { return mWithoutLayout.contains(type); }
    void addClassWithoutLayout(const std::type_info& type) { mWithoutLayout.insert(type); }

    /// False while the last draw list still shows everything as it is.
    bool needsDrawing() const { return mNeedsDrawing; }
    const DrawList& draw();

private:
    friend class Component;
    friend class Node;

    void awaitStart(Component& component) { mAwaitingStart.emplace_back(&component); }
    void bury(std::unique_ptr<Node> node) { mDestroyed.push_back(std::move(node)); }

    Screen mScreen;
    float mFrameTime = 0;
    bool mNeedsLayout = true;
    bool mNeedsDrawing = true;
    Node mRoot;
    std::vector<std::unique_ptr<Node>> mDestroyed;
    std::vector<Ref<Component>> mAwaitingStart;
    Scheduler mScheduler;
    DrawList mDrawList;
    std::unordered_set<std::type_index> mWithoutLayout;
};

} // namespace rummy
