#pragma once

#include <filesystem>
#include <optional>

namespace rummy {

/// Two sources of sound: effects, which overlap, and one piece of music, which loops. Volumes run from 0
/// to 1.
class Audio {
public:
    enum class Effect : int {};

    virtual ~Audio() = default;

    /// Nothing when the file cannot be played.
    virtual std::optional<Effect> loadEffect(const std::filesystem::path& file) = 0;
    virtual void playEffect(Effect effect) = 0;
    virtual void setEffectsVolume(float volume) = 0;

    virtual void playMusic(const std::filesystem::path& file) = 0;
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;

    /// Holds all sound while the game is in the background.
    virtual void setSuspended(bool isSuspended) = 0;
};

} // namespace rummy
