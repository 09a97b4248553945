/*
 * Plays the skin's music and one-shot effects as two stored switches allow, and flips those
 * switches. An effect is checked against its switch when it is played, while music is switched off
 * by volume alone, so it runs on unheard and is heard again when switched on.
 */
#include "services/sound_manager.h"

namespace rummy {

namespace {

constexpr float MUSIC_VOLUME = 0.6f;
constexpr float SFX_VOLUME = 1.0f;

} // namespace

SoundManager::SoundManager(Audio& audio, const Assets& assets, const GameSkinData& skinData,
                           PreferenceManager& preferences, const Log& log)
    : mAudio(audio), mAssets(assets), mSkinData(skinData), mPreferences(preferences), mLog(log) {
    mAudio.setMusicVolume(MUSIC_VOLUME);
    mAudio.setEffectsVolume(SFX_VOLUME);
}

void SoundManager::start() {
    if (!mPreferences.isMusicEnabled()) return;
    playBackgroundMusic();
    mLog.debug("Playing Music {}", MUSIC_VOLUME);
}

void SoundManager::PlayOneShot(AudioClips clipName) {
    const std::optional<Audio::Effect> clip = clipOf(clipName);
    if (clip && mPreferences.isSFXEnabled()) mAudio.playEffect(*clip);
}

void SoundManager::ToggleMusic() {
    // The value before the flip is also whether the sound is muted after it: enabled now means
    // muted next.
    const bool muted = mPreferences.isMusicEnabled();
    mPreferences.setMusicEnabled(!muted);
    mAudio.setMusicVolume(muted ? 0 : MUSIC_VOLUME);
    // Nothing is playing yet if start() found the music switched off.
    if (!muted && !mAudio.isMusicPlaying()) playBackgroundMusic();
    onMusicToggleEvent.raise(muted);
}

void SoundManager::ToggleFX() {
    const bool muted = mPreferences.isSFXEnabled();
    mAudio.setEffectsVolume(muted ? 0 : SFX_VOLUME);
    mPreferences.setSFXEnabled(!muted);
    onFXToggleEvent.raise(muted);
}

void SoundManager::playBackgroundMusic() {
    const std::filesystem::path& music = mSkinData.gameSkin().currentGameData().backgroundMusicClip;
    if (!music.empty()) mAudio.playMusic(music);
}

std::optional<Audio::Effect> SoundManager::clipOf(AudioClips clipName) {
    const auto [entry, isNew] = audioClipsMap.try_emplace(clipName);
    // The entry is made before loading, so a clip that gave nothing is remembered too and not
    // loaded again.
    if (isNew) entry->second = mAudio.loadEffect(mAssets.soundPath(fmt::format("FX/{}", enumName(clipName))));
    return entry->second;
}

} // namespace rummy
