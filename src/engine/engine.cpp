/*
 * Builds the engine's parts from the platform and runs them in a fixed order each frame, with
 * pausing and quitting as flags that stop the frames. Members are built in the order the header
 * declares them, so a part must be declared after those its constructor uses.
 */
#include "engine/engine.h"

#include "engine/toolkit/toolkit.h"

namespace rummy {

Engine::Engine(const Platform& platform)
    : log(platform.log), device(platform.device), audio(platform.audio), clock(platform.clock),
      random(platform.seed), assets(platform.assetFolder, platform.rasterizer),
      store(platform.storeFile, log), localization(assets, store), sharing(device, log),
      stage(platform.screen), input(stage, device), loader(stage, assets), scenes(stage, loader) {
    defineToolkit(loader, input);
}

void Engine::step(float seconds) {
    if (mIsInBackground || mHasQuit) return;
    scenes.step();
    mainThreadQueue.drain();
    stage.startComponents();
    input.step();
    stage.step(seconds);
}

void Engine::setInBackground(bool isInBackground) {
    // A repeated call with the same state ends here, so listeners hear only changes.
    if (std::exchange(mIsInBackground, isInBackground) == isInBackground) return;
    if (isInBackground) input.cancelPointer();
    audio.setSuspended(isInBackground);
    onApplicationPause.raise(isInBackground);
    // A phone may end a game that is in the background without another word.
    if (isInBackground) store.flush();
    stage.invalidate();
}

void Engine::quit() {
    // The flag is set before raising, so a handler that calls `quit` again does not raise it
    // twice.
    if (!std::exchange(mHasQuit, true)) onQuit.raise();
    store.flush();
}

void Engine::checkAssets() {
    assets.checkPictures();
    for (const std::string& name : assets.listData("scenes")) loader.prefab(name);
}

} // namespace rummy
