/*
 * Assembles one run of the game and keeps its services moving until the end. The constructor
 * builds the engine and services, hands them to each other, registers the component classes that
 * scenes are built from and subscribes the handlers that join the layers; start() then puts up the
 * first scene. From there a frame callback adds up mClock and passes it to the network clients, so
 * time-outs are measured in frame time. Pausing and quitting save the achievements, and after the
 * last frame the front end polls finishRequests() so that such a save can still reach the backend.
 */
#include "app/app.h"

#include "online/photon_manager.h"
#include "screens/boot/ui_boot_scene.h"
#include "screens/hud/game_scene_ui_controller.h"
#include "screens/hud/result_screen.h"
#include "screens/hud/ui_chat_popup.h"
#include "screens/hud/ui_friend_request_notification.h"
#include "screens/hud/ui_game_over_panel.h"
#include "screens/notifications/ui_achievements_notification.h"
#include "screens/notifications/ui_game_notification.h"
#include "screens/title/intro_screen_ui_controller.h"
#include "screens/title/local_notification_handler.h"
#include "table/cards/card_factory.h"
#include "table/cards/tutorial_card.h"
#include "ui/widgets/quit_on_escape_or_back.h"

namespace rummy {

namespace {

/// A link to no server: closed from the start.
class NoServerConnection final : public net::Connection {
public:
    // The state has no way to change: what is sent is dropped and nothing is ever received, so a
    // client sees a link that ended with the reason "no server".
    State state() const override { return State::Closed; }
    std::string closeReason() const override { return "no server"; }
    void send(std::string /*message*/) override {}
    std::vector<std::string> receive() override { return {}; }
    void close() override {}
};

// Takes the backend's place when LaunchOptions names none. The clients bind a reference to a
// connector, so there has to be an object behind it even in a run without a server.
class NoServer final : public net::Connector {
public:
    std::unique_ptr<net::Connection> connect() override { return std::make_unique<NoServerConnection>(); }
};

} // namespace

// Members are built in the order in which app.h declares them, so that order is part of the
// wiring: mNoServer must exist before backendClient dereferences it, and mQuit before mTitle takes
// it. A service that needs one declared further down gets a reference or a lambda instead: game
// asks profile for the XP through a lambda, and achievements is handed playFab before playFab is
// built. Neither may be used while the constructors still run.
App::App(const Platform& platform, const LaunchOptions& options)
    : engine(platform), preferences(engine.store),
      game(engine.stage, engine.device, engine.localization, [this] { return profile.playerXP(); }),
      ui(engine, game, options.skinIndex),
      sound(engine.audio, engine.assets, ui.skinData, preferences, engine.log),
      profile(game, ui.skinData, preferences, sound, engine.log), mNoServer(std::make_unique<NoServer>()),
      backendClient(options.backend != nullptr ? *options.backend : *mNoServer),
      achievements(ui.skinData.gameSkin().achievements(), profile, playFab, engine.stage.scheduler(),
                   engine.log),
      playFab({.client = backendClient,
               .game = game,
               .skinData = ui.skinData,
               .preferences = preferences,
               .profile = profile,
               .achievements = achievements,
               .dialogBox = ui.dialogBox,
               .deviceUniqueIdentifier = options.deviceIdentifier,
               .quit = [this] { engine.quit(); },
               .now = [this] { return mClock; },
               .log = engine.log}),
      roomClient(options.backend != nullptr ? *options.backend : *mNoServer,
                 [this] { return backendClient.ticket(); }),
      mPresenceServices{.connector = options.backend != nullptr ? *options.backend : *mNoServer,
                        .ticket = [this] { return backendClient.ticket(); },
                        .login = playFab,
                        .records = playFab.records(),
                        .profile = profile,
                        .skinData = ui.skinData,
                        .game = game,
                        .online = online,
                        .log = engine.log},
      friendsPresence(mPresenceServices), mTestAds(engine.scenes),
      mFirstAdNetwork(engine.stage.scheduler(), mTestAds, options.ads),
      mSecondAdNetwork(engine.stage.scheduler(), mTestAds, options.ads),
      ads({.firstNetwork = mFirstAdNetwork,
           .secondNetwork = mSecondAdNetwork,
           .mainThreadQueue = engine.mainThreadQueue,
           .scheduler = engine.stage.scheduler(),
           .skinData = ui.skinData,
           .log = engine.log}),
      pictures(options.pictures, platform.rasterizer, engine.log), // decoded as the game's own art is
      mTitle{.skinData = ui.skinData,
             .preferences = preferences,
             .profile = profile,
             .sound = sound,
             .tableLaunch = tableLaunch,
             .scenes = engine.scenes,
             .localization = engine.localization,
             .store = engine.store,
             .sharing = engine.sharing,
             .login = playFab,
             .achievements = achievements,
             .ads = ads,
             .pictures = pictures,
             .quit = mQuit,
             .version = std::string(VERSION),
             .uiEvents = ui.events},
      mWheel{.game = game,
             .dialogBox = ui.dialogBox,
             .profile = profile,
             .store = engine.store,
             .ads = ads,
             .login = playFab,
             .calendar = options.calendar != nullptr ? *options.calendar : platform.clock,
             .random = engine.random,
             .log = engine.log},
      mSocial{.game = game,
              .dialogBox = ui.dialogBox,
              .login = playFab,
              .records = playFab.records(),
              .online = online,
              .presence = friendsPresence,
              .achievements = achievements,
              .profile = profile,
              .pictures = pictures,
              .skinData = ui.skinData,
              .random = engine.random,
              .log = engine.log},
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
                     engine.onApplicationPause,
                     achievements,
                     engine.device,
                     engine.sharing,
                     engine.clock,
                     ads},
      mChatServices{.connector = options.backend != nullptr ? *options.backend : *mNoServer,
                    .ticket = [this] { return backendClient.ticket(); },
                    .playFab = playFab,
                    .profile = profile,
                    .skinData = ui.skinData,
                    .sound = sound,
                    .isFirstScene = [this] { return isFirstSceneShown(); }} {
    // The profile is built before playFab, which itself takes the profile, so this half of the
    // circle can be closed only once both exist.
    profile.setBackend(playFab);
    preferences.SetupGamePreferenceOnFirstLaunch();
    // The names have to be registered before start() asks for scenes that use them.
    defineComponents();
    connect();
    // A fault in any scene stops the start, not the player in the middle of a game.
    engine.checkAssets();
}

