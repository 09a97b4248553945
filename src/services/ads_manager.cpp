/*
 * Serves a banner, interstitials and rewarded videos from two networks, and falls back on the
 * second wherever the first has nothing loaded. `StartAdManager` must come first: it copies the
 * unit ids, starts both networks and makes the first requests. The first network has one object
 * per ad, and an interstitial or rewarded video is replaced when it closes, which starts the next
 * load. The second network reports by placement name into a set of ready flags, which the show
 * methods and the ready queries read. Scopes of two lifetimes tie timers and rewarded reports to
 * the manager, and the results leave through two events and one stored reward callback.
 */
#include "services/ads_manager.h"

namespace rummy {

namespace {

/// The reward check starts a little after the start, then keeps the free-coins button current.
constexpr float CHECK_REWARD_FIRST = 1;
// With the first check at 1 second, the next ones come at 3, 5 and 7 seconds.
constexpr float CHECK_REWARD_PERIOD = 2;
/// The second network's interstitial reports its end before its screen has quite gone.
constexpr float SECOND_VIDEO_CLOSE_DELAY = 2;
/// Lets the second network's video screen go before the coins fly.
constexpr float SECOND_REWARD_DELAY = 0.6f;

} // namespace

/// Carries the first network's rewarded-video reports to the main loop. The network's thread only reaches
/// the queue; the manager is touched on the main loop alone, and not at all once a newer video took over.
class AdsManager::RewardedListener final : public ads::FirstNetworkRewardedListener {
public:
    // The queue's reference is taken here, on the main loop, so that a report on the network's
    // thread reads no member of the manager.
    RewardedListener(AdsManager& manager, Scope scope)
        : mManager(manager), mQueue(manager.mServices.mainThreadQueue), mScope(std::move(scope)) {}

