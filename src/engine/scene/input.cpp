/*
 * Routes a pointer, typed text and the back key to components found through the node tree. A press
 * stores the nearest press and drag handlers above the node it hits; moves then hover until the
 * finger has travelled far enough, when the press is given up for a drag. The release ends
 * whichever of the two is open. Back presses and releases are just noted on arrival, and `step`
 * raises them.
 */
#include "engine/scene/input.h"

#include <algorithm>

namespace rummy {

namespace {

/// A finger that strays less than this share of the screen's shorter side is still tapping.
constexpr float DRAG_THRESHOLD = 12.0f / 720;

template <class Kind>
Component* ownHandler(const Node& node) {
    for (const auto& component : node.components())
        if (component->isRunning() && dynamic_cast<Kind*>(component.get()) != nullptr) return component.get();
    return nullptr;
}

template <class Kind>
Component* nearestHandler(const Node* node) {
    for (; node != nullptr; node = node->parent())
        if (Component* handler = ownHandler<Kind>(*node)) return handler;
    return nullptr;
}

template <class Kind>
Kind* as(const Ref<Component>& component) {
    return dynamic_cast<Kind*>(component.get());
}

// A press handler's rectangle is grown to at least `SMALLEST_TARGET` each way. One of 40 by 100
// gains (72 - 40) / 2 = 16 on the left and right, and nothing above or below, because the negative
// result is clamped to 0. A node without a press handler catches within its plain rectangle.
bool catches(const Node& node, const Rect& rect, Vec2 point) {
    if (ownHandler<PressHandler>(node) != nullptr)
        return rect.grown(glm::max((Input::SMALLEST_TARGET - rect.size()) / 2.0f, 0.0f)).contains(point);
    const auto blocks = [](const auto& component) {
        return component->isRunning() && component->catchesPointer();
    };
    return rect.contains(point) &&
           (ownHandler<DragHandler>(node) != nullptr || std::ranges::any_of(node.components(), blocks));
}

// Walks the tree in reverse drawing order, so the first hit is the topmost. Each level converts
// the point into its own space; a node whose transform has no inverse is passed by together with
// its descendants.
Node* topmostAt(Node& node, const Rect& parentRect, Vec2 pointInParent) {
    if (!node.isShown() || !node.isTouchable()) return nullptr;
    const std::optional<Transform> fromParent = node.placement().toParent(parentRect).inverse();
    if (!fromParent) return nullptr;

    const Vec2 point = fromParent->point(pointInParent);
    const Rect rect = node.placement().rect(parentRect);
    // Children of a node that does not clip can be hit outside its rectangle, so they are searched
    // even when the point misses the node.
    if (!node.clipsChildren() || rect.contains(point)) {
        // Backwards: the last child is drawn on top. NOLINTNEXTLINE(modernize-loop-convert)
        for (auto child = node.children().rbegin(); child != node.children().rend(); ++child)
            if (Node* found = topmostAt(**child, rect, point)) return found;
    }
    return catches(node, rect, point) ? &node : nullptr;
}

} // namespace

void Input::pointerDown(Vec2 position) {
    // A second press without a release first closes the one before, so its handlers still get
    // their ending calls.
    if (mIsDown) cancelPointer();
    mIsDown = true;
    mPointer = {position, Vec2(0), position};

    const Node* touched = nodeAt(position);
    // Pressing anywhere but on the focused control takes the keyboard from it; pressing the
    // control itself leaves the focus alone.
    if (nearestHandler<KeyboardHandler>(touched) != mFocused.get()) setFocus(nullptr);
    mDraggable = nearestHandler<DragHandler>(touched);
    // Returning here leaves `mPressed` empty, so the release raises no tap, while `mDraggable`
    // stays set and can still begin a drag.
    if (mDraggable && as<DragHandler>(mDraggable)->onTouch()) return;

    mPressed = nearestHandler<PressHandler>(touched);
    hover(mPressed.get());
    if (auto* pressed = as<PressHandler>(mPressed)) pressed->onPointerDown(mPointer);
}

void Input::pointerMove(Vec2 position) {
    if (!mIsDown || position == mPointer.position) return;
    mPointer.delta = position - mPointer.position;
    mPointer.position = position;
    // The move that begins a drag also goes on to `onDrag` below, with the same delta.
    if (!mIsDragging) beginDragIfFar();

    if (!mIsDragging)
        hover(nearestHandler<PressHandler>(nodeAt(position)));
    else if (auto* dragged = as<DragHandler>(mDraggable))
        dragged->onDrag(mPointer);
}

void Input::pointerUp(Vec2 position) {
    if (!mIsDown) return;
    // Must come before the flag is cleared, since `pointerMove` ignores a pointer that is not
    // down.
    pointerMove(position);
    mIsDown = false;

    // What lies under a resting finger may have changed: a dialog may cover the button by now.
    if (mPressed) hover(nearestHandler<PressHandler>(nodeAt(position)));
    // Emptied before the callbacks, so a handler that calls back into the input finds no press in
    // progress.
    const Ref<Component> pressed = std::exchange(mPressed, {});
    if (pressed) as<PressHandler>(pressed)->onPointerUp(mPointer);
    if (pressed && pressed.get() == mHovered.get()) as<PressHandler>(pressed)->onTap(mPointer);
    hover(nullptr);

    const Ref<Component> dragged = std::exchange(mDraggable, {});
    if (std::exchange(mIsDragging, false) && dragged) as<DragHandler>(dragged)->onEndDrag(mPointer);
}

void Input::cancelPointer() {
    mPointer.isCancelled = true;
    // With the press given up first, `pointerUp` has nothing to tap. The unchanged position makes
    // its `pointerMove` return at once, which leaves just an open drag to end.
    abandonPress();
    pointerUp(mPointer.position);
}

// It changes what the handlers hold, not what the input holds.
// NOLINTNEXTLINE(readability-make-member-function-const)
void Input::wheel(Vec2 position, float notches) {
    for (const Node* node = mIsDown ? nullptr : nodeAt(position); node != nullptr; node = node->parent())
        if (auto* handler = as<DragHandler>(ownHandler<DragHandler>(*node));
            handler != nullptr && handler->onWheel(notches))
            return;
}

void Input::typeText(std::string_view text) {
    if (auto* focused = as<KeyboardHandler>(mFocused)) focused->onText(text);
}

void Input::pressKey(Key key) {
    if (auto* focused = as<KeyboardHandler>(mFocused)) focused->onKey(key);
}

void Input::paste() {
    if (mFocused) typeText(mDevice.clipboard());
}

void Input::setFocus(Component* component) {
    if (component != mFocused.get()) {
        if (auto* old = as<KeyboardHandler>(std::exchange(mFocused, component))) old->onFocusChanged(false);
        if (auto* focused = as<KeyboardHandler>(mFocused)) focused->onFocusChanged(true);
    }
    // Runs even when the focus stays where it is, so focusing the same control again passes its
    // current bounds to the device.
    if (mFocused)
        mDevice.showKeyboard(mFocused->node().worldBounds());
    else if (mIsKeyboardShown)
        mDevice.hideKeyboard();
    mIsKeyboardShown = static_cast<bool>(mFocused);
}

Node* Input::nodeAt(Vec2 position) const {
    return topmostAt(mStage.root(), Rect(), position);
}

void Input::step() {
    // Called for an empty reference too: `mIsKeyboardShown` still remembers a keyboard that has to
    // be hidden.
    if (!mFocused || !mFocused->isRunning()) setFocus(nullptr);
    if (std::exchange(mWasBackPressed, false)) {
        mIsBackClaimed = isBackClaimed();
        if (!mIsBackClaimed) onBackPressed.raise();
    }
    // The press is handled above, so a press and release within one frame keep their order. The
    // claim is cleared only when a release arrives, however many frames later.
    if (std::exchange(mWasBackReleased, false) && !std::exchange(mIsBackClaimed, false))
        onBackReleased.raise();
}

void Input::claimBack(const Scope& scope, std::function<bool()> claim) {
    mBackClaims.push_back({scope, std::move(claim)});
}

bool Input::isBackClaimed() {
    std::erase_if(mBackClaims, [](const BackClaim& each) { return !each.scope.isOpen(); });
    // A claim may add another; the copy runs those that were there when the key went down.
    const std::vector<BackClaim> claims = mBackClaims;
    // Claims are asked in the order they were added, up to the first that answers true. The scope
    // is tested again because an earlier claim may have closed it.
    return std::ranges::any_of(claims,
                               [](const BackClaim& each) { return each.scope.isOpen() && each.claim(); });
}

void Input::hover(Component* component) {
    if (component == mHovered.get()) return;
    if (auto* left = as<PressHandler>(std::exchange(mHovered, component))) left->onPointerExit();
    if (auto* entered = as<PressHandler>(mHovered)) entered->onPointerEnter();
}

void Input::beginDragIfFar() {
    const Vec2 screen = mStage.screen().size;
    const Vec2 travelled = mPointer.position - mPointer.pressPosition;
    if (!mDraggable || !mDraggable->isRunning()) return;
    // On a screen of 1280 by 720 the drag begins at 12 pixels; with a shorter side of 1440, at 24.
    if (glm::length(travelled) < DRAG_THRESHOLD * std::min(screen.x, screen.y)) return;

    // The pressed control gets its exit and its release before the drag begins, and no tap can
    // follow.
    abandonPress();
    mIsDragging = true;
    // Replaces the last step with the whole way from the press, so what is dragged catches up with
    // the finger.
    mPointer.delta = travelled;
    if (auto* dragged = as<DragHandler>(mDraggable)) dragged->onBeginDrag(mPointer);
}

void Input::abandonPress() {
    hover(nullptr);
    if (auto* pressed = as<PressHandler>(std::exchange(mPressed, {}))) pressed->onPointerUp(mPointer);
}

} // namespace rummy
