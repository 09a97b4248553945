/*
 * Tests the ad service against two fake networks that record what is asked of them and report
 * nothing by themselves. A test starts the service, marks ads as loaded, calls the listeners as a
 * network would, and then runs the game so that queued work and timers take effect. The fixture
 * collects closed interstitials, readiness reports and reward payments. Timed behaviour is pinned
 * by a check just before and just after the expected moment on the virtual clock.
 */
#include "tests/support/game/test_game.h"

#include <gtest/gtest.h>

#include <thread>

namespace rummy::testing {
namespace {

using namespace rummy::ads;
using RewardAdCallback = AdsManager::RewardAdCallback;
using Payments = std::vector<std::pair<bool, int>>;

/// The first network as the service sees it: ads that the test loads and reports for, from any thread.
class FakeFirstNetwork final : public FirstAdNetwork {
public:
    // Keeps the listener so that a test can report the load itself; load() counts the request and
    // calls nothing back.
    struct Banner final : FirstNetworkBanner {
        explicit Banner(FirstNetworkBannerListener l) : listener(std::move(l)) {}
        void load() override { ++loads; }
        void show() override { isShown = true; }
        void hide() override { isShown = false; }
        FirstNetworkBannerListener listener;
        int loads = 0;
        bool isShown = false;
    };
    // Asking for a load does not make the ad ready. A test sets loaded when it wants the service
    // to find the ad usable.
    struct Ad final : FirstNetworkFullScreenAd {
        void load() override { ++loads; }
        bool isLoaded() const override { return loaded; }
        void show() override { ++shows; }
        int loads = 0;
        int shows = 0;
        bool loaded = false;
    };

    // The done callback is dropped, so the ads that the tests see created after the start do not
    // depend on it.
    void initialize(std::function<void()> /*done*/) override { ++initializations; }
    void setPausesAppWhileShowing(bool /*pauses*/) override {}
    std::unique_ptr<FirstNetworkBanner> createBanner(const std::string& unitId,
                                                     FirstNetworkBannerListener listener) override {
        units.push_back(unitId);
        auto made = std::make_unique<Banner>(std::move(listener));
        // The service owns the banner, and this pointer merely observes it. It is valid as long as
        // the service keeps the object.
        banner = made.get();
        return made;
    }
    std::unique_ptr<FirstNetworkFullScreenAd>
    createInterstitial(const std::string& unitId, FirstNetworkInterstitialListener listener) override {
        units.push_back(unitId);
        interstitialListener = std::move(listener);
        auto made = std::make_unique<Ad>();
        // Points at the newest interstitial. When the service makes a replacement, pointer and
        // listener move on to it, and counters read through the pointer start again from 0.
        interstitial = made.get();
        ++interstitials;
        return made;
    }
    std::unique_ptr<FirstNetworkFullScreenAd>
    createRewarded(const std::string& unitId,
                   std::shared_ptr<FirstNetworkRewardedListener> listener) override {
        units.push_back(unitId);
        // The newest video's listener replaces the previous one here, so a test that reports on an
        // older video must keep its own copy of the shared pointer.
        rewardedListener = std::move(listener);
        auto made = std::make_unique<Ad>();
        rewarded = made.get();
        ++rewardeds;
        return made;
    }
    const FirstNetworkTestUnits& testUnits() const override { return mTestUnits; }

    int initializations = 0;
    int interstitials = 0;
    int rewardeds = 0;
    // Unit ids in the order in which ads were created, which the tests compare exactly.
    std::vector<std::string> units;
    Banner* banner = nullptr;
    Ad* interstitial = nullptr;
    FirstNetworkInterstitialListener interstitialListener;
    Ad* rewarded = nullptr;
    std::shared_ptr<FirstNetworkRewardedListener> rewardedListener;

private:
    const FirstNetworkTestUnits mTestUnits{"t-banner", "t-interstitial", "t-rewarded", "t-native"};
};

/// The second network: the test reports what it loads and how its shows end.
class FakeSecondNetwork final : public SecondAdNetwork {
public:
    void initialize(const std::string& id, bool /*testMode*/, SecondNetworkListener& l) override {
        appId = id;
        // Just the address is kept, so the listener has to outlive the reports that a test makes
        // through it.
        listener = &l;
        ++initializations;
    }
    bool isInitialized() const override { return initialized; }
    // Records the request without answering; the test reports the result through onLoaded.
    void load(std::string_view placement, SecondNetworkListener& /*l*/) override {
        loads.emplace_back(placement);
    }
    void show(std::string_view placement, SecondNetworkListener& /*l*/) override {
        shows.emplace_back(placement);
    }
    void setBannerPosition(BannerPosition /*position*/) override {}
    void loadBanner(std::string_view placement, SecondNetworkListener& /*l*/) override {
        bannerLoads.emplace_back(placement);
    }
    bool isBannerLoaded() const override { return bannerLoaded; }
    void showBanner(std::string_view /*placement*/) override { bannerShown = true; }
    void hideBanner() override { bannerShown = false; }

