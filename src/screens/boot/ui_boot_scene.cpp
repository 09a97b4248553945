#include "screens/boot/ui_boot_scene.h"

#include "engine/scene/fields.h"
#include "hub/extension_utils.h"
#include "hub/game.h"

namespace rummy {

void UIBootScene::load(const Fields& fields) {
    fields.read("loadDelay", loadDelay);
}

void UIBootScene::onCreate() {
    ExtensionUtils::InvokeDelayed(
        this, [this] { mScenes.replace(Game::INTROSCENENAME); }, loadDelay);
}

} // namespace rummy
