#pragma once

#include "engine/core/random.h"
#include "engine/time/tween.h"
#include "engine/toolkit/graphic.h"

#include <optional>

namespace rummy {
inline namespace VantoUiFramework {

RUMMY_NAMED_ENUM(ComponentType, Image, TextMeshUI, Text)

/// Tweens that the scene describes: they run whenever the node is shown, and are undone when it is hidden.
class UIAnimator final : public Component {
public:
    template <class Value>
    struct Channel {
        bool isOn = false;
        Value from{};
        Value to{};
        Ease tweenType = Ease::Linear;
        Loop loopType = Loop::Once;
        float time = 1;
        float delay = 0;
        std::optional<Vec2> randomTime; ///< The shortest and the longest, in place of `time`.
    };

    UIAnimator(Node& owner, Random& random) : Component(owner), mRandom(random) {}

    // For authoring: take an end of a channel from the node as it stands.
    void SelCurPosForFrom() { translate.from = node().anchoredPosition(); }
    void SelCurPosForTo() { translate.to = node().anchoredPosition(); }
    void SelCurScaleForFrom() { scale.from = node().scale(); }
    void SelCurScaleForTo() { scale.to = node().scale(); }
    void SelCurRotForFrom() { rotate.from = node().eulerAngles().z; }
    void SelCurRotForTo() { rotate.to = node().eulerAngles().z; }

    void load(const Fields& fields) override;

private:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    /// Calls `visit(channel, setter)` for each channel that is on.
    template <class Visit>
    void forEachChannel(Visit visit);

    Random& mRandom;
    Channel<Vec2> translate;
    Channel<Vec2> scale;
    Channel<float> rotate;
    Channel<Color> color;
    bool translateToCurrentPostion = false; ///< The position that the scene gives the node is the end.
    ComponentType componentType = ComponentType::Image;
};

} // namespace VantoUiFramework
} // namespace rummy
