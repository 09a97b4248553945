#pragma once

#include "engine/platform/device.h"
#include "engine/scene/stage.h"

#include <functional>
#include <string_view>
#include <vector>

namespace rummy {

/// The finger or the mouse, in world space.
struct Pointer {
    Vec2 position{0};
    Vec2 delta{0}; ///< Since the last drag event; in the first one, since the press.
    Vec2 pressPosition{0};
    bool isCancelled = false; ///< The touch was taken away, not lifted: the drag should undo itself.
};

/// A component that can be pressed. The pointer goes to the topmost node that catches it, and from there up
/// to the nearest ancestor that has a handler.
class PressHandler {
public:
    virtual ~PressHandler() = default;
    virtual void onPointerEnter() {}
    virtual void onPointerExit() {}
    virtual void onPointerDown(const Pointer& /*pointer*/) {}

    /// Follows every press. When a drag takes over, the pointer exits first.
    virtual void onPointerUp(const Pointer& /*pointer*/) {}

    /// A press and a release on this node, with no drag between them.
    virtual void onTap(const Pointer& /*pointer*/) {}
};

/// A component that can be dragged. A drag that began always ends, unless its node is destroyed.
class DragHandler {
public:
    virtual ~DragHandler() = default;

    /// The pointer came down, and may yet drag. True keeps the press from the controls inside.
    virtual bool onTouch() { return false; }
    virtual void onBeginDrag(const Pointer& /*pointer*/) {}
    virtual void onDrag(const Pointer& /*pointer*/) {}
    virtual void onEndDrag(const Pointer& /*pointer*/) {}

    /// The mouse wheel, in notches away from the user. False passes it on to an ancestor.
    virtual bool onWheel(float /*notches*/) { return false; }
};

enum class Key { Backspace, Delete, Left, Right, Home, End, Enter };

/// A component that can hold the keyboard.
class KeyboardHandler {
public:
    virtual ~KeyboardHandler() = default;
    virtual void onText(std::string_view text) = 0;
    virtual void onKey(Key key) = 0;
    virtual void onFocusChanged(bool hasFocus) = 0;
};

/// Hands one pointer, the keyboard and the back key to the components that they concern.
class Input {
public:
    /// However small a control looks, it takes touches over this many units each way.
    static constexpr float SMALLEST_TARGET = 72;

    Input(Stage& stage, Device& device) : mStage(stage), mDevice(device) {}

    void pointerDown(Vec2 position);
    void pointerMove(Vec2 position);
    void pointerUp(Vec2 position);
    void cancelPointer();
    void wheel(Vec2 position, float notches);

    void typeText(std::string_view text);
    void pressKey(Key key);
    void paste();

    void pressBack() { mWasBackPressed = true; }
    void releaseBack() { mWasBackReleased = true; }

    /// Something over every scene that takes the back key first, while `scope` is open: when `claim` answers
    /// true the key has been used, and neither its press nor its release is raised.
    void claimBack(const Scope& scope, std::function<bool()> claim);

    /// Each is raised at most once a frame.
    Event<> onBackPressed;
    Event<> onBackReleased;

    /// Gives the keyboard to a `KeyboardHandler`, or with null to nobody.
    void setFocus(Component* component);

    /// The topmost node that catches the pointer there.
    Node* nodeAt(Vec2 position) const;

    /// Before each frame.
    void step();

private:
    bool isBackClaimed();
    void hover(Component* component);
    void beginDragIfFar();
    void abandonPress();

    Stage& mStage;
    Device& mDevice;
    Pointer mPointer;
    Ref<Component> mHovered;
    Ref<Component> mPressed;
    Ref<Component> mDraggable;
    Ref<Component> mFocused;
    bool mIsDown = false;
    bool mIsDragging = false;
    bool mIsKeyboardShown = false;
    bool mWasBackPressed = false;
    bool mWasBackReleased = false;
    bool mIsBackClaimed = false; ///< The press was used; its release goes with it.
    struct BackClaim {
        Scope scope;
        std::function<bool()> claim;
    };
    std::vector<BackClaim> mBackClaims;
};

} // namespace rummy
