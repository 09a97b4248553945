/*
 * Keeps the tree of nodes and passes changes of state down through it. `adopt` and `detach` link
 * and unlink a subtree and keep the ancestors' layout counts in step. `refresh` derives `mIsShown`
 * from the node's own flags and its parent's, so it has to run after one of these changes.
 * Destruction retires the whole subtree first and then hands it to the stage.
 */
#include "engine/scene/node.h"

#include "engine/scene/stage.h"

#include <algorithm>
#include <cassert>

namespace rummy {

std::vector<Node*> Node::childList() const {
    std::vector<Node*> list;
    list.reserve(mChildren.size());
    for (const auto& child : mChildren) list.push_back(child.get());
    return list;
}

// Searches breadth first, which is what makes the match the nearest. For "a/b" the search goes on
// below the first "a" found, and no other "a" is tried.
Node* Node::find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    std::vector<Node*> queue = childList();
    for (std::size_t next = 0; next < queue.size(); ++next) {
        Node* node = queue[next];
        if (node->mName == path.substr(0, slash))
            return slash == std::string_view::npos ? node : node->find(path.substr(slash + 1));
        for (const auto& child : node->mChildren) queue.push_back(child.get());
    }
    return nullptr;
}

Node& Node::addChild(std::string name) {
    return adopt(std::make_unique<Node>(mStage, std::move(name)));
}

Node& Node::adopt(std::unique_ptr<Node> child) {
    Node& adopted = *mChildren.emplace_back(std::move(child));
    adopted.mParent = this;
    countLayouts(adopted.mLayouts);
    // Creation comes before `refresh`, so `onCreate` precedes `onEnable`. A subtree that has been
    // on the stage before is not created again.
    if (mIsOnStage && !adopted.mIsOnStage) adopted.enterStage();
    adopted.refresh();
    adopted.invalidate();
    // Callbacks may still add children to a node that is being destroyed; these are destroyed at
    // once.
    if (mIsDestroyed) adopted.destroy();
    return adopted;
}

void Node::setParent(Node& parent) {
    if (mIsDestroyed) return;
    // A node moved below itself would form a cycle cut off from the tree. The check exists only
    // where `assert` is enabled.
    for (const Node* above = &parent; above != nullptr; above = above->mParent) assert(above != this);
    const Vec2 place = worldPosition();
    parent.adopt(detach());
    // A placement is relative to the parent, so the point saved before the move is converted into
    // the new parent's space.
    setWorldPosition(place);
}

std::size_t Node::siblingIndex() const {
    if (mParent == nullptr) return 0;
    const auto& siblings = mParent->mChildren;
    return static_cast<std::size_t>(std::ranges::find(siblings, this, &std::unique_ptr<Node>::get) -
                                    siblings.begin());
}

void Node::setSiblingIndex(std::size_t index) {
    if (mParent == nullptr) return;
    Node& parent = *mParent;
    // Of 4 children, index 9 becomes 3; once the node is detached 3 remain, and inserting at 3
    // puts it last.
    index = std::min(index, parent.mChildren.size() - 1);
    if (index == siblingIndex()) return;
    std::unique_ptr<Node> self = detach();
    parent.mChildren.insert(parent.mChildren.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
    mParent = &parent;
    // Puts back what `detach` took off the count.
    parent.countLayouts(mLayouts);
}

void Node::destroy() {
    // A node without a parent, such as the root, cannot be destroyed this way.
    if (mIsDestroyed || mParent == nullptr) return;
    invalidate();
    retire();
    if (mParent != nullptr) mStage.bury(detach());
}

void Node::setActive(bool isActive) {
    if (mIsActive == isActive) return;
    mIsActive = isActive;
    refresh();
}

void Node::invalidate() const {
    if (mIsShown) mStage.invalidate();
}

void Node::setAnchors(Vec2 min, Vec2 max) {
    change(mPlacement.anchorMin, min);
    change(mPlacement.anchorMax, max);
}

void Node::setSize(Vec2 size) {
    // Anchors that span the parent already give part of the size. In a parent 1000 wide with
    // anchors 0 and 1, a width of 900 needs a delta of -100.
    setSizeDelta(size - parentRect().size() * (mPlacement.anchorMax - mPlacement.anchorMin));
}

Transform Node::toWorld() const {
    const Transform local = mPlacement.toParent(parentRect());
    return mParent != nullptr ? mParent->toWorld() * local : local;
}

void Node::setWorldPosition(Vec2 position) {
    setLocalPosition(mParent != nullptr ? mParent->fromWorld(position) : position);
}

Vec2 Node::fromWorld(Vec2 point) const {
    const std::optional<Transform> inverse = toWorld().inverse();
    return inverse ? inverse->point(point) : Vec2(0);
}

Component& Node::attach(std::unique_ptr<Component> component) {
    Component& attached = *mComponents.emplace_back(std::move(component));
    // A component of a class already known to have no layout is never counted, so its flag is
    // cleared to keep `endLayout` from subtracting it.
    if (mStage.hasNoLayout(typeid(attached)))
        attached.mLaysOut = false;
    else
        countLayouts(1);
    if (mIsOnStage) attached.create();
    attached.refresh();
    invalidate();
    return attached;
}

void Node::visit(const std::function<void(const Node&)>& visitor) const {
    visitor(*this);
    for (const auto& child : mChildren) child->visit(visitor);
}

void Node::countLayouts(int change) {
    if (change == 0) return;
    for (Node* node = this; node != nullptr; node = node->mParent) node->mLayouts += change;
}

std::unique_ptr<Node> Node::detach() {
    invalidate();
    const auto slot = mParent->mChildren.begin() + static_cast<std::ptrdiff_t>(siblingIndex());
    // The owning pointer is moved out before its slot is erased, or the erasure would delete this
    // node. The caller must make sure that there is a parent.
    std::unique_ptr<Node> self = std::move(*slot);
    mParent->mChildren.erase(slot);
    mParent->countLayouts(-mLayouts);
    mParent = nullptr;
    return self;
}

// The three walks below call into components, which may add components and nodes as they go: hence the
// indices and the copied lists.
// NOLINTBEGIN(modernize-loop-convert)

void Node::enterStage() {
    mIsOnStage = true;
    // A component attached by a callback is created in `attach` and met again here; its own flag
    // keeps `onCreate` to one call. The loop stops if a callback destroys the node.
    for (std::size_t index = 0; index < mComponents.size() && !mIsDestroyed; ++index)
        mComponents[index]->create();
    for (Node* child : childList())
        if (!child->mIsOnStage) child->enterStage();
}

void Node::refresh() {
    const bool isShown =
        mIsActive && mIsOnStage && !mIsDestroyed && (mParent == nullptr || mParent->mIsShown);
    // With no change here the descendants cannot change either, so the walk ends.
    if (std::exchange(mIsShown, isShown) == isShown) return;
    mStage.invalidate();
    for (std::size_t index = 0; index < mComponents.size(); ++index) mComponents[index]->refresh();
    for (Node* child : childList()) child->refresh();
}

void Node::retire() {
    if (std::exchange(mIsDestroyed, true)) return;
    // With the destroyed flag already set, this hides the subtree: running components get
    // `onDisable` before the scopes close and `onDestroy` follows.
    refresh();
    mLifetime.end();
    for (std::size_t index = 0; index < mComponents.size(); ++index)
        if (mComponents[index]->mIsCreated) mComponents[index]->onDestroy();
    for (Node* child : childList()) child->retire();
}

// NOLINTEND(modernize-loop-convert)

} // namespace rummy