    /// Started, with every placement loaded.
    void loadEverything() {
        // Set before the report, so that a service asking isInitialized() from within the callback
        // already gets true. The listener exists only after initialize, so StartAdManager must
        // come first.
        initialized = true;
        listener->onInitialized();
        for (const std::string_view placement : {"banner", "video", "rewardedVideo"})
            listener->onLoaded(placement);
        bannerLoaded = true;
    }

    SecondNetworkListener* listener = nullptr;
    std::string appId;
    int initializations = 0;
    bool initialized = false;
    bool bannerLoaded = false;
    bool bannerShown = false;
    std::vector<std::string> loads;
    std::vector<std::string> shows;
    std::vector<std::string> bannerLoads;
};

/// The service over the two fakes, in a game on the virtual clock whose frames drain the main-thread queue.
class AdsManagerTest : public ::testing::Test {
protected:
    AdsManagerTest()
        : ads({.firstNetwork = first,
               .secondNetwork = second,
               .mainThreadQueue = game.engine().mainThreadQueue,
               .scheduler = game.engine().stage.scheduler(),
               .skinData = game.app().ui.skinData,
               .log = game.engine().log}) {
        // The subscriptions are made in the body, when the counters and lists that they write to
        // have been constructed.
        ads.onInterstitialClosed.subscribe(mListening.scope(), [this] { ++interstitialsClosed; });
        ads.OnRewardAdLoadedEvent.subscribe(mListening.scope(),
                                            [this](bool ready) { rewardReadiness.push_back(ready); });
    }

    RewardAdCallback recordPayment() {
        return [this](bool completed, int amount) {
            payments.emplace_back(completed, amount);
            // Once false it stays false, so a single payment on another thread is still visible
            // after later correct ones.
            paidOnMainThread = paidOnMainThread && std::this_thread::get_id() == mMainThread;
        };
    }
    // Read from the current skin, so the expected reward follows its data instead of repeating a
    // number.
    int coins() { return game.app().ui.skinData.gameSkin().currentGameData().rewardAdCoins; }

