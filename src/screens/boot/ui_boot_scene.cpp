#include "screens/boot/ui_boot_scene.h"

#include "engine/scene/fields.h"
#include "hub/extension_utils.h"
#include "hub/game.h"

namespace rummy {

void UIBootScene::load(const Fields& fields) {
    fields.read("loadDelay", loadDelay);
}

// A delayed call needs a running component, which it is from its start on.
void UIBootScene::onStart() {
    ExtensionUtils::InvokeDelayed(
        this, [this] { mScenes.replace(Game::INTROSCENENAME); }, loadDelay);
}

} // namespace rummy
