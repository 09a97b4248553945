#pragma once

#include "engine/platform/audio.h"
#include "engine/platform/device.h"
#include "engine/platform/wall_clock.h"
#include "engine/store/store_file.h"

#include <map>
#include <string>
#include <vector>

namespace rummy::testing {

/// A machine whose network, clipboard and keyboard the test sets and reads.
class FakeDevice final : public Device {
public:
    bool isNetworkReachable() const override { return networkReachable; }
    bool openAddress(const std::string& address) override;
    std::string clipboard() const override { return clipboardText; }
    bool setClipboard(const std::string& text) override;
    void showKeyboard(const Rect& /*field*/) override { isKeyboardShown = true; }
    void hideKeyboard() override { isKeyboardShown = false; }

    bool networkReachable = true;
    bool canCopy = true;
    std::string clipboardText;
    std::vector<std::string> openedAddresses;
    bool isKeyboardShown = false;
};

/// Sound that is only counted. Every file loads, unless the test names it as broken.
class FakeAudio final : public Audio {
public:
    std::optional<Effect> loadEffect(const std::filesystem::path& file) override;
    void playEffect(Effect effect) override {
        if (records) played.push_back(mFiles.at(static_cast<std::size_t>(effect)));
    }
    void setEffectsVolume(float volume) override { effectsVolume = volume; }
    void playMusic(const std::filesystem::path& file) override;
    bool isMusicPlaying() const override { return !music.empty(); }
    void setMusicVolume(float volume) override { musicVolume = volume; }
    void setSuspended(bool isSuspended) override { suspended = isSuspended; }

    /// The stems of the effects played, in order: "ButtonTap", "Slide"; kept only while `records`.
    std::vector<std::string> played;
    bool records = true;
    std::string music;
    int musicStarts = 0;
    float effectsVolume = 1;
    float musicVolume = 1;
    bool suspended = false;

private:
    std::vector<std::string> mFiles;
};

/// A store file in memory, which can be made to fail.
class MemoryStoreFile final : public StoreFile {
public:
    std::string name() const override { return "memory"; }
    std::string read(std::error_code& error) override;
    std::error_code replace(std::string_view contents) override;
    std::string setAside(std::error_code& error) override;

    std::optional<std::string> contents;
    std::vector<std::string> setAsideContents;
    bool failsToWrite = false;
    int writes = 0;
};

/// The time of day of a game on a virtual clock: it moves only when the test moves it, frames or none.
class VirtualClock final : public WallClock {
public:
    double now() const override { return seconds; }
    void advance(double by) { seconds += by; }

    double seconds = 0;
};

} // namespace rummy::testing
