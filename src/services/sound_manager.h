#pragma once

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/platform/audio.h"
#include "hub/audio_clips.h"
#include "services/preference_manager.h"
#include "ui/skins/game_skins.h"

#include <map>
#include <optional>

namespace rummy {

/// The skin's music and the sound effects, and the two switches for them.
class SoundManager {
public:
    SoundManager(Audio& audio, const Assets& assets, const GameSkinData& skinData,
                 PreferenceManager& preferences, const Log& log);

    /// Starts the music, if it is switched on.
    void start();

    /// Over whatever else is playing. An effect whose file cannot be played stays silent.
    void PlayOneShot(AudioClips clipName);

    void ToggleMusic();
    void ToggleFX();
    bool isFXEnabled() const { return mPreferences.isSFXEnabled(); }

    Event<bool /*muted*/> onMusicToggleEvent;
    Event<bool /*muted*/> onFXToggleEvent;

private:
    void playBackgroundMusic();
    std::optional<Audio::Effect> clipOf(AudioClips clipName);

    Audio& mAudio;
    const Assets& mAssets;
    const GameSkinData& mSkinData;
    PreferenceManager& mPreferences;
    const Log& mLog;
    std::map<AudioClips, std::optional<Audio::Effect>> audioClipsMap;
};

} // namespace rummy
