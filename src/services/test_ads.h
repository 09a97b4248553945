#pragma once

#include "engine/scene/component.h"
#include "engine/scene/input.h"
#include "engine/scene/scenes.h"
#include "engine/text/localization.h"
#include "engine/toolkit/label.h"
#include "services/ad_networks.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

namespace rummy::ads {

// No real ad network is connected to this build. These stand-ins show plainly labelled test ads, over every
// scene, and can be told to fail so that the fallbacks can be tried.

/// How the stand-ins behave: `first-fails` and `second-fails` load nothing on that network, `none` loads
/// nothing at all, and `show-fails` leaves the first empty and has every show of the second fail.
enum class TestAdsMode { Normal, FirstFails, SecondFails, None, ShowFails };

std::optional<TestAdsMode> parseTestAdsMode(std::string_view name);
std::string_view testAdsModeName(TestAdsMode mode);

/// The networks, as the test ads name them.
enum class TestNetwork { First, Second };

/// A full-screen test ad. One with a reward runs its time before the reward is earned; it can be closed at
/// any moment.
struct TestFullScreenAd {
    TestNetwork network = TestNetwork::First;
    float rewardSeconds = 0; ///< 0 for an interstitial.
    std::function<void()> onRewarded;
    std::function<void(bool rewarded)> onClosed;
};

/// The test ads' overlay: a banner strip along the bottom and a full-screen panel.
class TestAdsView final : public Component {
public:
    TestAdsView(Node& owner, const Localization& localization, Input& input);

    void load(const Fields& fields) override;

    /// Shows the banner of this network, or none.
    void setBanner(std::optional<TestNetwork> network);
    /// The height of the banner strip, in pixels of the screen.
    float bannerPixels() const;

    void showFullScreen(TestFullScreenAd ad);
    bool showsFullScreen() const { return mFullScreen->isActive(); }

private:
    Steps countDown(float duration);
    void earn();
    void close();
    std::string networkName(TestNetwork network) const;

    const Localization& mLocalization;
    Node* mBanner = nullptr;
    Label* mBannerNetwork = nullptr;
    Node* mFullScreen = nullptr;
    Node* mCard = nullptr;
    Label* mFullScreenNetwork = nullptr;
    Node* mRewardRow = nullptr;
    Label* mCountdown = nullptr;
    Node* mWaitText = nullptr;
    Node* mEarnedText = nullptr;
    TestFullScreenAd mShowing;
    bool mRewarded = false;
    Lifetime mShow;
};

/// Where the stand-ins show their ads: the overlay once it is up. While a banner shows, the scenes keep out
/// of its strip, so that it covers no card and no control.
class TestAdsScreen {
public:
    explicit TestAdsScreen(Scenes& scenes) : mScenes(scenes) {}

    void attach(TestAdsView& view);

    void showBanner(TestNetwork network);
    void hideBanner(TestNetwork network);
    /// False when there is nowhere to show it, or a full-screen ad shows already.
    bool showFullScreen(TestFullScreenAd ad);

private:
    void updateBanner();

    Scenes& mScenes;
    Ref<TestAdsView> mView;
    std::array<bool, 2> mBannerWanted{};
};

/// Runs the first network's reports on a thread of its own, as a real one does.
class ReportThread {
public:
    ReportThread() = default;
    ReportThread(const ReportThread&) = delete;
    ReportThread& operator=(const ReportThread&) = delete;
    ~ReportThread();

    void post(std::function<void()> report);
    /// Until every report posted so far has been made.
    void waitUntilIdle();

private:
    void run();

    std::mutex mMutex;
    std::condition_variable mChanged;
    std::deque<std::function<void()>> mReports;
    bool mIsBusy = false;
    bool mShouldStop = false;
    std::thread mThread;
};

class FirstTestNetwork final : public FirstAdNetwork {
public:
    FirstTestNetwork(Scheduler& scheduler, TestAdsScreen& screen, TestAdsMode mode);

    void initialize(std::function<void()> done) override;
    void setPausesAppWhileShowing(bool /*pauses*/) override {}
    std::unique_ptr<FirstNetworkBanner> createBanner(const std::string& unitId,
                                                     FirstNetworkBannerListener listener) override;
    std::unique_ptr<FirstNetworkFullScreenAd>
    createInterstitial(const std::string& unitId, FirstNetworkInterstitialListener listener) override;
    std::unique_ptr<FirstNetworkFullScreenAd>
    createRewarded(const std::string& unitId,
                   std::shared_ptr<FirstNetworkRewardedListener> listener) override;
    const FirstNetworkTestUnits& testUnits() const override { return mTestUnits; }

    /// Until the reports that the network's thread has yet to make are made.
    void waitForReports() { mReports.waitUntilIdle(); }

    bool loads() const { return mLoads; }
    Scheduler& scheduler() { return mScheduler; }
    TestAdsScreen& screen() { return mScreen; }
    ReportThread& reports() { return mReports; }

private:
    Scheduler& mScheduler;
    TestAdsScreen& mScreen;
    const bool mLoads;
    const FirstNetworkTestUnits mTestUnits;
    Lifetime mLifetime;
    // Last: it ends before what its reports reach.
    ReportThread mReports;
};

class SecondTestNetwork final : public SecondAdNetwork {
public:
    SecondTestNetwork(Scheduler& scheduler, TestAdsScreen& screen, TestAdsMode mode);

    void initialize(const std::string& appId, bool testMode, SecondNetworkListener& listener) override;
    bool isInitialized() const override { return mIsInitialized; }
    void load(std::string_view placement, SecondNetworkListener& listener) override;
    void show(std::string_view placement, SecondNetworkListener& listener) override;
    void setBannerPosition(BannerPosition position) override { mBannerPosition = position; }
    void loadBanner(std::string_view placement, SecondNetworkListener& listener) override;
    bool isBannerLoaded() const override { return mIsBannerLoaded; }
    void showBanner(std::string_view placement) override;
    void hideBanner() override;

private:
    Scheduler& mScheduler;
    TestAdsScreen& mScreen;
    const bool mLoads;
    const bool mShows;
    bool mIsInitialized = false;
    bool mIsBannerLoaded = false;
    BannerPosition mBannerPosition = BannerPosition::BottomCenter;
    std::map<std::string, bool, std::less<>> mLoaded;
    Lifetime mLifetime;
};

} // namespace rummy::ads
