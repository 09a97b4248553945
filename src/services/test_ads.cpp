/*
 * Imitates two ad networks on screen: loads are answered after a fixed wait, and the mode decides
 * whether they succeed. Both networks show through one TestAdsScreen, which remembers the banners
 * wanted, admits one full-screen ad at a time and passes the work to the attached TestAdsView. The
 * view runs the reward countdown and calls back on reward and close. The first network hands out
 * ad objects and reports a rewarded ad's reward and close on a ReportThread; the second works by
 * placement name and calls its listener directly. A full-screen ad needs a new load before each
 * show.
 */
#include "services/test_ads.h"

#include "engine/scene/fields.h"
#include "engine/toolkit/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace rummy::ads {

namespace {

/// As long as a real network takes on a good line, so that a player may tap before anything is there.
constexpr float FIRST_LOAD_TIME = 1.5f;
constexpr float SECOND_START_TIME = 1;
constexpr float SECOND_LOAD_TIME = 2;
/// A rewarded test video, shorter than a real one.
constexpr float REWARD_SECONDS = 5;

// Parsing and naming both search this table, so a mode left out of it could not be parsed and
// would be named "?".
constexpr std::array MODE_NAMES{std::pair{TestAdsMode::Normal, std::string_view("normal")},
                                std::pair{TestAdsMode::FirstFails, std::string_view("first-fails")},
                                std::pair{TestAdsMode::SecondFails, std::string_view("second-fails")},
                                std::pair{TestAdsMode::None, std::string_view("none")},
                                std::pair{TestAdsMode::ShowFails, std::string_view("show-fails")}};

// Heights of the full-screen card, with and without the reward row.
constexpr float CARD_WITH_REWARD = 420;
constexpr float CARD_WITHOUT_REWARD = 280;

const std::string NO_FILL = "no fill: the test network is set to fail";

} // namespace

std::optional<TestAdsMode> parseTestAdsMode(std::string_view name) {
    for (const auto& [mode, modeName] : MODE_NAMES)
        if (modeName == name) return mode;
    return std::nullopt;
}

std::string_view testAdsModeName(TestAdsMode mode) {
    for (const auto& [known, name] : MODE_NAMES)
        if (known == mode) return name;
    return "?";
}

// The view.

void TestAdsView::load(const Fields& fields) {
    mBanner = &fields.node("banner");
    mBannerNetwork = &fields.component<Label>("bannerNetwork");
    mFullScreen = &fields.node("fullScreen");
    mCard = &fields.node("card");
    mFullScreenNetwork = &fields.component<Label>("fullScreenNetwork");
    mRewardRow = &fields.node("rewardRow");
    mCountdown = &fields.component<Label>("countdown");
    mWaitText = &fields.node("waitText");
    mEarnedText = &fields.node("earnedText");
}

TestAdsView::TestAdsView(Node& owner, const Localization& localization, Input& input)
    : Component(owner), mLocalization(localization) {
    expose("CloseTestAd", [this] { close(); });
    // As on a phone, the back key closes a full-screen ad and reaches nothing under it.
    input.claimBack(lifetime(), [this] {
        if (!showsFullScreen()) return false;
        close();
        return true;
    });
}

std::string TestAdsView::networkName(TestNetwork network) const {
    return mLocalization.text(network == TestNetwork::First ? "TESTADFIRSTNETWORK" : "TESTADSECONDNETWORK");
}

void TestAdsView::setBanner(std::optional<TestNetwork> network) {
    mBanner->setActive(network.has_value());
    if (network) mBannerNetwork->setText(networkName(*network));
}

// The smaller of the two screen-to-reference ratios is the scale. A strip 100 high on a 1080 x
// 1920 reference and a 540 x 1200 screen gives ratios 0.5 and 0.625, so 50 pixels.
float TestAdsView::bannerPixels() const {
    // As the overlay's canvas scales for the screen now, whether or not it has fitted itself to it yet.
    const CanvasScaler* canvas = node().get<CanvasScaler>();
    const Vec2 reference = canvas != nullptr ? canvas->referenceSize() : Vec2(1);
    const Vec2 screen = stage().screen().size;
    return mBanner->sizeDelta().y * std::min(screen.x / reference.x, screen.y / reference.y);
}

