#pragma once

#include "engine/core/event.h"

#include <functional>

namespace rummy {

/// The advertisements of the run: a banner at the bottom of the screen, interstitials between hands and on
/// leaving, and rewarded videos that pay coins, over two networks; where the first has nothing loaded the
/// second is used. Nothing is requested before `StartAdManager`.
class AdsManager {
public:
    using RewardAdCallback = std::function<void(bool completed, int amount)>;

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

private:
    bool mShowingBannerAd = false;
};

} // namespace rummy
