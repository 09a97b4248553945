#include "app/app.h"

#include "screens/boot/ui_boot_scene.h"
#include "screens/hud/game_scene_ui_controller.h"
#include "screens/hud/result_screen.h"
#include "screens/hud/ui_game_over_panel.h"
#include "screens/title/intro_screen_ui_controller.h"
#include "table/cards/card_factory.h"
#include "table/cards/tutorial_card.h"

namespace rummy {

App::App(const Platform& platform, const LaunchOptions& options)
    : engine(platform), preferences(engine.store),
      game(engine.stage, engine.device, engine.localization, [this] { return preferences.playerXP(); }),
      ui(engine, game, options.skinIndex),
      sound(engine.audio, engine.assets, ui.skinData, preferences, engine.log),
      profile(game, ui.skinData, preferences, sound, engine.log), mTitle{.skinData = ui.skinData,
                                                                         .preferences = preferences,
                                                                         .profile = profile,
                                                                         .sound = sound,
                                                                         .tableLaunch = tableLaunch,
                                                                         .scenes = engine.scenes,
                                                                         .localization = engine.localization,
                                                                         .store = engine.store,
                                                                         .sharing = engine.sharing,
                                                                         .login = titleLogin,
                                                                         .quit = mQuit,
                                                                         .version = std::string(VERSION)},
      mTableServices{game,
                     tableLaunch,
                     tableLinks,
                     profile,
                     ui.skinData,
                     sound,
                     engine.store,
                     ui.dialogBox,
                     engine.scenes,
                     cards,
                     engine.random,
                     engine.log,
                     engine.onApplicationPause} {
    preferences.SetupGamePreferenceOnFirstLaunch();
    defineComponents();
    connect();
    // A fault in any scene stops the start, not the player in the middle of a game.
    engine.checkAssets();
}

void App::start() {
    sound.start();
    engine.scenes.replace(FIRST_SCENE);
}

void App::defineComponents() {
    SceneLoader& loader = engine.loader;
    loader.define<UIBootScene>("UIBootScene", engine.scenes);
    loader.define<CardParts>("CardParts");
    loader.define<GameManager>("GameManager", mTableServices);
    loader.define<Timer>("Timer", tableLinks.onTimerTimeOut);
    loader.define<CardFactory>("CardFactory", cards);
    loader.define<TutorialCard>("TutorialCard");
    loader.define<AvatarList>("AvatarList");
    loader.define<AvatarRow>("AvatarRow");
    loader.define<UIGuestAvatar>("UIGuestAvatar");
    loader.define<IntroScreenUIController>("IntroScreenUIController", ui.navigation, mTitle);
    loader.define<GameSceneUIController>("GameSceneUIController", ui.navigation, profile, preferences, sound,
                                         engine.store, engine.onApplicationPause, engine.scenes, tableLinks,
                                         tableLaunch);
    loader.define<ResultScreen>("ResultScreen", profile, cards, engine.log);
    loader.define<UIGameOverPanel>("UIGameOverPanel");
}

void App::connect() {
    const Scope scope = mConnections.scope();
    ui.events.onSoundWanted.subscribe(scope, [this](AudioClips clip) { sound.PlayOneShot(clip); });
}

} // namespace rummy