void TestAdsView::showFullScreen(TestFullScreenAd ad) {
    mShowing = std::move(ad);
    // close() hands this flag to onClosed, so it must not carry over from the ad before.
    mRewarded = false;
    mFullScreenNetwork->setText(networkName(mShowing.network));
    const bool hasReward = mShowing.rewardSeconds > 0;
    mRewardRow->setActive(hasReward);
    // An interstitial has no reward row to make room for.
    mCard->setSizeDelta({mCard->sizeDelta().x, hasReward ? CARD_WITH_REWARD : CARD_WITHOUT_REWARD});
    mWaitText->setActive(true);
    mEarnedText->setActive(false);
    mFullScreen->setActive(true);
    // The countdown runs under mShow, which close() ends, so an ad closed early earns nothing
    // afterwards. With 0 reward seconds no countdown starts and mRewarded stays false.
    if (mShowing.rewardSeconds > 0) scheduler().start(mShow.restart(), countDown(mShowing.rewardSeconds));
}

Steps TestAdsView::countDown(float duration) {
    // Shows the seconds left, rounded up, and waits at most one second a turn. From 2.5 it shows 3
    // and 2 for a second each, then 1 for half a second, and then the reward is earned.
    for (float left = duration; left > 0; left -= 1) {
        mCountdown->setText(fmt::format("{}", static_cast<int>(std::ceil(left))));
        const float step = std::min(left, 1.0f);
        co_await seconds(step);
    }
    earn();
}

// Earning does not close the ad: onRewarded runs now, and onClosed waits until the player closes
// it.
void TestAdsView::earn() {
    mRewarded = true;
    mCountdown->setText("0");
    mWaitText->setActive(false);
    mEarnedText->setActive(true);
    if (mShowing.onRewarded) mShowing.onRewarded();
}

void TestAdsView::close() {
    // The close button and the back key both end here; a call with no ad open must not report a
    // close.
    if (!mFullScreen->isActive()) return;
    mShow.end();
    mFullScreen->setActive(false);
    // The ad is taken out and its panel hidden before the callback runs, so a callback that shows
    // the next ad does not have that ad cleared behind it.
    const TestFullScreenAd closed = std::exchange(mShowing, {});
    if (closed.onClosed) closed.onClosed(mRewarded);
}

// The screen.

void TestAdsScreen::attach(TestAdsView& view) {
    mView = &view;
    // The strip's height in pixels follows the overlay's scale; the overlay fits itself first.
    view.stage().onScreenChanged.subscribe(view.lifetime(), [this] { updateBanner(); });
    // Banners asked for before there was a view appear now, from the wishes kept in mBannerWanted.
    updateBanner();
}

void TestAdsScreen::showBanner(TestNetwork network) {
    // The network's enum value is its index; updateBanner() counts on First being 0 and Second
    // being 1.
    mBannerWanted.at(static_cast<std::size_t>(network)) = true;
    updateBanner();
}

void TestAdsScreen::hideBanner(TestNetwork network) {
    mBannerWanted.at(static_cast<std::size_t>(network)) = false;
    updateBanner();
}

void TestAdsScreen::updateBanner() {
    TestAdsView* view = mView.get();
    // Without a view the wishes stay recorded and are applied by attach().
    if (view == nullptr) return;
    std::optional<TestNetwork> shown;
    if (mBannerWanted[1]) shown = TestNetwork::Second;
    // Set last, so the first network wins when both want the strip. Hiding its banner brings the
    // second network's back if that is still wanted.
    if (mBannerWanted[0]) shown = TestNetwork::First;
    view->setBanner(shown);
    // The scenes give up as many pixels as the strip covers, and get them back when no banner is
    // shown.
    mScenes.setReservedBottom(shown ? view->bannerPixels() : 0);
}

// On false the ad is dropped and neither of its callbacks runs, so the caller has to report the
// failure itself.
bool TestAdsScreen::showFullScreen(TestFullScreenAd ad) {
    TestAdsView* view = mView.get();
    if (view == nullptr || view->showsFullScreen()) return false;
    view->showFullScreen(std::move(ad));
    return true;
}

// The first network's thread.

