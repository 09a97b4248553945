#pragma once

#include "engine/scene/node.h"

namespace rummy {
inline namespace VantoUiFramework {

/// An invisible rectangle that catches the pointer.
class UITransparentButton final : public Component {
public:
    using Component::Component;

    bool catchesPointer() const override { return true; }
};

/// Spins its node for as long as it is shown.
class RotateTransform final : public Component {
public:
    using Component::Component;

    void load(const Fields& fields) override;

    Vec3 Speed{0, 20, 0}; ///< Degrees a second.

private:
    void onEnable() override;
};

/// Has its node drawn anew in every frame, changed or not.
class SetDirty final : public Component {
public:
    using Component::Component;

private:
    void onEnable() override;
};

/// A canvas's entrance: the panel comes in from the right, the logo springs to its place, and the button
/// drifts to its anchor.
class UICanvasAnimation final : public Component {
public:
    using Component::Component;

    void load(const Fields& fields) override;

private:
    void onEnable() override;

    Node* panel = nullptr;
    Node* logo = nullptr;
    Node* button = nullptr;
};

} // namespace VantoUiFramework
} // namespace rummy
