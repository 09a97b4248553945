#pragma once

#include "engine/core/event.h"
#include "hub/audio_clips.h"

namespace rummy {
inline namespace VantoUiFramework {

/// What the interface tells the services and the screens above it. Where nobody listens, nothing happens.
struct UIEvents {
    Event<AudioClips> onSoundWanted;
    Event<bool /*isShown*/> onBannerWanted;
    Event<bool /*isShown*/> onNativeAdWanted;

    /// Raised when a screen is asked to close, not when it has gone.
    Event<> onScreenClosed;

    /// The same for a window, but only over the main menu.
    Event<> onWindowClosed;
};

} // namespace VantoUiFramework
} // namespace rummy
