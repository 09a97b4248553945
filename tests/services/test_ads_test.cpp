#include "tests/table/table_fixture.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

using Payments = std::vector<std::pair<bool, int>>;

constexpr std::string_view FULL_SCREEN = "overlays/testAds/fullScreen";
constexpr std::string_view CLOSE = "overlays/testAds/fullScreen/closeButton";
constexpr std::string_view BANNER = "overlays/testAds/banner";

/// A game whose stand-in networks behave as `mode` says, with the ads started and given time to load.
struct AdsGame {
    // The game is complete, with its first frame run, before the body starts the ads. The five
    // seconds are game time made of frames, not a real wait.
    explicit AdsGame(ads::TestAdsMode mode) : game({.ads = mode}) {
        ads().StartAdManager();
        game.run(5);
    }
    AdsManager& ads() { return game.app().ads; }
    int coins() { return game.app().ui.skinData.gameSkin().currentGameData().rewardAdCoins; }
    // The callback keeps a pointer to this object, so the AdsGame must stay where it is for as
    // long as a video may still answer.
    AdsManager::RewardAdCallback record() {
        return [this](bool completed, int amount) { payments.emplace_back(completed, amount); };
    }
    /// Lets the first network's thread report what it has to, and the main loop take it.
    void settle() {
        // The wait has to come before the frame: a frame run first could pass before the report is
        // there, and the check after it would depend on the threads' timing.
        game.app().firstAdNetwork().waitForReports();
        game.run();
    }

    TestGame game;
    Payments payments;
};

TEST(TestAds, ARewardedVideoPaysOnceWhenItHasRunItsTimeOnEitherNetwork) {
    // With Normal the first network shows the video, with FirstFails the second takes over; the
    // steps and the payment expected are the same for both.
    for (const ads::TestAdsMode mode : {ads::TestAdsMode::Normal, ads::TestAdsMode::FirstFails}) {
        SCOPED_TRACE(ads::testAdsModeName(mode));
        AdsGame ads(mode);
        ASSERT_TRUE(ads.ads().rewardVideoReady());
        ads.ads().ShowRewardVideo(ads.record());
        EXPECT_TRUE(ads.game.node(FULL_SCREEN).isActive());
        EXPECT_EQ(ads.game.node("overlays/testAds/fullScreen/card/network").get<Label>()->text(),
                  mode == ads::TestAdsMode::Normal ? "First network" : "Second network");
        // The video has run its time after 5.1 seconds, and the earned text is up before the close
        // button is tapped.
        ads.game.run(5.1f);
        ads.settle();
        EXPECT_TRUE(ads.game.node("overlays/testAds/rewardRow/earnedText").isActive());
        ads.game.tap(CLOSE);
        ads.game.run(1);
        ads.settle();
        EXPECT_FALSE(ads.game.node(FULL_SCREEN).isActive());
        // Comparing the whole list also catches a second payment: the one entry must be completed,
        // with the amount that the current skin sets.
        EXPECT_EQ(ads.payments, (Payments{{true, ads.coins()}}));
    }
}

TEST(TestAds, AFirstNetworkVideoClosedEarlyAnswersWithoutCoinsAndAFreshOneLoads) {
    AdsGame ads(ads::TestAdsMode::Normal);
    ads.ads().ShowRewardVideo(ads.record());
    // Two seconds are short of the time that earns the reward, so closing now must answer {false,
    // 0}.
    ads.game.run(2);
    ads.game.tap(CLOSE);
    ads.game.run(0.5f);
    ads.settle();
    EXPECT_EQ(ads.payments, (Payments{{false, 0}}));

    // This gives the next video time to load. The label then proves that the first network serves
    // it, rather than the second stepping in.
    ads.game.run(2);
    ads.ads().ShowRewardVideo(ads.record());
    EXPECT_EQ(ads.game.node("overlays/testAds/fullScreen/card/network").get<Label>()->text(),
              "First network");
}

TEST(TestAds, WithTheFirstNetworkFailingTheSecondShowsTheBannerAndTheInterstitial) {
    AdsGame ads(ads::TestAdsMode::FirstFails);
    int closed = 0;
    Lifetime listening;
    ads.ads().onInterstitialClosed.subscribe(listening.scope(), [&closed] { ++closed; });

    ads.ads().ShowBanner();
    EXPECT_TRUE(ads.game.node(BANNER).isActive());
    EXPECT_EQ(ads.game.node("overlays/testAds/banner/card/network").get<Label>()->text(), "Second network");
    ads.ads().HideBanner();
    EXPECT_FALSE(ads.game.node(BANNER).isActive());

    // Showing without a loaded ad would make the checks below meaningless, so the test stops here
    // if none is ready.
    ASSERT_TRUE(ads.ads().interstitialAdReady());
    ads.ads().ShowInterstitial(false);
    EXPECT_TRUE(ads.game.node(FULL_SCREEN).isActive());
    ads.game.tap(CLOSE);
    // The closing is counted only after these frames, which leave time for the event to arrive;
    // the count must be exactly one.
    ads.game.run(2.5f);
    EXPECT_EQ(closed, 1);
}

