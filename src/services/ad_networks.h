#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace rummy::ads {

// What the ads service needs of each of its two networks. A network's client library is wrapped behind one
// of these; the stand-ins of this build show labelled test ads of their own.

/// The first network addresses its ads by unit ids and hands out one object for each ad. Unless said
/// otherwise, an object reports on the main loop; destroying it drops whatever it had yet to report.
class FirstNetworkBanner {
public:
    virtual ~FirstNetworkBanner() = default;
    virtual void load() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
};

struct FirstNetworkBannerListener {
    std::function<void()> onLoaded;
    std::function<void(const std::string& error)> onFailedToLoad;
};

/// A full-screen ad, an interstitial or a rewarded video: it shows once for each load.
class FirstNetworkFullScreenAd {
public:
    virtual ~FirstNetworkFullScreenAd() = default;
    virtual void load() = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
};

struct FirstNetworkInterstitialListener {
    std::function<void()> onClosed;
};

/// The reward and the close of a rewarded video are reported on a thread of the network's, in either order;
/// the loads on the main loop.
class FirstNetworkRewardedListener {
public:
    virtual ~FirstNetworkRewardedListener() = default;
    virtual void onLoaded() = 0;
    virtual void onFailedToLoad(const std::string& error) = 0;
    /// Any thread.
    virtual void onEarnedReward() = 0;
    /// Any thread.
    virtual void onClosed() = 0;
};

/// The unit ids that the network publishes for testing.
struct FirstNetworkTestUnits {
    std::string banner;
    std::string interstitial;
    std::string rewarded;
    std::string native;
};

class FirstAdNetwork {
public:
    virtual ~FirstAdNetwork() = default;

    virtual void initialize(std::function<void()> done) = 0;
    /// Whether the game stops while a full-screen ad shows (a setting of one platform).
    virtual void setPausesAppWhileShowing(bool pauses) = 0;

    /// A banner of the standard size at the bottom of the screen.
    virtual std::unique_ptr<FirstNetworkBanner> createBanner(const std::string& unitId,
                                                             FirstNetworkBannerListener listener) = 0;
    virtual std::unique_ptr<FirstNetworkFullScreenAd>
    createInterstitial(const std::string& unitId, FirstNetworkInterstitialListener listener) = 0;
    /// The listener is shared with the network's thread, which may outlive the ad object for a moment.
    virtual std::unique_ptr<FirstNetworkFullScreenAd>
    createRewarded(const std::string& unitId, std::shared_ptr<FirstNetworkRewardedListener> listener) = 0;

    virtual const FirstNetworkTestUnits& testUnits() const = 0;
};

/// The second network: one object for the app, ads named by placement. Everything reports on the main loop.
enum class ShowResult { Completed, Skipped, Unknown };

class SecondNetworkListener {
public:
    virtual ~SecondNetworkListener() = default;
    virtual void onInitialized() = 0;
    virtual void onInitializationFailed(const std::string& error) = 0;
    virtual void onLoaded(std::string_view placement) = 0;
    virtual void onFailedToLoad(std::string_view placement, const std::string& error) = 0;
    virtual void onShowStarted(std::string_view placement) = 0;
    virtual void onShowClicked(std::string_view placement) = 0;
    virtual void onShowFailed(std::string_view placement, const std::string& error) = 0;
    virtual void onShowCompleted(std::string_view placement, ShowResult result) = 0;
};

enum class BannerPosition { BottomCenter, TopCenter };

class SecondAdNetwork {
public:
    virtual ~SecondAdNetwork() = default;

    /// The listener must outlive the network's reports.
    virtual void initialize(const std::string& appId, bool testMode, SecondNetworkListener& listener) = 0;
    virtual bool isInitialized() const = 0;

    virtual void load(std::string_view placement, SecondNetworkListener& listener) = 0;
    virtual void show(std::string_view placement, SecondNetworkListener& listener) = 0;

    virtual void setBannerPosition(BannerPosition position) = 0;
    virtual void loadBanner(std::string_view placement, SecondNetworkListener& listener) = 0;
    virtual bool isBannerLoaded() const = 0;
    virtual void showBanner(std::string_view placement) = 0;
    virtual void hideBanner() = 0;
};

} // namespace rummy::ads
