/*
 * Plays sound effects and one piece of music at a time through SDL_mixer, behind the `Audio`
 * interface. The constructor settles once whether the device opened and keeps the answer in
 * `mIsOpen`. Without a device, loading yields no effect, and the volume, music and suspend calls
 * do nothing. An effect has to be loaded before it is played, since its number is its index in
 * `mEffects`.
 */
#include "engine/sdl/sdl_audio.h"

#include "engine/sdl/handles.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <vector>

namespace rummy::sdl {

namespace {

constexpr int SAMPLE_RATE = 44100;
constexpr int BUFFER_FRAMES = 1024;
constexpr int EFFECT_CHANNELS = 24;
constexpr int ALL_CHANNELS = -1;
constexpr int FOR_EVER = -1;
constexpr int MUSIC_FADE_IN_MS = 600;

// Clamped before scaling: 0.5 gives 64 of SDL_mixer's 128 steps, and 1.7 gives 128.
int mixerVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME);
}

class MixerAudio final : public Audio {
public:
    explicit MixerAudio(const Log& log)
        : mLog(log),
          mIsOpen(mSubsystem.isRunning() && Mix_OpenAudio(SAMPLE_RATE, AUDIO_S16SYS, 2, BUFFER_FRAMES) == 0) {
        if (mIsOpen)
            Mix_AllocateChannels(EFFECT_CHANNELS);
        else
            log.warning("There is no sound device, so the game is muted ({})", SDL_GetError());
    }

    // Music and chunks are freed here by hand, because the members would otherwise be destroyed
    // only after the mixer has been closed.
    ~MixerAudio() override {
        if (!mIsOpen) return;
        Mix_HaltMusic();
        mMusic.reset();
        mEffects.clear();
        Mix_CloseAudio();
        Mix_Quit();
    }

    std::optional<Effect> loadEffect(const std::filesystem::path& file) override {
        Chunk chunk(mIsOpen ? Mix_LoadWAV(file.c_str()) : nullptr);
        if (!chunk) return std::nullopt;
        // Nothing is erased before the destructor, so a number handed out stays valid.
        mEffects.push_back(std::move(chunk));
        return static_cast<Effect>(mEffects.size() - 1);
    }

    void playEffect(Effect effect) override {
        Mix_PlayChannel(ALL_CHANNELS, mEffects.at(static_cast<std::size_t>(effect)).get(), 0);
    }

    void setEffectsVolume(float volume) override {
        if (mIsOpen) Mix_Volume(ALL_CHANNELS, mixerVolume(volume));
    }

    void playMusic(const std::filesystem::path& file) override {
        if (!mIsOpen) return;
        // The old music stops even when the new file then fails to load.
        Mix_HaltMusic();
        mMusic.reset(Mix_LoadMUS(file.c_str()));
        if (!mMusic || Mix_FadeInMusic(mMusic.get(), FOR_EVER, MUSIC_FADE_IN_MS) != 0)
            mLog.error("Could not play {}: {}", file.string(), SDL_GetError());
    }

    bool isMusicPlaying() const override { return mIsOpen && Mix_PlayingMusic() != 0; }

    void setMusicVolume(float volume) override {
        if (mIsOpen) Mix_VolumeMusic(mixerVolume(volume));
    }

    void setSuspended(bool isSuspended) override {
        if (!mIsOpen) return;
        // Effects are cut off for good, while music later goes on from where it paused.
        if (isSuspended) {
            Mix_HaltChannel(ALL_CHANNELS);
            Mix_PauseMusic();
        } else {
            Mix_ResumeMusic();
        }
    }

private:
    using Chunk = Handle<Mix_Chunk, Mix_FreeChunk>;

    const Log& mLog;
    // Declared before `mIsOpen`, whose initializer asks whether the subsystem is running.
    Subsystem mSubsystem{SDL_INIT_AUDIO};
    bool mIsOpen;
    std::vector<Chunk> mEffects;
    Handle<Mix_Music, Mix_FreeMusic> mMusic;
};

} // namespace

std::unique_ptr<Audio> openAudio(const Log& log) {
    return std::make_unique<MixerAudio>(log);
}

} // namespace rummy::sdl
