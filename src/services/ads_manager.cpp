#include "services/ads_manager.h"

namespace rummy {

void AdsManager::StartAdManager() {}
bool AdsManager::interstitialAdReady() const { return false; }
bool AdsManager::rewardVideoReady() const { return false; }
void AdsManager::ShowBanner() {}
void AdsManager::HideBanner() {}
void AdsManager::ShowInterstitial(bool /*forceSecondNetwork*/) {}
void AdsManager::ShowRewardVideo(RewardAdCallback /*callback*/) {}

} // namespace rummy
