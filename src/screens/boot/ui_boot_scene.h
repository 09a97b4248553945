#pragma once

#include "engine/scene/scenes.h"

namespace rummy {

/// The scene that the game opens with: it waits a moment and gives way to the title scene.
class UIBootScene final : public Component {
public:
    UIBootScene(Node& owner, Scenes& scenes) : Component(owner), mScenes(scenes) {}

    void load(const Fields& fields) override;

private:
    void onStart() override;

    Scenes& mScenes;
    float loadDelay = 0.5f; ///< Seconds.
};

} // namespace rummy
