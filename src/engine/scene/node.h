#pragma once

#include "engine/scene/component.h"
#include "engine/scene/placement.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rummy {

/// A rectangle in the tree of what is on the screen. Later children are drawn over earlier ones.
class Node {
public:
    Node(Stage& stage, std::string name) : mStage(stage), mName(std::move(name)) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Stage& stage() const { return mStage; }

    const std::string& name() const { return mName; }
    void setName(std::string name) { mName = std::move(name); }
    const std::string& tag() const { return mTag; }
    void setTag(std::string tag) { mTag = std::move(tag); }

    // The tree.

    Node* parent() const { return mParent; }
    const std::vector<std::unique_ptr<Node>>& children() const { return mChildren; }

    /// A copy of the list, for walks that may change the tree.
    std::vector<Node*> childList() const;

    /// The nearest descendant of this name; "a/b" looks for "b" below "a".
    Node* find(std::string_view path) const;

    Node& addChild(std::string name);

    /// Makes the node the last child. If it thereby comes on the stage, its components are created.
    Node& adopt(std::unique_ptr<Node> child);

    /// Makes this the last child of `parent`, at the same point of the screen.
    void setParent(Node& parent);

    std::size_t siblingIndex() const;

    /// An index past the end means the last.
    void setSiblingIndex(std::size_t index);

    /// Takes the node and its descendants off the stage at once and closes their scopes. Their memory lasts
    /// to the end of the frame, so a handler may destroy its own node.
    void destroy();

    /// Open until the node is destroyed.
    Scope lifetime() const { return mIsDestroyed ? Scope() : mLifetime.scope(); }

    // Being seen and touched.

    bool isActive() const { return mIsActive; }
    void setActive(bool isActive);

    /// Active, on the stage, and below active nodes only.
    bool isShown() const { return mIsShown; }

    /// Multiplies that of all descendants.
    float alpha() const { return mAlpha; }
    void setAlpha(float alpha) { change(mAlpha, alpha); }

    bool clipsChildren() const { return mClipsChildren; }
    void setClipsChildren(bool clips) { change(mClipsChildren, clips); }

    /// While false, the pointer passes through the node and its descendants.
    bool isTouchable() const { return mIsTouchable; }
    void setTouchable(bool isTouchable) { mIsTouchable = isTouchable; }

    /// Has the next frame laid out and drawn, if the node can be seen.
    void invalidate() const;

    // Geometry.

    const Placement& placement() const { return mPlacement; }
    void setPlacement(const Placement& placement) { change(mPlacement, placement); }

    Vec2 anchoredPosition() const { return mPlacement.anchoredPosition; }
    void setAnchoredPosition(Vec2 position) { change(mPlacement.anchoredPosition, position); }
    Vec2 sizeDelta() const { return mPlacement.sizeDelta; }
    void setSizeDelta(Vec2 size) { change(mPlacement.sizeDelta, size); }
    Vec2 scale() const { return mPlacement.scale; }
    void setScale(Vec2 scale) { change(mPlacement.scale, scale); }
    Vec3 eulerAngles() const { return mPlacement.eulerAngles; }
    void setEulerAngles(Vec3 angles) { change(mPlacement.eulerAngles, angles); }
    void setRotation(float degrees) { change(mPlacement.eulerAngles.z, degrees); }
    void setPivot(Vec2 pivot) { change(mPlacement.pivot, pivot); }
    void setAnchors(Vec2 min, Vec2 max);

    /// In the node's own space.
    Rect rect() const { return mPlacement.rect(parentRect()); }
    Vec2 size() const { return rect().size(); }
    void setSize(Vec2 size);

    /// Of the pivot, in the parent's space.
    Vec2 localPosition() const { return mPlacement.anchorPoint(parentRect()) + anchoredPosition(); }
    void setLocalPosition(Vec2 position) {
        setAnchoredPosition(position - mPlacement.anchorPoint(parentRect()));
    }

    /// World space is the screen's pixels, from the bottom left corner.
    Transform toWorld() const;
    Vec2 worldPosition() const { return toWorld().origin; }
    void setWorldPosition(Vec2 position);
    Rect worldBounds() const { return toWorld().bounds(rect()); }

    /// A point of the screen in the node's space; the origin when the node is squashed flat.
    Vec2 fromWorld(Vec2 point) const;

    // Components.

    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }
    Component& attach(std::unique_ptr<Component> component);

    template <class T, class... Args>
    T& add(Args&&... args) {
        return static_cast<T&>(attach(std::make_unique<T>(*this, std::forward<Args>(args)...)));
    }

    template <class T>
    T* get() const {
        for (const auto& component : mComponents)
            if (auto* found = dynamic_cast<T*>(component.get())) return found;
        return nullptr;
    }

    /// This node's and then its descendants', depth first, active or not.
    template <class T>
    std::vector<T*> getAllBelow() const {
        std::vector<T*> all;
        visit([&all](const Node& node) {
            if (T* found = node.get<T>()) all.push_back(found);
        });
        return all;
    }

    /// This node and then its descendants, depth first.
    void visit(const std::function<void(const Node&)>& visitor) const;

    /// Whether a component of this node or of a descendant may lay something out: the layout passes by
    /// where none does.
    bool laysOut() const { return mLayouts > 0; }

private:
    friend class Component;
    friend class Stage;

    template <class T>
    void change(T& field, const T& value) {
        if (field == value) return;
        field = value;
        invalidate();
    }

    Rect parentRect() const { return mParent != nullptr ? mParent->rect() : Rect(); }
    std::unique_ptr<Node> detach();
    /// Adds to the count of components that lay out, of this node and of those above it.
    void countLayouts(int change);
    void enterStage();
    void refresh();
    void retire();

    Stage& mStage;
    std::string mName;
    std::string mTag;
    Node* mParent = nullptr;
    std::vector<std::unique_ptr<Node>> mChildren;
    std::vector<std::unique_ptr<Component>> mComponents;
    Placement mPlacement;
    Lifetime mLifetime;
    int mLayouts = 0; ///< Components of this node and its descendants whose `layOut` may do something.
    float mAlpha = 1;
    bool mIsActive = true;
    bool mIsOnStage = false;
    bool mIsShown = false;
    bool mIsDestroyed = false;
    bool mClipsChildren = false;
    bool mIsTouchable = true;
};

} // namespace rummy
