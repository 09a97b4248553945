#pragma once

#include "engine/engine.h"
#include "hub/game.h"
#include "services/player_profile.h"
#include "services/preference_manager.h"
#include "services/sound_manager.h"
#include "table/cards/card_object.h"
#include "table/game_manager.h"
#include "table/table_hud.h"
#include "table/table_launch.h"
#include "ui/ui_framework.h"

#include <optional>
#include <string_view>

namespace rummy {

/// How this run was started.
struct LaunchOptions {
    std::optional<int> skinIndex; ///< In place of the skin set's own choice.
};

/// One whole game: the engine, everything that lives for the run, and the wiring between the layers. Several
/// can run side by side, each on its own platform.
class App {
public:
    /// The scene that the game opens with, and that a table returns to.
    static constexpr std::string_view FIRST_SCENE = "FirstScene";

    /// Throws `AssetError` when an asset or a skin is broken or missing.
    App(const Platform& platform, const LaunchOptions& options);

    /// Puts the first scene on the stage; it appears with the next frame.
    void start();

    Engine engine;
    PreferenceManager preferences;
    Game game;
    UIFramework ui;
    SoundManager sound;
    PlayerProfile profile;
    SharedCardState cards;
    TableLaunch tableLaunch;
    TableLinks tableLinks;

private:
    void defineComponents();
    void connect();

    /// What a scene calls to end the run.
    const Action mQuit = [this] { engine.quit(); };
    Lifetime mConnections;
    TableServices mTableServices;
};

} // namespace rummy
