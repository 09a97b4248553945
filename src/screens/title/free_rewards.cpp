#include "screens/title/free_rewards.h"

#include "screens/title/intro_screen_ui_controller.h"

namespace rummy {

FreeRewards::FreeRewards(IntroScreenUIController& ui, const TitleServices& services)
    : mUI(ui), mServices(services) {}

void FreeRewards::ShowRewardAd() {}

void FreeRewards::ShowFreeRewardWindow() {}

} // namespace rummy
