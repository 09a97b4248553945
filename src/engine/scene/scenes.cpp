/*
 * Queues scene changes until step() and keeps two full-size layers under the stage's root. The
 * overlay layer is added second, and siblings are drawn in order, so it covers the scenes.
 */
#include "engine/scene/scenes.h"

namespace rummy {

namespace {

Node& addLayer(Stage& stage, std::string name) {
    Node& layer = stage.root().addChild(std::move(name));
    layer.setAnchors({0, 0}, {1, 1});
    return layer;
}

} // namespace

Scenes::Scenes(Stage& stage, SceneLoader& loader)
    : mStage(stage), mLoader(loader), mScenes(addLayer(stage, "scenes")),
      mOverlays(addLayer(stage, "overlays")) {}

void Scenes::replace(std::string_view name) {
    // Drops whatever was requested since the last step; scenes added after this call still join
    // the new one.
    mRequested = {mLoader.prefab(name)};
    mShouldClear = true;
}

void Scenes::addOnTop(std::string_view name) {
    mRequested.push_back(mLoader.prefab(name));
}

Node& Scenes::addOverlay(std::string_view name) {
    return mLoader.prefab(name).instantiate(mOverlays);
}

void Scenes::setReservedBottom(float pixels) {
    if (std::exchange(mReservedBottom, pixels) == pixels) return;
    Placement placement = mScenes.placement();
    placement.setInsets(1, pixels, 0);
    mScenes.setPlacement(placement);
    // Each scene's canvas fits itself again to the room that is left.
    mStage.invalidate();
    mStage.onScreenChanged.raise();
}

void Scenes::step() {
    // Taken out first, so a request made while these are being built waits for the next step.
    const std::vector<Prefab> requested = std::exchange(mRequested, {});
    if (std::exchange(mShouldClear, false))
        for (Node* scene : mScenes.childList()) scene->destroy();
    for (const Prefab& scene : requested) scene.instantiate(mScenes);
}

} // namespace rummy
