#pragma once

#include "engine/engine.h"
#include "hub/game.h"
#include "net/backend_client.h"
#include "net/connection.h"
#include "net/picture_fetcher.h"
#include "net/room_client.h"
#include "online/friends_presence.h"
#include "online/online_services.h"
#include "online/photon_chat.h"
#include "screens/social/social_services.h"
#include "screens/title/title_services.h"
#include "services/achievements_manager.h"
#include "services/ads_manager.h"
#include "services/fortune_wheel_manager.h"
#include "services/picture_loader.h"
#include "services/play_fab_manager.h"
#include "services/play_fab_records.h"
#include "services/player_profile.h"
#include "services/preference_manager.h"
#include "services/sound_manager.h"
#include "services/test_ads.h"
#include "table/cards/card_object.h"
#include "table/game_manager.h"
#include "table/table_hud.h"
#include "table/table_launch.h"
#include "ui/ui_framework.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rummy {

/// How this run was started.
struct LaunchOptions {
    std::optional<int> skinIndex; ///< In place of the skin set's own choice.
    /// The way to the game backend. Null: there is no server, and every login fails as if it were down.
    net::Connector* backend = nullptr;
    /// What the backend knows this device by: the guest account's only secret.
    std::string deviceIdentifier;
    /// Downloads pictures by address. Null: every picture from the network fails to load.
    net::PictureFetcher* pictures = nullptr;
    /// The local date and time, in seconds since 1970, for what outlasts a run (the wheel's free turn).
    /// Null: the platform's clock.
    const WallClock* calendar = nullptr;
    /// How the stand-in ad networks behave; no real network is connected.
    ads::TestAdsMode ads = ads::TestAdsMode::Normal;
};

/// One whole game: the engine, everything that lives for the run, and the wiring between the layers. Several
/// can run side by side, each on its own platform.
class App {
public:
    /// The scene that the game opens with.
    static constexpr std::string_view FIRST_SCENE = "BootScene";
    /// Where the stand-in ad networks show their ads.
    static constexpr std::string_view TEST_ADS_OVERLAY = "ads/test_ads";
    static constexpr std::string_view VERSION = "0.1.0";

    /// Throws `AssetError` when an asset or a skin is broken or missing.
    App(const Platform& platform, const LaunchOptions& options);

    /// Puts the first scene on the stage; it appears with the next frame.
    void start();

    /// After the last frame: lets the backend's requests of the run's last moments (the save on quit) end,
    /// `seconds` after the last frame at most. The front end calls it between waits of its own.
    bool finishRequests(double secondsSinceLastFrame);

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
    /// Stands for the backend when the run was given none.
    std::unique_ptr<net::Connector> mNoServer;
    /// The run's clock, for the backend's answers and time-outs: the frames' times added up.
    double mClock = 0;

public:
    net::BackendClient backendClient;
    AchievementsManager achievements;
    PlayFabManager playFab;
    /// The link to the rooms, for the whole run: a table scene's online layer uses it while it is up.
    net::RoomClient roomClient;
    OnlineServices online;

private:
    PresenceServices mPresenceServices;

public:
    /// The player's presence and his friends', from the login to the end of the run.
    FriendsPresence friendsPresence;
    /// What a table's chat is handed.
    const ChatServices& chatServices() const { return mChatServices; }

private:
    ads::TestAdsScreen mTestAds;
    ads::FirstTestNetwork mFirstAdNetwork;
    ads::SecondTestNetwork mSecondAdNetwork;

public:
    AdsManager ads;
    /// The stand-in whose reports come from a thread of its own, for whoever must wait for them.
    ads::FirstTestNetwork& firstAdNetwork() { return mFirstAdNetwork; }
    PictureLoader pictures;

private:
    void defineComponents();
    void connect();
    bool isFirstSceneShown();

    /// What a scene calls to end the run.
    const Action mQuit = [this] { engine.quit(); };
    const TitleServices mTitle;
    const WheelServices mWheel;
    const SocialServices mSocial;
    Lifetime mConnections;
    TableServices mTableServices;
    ChatServices mChatServices;
};

} // namespace rummy