ReportThread::~ReportThread() {
    {
        // Set under the lock, so that the thread cannot miss it between checking its condition and
        // going to sleep.
        const std::scoped_lock lock(mMutex);
        mShouldStop = true;
    }
    mChanged.notify_all();
    // Reports still queued are run before the join returns. With nothing ever posted there is no
    // thread to join.
    if (mThread.joinable()) mThread.join();
}

void ReportThread::post(std::function<void()> report) {
    {
        const std::scoped_lock lock(mMutex);
        // The thread starts with the first report. It then waits for the mutex until this block
        // has queued that report.
        if (!mThread.joinable()) mThread = std::thread([this] { run(); });
        mReports.push_back(std::move(report));
    }
    // The worker and waitUntilIdle() sleep on the same condition variable, so waking just one
    // could wake the wrong one.
    mChanged.notify_all();
}

void ReportThread::waitUntilIdle() {
    std::unique_lock lock(mMutex);
    // An empty queue is not enough: the last report may have been taken out and still be running.
    // A report must not call this itself, as it would wait for its own end.
    mChanged.wait(lock, [this] { return mReports.empty() && !mIsBusy; });
}

void ReportThread::run() {
    std::unique_lock lock(mMutex);
    while (true) {
        mChanged.wait(lock, [this] { return mShouldStop || !mReports.empty(); });
        // Reached with an empty queue only when stopping; while reports remain, the loop goes on
        // through them in the order they were posted.
        if (mReports.empty()) return;
        const std::function<void()> report = std::move(mReports.front());
        mReports.pop_front();
        mIsBusy = true;
        // The mutex is released while the report runs, so the report may post another and other
        // threads are not held up by it.
        lock.unlock();
        report();
        lock.lock();
        mIsBusy = false;
        mChanged.notify_all();
    }
}

// The first network's ads.

namespace {

// Holds the strip only while it is both wanted and loaded; show(), hide() and a finished load each
// lead to update(), which checks the two flags together.
class TestBanner final : public FirstNetworkBanner {
public:
    TestBanner(FirstTestNetwork& network, FirstNetworkBannerListener listener)
        : mNetwork(network), mListener(std::move(listener)) {}
    // Withdraws the wish, so that the strip does not outlast its banner.
    ~TestBanner() override { mNetwork.screen().hideBanner(TestNetwork::First); }

    void load() override {
        // The callback uses this banner, so it is bound to the banner's own lifetime.
        mNetwork.scheduler().after(mLifetime.scope(), FIRST_LOAD_TIME, [this] {
            mIsLoaded = mNetwork.loads();
            if (mIsLoaded) {
                update();
                if (mListener.onLoaded) mListener.onLoaded();
            } else if (mListener.onFailedToLoad) {
                mListener.onFailedToLoad(NO_FILL);
            }
        });
    }
    // A banner that is shown before it has loaded appears when it loads.
    void show() override {
        mIsWanted = true;
        update();
    }
    void hide() override {
        mIsWanted = false;
        update();
    }

private:
    void update() {
        if (mIsWanted && mIsLoaded) {
            mNetwork.screen().showBanner(TestNetwork::First);
        } else {
            mNetwork.screen().hideBanner(TestNetwork::First);
        }
    }

    FirstTestNetwork& mNetwork;
    const FirstNetworkBannerListener mListener;
    bool mIsLoaded = false;
    bool mIsWanted = false;
    Lifetime mLifetime;
};

/// Loads in a while, and shows once for each load.
class TestFullScreenAdBase : public FirstNetworkFullScreenAd {
public:
    explicit TestFullScreenAdBase(FirstTestNetwork& network) : mNetwork(network) {}

    void load() override {
        mNetwork.scheduler().after(mLifetime.scope(), FIRST_LOAD_TIME, [this] {
            // Stored before the report, so that a listener may call show() from its onLoaded.
            mIsLoaded = mNetwork.loads();
            reportLoad(mIsLoaded);
        });
    }
    bool isLoaded() const override { return mIsLoaded; }
    void show() override {
        // Uses up the load whether or not the ad finds a place on screen; a second show() before
        // another load() does nothing.
        if (!std::exchange(mIsLoaded, false)) return;
        if (!mNetwork.screen().showFullScreen(ad())) reportUnshown();
    }

protected:
    // The interstitial leaves this empty, so its load result is seen through isLoaded() alone.
    virtual void reportLoad(bool /*loaded*/) {}
    virtual TestFullScreenAd ad() = 0;
    /// There was nowhere to show it: it counts as closed at once.
    virtual void reportUnshown() = 0;

