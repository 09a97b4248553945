#pragma once

#include "engine/scene/scene_loader.h"

#include <string>
#include <vector>

namespace rummy {

/// The scenes on the stage. A request takes effect at the start of the next frame, so the code that makes it
/// runs to its end, and scenes that are requested together are all created before any of them starts.
class Scenes {
public:
    Scenes(Stage& stage, SceneLoader& loader);

    /// Takes every scene off the stage and puts this one on.
    void replace(std::string_view name);

    /// Puts this scene over those that are there.
    void addOnTop(std::string_view name);

    /// Puts a scene on at once that stays over all others for the rest of the run.
    Node& addOverlay(std::string_view name);

    /// Keeps the scenes out of a strip this many pixels high at the bottom of the screen, where an overlay
    /// shows something that must not cover them. The overlays still cover the whole screen.
    void setReservedBottom(float pixels);
    float reservedBottom() const { return mReservedBottom; }

    /// Before each frame.
    void step();

private:
    Stage& mStage;
    SceneLoader& mLoader;
    Node& mScenes;
    Node& mOverlays;
    std::vector<Prefab> mRequested;
    bool mShouldClear = false;
    float mReservedBottom = 0;
};

} // namespace rummy