void App::start() {
    sound.start();
    // Over every scene, for the whole run.
    if (auto* view = engine.scenes.addOverlay(TEST_ADS_OVERLAY).get<ads::TestAdsView>())
        mTestAds.attach(*view);
    engine.scenes.replace(FIRST_SCENE);
}

// Frames have stopped, so nothing advances mClock any more; the argument is the whole time since
// the last frame, not the step since the last call. With mClock at 120, calls with 0.5 and then
// 1.0 give the backend 120.5 and 121. True means that no request is pending; until then the caller
// keeps polling, within its own limit.
bool App::finishRequests(double secondsSinceLastFrame) {
    backendClient.update(mClock + secondsSinceLastFrame);
    return backendClient.pendingRequests() == 0;
}

// Ties each component name to a class and to the arguments that its constructor gets besides what
// the loader supplies. The services handed over belong to App, so they outlast the scenes whose
// components use them.
void App::defineComponents() {
    SceneLoader& loader = engine.loader;
    loader.define<UIBootScene>("UIBootScene", engine.scenes);
    loader.define<CardParts>("CardParts");
    loader.define<GameManager>("GameManager", mTableServices);
    loader.define<PhotonManager>("PhotonManager", roomClient, online, tableLaunch, game, engine.log,
                                 engine.random, mChatServices);
    // The timer knows nothing of the table. It gets one event of tableLinks, which GameManager and
    // GameSceneUIController are handed too, so the parts of a table scene meet through an object
    // that App owns.
    loader.define<Timer>("Timer", tableLinks.onTimerTimeOut);
    loader.define<CardFactory>("CardFactory", cards);
    loader.define<TutorialCard>("TutorialCard");
    loader.define<UIGuestAvatar>("UIGuestAvatar");
    loader.define<IntroScreenUIController>("IntroScreenUIController", ui.navigation, mTitle);
    loader.define<GameSceneUIController>("GameSceneUIController", ui.navigation, profile, preferences, sound,
                                         engine.store, engine.onApplicationPause, engine.scenes, tableLinks,
                                         tableLaunch, online.onPhotonPingBroadcastEvent);
    loader.define<ResultScreen>("ResultScreen", game, profile, achievements, playFab.records(), cards, ads,
                                engine.log);
    loader.define<UIGameOverPanel>("UIGameOverPanel");
    loader.define<LocalNotificationHandler>("LocalNotificationHandler", game, preferences, engine.log);
    loader.define<QuitOnEscapeOrBack>("QuitOnEscapeOrBack", engine.input, mQuit);
    loader.define<UIChatPopup>("UIChatPopup", game, online, profile, engine.log);
    loader.define<UIFriendRequestNotification>("UIFriendRequestNotification", game, online, profile,
                                               playFab.records(), sound, engine.log);
    loader.define<UIGameNotification>("UIGameNotification", game, sound);
    loader.define<UIAchievementsNotification>("UIAchievementsNotification", achievements, sound, game);
    loader.define<FortuneWheelManager>("FortuneWheelManager", mWheel);
    loader.define<ads::TestAdsView>("TestAdsView", engine.localization, engine.input);
    defineSocialComponents(loader, mSocial);
}