    FirstTestNetwork& mNetwork;
    Lifetime mLifetime;

private:
    bool mIsLoaded = false;
};

class TestInterstitial final : public TestFullScreenAdBase {
public:
    TestInterstitial(FirstTestNetwork& network, FirstNetworkInterstitialListener listener)
        : TestFullScreenAdBase(network), mListener(std::move(listener)) {}

private:
    TestFullScreenAd ad() override {
        // The network reports the close even when its ad object has gone meanwhile.
        return {.network = TestNetwork::First,
                .rewardSeconds = 0,
                .onRewarded = {},
                .onClosed = [onClosed = mListener.onClosed](bool /*rewarded*/) {
                    if (onClosed) onClosed();
                }};
    }
    void reportUnshown() override {
        // Reported through the scheduler, not from inside show().
        mNetwork.scheduler().after(mLifetime.scope(), 0, [onClosed = mListener.onClosed] {
            if (onClosed) onClosed();
        });
    }

    const FirstNetworkInterstitialListener mListener;
};

// Its listener is called from two sides: load results come from the scheduler, reward and close
// from the report thread. A reward always arrives before its close, because the view earns first
// and the thread keeps the order.
class TestRewarded final : public TestFullScreenAdBase {
public:
    TestRewarded(FirstTestNetwork& network, std::shared_ptr<FirstNetworkRewardedListener> listener)
        : TestFullScreenAdBase(network), mListener(std::move(listener)) {}

private:
    void reportLoad(bool loaded) override {
        if (loaded) {
            mListener->onLoaded();
        } else {
            mListener->onFailedToLoad(NO_FILL);
        }
    }
    TestFullScreenAd ad() override {
        // The callbacks hold the report thread and a share of the listener instead of this ad, so
        // they still work when the ad has been destroyed on screen. The report thread must still
        // exist then.
        ReportThread* reports = &mNetwork.reports();
        return {.network = TestNetwork::First,
                .rewardSeconds = REWARD_SECONDS,
                .onRewarded = [reports,
                               listener =
                                   mListener] { reports->post([listener] { listener->onEarnedReward(); }); },
                .onClosed = [reports, listener = mListener](
                                bool /*rewarded*/) { reports->post([listener] { listener->onClosed(); }); }};
    }
    void reportUnshown() override {
        // Goes by the same thread as an ordinary close, so the listener hears a close without a
        // reward.
        mNetwork.reports().post([listener = mListener] { listener->onClosed(); });
    }

    const std::shared_ptr<FirstNetworkRewardedListener> mListener;
};

} // namespace

// Loads fail in FirstFails, None and ShowFails. In ShowFails the second network does load, and
// then refuses its shows.
FirstTestNetwork::FirstTestNetwork(Scheduler& scheduler, TestAdsScreen& screen, TestAdsMode mode)
    : mScheduler(scheduler), mScreen(screen),
      mLoads(mode == TestAdsMode::Normal || mode == TestAdsMode::SecondFails),
      mTestUnits{.banner = "test-banner",
                 .interstitial = "test-interstitial",
                 .rewarded = "test-rewarded",
                 .native = "test-native"} {}

void FirstTestNetwork::initialize(std::function<void()> done) {
    mScheduler.after(mLifetime.scope(), 0, std::move(done));
}

// The unit id makes no difference to the ad. Ads made here keep a reference to this network, and a
// banner uses it even in its destructor, so the network has to outlive them.
std::unique_ptr<FirstNetworkBanner> FirstTestNetwork::createBanner(const std::string& /*unitId*/,
                                                                   FirstNetworkBannerListener listener) {
    return std::make_unique<TestBanner>(*this, std::move(listener));
}

std::unique_ptr<FirstNetworkFullScreenAd>
FirstTestNetwork::createInterstitial(const std::string& /*unitId*/,
                                     FirstNetworkInterstitialListener listener) {
    return std::make_unique<TestInterstitial>(*this, std::move(listener));
}

