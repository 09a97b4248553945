#pragma once

#include "engine/core/lifetime.h"
#include "engine/toolkit/clip_player.h"
#include "engine/toolkit/image.h"
#include "screens/title/title_services.h"
#include "services/fortune_wheel_manager.h"
#include "ui/widgets/ui_button.h"

#include <string>
#include <string_view>

namespace rummy {

class IntroScreenUIController;

/// The house ad's record as the backend's title data holds it.
struct HouseAdRecord {
    std::string androidappurl;
    std::string picurlandroid;
    bool showad = false;

    /// Each value is read as text, a missing one as empty; "showad" is false when empty or "false" in any
    /// letter case, and true otherwise. A text that is no JSON object reads as an empty record.
    static HouseAdRecord parse(std::string_view json);
};

/// The title's ways to coins: a rewarded video for the free-coins button, the fortune wheel's window, and
/// the house ad on some launches.
class FreeRewards {
public:
    static constexpr std::string_view REWARDADENABLEDKEY = "FreeChips";
    static constexpr std::string_view REWARDADDISABLEDKEY = "DisableFreeChips";
    /// The house ad waits for the menu to settle after the backend's setup, and comes every seventh launch.
    static constexpr float HOUSE_AD_DELAY = 3;
    static constexpr int HOUSE_AD_EVERY = 7;

    FreeRewards(IntroScreenUIController& ui, const TitleServices& services);

    void load(const Fields& fields);
    void subscribe(const Scope& scope);

    void ShowRewardAd();
    void ShowFreeRewardWindow();
    void ShowKiwaWindow();

    /// On every arrival at the main menu: the free-coins button's state, and a spin's coins still owed.
    void onMainMenu();
    /// After a backend setup that succeeded.
    void onBackendSetup();

private:
    void OnRewardAdLoaded(bool loaded);
    void ToggleRewardAdReadyFlash(std::string_view key, ClipPlayer::Repeat mode, bool rewind);
    void CheckForKiwaAds();
    void FetchKiwaAdData();
    void OnVisitKiwaAdsButtonTap();

    IntroScreenUIController& mUI;
    const TitleServices& mServices;
    ClipPlayer* freeChipsAnimation = nullptr;
    FortuneWheelManager* freeRewardManager = nullptr;
    Image* _adBannerImage = nullptr;
    UIButton* _checkOutButton = nullptr;
    std::string _downloadURL;
    Lifetime mVisitHandler; ///< Open while the visit button's handler is attached.
};

} // namespace rummy
