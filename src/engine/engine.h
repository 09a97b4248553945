#pragma once

#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/random.h"
#include "engine/platform/audio.h"
#include "engine/platform/sharing.h"
#include "engine/platform/wall_clock.h"
#include "engine/scene/input.h"
#include "engine/scene/scenes.h"
#include "engine/text/localization.h"

namespace rummy {

/// All that a game takes from the world outside it. The real window gives one set of these, a test another.
struct Platform {
    Device& device;
    Audio& audio;
    Rasterizer& rasterizer;
    StoreFile& storeFile;
    const WallClock& clock;
    const Log& log;
    std::filesystem::path assetFolder;
    Screen screen;
    Random::result_type seed;
};

/// The engine's parts for one game, and the order in which a frame runs them. Only `App` and the front end
/// that drives it see the whole; everything else is handed the parts that it uses.
class Engine {
public:
    explicit Engine(const Platform& platform);

    /// One frame, `seconds` after the last. In the background, none.
    void step(float seconds);

    bool isInBackground() const { return mIsInBackground; }
    void setInBackground(bool isInBackground);

    /// Raised with true on going to the background and with false on coming back.
    Event<bool> onApplicationPause;

    /// Ends the run: raises `onQuit` and saves the store. No frame follows.
    void quit();
    bool hasQuit() const { return mHasQuit; }
    Event<> onQuit;

    /// Builds every scene once, off the stage, and opens every picture, so that a fault in any of them stops
    /// the start.
    void checkAssets();

    const Log& log;
    Device& device;
    Audio& audio;
    const WallClock& clock;
    Random random;
    Assets assets;
    KeyValueStore store;
    Localization localization;
    Sharing sharing;
    MainThreadQueue mainThreadQueue;
    Stage stage;
    Input input;
    SceneLoader loader;
    Scenes scenes;

private:
    bool mIsInBackground = false;
    bool mHasQuit = false;
};

} // namespace rummy
