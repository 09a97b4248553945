/*
 * Turns scene fields into up to four tweens of a node: position, scale, rotation and colour.
 * `load` fills the channels, and `onCreate` may replace the end of the movement with the node's
 * own position. `onEnable` then puts each active channel at its start and tweens it from there,
 * and `onDisable` puts it back. Both go through `forEachChannel`, so that they reach the same
 * channels with the same setters.
 */
#include "ui/widgets/ui_animator.h"

#include "engine/scene/fields.h"
#include "engine/toolkit/image.h"
#include "engine/toolkit/label.h"

namespace rummy {
inline namespace VantoUiFramework {

namespace {

/// How a channel's fields begin: "rotate" has "rotateZFrom", "rotateTime" and "randomRotateTime".
struct FieldNames {
    std::string channel;
    std::string values;
    std::string timing;
    std::string capitalised;
};

// The prefixes are separate because the scene's names are not regular: the colour channel reads
// "colorFrom" but "colorTweenTime", and its random range is "randomColorTime".
template <class Value>
void loadChannel(UIAnimator::Channel<Value>& channel, const Record& fields, const FieldNames& names) {
    fields.read(names.channel, channel.isOn);
    fields.read(names.values + "From", channel.from);
    fields.read(names.values + "To", channel.to);
    fields.read(names.channel + "TweenType", channel.tweenType);
    fields.read(names.channel + "LoopType", channel.loopType);
    fields.read(names.timing + "Time", channel.time);
    fields.read(names.timing + "Delay", channel.delay);

    bool usesRandomTime = false;
    fields.read("useRandom" + names.capitalised + "Time", usesRandomTime);
    fields.read("random" + names.capitalised + "Time", channel.randomTime);
    // The range may stand in the scene with its switch off. It is dropped here because `onEnable`
    // looks only at whether there is a range.
    if (!usesRandomTime) channel.randomTime.reset();
}

} // namespace

void UIAnimator::load(const Fields& fields) {
    loadChannel(translate, fields, {"translate", "translate", "translate", "Translate"});
    loadChannel(scale, fields, {"scale", "scale", "scale", "Scale"});
    loadChannel(rotate, fields, {"rotate", "rotateZ", "rotate", "Rotate"});
    loadChannel(color, fields, {"color", "color", "colorTween", "Color"});
    fields.read("translateToCurrentPostion", translateToCurrentPostion);
    fields.read("componentType", componentType);
}

// The setters hold their pointers by value, so a tween can keep one after this call has returned.
// For an image, the label is passed over even if the node has no image; the colour channel is then
// skipped.
template <class Visit>
void UIAnimator::forEachChannel(Visit visit) {
    Node* target = &node();
    Graphic* tinted = target->get<Label>();
    if (componentType == ComponentType::Image) tinted = target->get<Image>();

    if (translate.isOn) visit(translate, [target](Vec2 value) { target->setAnchoredPosition(value); });
    if (scale.isOn) visit(scale, [target](Vec2 value) { target->setScale(value); });
    if (rotate.isOn) visit(rotate, [target](float value) { target->setRotation(value); });
    if (color.isOn && tinted != nullptr) visit(color, [tinted](Color value) { tinted->setColor(value); });
}

// The position must be read before `onEnable` first moves the node to `from`, or the tween would
// end where it starts.
void UIAnimator::onCreate() {
    if (translateToCurrentPostion) SelCurPosForTo();
}

void UIAnimator::onEnable() {
    forEachChannel([this](const auto& channel, auto set) {
        const auto& range = channel.randomTime;
        // Drawn anew at each showing, so nodes with the same range do not move in step.
        const float time = range ? randomBetween(mRandom, range->x, range->y) : channel.time;
        set(channel.from);
        scheduler()
            .tween(whileRunning(), channel.from, channel.to, time, set)
            .ease(channel.tweenType)
            .delay(channel.delay)
            .loop(channel.loopType);
    });
}

void UIAnimator::onDisable() {
    forEachChannel([](const auto& channel, auto set) { set(channel.from); });
}

} // namespace VantoUiFramework
} // namespace rummy
