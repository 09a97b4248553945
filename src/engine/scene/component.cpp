/*
 * Moves a component through its states: created once, running while it is also enabled on a shown
 * node, and started once. `refresh` compares the wanted state with the current one and raises the
 * callbacks on a change.
 */
#include "engine/scene/component.h"

#include "engine/scene/stage.h"

namespace rummy {

Stage& Component::stage() const {
    return mNode.stage();
}

Scheduler& Component::scheduler() const {
    return stage().scheduler();
}

void Component::setEnabled(bool isEnabled) {
    if (change(mIsEnabled, isEnabled)) refresh();
}

Scope Component::lifetime() const {
    return mNode.lifetime();
}

void Component::start(Steps steps) const {
    scheduler().start(whileRunning(), std::move(steps));
}

const Handler* Component::findHandler(std::string_view name) const {
    for (const auto& [exposedName, handler] : mHandlers)
        if (exposedName == name) return &handler;
    return nullptr;
}

void Component::expose(std::string name, Handler handler) {
    mHandlers.emplace_back(std::move(name), std::move(handler));
}

void Component::layOut() {
    stage().addClassWithoutLayout(typeid(*this));
    endLayout();
}

void Component::endLayout() {
    // The exchange takes this component out of the node's count at most once.
    if (std::exchange(mLaysOut, false)) mNode.countLayouts(-1);
}

void Component::invalidate() const {
    mNode.invalidate();
}

void Component::create() {
    if (!std::exchange(mIsCreated, true)) onCreate();
}

void Component::refresh() {
    const bool shouldRun = mIsCreated && mIsEnabled && mNode.isShown();
    // The flag changes before the callbacks run, so a nested `refresh` compares against the new
    // state.
    if (std::exchange(mIsRunning, shouldRun) == shouldRun) return;
    if (shouldRun) {
        if (!mIsStarted) stage().awaitStart(*this);
        onEnable();
    } else {
        // Ends the scopes given out by `whileRunning` before `onDisable` runs.
        mRun.end();
        onDisable();
    }
}

void Component::startOnce() {
    if (mIsRunning && !std::exchange(mIsStarted, true)) onStart();
}

} // namespace rummy