TEST(TestAds, WithNothingToShowTheGameGoesOn) {
    {
        AdsGame ads(ads::TestAdsMode::None);
        // It starts as false and turns true only on an event that says not ready. The listener
        // joins after the ads were started, so what it hears comes from the calls below.
        bool toldNotReady = false;
        Lifetime listening;
        ads.ads().OnRewardAdLoadedEvent.subscribe(listening.scope(),
                                                  [&](bool ready) { toldNotReady = !ready; });
        EXPECT_FALSE(ads.ads().interstitialAdReady());
        ads.ads().ShowRewardVideo(ads.record());
        EXPECT_TRUE(toldNotReady);
        ads.ads().ShowBanner();
        EXPECT_FALSE(ads.game.node(BANNER).isActive());
        EXPECT_FALSE(ads.game.node(FULL_SCREEN).isActive());
    }
    {
        // The second network's show fails: nothing shows, and the interstitial still ends.
        AdsGame ads(ads::TestAdsMode::ShowFails);
        int closed = 0;
        Lifetime listening;
        ads.ads().onInterstitialClosed.subscribe(listening.scope(), [&closed] { ++closed; });
        ASSERT_TRUE(ads.ads().interstitialAdReady());
        ads.ads().ShowInterstitial(false);
        EXPECT_FALSE(ads.game.node(FULL_SCREEN).isActive());
        // Nothing was shown, so there is no button to tap: the event has to come by itself within
        // 2.1 seconds, or a game that waits for it would hang.
        ads.game.run(2.1f);
        EXPECT_EQ(closed, 1);
    }
}

TEST(TestAds, TheScenesKeepOutOfTheBannersStripOnEveryScreenShape) {
    // The shapes run from 4:3 (1024 / 768 = 1.33) over 16:9 (1.78) to a long phone (2400 / 1080 =
    // 2.22).
    for (const Vec2 screen : {Vec2(1024, 768), Vec2(1280, 720), Vec2(2400, 1080)}) {
        SCOPED_TRACE(screen.x / screen.y);
        TestGame game({.screen = screen, .ads = ads::TestAdsMode::Normal});
        game.engine().scenes.replace("GameScene4P");
        game.engine().scenes.addOnTop("GameSceneHUD");
        game.app().ads.StartAdManager();
        game.run(5);
        Node& banner = game.node(BANNER);
        ASSERT_TRUE(banner.isActive());
        // The y axis points up, so the banner's max.y is its upper edge, and a scene that keeps
        // clear of it has its min.y there.
        const float top = banner.worldBounds().max.y;
        // Without this, a banner of no height would pass the comparison below with scenes that had
        // not moved at all.
        EXPECT_GT(top, 40);
        for (const std::string_view scene : {"GameScene4P", "GameSceneHUD"})
            EXPECT_NEAR(game.node(scene).worldBounds().min.y, top, 1) << scene;

        // A window that changes its size keeps the strip as high as the banner.
        game.engine().stage.setScreen(Screen::ofSize(screen * 0.5f));
        game.run();
        EXPECT_NEAR(game.node("GameScene4P").worldBounds().min.y, banner.worldBounds().max.y, 1);

        game.app().ads.HideBanner();
        game.run();
        // With the banner gone the scene reaches down to the screen's lower edge again.
        EXPECT_NEAR(game.node("GameScene4P").worldBounds().min.y, 0, 1);
    }
}

/// A rewarded video and a banner on the screen, from the first network.
void showEverything(TestGame& game) {
    game.app().ads.StartAdManager();
    game.run(5);
    game.app().ads.ShowRewardVideo({});
    // This is longer than the video's time, so the texts about the reward are measured too.
    game.run(5.5f);
}

TEST(TestAds, EveryTextFitsInEveryLanguageAndTheCloseButtonTakesAFinger) {
    TestGame game({.ads = ads::TestAdsMode::Normal});
    showEverything(game);
    // The names serve the trace and are parsed back into values. They come from the same enum, so
    // the parsed result is used without a check.
    for (const std::string_view language : enumNames<Language>()) {
        SCOPED_TRACE(language);
        game.engine().localization.setLanguage(*parseEnum<Language>(language));
        game.run();
        game.node("overlays/testAds").visit([](const Node& each) {
            if (!each.isShown()) return;
            if (auto* label = each.get<Label>(); label != nullptr && !label->text().empty()) {
                EXPECT_TRUE(label->fits()) << each.name() << " \"" << label->text() << "\"";
                EXPECT_GE(label->format().size, 17) << each.name();
            }
        });
        const Vec2 close = game.node(CLOSE).worldBounds().size();
        // The shorter side counts: a button of 100 x 60 would fail.
        EXPECT_GE(std::min(close.x, close.y), 72);
    }
}

// Saves pictures for a person to look at and checks nothing, so it is skipped unless the folder is
// given. Three screens, three languages and four moments make 36 files.
TEST(TestAds, Screenshots) {
    const char* folder = std::getenv("RUMMY_SHOTS");
    if (folder == nullptr) GTEST_SKIP() << "set RUMMY_SHOTS to a folder to save them";
    for (const Vec2 screen : {Vec2(1024, 768), Vec2(1280, 720), Vec2(2400, 1080)})
        for (const Language language : {Language::English, Language::German, Language::Portuguese}) {
            TestGame game(
                {.screen = screen, .skin = 1, .stored = returningPlayer(), .ads = ads::TestAdsMode::Normal});
            game.engine().localization.setLanguage(language);
            const auto shot = [&](std::string_view what) {
                game.savePng(std::filesystem::path(folder) / fmt::format("ads-{}x{}-{}-{}.png", screen.x,
                                                                         screen.y, enumName(language), what));
            };
            game.run(8);
            shot("menu");
            game.app().tableLaunch = TableLaunch{Constants::OFFLINE, 4, ""};
            game.engine().scenes.replace("GameScene4P");
            game.engine().scenes.addOnTop("GameSceneHUD");
            game.run(6);
            game.app().ads.ShowBanner();
            game.run(1);
            shot("table");
            game.app().ads.ShowRewardVideo({});
            game.run(2);
            shot("video");
            // Together with the two seconds before, the video has now run for six, past the time
            // that earns the reward.
            game.run(4);
            shot("earned");
        }
}

} // namespace
} // namespace rummy::testing