std::unique_ptr<FirstNetworkFullScreenAd>
FirstTestNetwork::createRewarded(const std::string& /*unitId*/,
                                 std::shared_ptr<FirstNetworkRewardedListener> listener) {
    return std::make_unique<TestRewarded>(*this, std::move(listener));
}

// The second network.

SecondTestNetwork::SecondTestNetwork(Scheduler& scheduler, TestAdsScreen& screen, TestAdsMode mode)
    : mScheduler(scheduler), mScreen(screen),
      mLoads(mode == TestAdsMode::Normal || mode == TestAdsMode::FirstFails ||
             mode == TestAdsMode::ShowFails),
      mShows(mode != TestAdsMode::ShowFails) {}

void SecondTestNetwork::initialize(const std::string& /*appId*/, bool /*testMode*/,
                                   SecondNetworkListener& listener) {
    // The wait is bound to this network's lifetime, not the listener's, so the listener must live
    // for as long as an answer may come.
    mScheduler.after(mLifetime.scope(), SECOND_START_TIME, [this, &listener] {
        mIsInitialized = true;
        listener.onInitialized();
    });
}

void SecondTestNetwork::load(std::string_view placement, SecondNetworkListener& listener) {
    mScheduler.after(mLifetime.scope(), SECOND_LOAD_TIME,
                     [this, &listener, placement = std::string(placement)] {
                         // The newest answer replaces the one before, so a failed load also takes
                         // back an earlier success.
                         mLoaded[placement] = mLoads;
                         if (mLoads) {
                             listener.onLoaded(placement);
                         } else {
                             listener.onFailedToLoad(placement, NO_FILL);
                         }
                     });
}

// Failures are reported within the call. A shown ad gives onShowStarted now and onShowCompleted at
// its close: "rewardedVideo" closed after 3 of its 5 seconds is Skipped, after the full 5
// Completed.
void SecondTestNetwork::show(std::string_view placement, SecondNetworkListener& listener) {
    const auto loaded = mLoaded.find(placement);
    const bool isReady = loaded != mLoaded.end() && loaded->second;
    if (!isReady || !mShows) {
        listener.onShowFailed(placement,
                              isReady ? "the test network is set to fail its shows" : "not loaded");
        return;
    }
    // A placement shows once for each load.
    loaded->second = false;
    const bool isReward = placement == "rewardedVideo";
    const bool shown = mScreen.showFullScreen(
        {.network = TestNetwork::Second,
         .rewardSeconds = isReward ? REWARD_SECONDS : 0,
         .onRewarded = {},
         .onClosed = [scope = mLifetime.scope(), &listener, placement = std::string(placement),
                      isReward](bool rewarded) {
             // The view holds this callback, not the scheduler, so it has to check the scope
             // itself before touching the listener.
             if (!scope.isOpen()) return;
             listener.onShowCompleted(placement,
                                      !isReward || rewarded ? ShowResult::Completed : ShowResult::Skipped);
         }});
    // The load is already spent here, so another try needs a new load.
    if (!shown) {
        listener.onShowFailed(placement, "nowhere to show it");
        return;
    }
    listener.onShowStarted(placement);
}

void SecondTestNetwork::loadBanner(std::string_view placement, SecondNetworkListener& listener) {
    mScheduler.after(mLifetime.scope(), SECOND_LOAD_TIME,
                     [this, &listener, placement = std::string(placement)] {
                         // One flag serves all banner placements, unlike the separate entries for
                         // full-screen ads.
                         mIsBannerLoaded = mLoads;
                         if (mLoads) {
                             listener.onLoaded(placement);
                         } else {
                             listener.onFailedToLoad(placement, NO_FILL);
                         }
                     });
}

void SecondTestNetwork::showBanner(std::string_view /*placement*/) {
    // A call before the load is done is not remembered, unlike the first network's banner; it has
    // to be made again after onLoaded.
    if (mIsBannerLoaded) mScreen.showBanner(TestNetwork::Second);
}

void SecondTestNetwork::hideBanner() {
    // Withdraws this network's wish alone; a banner of the first network stays.
    mScreen.hideBanner(TestNetwork::Second);
}

} // namespace rummy::ads
