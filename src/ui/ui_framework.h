#pragma once

#include "engine/engine.h"
#include "ui/navigator/ui_controller.h"
#include "ui/skins/style_library.h"

namespace rummy {
inline namespace VantoUiFramework {

/// What the interface keeps for a whole run. Making it lets scene data use every component of this folder.
class UIFramework {
public:
    UIFramework(Engine& engine, Game& game, std::optional<int> skinIndex);

    GameSkinData skinData;
    StyleLibrary styles;
    UIEvents events;
    DialogBox dialogBox;
    const UIController::Context navigation;
};

} // namespace VantoUiFramework
} // namespace rummy
