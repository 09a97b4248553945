#pragma once

#include "engine/core/event.h"
#include "engine/time/steps.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rummy {

class Fields;
class Node;
class Painter;
class Scheduler;
class Stage;

/// An operation that scene data can bind to a control by its name, with or without a number.
using Handler = std::variant<Action, std::function<void(int)>>;

/// What gives a node a look or a behaviour.
///
/// The constructor and `load` only set the component up, since scenes are also built just to check them.
/// Its life on the stage begins with `onCreate`.
class Component {
public:
    explicit Component(Node& owner) : mNode(owner) {}
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Node& node() const { return mNode; }
    Stage& stage() const;
    Scheduler& scheduler() const;

    void setEnabled(bool isEnabled);

    /// Enabled, on a node that is shown.
    bool isRunning() const { return mIsRunning; }

    /// Open until the node is destroyed.
    Scope lifetime() const;

    /// Open until the component next stops running; closed already if it does not run.
    Scope whileRunning() const { return mIsRunning ? mRun.scope() : Scope(); }

    /// Runs a timed sequence, which ends when the component stops running.
    void start(Steps steps) const;

    const Handler* findHandler(std::string_view name) const;

    /// Reads the component's scene data. All nodes and components of the file exist by then.
    virtual void load(const Fields& /*fields*/) {}

    /// Sizes and places nodes. It runs in every frame in which something changed, children first, and again
    /// for as long as that changes more. A component without a layout keeps this one: once it has run, the
    /// walks pass by every component of that class.
    virtual void layOut();

    /// Until a walk found that it has no layout of its own.
    bool laysOut() const { return mLaysOut; }

    virtual void draw(const Painter& /*painter*/) {}

    /// Whether the node's rectangle stops the pointer from reaching what lies behind it.
    virtual bool catchesPointer() const { return false; }

protected:
    void expose(std::string name, Handler handler);

    /// Once, when the node comes on the stage, shown or not.
    virtual void onCreate() {}
    virtual void onEnable() {}

    /// Once, after the first `onEnable` and before that frame is drawn.
    virtual void onStart() {}
    virtual void onDisable() {}

    /// When the node is destroyed while the game goes on; not when the whole game is torn down.
    virtual void onDestroy() {}

    /// Sets a field that shows on the screen, and has the frame drawn if that changes it.
    template <class T>
    bool change(T& field, const std::type_identity_t<T>& value) {
        if (field == value) return false;
        field = value;
        invalidate();
        return true;
    }
    void invalidate() const;

    /// From a layout that has nothing more to do, ever: the walks pass this component by from now on.
    void endLayout();

private:
    friend class Node;
    friend class Stage;

    void create();
    void refresh();
    void startOnce();

    Node& mNode;
    std::vector<std::pair<std::string, Handler>> mHandlers;
    Lifetime mRun;
    bool mIsEnabled = true;
    bool mIsCreated = false;
    bool mIsRunning = false;
    bool mIsStarted = false;
    bool mLaysOut = true;
};

} // namespace rummy
