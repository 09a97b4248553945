#include "engine/engine.h"

#include "engine/toolkit/canvas_scaler.h"
#include "engine/toolkit/clip_player.h"
#include "engine/toolkit/image.h"
#include "engine/toolkit/layout_groups.h"
#include "engine/toolkit/page_view.h"
#include "engine/toolkit/scroll_view.h"
#include "engine/toolkit/slider.h"
#include "engine/toolkit/text_field.h"

namespace rummy {

Engine::Engine(const Platform& platform)
    : log(platform.log), device(platform.device), audio(platform.audio), random(platform.seed),
      assets(platform.assetFolder, platform.rasterizer), store(platform.storeFile, log),
      localization(assets, store), sharing(device, log), stage(platform.screen), input(stage, device),
      loader(stage, assets), scenes(stage, loader) {
    loader.define<CanvasScaler>("CanvasScaler");
    loader.define<ClipPlayer>("ClipPlayer");
    loader.define<Image>("Image");
    loader.define<Label>("Label");
    loader.define<LayoutElement>("LayoutElement");
    loader.define<PageView>("PageView");
    loader.define<ScrollView>("ScrollView");
    loader.define<Slider>("Slider");
    loader.define<SliderInput>("SliderInput");
    loader.define<StackLayout>("StackLayout");
    loader.define<TableLayoutGroup>("TableLayoutGroup");
    loader.define<TextField>("TextField", input);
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
    if (std::exchange(mIsInBackground, isInBackground) == isInBackground) return;
    if (isInBackground) input.cancelPointer();
    audio.setSuspended(isInBackground);
    onApplicationPause.raise(isInBackground);
    // A phone may end a game that is in the background without another word.
    if (isInBackground) store.flush();
    stage.invalidate();
}

void Engine::quit() {
    if (!std::exchange(mHasQuit, true)) onQuit.raise();
    store.flush();
}

void Engine::checkAssets() {
    assets.checkPictures();
    for (const std::string& name : assets.listData("scenes")) loader.prefab(name);
}

} // namespace rummy
