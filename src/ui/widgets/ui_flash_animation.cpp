/*
 * Fetches the clip of the current skin and plays a named sequence of it once or in a loop. The
 * clip is set in `onStart`, while showing and hiding only move the player to its first or last
 * frame if the scene asks for it.
 */
#include "ui/widgets/ui_flash_animation.h"

#include "engine/scene/fields.h"

namespace rummy {
inline namespace VantoUiFramework {

void UIFlashAnimation::load(const Fields& fields) {
    style = mStyles.named<FlashStyle>(fields);
    clip = &fields.sibling<ClipPlayer>();
    fields.read("animationKey", animationKey);
    fields.read("jumpToEndFrameOnDisable", jumpToEndFrameOnDisable);
    fields.read("resetToStartOnEnable", resetToStartOnEnable);
    fields.read("loop", mLoops);

    // Checked while loading, so that a wrong name is reported against the scene's data and not
    // first met when the clip should play.
    const FlashStyle* entry = currentEntry(style);
    if (entry != nullptr && entry->clip && !entry->clip->sequence(animationKey))
        fields.data().fail(fmt::format("the clip has no sequence \"{}\"", animationKey));
}

void UIFlashAnimation::onEnable() {
    if (resetToStartOnEnable) clip->jumpToFirstFrame();
}

void UIFlashAnimation::onStart() {
    const FlashStyle* entry = currentEntry(style);
    if (entry == nullptr) return;
    clip->setClip(entry->clip);
    if (!animationKey.empty())
        clip->play(animationKey, mLoops ? ClipPlayer::Repeat::Loop : ClipPlayer::Repeat::Once);
}

void UIFlashAnimation::onDisable() {
    if (jumpToEndFrameOnDisable) clip->jumpToLastFrame();
}

} // namespace VantoUiFramework
} // namespace rummy