// Looks for the stage's layer named "scenes" and compares its front child with FIRST_SCENE. With
// BootScene in front of another scene the answer is true, with the two the other way round it is
// false. The chat is given this as a lambda, so it is worked out afresh at each question.
bool App::isFirstSceneShown() {
    for (const Node* layer : engine.stage.root().childList()) {
        if (layer->name() != "scenes") continue;
        const std::vector<Node*> scenes = layer->childList();
        // An empty layer has no front element to read, so emptiness is tested first.
        return !scenes.empty() && scenes.front()->name() == FIRST_SCENE;
    }
    return false;
}

// The UI raises events and never sees the sound or ad services; the handlers here translate. They
// capture this, and mConnections is declared after the services they call, so it is destroyed
// before them.
void App::connect() {
    const Scope scope = mConnections.scope();
    ui.events.onSoundWanted.subscribe(scope, [this](AudioClips clip) { sound.PlayOneShot(clip); });
    ui.events.onBannerWanted.subscribe(scope, [this](bool isShown) {
        if (isShown) {
            ads.ShowBanner();
        } else {
            ads.HideBanner();
        }
    });
    ui.events.onNativeAdWanted.subscribe(scope, [this](bool isShown) {
        if (!isShown) ads.HideNativeAd();
    });
    // The answer can come after this call has returned, so the callback is moved into the
    // renewal's own. A failed renewal is reported too, as false, and an empty callback is
    // accepted.
    online.onTicketRefused = [this](std::function<void(bool)> done) {
        backendClient.renewSession([done = std::move(done)](const net::Result<net::Empty>& renewal) {
            if (done) done(renewal.ok());
        });
    };
    engine.stage.scheduler().everyFrame(scope, [this](float seconds) {
        // The clock moves first, so that the clients below share one time within a frame. It
        // stands still while no frames run: sixty frames of 1/60 s add one second, however long a
        // break lay between them.
        mClock += seconds;
        // The backend comes before the rooms, so a ticket that arrives in this frame can already
        // be read when roomClient asks for one.
        backendClient.update(mClock);
        roomClient.update(mClock);
        friendsPresence.update(mClock);
        pictures.update();
    });
    // The progress goes to the backend before the game may be ended without another word.
    engine.onApplicationPause.subscribe(scope, [this](bool isPaused) {
        // Only going into the pause saves; the room client hears of both directions.
        if (isPaused) achievements.SaveAchievementsData();
        roomClient.setApplicationPaused(isPaused);
    });
    // The save is issued first, while the backend link is still in use. If an online layer is up,
    // it closes the rooms in its own way; otherwise the room link is cut directly.
    engine.onQuit.subscribe(scope, [this] {
        achievements.SaveAchievementsData();
        friendsPresence.shutDown();
        if (online.instance != nullptr) {
            online.instance->shutDown();
        } else {
            roomClient.disconnect();
        }
    });
}

} // namespace rummy
