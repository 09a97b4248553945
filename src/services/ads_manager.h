#pragma once

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/time/scheduler.h"
#include "services/ad_networks.h"
#include "ui/skins/game_skins.h"

#include <functional>
#include <memory>
#include <string>

namespace rummy {

/// The advertisements of the run: a banner at the bottom of the screen, interstitials between hands and on
/// leaving, and rewarded videos that pay coins, over two networks; where the first has nothing loaded the
/// second is used. Nothing is requested before `StartAdManager`.
class AdsManager final : private ads::SecondNetworkListener {
public:
    using RewardAdCallback = std::function<void(bool completed, int amount)>;

    struct Services {
        ads::FirstAdNetwork& firstNetwork;
        ads::SecondAdNetwork& secondNetwork;
        /// Where the first network's reports from its own thread join the main loop.
        MainThreadQueue& mainThreadQueue;
        Scheduler& scheduler;
        const GameSkinData& skinData;
        const Log& log;
    };

    static constexpr std::string_view SECONDNETWORKBANNER = "banner";
    static constexpr std::string_view SECONDNETWORKVIDEO = "video";
    static constexpr std::string_view SECONDNETWORKREWARD = "rewardedVideo";

    explicit AdsManager(const Services& services);
    ~AdsManager() override;
    AdsManager(const AdsManager&) = delete;
    AdsManager& operator=(const AdsManager&) = delete;

    /// Once per run; later calls do nothing.
    void StartAdManager();

    bool interstitialAdReady() const;
    bool rewardVideoReady() const;
    bool showingBannerAd() const { return mShowingBannerAd; }

    void ShowBanner();
    void HideBanner();
    void ShowInterstitial(bool forceSecondNetwork);
    /// Replaces any pending callback, also with none.
    void ShowRewardVideo(RewardAdCallback callback);
    void HideNativeAd() {}

    /// Whether a rewarded video is ready: every 2 seconds while somebody listens, and after each load.
    Event<bool> OnRewardAdLoadedEvent;
    Event<> onInterstitialClosed;

    /// The networks' own test units and test mode in place of the skin's; before `StartAdManager`.
    bool testingAds = false;

private:
    class RewardedListener;

    void Init();
    void CheckForRewardAd();
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    Steps RequestSecondNetworkBanner();
    void ShowSecondNetworkBanner();
    void HideSecondNetworkBanner();
    void ShowSecondNetworkVideo();
    void ShowSecondNetworkReward();

    // The main loop's side of the rewarded video's reports.
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoRewarded();
    void HandleRewardBasedAdClosed();

    void onInitialized() override;
    void onInitializationFailed(const std::string& error) override;
    void onLoaded(std::string_view placement) override;
    void onFailedToLoad(std::string_view placement, const std::string& error) override;
    void onShowStarted(std::string_view /*placement*/) override {}
    void onShowClicked(std::string_view /*placement*/) override {}
    void onShowFailed(std::string_view placement, const std::string& error) override;
    void onShowCompleted(std::string_view placement, ads::ShowResult result) override;

    /// The second network's ready flag of a placement, or null for another name.
    bool* secondReadyFlag(std::string_view placement);
    const std::string& unit(const std::string& skinUnit, const std::string& testUnit) const;
    int rewardAdCoins() const;

    Services mServices;
    RewardAdCallback rewardAdCallback;

    std::string androidBannerID;
    std::string androidInterstitialID;
    std::string androidExitInterstitialID;
    std::string androidRewardID;
    std::string androidNativeAdID;
    std::string iosBannerID;
    std::string iosInterstitialID;
    std::string iosRewardID;
    std::string iosNativeAdID;

    std::unique_ptr<ads::FirstNetworkFullScreenAd> interstitial;
    std::unique_ptr<ads::FirstNetworkFullScreenAd> mRetiredInterstitial;
    std::unique_ptr<ads::FirstNetworkBanner> bannerView;
    std::unique_ptr<ads::FirstNetworkFullScreenAd> rewardBasedVideo;

    bool mShowingBannerAd = false;
    bool rewardBasedEventHandlersSet = false;
    bool didInitializeAdsManager = false;
    bool firstBannerLoaded = false;
    bool secondBannerReady = false;
    bool secondVideoReady = false;
    bool secondRewardReady = false;

    static constexpr float secondBannerWait = 0.5f; // NOLINT(readability-identifier-naming): its known name

    /// The reports of the current rewarded video; a new one ends those of the one before.
    Lifetime mRewardedReports;
    Lifetime mLifetime;
};

} // namespace rummy
