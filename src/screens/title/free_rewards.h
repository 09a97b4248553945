#pragma once

#include "screens/title/title_services.h"

namespace rummy {

class IntroScreenUIController;

/// The title's ways to coins: a rewarded video for the free-coins button, the fortune wheel's window, and
/// the house ad on some launches.
class FreeRewards {
public:
    FreeRewards(IntroScreenUIController& ui, const TitleServices& services);

    void ShowRewardAd();
    void ShowFreeRewardWindow();

private:
    IntroScreenUIController& mUI;
    const TitleServices& mServices;
};

} // namespace rummy
