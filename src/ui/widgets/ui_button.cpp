/*
 * Handles a button's look, its feedback and its delayed click. The pointer going down ends the
 * pop-in and starts a squeeze, a flash and a sound; the pointer coming up schedules
 * `TriggerClick`. `UpdateGraphic` applies the skin's size and picture and ends in
 * `UpdateButtonState`, which colours by state and can also be reached alone through
 * `ChangeButtonState`. Squeeze and flash share one feedback scope, while the pop-in and the
 * pending click have lifetimes of their own, so each can be ended separately.
 */
#include "ui/widgets/ui_button.h"

#include "engine/scene/fields.h"
#include "engine/scene/tweens.h"
#include "engine/toolkit/label.h"
#include "engine/toolkit/layout_groups.h"
#include "hub/extension_utils.h"
#include "hub/game.h"

namespace rummy {
inline namespace VantoUiFramework {

namespace {

constexpr float CLICK_DELAY = 0.1f;
constexpr float POP_IN_DELAY = 0.1f;
constexpr float SHORTEST_POP_IN = 0.2f;
constexpr float LONGEST_POP_IN = 0.4f;
constexpr float DISABLED_ALPHA = 0.5f;

} // namespace

void UIButton::ChangeButtonState(ButtonState buttonState) {
    mState = buttonState;
    UpdateButtonState();
}

void UIButton::load(const Fields& fields) {
    style = mStyles.named<ButtonStyle>(fields);
    buttonSprite = &fields.sibling<Image>();
    fields.read("hasAnimationOnEnable", mHasAnimationOnEnable);
    fields.bind("onButtonPress", onButtonPress);
}

void UIButton::onCreate() {
    // Taken before `onEnable` can flatten the node, because the squeeze returns to this scale.
    defaultScale = node().scale();
    UpdateGraphic();
}

void UIButton::onEnable() {
    if (!mHasAnimationOnEnable) return;
    // Flattened at once rather than by the tween, which waits 0.1 s before it starts.
    node().setScale({1, 0});
    tweenScale(node(), {1, 0}, {1, 1}, randomBetween(mRandom, SHORTEST_POP_IN, LONGEST_POP_IN))
        .delay(POP_IN_DELAY)
        .ease(Ease::OutCirc)
        .within(mPopIn.restart());
}

// A click that is still on its way must not land on whatever the button is shown for next.
void UIButton::onDisable() {
    mPendingClick.end();
}

void UIButton::onPointerDown(const Pointer& /*pointer*/) {
    if (!isPressable()) return;
    // The pop-in and the squeeze both write the node's scale, so the first must end before the
    // second begins.
    mPopIn.end();
    const Scope feedback = mFeedback.restart();
    squeeze(feedback);
    // Without a skin entry the button still squeezes and clicks, but has no flash or sound.
    if (const ButtonStyle* look = currentEntry(style)) {
        flash(feedback, *look);
        mEvents.onSoundWanted.raise(look->buttonTapAudioClip);
    }
}

// Asks again whether the button can be pressed: a release outside it, or after it was disabled
// during the press, gives no click.
void UIButton::onPointerUp(const Pointer& /*pointer*/) {
    if (isPressable()) scheduler().after(mPendingClick.restart(), CLICK_DELAY, [this] { TriggerClick(); });
}

void UIButton::UpdateGraphic() {
    const ButtonStyle* look = currentEntry(style);
    if (look == nullptr) return;
    const Vec2 size{node().size().x, look->buttonHeight};
    node().setPivot({0.5f, look->verticalPivot});
    node().setSize(size);
    // Read before `UpdateButtonState` recolours the image, as the second half of the flash fades
    // to this colour.
    defaultColor = buttonSprite->color();
    buttonSprite->setPicture(look->sprite);
    UpdateButtonState();
    if (auto* layoutElement = node().get<LayoutElement>()) layoutElement->setMinSize(size);
}

void UIButton::UpdateButtonState() {
    const bool isEnabled = mState == ButtonState::Enabled;
    if (const ButtonStyle* look = currentEntry(style))
        buttonSprite->setColor(isEnabled ? look->normalColor : look->disabledColor);

    // The label's node is dimmed, not its colour, which its own style sets again whenever it is shown.
    const float alpha = isEnabled ? 1 : DISABLED_ALPHA;
    if (const std::vector<Label*> labels = node().getAllBelow<Label>(); !labels.empty())
        labels.front()->node().setAlpha(alpha);
    // The first image is left out, since the button's own colour is set above. Only the second is
    // dimmed, unless its tag exempts it.
    const std::vector<Image*> images = node().getAllBelow<Image>();
    if (images.size() > 1 && images[1]->node().tag() != Game::TAG_NONBUTTONCHILDTAG)
        ExtensionUtils::SetTransparency(images[1], alpha);
}

void UIButton::squeeze(const Scope& feedback) {
    tweenScale(node(), defaultScale, SCALETO, DURATION).ease(Ease::InCirc).within(feedback);
    // Waits for the first half: down to 0.9 in 0.2 s, then back by 0.4 s.
    tweenScale(node(), SCALETO, defaultScale, DURATION).delay(DURATION).ease(Ease::InCirc).within(feedback);
}

void UIButton::flash(const Scope& feedback, const ButtonStyle& look) {
    const auto tint = [this](Color color) { buttonSprite->setColor(color); };
    scheduler().tween(lifetime(), look.normalColor, look.pressedColor, DURATION, tint).within(feedback);
    scheduler()
        .tween(lifetime(), look.normalColor, defaultColor, DURATION, tint)
        .delay(DURATION)
        .within(feedback)
        .onComplete([this] { UpdateGraphic(); });
}

void UIButton::TriggerClick() const {
    onButtonPress.raise();
    onButtonPressAction.raise();
}

} // namespace VantoUiFramework
} // namespace rummy