    TestGame game;
    FakeFirstNetwork first;
    FakeSecondNetwork second;
    // Declared after the game and both fakes, whose parts it is given. Members are destroyed in
    // reverse order, so the service goes before what it uses.
    AdsManager ads;
    int interstitialsClosed = 0;
    std::vector<bool> rewardReadiness;
    Payments payments;
    bool paidOnMainThread = true;

private:
    // Comes after the service and the result lists, so the subscriptions end before either is
    // destroyed.
    Lifetime mListening;
    const std::thread::id mMainThread = std::this_thread::get_id();
};

TEST_F(AdsManagerTest, NothingIsRequestedBeforeTheStartAndTheStartHappensOnce) {
    second.bannerLoaded = true;
    ads.ShowBanner();
    EXPECT_FALSE(second.bannerShown) << "not even the second network's banner shows before the start";
    EXPECT_FALSE(ads.interstitialAdReady());
    EXPECT_FALSE(ads.rewardVideoReady());
    EXPECT_FALSE(ads.showingBannerAd());
    EXPECT_EQ(first.initializations + second.initializations, 0);

    second.bannerLoaded = false;
    ads.StartAdManager();
    // The second start must have no effect, which the counts of 1 after five seconds confirm.
    ads.StartAdManager();
    game.run(5);
    EXPECT_EQ(first.initializations, 1);
    EXPECT_EQ(second.initializations, 1);
    EXPECT_EQ(second.appId, game.app().ui.skinData.gameSkin().currentGameData().secondNetworkAppIDAndroid);
    const GameData& skin = game.app().ui.skinData.gameSkin().currentGameData();
    EXPECT_EQ(first.units, (std::vector<std::string>{skin.androidBannerID, skin.androidInterstitialID,
                                                     skin.androidRewardID}));
    ASSERT_NE(first.banner, nullptr);
    EXPECT_EQ(first.banner->loads, 1);
    EXPECT_TRUE(first.banner->isShown) << "the banner shows as soon as it loads";
    EXPECT_EQ(first.interstitial->loads, 1);
    EXPECT_EQ(first.rewarded->loads, 1);

    // The second network's banner waits for its start; its placements load once it has started.
    EXPECT_TRUE(second.bannerLoads.empty());
    second.initialized = true;
    second.listener->onInitialized();
    EXPECT_EQ(second.loads, (std::vector<std::string>{"banner", "video", "rewardedVideo"}));
    // The second network's banner has a load call of its own, apart from the three placements
    // above, and it must come within this half second.
    game.run(0.5f);
    EXPECT_EQ(second.bannerLoads, std::vector<std::string>{"banner"});
}

TEST_F(AdsManagerTest, TestingAdsTakeTheNetworksTestUnits) {
    ads.testingAds = true;
    ads.StartAdManager();
    // The exact list shows that the fourth test unit, t-native, is not requested.
    EXPECT_EQ(first.units, (std::vector<std::string>{"t-banner", "t-interstitial", "t-rewarded"}));
}

TEST_F(AdsManagerTest, ARewardVideoWithNeitherNetworkReadyShowsNothingAndKeepsTheCallbackPending) {
    ads.StartAdManager();
    ads.ShowRewardVideo(recordPayment());
    // The failed attempt answers through the readiness event and not through the callback, which
    // stays unpaid.
    EXPECT_EQ(rewardReadiness, std::vector<bool>{false});
    EXPECT_EQ(first.rewarded->shows, 0);
    EXPECT_TRUE(second.shows.empty());

    // The callback that is still pending is the one that a later reward pays.
    first.rewardedListener->onEarnedReward();
    // The reward was put on the main-thread queue; this frame drains it and makes the payment.
    game.run();
    EXPECT_EQ(payments, (Payments{{true, coins()}}));
}

TEST_F(AdsManagerTest, TheFirstNetworksVideoAnswersOnceOnTheMainLoopWhicheverOfRewardAndCloseComesFirst) {
    struct Case {
        const char* name;
        bool rewardFirst;
    };
    for (const Case& test : {Case{"reward, then close", true}, Case{"close, then reward", false}}) {
        SCOPED_TRACE(test.name);
        payments.clear();
        // Both cases share one fixture. The second starts with the video that replaced the first
        // case's, so the service is started once.
        if (first.rewarded == nullptr) ads.StartAdManager();
        first.rewarded->loaded = true;
        first.rewardedListener->onLoaded();
        EXPECT_TRUE(ads.rewardVideoReady());
        ads.ShowRewardVideo(recordPayment());
        EXPECT_EQ(first.rewarded->shows, 1);
        const int videosBefore = first.rewardeds;

        // The network's own thread reports both, and the main loop answers in the order of arrival.
        const std::shared_ptr<FirstNetworkRewardedListener> listener = first.rewardedListener;
        std::thread network([&listener, &test] {
            if (test.rewardFirst) listener->onEarnedReward();
            listener->onClosed();
            if (!test.rewardFirst) listener->onEarnedReward();
        });
        // Joining first means that both reports are queued before the checks. No frame has run
        // yet, so any payment at this point would have been made on the network's thread.
        network.join();
        EXPECT_TRUE(payments.empty()) << "nothing is paid off the main loop";
        game.run();
        // The first report decides: a reward before the close pays true with the coins, and a
        // close before the reward answers false with 0.
        const Payments expected{test.rewardFirst ? std::pair(true, coins()) : std::pair(false, 0)};
        EXPECT_EQ(payments, expected);
        EXPECT_TRUE(paidOnMainThread);
        EXPECT_EQ(first.rewardeds, videosBefore + 1) << "a closed video is replaced by a fresh one";
        // A further second shows that the later of the two reports adds no second answer.
        game.run(1);
        EXPECT_EQ(payments.size(), 1U);
    }
}

TEST_F(AdsManagerTest, TheSecondNetworksVideoPaysAMomentAfterItIsWatchedAndNothingWhenSkipped) {
    ads.StartAdManager();
    second.loadEverything();
    ASSERT_TRUE(ads.rewardVideoReady());

    ads.ShowRewardVideo(recordPayment());
    EXPECT_EQ(second.shows, std::vector<std::string>{"rewardedVideo"});
    second.listener->onShowCompleted("rewardedVideo", ShowResult::Completed);
    // Nothing has been paid after 0.5 seconds and the payment is there after 0.7, so the delay
    // lies between the two.
    game.run(0.5f);
    EXPECT_TRUE(payments.empty());
    game.run(0.2f);
    EXPECT_EQ(payments, (Payments{{true, coins()}}));

    // With these results the callback is not called at all, not even with false, so a caller
    // cannot wait for an answer after a skipped video.
    for (const ShowResult result : {ShowResult::Skipped, ShowResult::Unknown}) {
        payments.clear();
        ads.ShowRewardVideo(recordPayment());
        second.listener->onShowCompleted("rewardedVideo", result);
        game.run(2);
        EXPECT_TRUE(payments.empty());
    }
}

TEST_F(AdsManagerTest, TheSecondNetworksInterstitialEndsTwoSecondsAfterItsShowEvenWhenTheShowFails) {
    ads.StartAdManager();
    second.loadEverything();
    ASSERT_TRUE(ads.interstitialAdReady());

    ads.ShowInterstitial(false);
    EXPECT_EQ(second.shows, std::vector<std::string>{"video"});
    second.listener->onShowCompleted("video", ShowResult::Completed);
    // Checks at 1.9 and 2.1 seconds enclose the two-second wait without depending on the exact
    // frame.
    game.run(1.9f);
    EXPECT_EQ(interstitialsClosed, 0);
    game.run(0.2f);
    EXPECT_EQ(interstitialsClosed, 1);

    // Nothing loads it again, but it still counts as ready; the show then fails and the game goes on.
    EXPECT_TRUE(ads.interstitialAdReady());
    ads.ShowInterstitial(false);
    // A failed show clears the readiness, but the closing event must still come after the same
    // wait, or whatever waits for it would not go on.
    second.listener->onShowFailed("video", "not loaded");
    EXPECT_FALSE(ads.interstitialAdReady());
    game.run(1.9f);
    EXPECT_EQ(interstitialsClosed, 1);
    game.run(0.2f);
    EXPECT_EQ(interstitialsClosed, 2);
}

TEST_F(AdsManagerTest, TheFirstNetworksInterstitialComesFirstAndIsReplacedWhenItCloses) {
    ads.StartAdManager();
    second.loadEverything();
    first.interstitial->loaded = true;
    ads.ShowInterstitial(false);
    EXPECT_EQ(first.interstitial->shows, 1);
    EXPECT_TRUE(second.shows.empty());

    first.interstitialListener.onClosed();
    // Holds without running a frame: the interstitial's close is passed on directly, unlike the
    // rewarded video's reports, which go through the queue.
    EXPECT_EQ(interstitialsClosed, 1);
    EXPECT_EQ(first.interstitials, 2);
    // The pointer now means the replacement, so this 1 is the new ad's own load and not the first
    // one's.
    EXPECT_EQ(first.interstitial->loads, 1);

    // The replacement has been asked to load but is not loaded, and this show goes to the second
    // network.
    ads.ShowInterstitial(true);
    EXPECT_EQ(second.shows, std::vector<std::string>{"video"});
}

TEST_F(AdsManagerTest, TheBannerIsTheFirstNetworksOnceLoadedAndTheSecondsUntilThen) {
    ads.StartAdManager();
    second.loadEverything();
    // Starting the service has already shown the first network's banner, so it is hidden to give
    // the rest a known state.
    ads.HideBanner();
    EXPECT_FALSE(first.banner->isShown);

    ads.ShowBanner();
    EXPECT_TRUE(ads.showingBannerAd());
    // The first banner has not reported a load yet, so the second network's loaded one fills in.
    EXPECT_TRUE(second.bannerShown);
    EXPECT_FALSE(first.banner->isShown);

    // The report alone hides the second network's banner, before ShowBanner is called again.
    first.banner->listener.onLoaded();
    EXPECT_FALSE(second.bannerShown) << "the first network's banner takes over";
    ads.ShowBanner();
    EXPECT_TRUE(first.banner->isShown);
    EXPECT_FALSE(second.bannerShown);

    ads.HideBanner();
    EXPECT_FALSE(ads.showingBannerAd());
    EXPECT_FALSE(first.banner->isShown);
}

TEST_F(AdsManagerTest, ListenersHearWhetherARewardVideoIsReadyEveryTwoSeconds) {
    ads.StartAdManager();
    // The first report comes between 0.9 and 1.1 seconds after the start, and the next one two
    // seconds later. The last run ends at 3.1 seconds, just past it.
    game.run(0.9f);
    EXPECT_TRUE(rewardReadiness.empty());
    game.run(0.2f);
    EXPECT_EQ(rewardReadiness, std::vector<bool>{false});
    second.loadEverything();
    game.run(2);
    // A single true shows that loading sends no report by itself; the change is heard at the next
    // regular one.
    EXPECT_EQ(rewardReadiness, (std::vector<bool>{false, true}));
}

} // namespace
} // namespace rummy::testing