    void onLoaded() override {
        // Loads are reported on the main loop, so the handler is called directly, but the scope
        // must be checked by hand: a report of a replaced video has to be dropped.
        if (mScope.isOpen()) mManager.HandleRewardBasedVideoLoaded();
    }
    void onFailedToLoad(const std::string& /*error*/) override {
        // A failure goes to the same handler as a load, because the handler asks the ad itself
        // whether it is loaded.
        if (mScope.isOpen()) mManager.HandleRewardBasedVideoLoaded();
    }
    void onEarnedReward() override {
        // The job holds the manager's address and not the listener, so it does not matter whether
        // the listener still exists when the queue gets to it. The scope goes along to be judged
        // on the main loop, not here.
        mQueue.enqueue(mScope, [manager = &mManager] { manager->HandleRewardBasedVideoRewarded(); });
    }
    void onClosed() override {
        mQueue.enqueue(mScope, [manager = &mManager] { manager->HandleRewardBasedAdClosed(); });
    }

private:
    AdsManager& mManager;
    MainThreadQueue& mQueue;
    const Scope mScope;
};

AdsManager::AdsManager(const Services& services) : mServices(services) {}

// Members are destroyed in reverse order of declaration, so both lifetimes go before the ad
// objects, the callback and the events that a late report would reach. Keep them declared last.
AdsManager::~AdsManager() = default;

void AdsManager::StartAdManager() {
    // The flag is set before any work, so a second call returns at once. `Init` has to stay first,
    // since the requests below use the unit ids that it copies.
    if (std::exchange(didInitializeAdsManager, true)) return;
    Init();
    RequestBanner();
    mServices.scheduler.start(mLifetime.scope(), RequestSecondNetworkBanner());
    RequestInterstitial();
    RequestRewardBasedVideo();
}

bool AdsManager::interstitialAdReady() const {
    // Either network will do, in line with the fallback in `ShowInterstitial`.
    return (interstitial && interstitial->isLoaded()) || secondVideoReady;
}

bool AdsManager::rewardVideoReady() const {
    return (rewardBasedVideo && rewardBasedVideo->isLoaded()) || secondRewardReady;
}

void AdsManager::Init() {
    mServices.log.debug("Ads initialized");
    const GameData& data = mServices.skinData.gameSkin().currentGameData();
    // These are copies, so every later request uses the ids of the skin data that was current at
    // the start.
    androidBannerID = data.androidBannerID;
    androidInterstitialID = data.androidInterstitialID;
    androidExitInterstitialID = data.androidExitInterstitialID;
    androidRewardID = data.androidRewardID;
    androidNativeAdID = data.androidNativeAdID;
    iosBannerID = data.iosBannerID;
    iosInterstitialID = data.iosInterstitialID;
    iosRewardID = data.iosRewardID;
    iosNativeAdID = data.iosNativeAdID;

    mServices.firstNetwork.initialize([] {});
    mServices.firstNetwork.setPausesAppWhileShowing(true);
    mServices.secondNetwork.initialize(data.secondNetworkAppIDAndroid, testingAds, *this);
    mServices.scheduler.repeat(mLifetime.scope(), CHECK_REWARD_FIRST, CHECK_REWARD_PERIOD,
                               [this] { CheckForRewardAd(); });
}

void AdsManager::CheckForRewardAd() {
    // Raised on each tick, changed or not, so a listener that subscribes late learns the state
    // within one period.
    OnRewardAdLoadedEvent.raise((rewardBasedVideo && rewardBasedVideo->isLoaded()) || secondRewardReady);
}

// Returns one of its arguments by reference, so both strings must outlive the use of the result.
const std::string& AdsManager::unit(const std::string& skinUnit, const std::string& testUnit) const {
    return testingAds ? testUnit : skinUnit;
}

int AdsManager::rewardAdCoins() const {
    // Read at the moment of payment and not copied in `Init`, so the amount follows the game data
    // that is current then.
    return mServices.skinData.gameSkin().currentGameData().rewardAdCoins;
}

void AdsManager::RequestBanner() {
    // The banner object is made once and kept; hiding and showing reuse it.
    if (bannerView) return;
    const ads::FirstNetworkTestUnits& test = mServices.firstNetwork.testUnits();
    // Capturing plain `this` is enough: the manager owns the banner, and destroying an ad object
    // drops the reports it still had to make.
    bannerView = mServices.firstNetwork.createBanner(unit(androidBannerID, test.banner),
                                                     {.onLoaded =
                                                          [this] {
                                                              // From now on `ShowBanner` picks the first network.
                                                              // The second network's banner goes, as both sit at
                                                              // the bottom of the screen.
                                                              firstBannerLoaded = true;
                                                              HideSecondNetworkBanner();
                                                          },
                                                      .onFailedToLoad =
                                                          [this](const std::string& error) {
                                                              // Sends `ShowBanner` to the second network until a
                                                              // later load succeeds.
                                                              firstBannerLoaded = false;
                                                              mServices.log.debug(
                                                                  "OnBannerAdFailedToLoadEvent {}", error);
                                                          }});
    bannerView->load();
    bannerView->show();
}

void AdsManager::RequestInterstitial() {
    // Runs at the start and again from each close, so one interstitial is always requested ahead.
    // When ad A closes, A is retired and B is made; when B closes, A is destroyed and B is
    // retired. An ad is therefore never destroyed inside its own report.
    const ads::FirstNetworkTestUnits& test = mServices.firstNetwork.testUnits();
    // The ad that has just closed may still be on the stack that reports it.
    mRetiredInterstitial = std::move(interstitial);
    interstitial = mServices.firstNetwork.createInterstitial(unit(androidInterstitialID, test.interstitial),
                                                             {.onClosed = [this] {
                                                                 // Listeners hear of the close before the replacement
                                                                 // is requested, so `interstitial` is still the
                                                                 // closed ad while they run.
                                                                 onInterstitialClosed.raise();
                                                                 RequestInterstitial();
                                                             }});
    interstitial->load();
}

void AdsManager::RequestRewardBasedVideo() {
    const ads::FirstNetworkTestUnits& test = mServices.firstNetwork.testUnits();
    // Restarting the lifetime closes the scope that the previous listener holds, which silences
    // the old video before the new one can report.
    auto listener = std::make_shared<RewardedListener>(*this, mRewardedReports.restart());
    rewardBasedVideo = mServices.firstNetwork.createRewarded(unit(androidRewardID, test.rewarded), listener);
    rewardBasedVideo->load();
    rewardBasedEventHandlersSet = true;
}

void AdsManager::HandleRewardBasedVideoLoaded() {
    // Speaks for the first network's video alone, with the state taken from the ad, so it serves
    // loads and failures alike.
    OnRewardAdLoadedEvent.raise(rewardBasedVideo && rewardBasedVideo->isLoaded());
}

void AdsManager::HandleRewardBasedVideoRewarded() {
    mServices.log.debug("HandleRewardBasedVideoRewarded ");
    // The callback is taken out before it is called. The close that follows a reward then finds
    // none and does not answer a second time, and a callback that asks for another video can store
    // a new one.
    if (const RewardAdCallback callback = std::exchange(rewardAdCallback, {}))
        callback(true, rewardAdCoins());
}

void AdsManager::HandleRewardBasedAdClosed() {
    mServices.log.debug("HandleRewardBasedAdClosed ");
    // A callback still pending at the close means that no reward was handled before it, so it is
    // answered with false and 0 coins.
    if (const RewardAdCallback callback = std::exchange(rewardAdCallback, {})) callback(false, 0);
    // The old ad may be destroyed here without being retired first, because this runs from the
    // queue and not from the ad's own report.
    RequestRewardBasedVideo();
}

// A coroutine that asks every 0.5 seconds whether the network is up, and does not wait at all if
// it already is. The banner is loaded only after that.
Steps AdsManager::RequestSecondNetworkBanner() {
    while (!mServices.secondNetwork.isInitialized()) co_await seconds(secondBannerWait);
    mServices.secondNetwork.setBannerPosition(ads::BannerPosition::BottomCenter);
    mServices.secondNetwork.loadBanner(SECONDNETWORKBANNER, *this);
}

void AdsManager::ShowSecondNetworkBanner() {
    mServices.secondNetwork.setBannerPosition(ads::BannerPosition::BottomCenter);
    if (mServices.secondNetwork.isBannerLoaded()) mServices.secondNetwork.showBanner(SECONDNETWORKBANNER);
}

void AdsManager::HideSecondNetworkBanner() {
    mServices.secondNetwork.hideBanner();
}

void AdsManager::ShowSecondNetworkVideo() {
    // Without a ready video nothing is shown, and no close is raised either.
    if (secondVideoReady) mServices.secondNetwork.show(SECONDNETWORKVIDEO, *this);
}

void AdsManager::ShowSecondNetworkReward() {
    if (secondRewardReady) mServices.secondNetwork.show(SECONDNETWORKREWARD, *this);
}

void AdsManager::ShowBanner() {
    // Before `StartAdManager` there is no banner object, and the call does nothing.
    if (!bannerView) return;
    mServices.log.debug("ShowBanner");
    if (firstBannerLoaded) {
        bannerView->show();
    } else {
        ShowSecondNetworkBanner();
    }
    mShowingBannerAd = true;
}

void AdsManager::HideBanner() {
    if (bannerView) {
        mServices.log.debug("HideBanner");
        bannerView->hide();
        mShowingBannerAd = false;
    }
    // Outside the condition, because the banner on the screen may be the second network's.
    HideSecondNetworkBanner();
}

void AdsManager::ShowInterstitial(bool forceSecondNetwork) {
    if (forceSecondNetwork) {
        ShowSecondNetworkVideo();
        return;
    }
    const bool firstLoaded = interstitial && interstitial->isLoaded();
    mServices.log.debug("ShowInterstitial first network loaded {} second network ready {}",
                        flagText(firstLoaded), flagText(secondVideoReady));
    if (firstLoaded) {
        interstitial->show();
    } else {
        ShowSecondNetworkVideo();
    }
}

void AdsManager::ShowRewardVideo(RewardAdCallback callback) {
    // Stored before anything is shown, so that whichever report comes first finds it.
    rewardAdCallback = std::move(callback);
    const bool firstLoaded = rewardBasedVideo && rewardBasedVideo->isLoaded();
    mServices.log.debug("Show ShowRewardVideo rewardBasedVideo.IsLoaded {}", flagText(firstLoaded));
    if (firstLoaded) {
        rewardBasedVideo->show();
    } else if (secondRewardReady) {
        ShowSecondNetworkReward();
    } else {
        // Tells listeners at once that there is nothing to watch, without waiting for the next
        // periodic check.
        OnRewardAdLoadedEvent.raise(false);
    }
}

// Compares the names by content. The pointer leads into this object, and callers must allow for
// null.
bool* AdsManager::secondReadyFlag(std::string_view placement) {
    if (placement == SECONDNETWORKBANNER) return &secondBannerReady;
    if (placement == SECONDNETWORKVIDEO) return &secondVideoReady;
    if (placement == SECONDNETWORKREWARD) return &secondRewardReady;
    return nullptr;
}

void AdsManager::onInitialized() {
    auto& network = mServices.secondNetwork;
    // The loads wait for this report; each one is answered by `onLoaded` or `onFailedToLoad`,
    // which set the placement's flag.
    network.load(SECONDNETWORKBANNER, *this);
    network.load(SECONDNETWORKVIDEO, *this);
    network.load(SECONDNETWORKREWARD, *this);
}

void AdsManager::onInitializationFailed(const std::string& error) {
    mServices.log.debug("The second ad network did not start: {}", error);
}

void AdsManager::onLoaded(std::string_view placement) {
    if (bool* ready = secondReadyFlag(placement)) *ready = true;
}

void AdsManager::onFailedToLoad(std::string_view placement, const std::string& /*error*/) {
    if (bool* ready = secondReadyFlag(placement)) *ready = false;
}

void AdsManager::onShowFailed(std::string_view placement, const std::string& /*error*/) {
    if (bool* ready = secondReadyFlag(placement)) *ready = false;
    // A video that could not be shown still counts as closed, so whoever waits for the close can
    // go on.
    if (placement == SECONDNETWORKVIDEO)
        mServices.scheduler.after(mLifetime.scope(), SECOND_VIDEO_CLOSE_DELAY,
                                  [this] { onInterstitialClosed.raise(); });
}

void AdsManager::onShowCompleted(std::string_view placement, ads::ShowResult result) {
    // The result does not matter for the interstitial: skipped or completed, it has closed. The
    // reward below does need a completed view.
    if (placement == SECONDNETWORKVIDEO) {
        mServices.scheduler.after(mLifetime.scope(), SECOND_VIDEO_CLOSE_DELAY,
                                  [this] { onInterstitialClosed.raise(); });
    } else if (placement == SECONDNETWORKREWARD && result == ads::ShowResult::Completed) {
        // This road leaves the callback pending, for whatever answers it next.
        mServices.scheduler.after(mLifetime.scope(), SECOND_REWARD_DELAY, [this] {
            if (rewardAdCallback) rewardAdCallback(true, rewardAdCoins());
        });
    }
}

} // namespace rummy
