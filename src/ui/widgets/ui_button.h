#pragma once

#include "engine/core/random.h"
#include "engine/scene/input.h"
#include "engine/toolkit/image.h"
#include "ui/skins/style_library.h"
#include "ui/ui_events.h"

namespace rummy {
inline namespace VantoUiFramework {

/// Every button of the game: the skin's look, the same feedback to a press, and a click a moment after the
/// release.
class UIButton : public Component, public PressHandler {
public:
    enum class ButtonState { Enabled, Disabled };

    static constexpr Vec2 SCALETO{0.9f, 0.9f};
    static constexpr float DURATION = 0.2f;

    UIButton(Node& owner, StyleLibrary& styles, const UIEvents& events, Random& random)
        : Component(owner), mStyles(styles), mEvents(events), mRandom(random) {}

    ButtonState state() const { return mState; }
    void ChangeButtonState(ButtonState buttonState);

    /// A click raises both: first the one that the scene binds, then the one that code subscribes to.
    Event<> onButtonPress;
    Event<> onButtonPressAction;

    void load(const Fields& fields) override;

private:
    void onCreate() override;
    void onEnable() override;
    void onStart() override { UpdateGraphic(); }
    void onDisable() override;

    void onPointerEnter() override { pointerInsideTheButton = true; }
    void onPointerExit() override { pointerInsideTheButton = false; }
    void onPointerDown(const Pointer& pointer) override;
    void onPointerUp(const Pointer& pointer) override;

    bool isPressable() const {
        return mState == ButtonState::Enabled && pointerInsideTheButton && isRunning();
    }
    void UpdateGraphic();
    void UpdateButtonState();
    void squeeze(const Scope& feedback);
    void flash(const Scope& feedback, const ButtonStyle& look);
    void TriggerClick() const;

    StyleLibrary& mStyles;
    const UIEvents& mEvents;
    Random& mRandom;

    UIButtonStyle* style = nullptr;
    Image* buttonSprite = nullptr;
    bool mHasAnimationOnEnable = true;

    ButtonState mState = ButtonState::Enabled;
    bool pointerInsideTheButton = false;
    Vec2 defaultScale{1};
    Color defaultColor;
    Lifetime mPopIn;
    Lifetime mFeedback;
    Lifetime mPendingClick;
};

} // namespace VantoUiFramework
} // namespace rummy
