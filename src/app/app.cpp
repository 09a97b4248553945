#include "app/app.h"

#include "app/first_scene.h"
#include "screens/boot/ui_boot_scene.h"
#include "table/cards/card_factory.h"
#include "table/cards/tutorial_card.h"

namespace rummy {

App::App(const Platform& platform, const LaunchOptions& options)
    : engine(platform), preferences(engine.store),
      game(engine.stage, engine.device, engine.localization, [this] { return preferences.playerXP(); }),
      ui(engine, game, options.skinIndex),
      sound(engine.audio, engine.assets, ui.skinData, preferences, engine.log),
      profile(game, ui.skinData, preferences, sound, engine.log),
      mTableServices{game,          tableLaunch,  tableLinks,   profile,       ui.skinData,
                     sound,         engine.store, ui.dialogBox, engine.scenes, cards,
                     engine.random, engine.log,   FIRST_SCENE} {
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
    loader.define<FirstScene>("FirstScene", ui.navigation, ui.skinData, preferences, sound, cards,
                              engine.sharing, engine.localization, engine.store, mQuit);
}

void App::connect() {
    const Scope scope = mConnections.scope();
    ui.events.onSoundWanted.subscribe(scope, [this](AudioClips clip) { sound.PlayOneShot(clip); });
}

} // namespace rummy
