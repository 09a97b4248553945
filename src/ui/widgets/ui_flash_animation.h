#pragma once

#include "engine/toolkit/clip_player.h"
#include "ui/skins/style_library.h"

namespace rummy {
inline namespace VantoUiFramework {

/// Gives its node's clip player the skin's clip, and plays one of its sequences if the scene names one.
class UIFlashAnimation final : public Component {
public:
    UIFlashAnimation(Node& owner, StyleLibrary& styles) : Component(owner), mStyles(styles) {}

    void load(const Fields& fields) override;

private:
    void onEnable() override;
    void onStart() override;
    void onDisable() override;

    StyleLibrary& mStyles;
    UIFlashStyle* style = nullptr;
    ClipPlayer* clip = nullptr;
    std::string animationKey;
    bool jumpToEndFrameOnDisable = false;
    bool resetToStartOnEnable = false;
    bool mLoops = false;
};

} // namespace VantoUiFramework
} // namespace rummy
