#pragma once

#include "engine/core/enum_names.h"

namespace rummy {

/// The key of a screen. The back key relies on this order.
RUMMY_NAMED_ENUM(UIState, SplashScreen, LoginScreen, MainMenuScreen, SettingsScreen, PauseScreen,
                 GameplayScreen, GameOverScreen, Quests)

} // namespace rummy
