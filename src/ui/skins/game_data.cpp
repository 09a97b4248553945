#include "ui/skins/game_data.h"

#include "engine/assets/assets.h"

namespace rummy {
inline namespace VantoUiFramework {

void GameData::load(const Record& record) {
    record.read("gameVersion", gameVersion);
    record.read("gameMode", gameMode);
    record.read("playfabID", playfabID);
    record.read("photonChatID", photonChatID);
    record.read("androidBannerID", androidBannerID);
    record.read("androidInterstitialID", androidInterstitialID);
    record.read("androidExitInterstitialID", androidExitInterstitialID);
    record.read("androidRewardID", androidRewardID);
    record.read("androidNativeAdID", androidNativeAdID);
    record.read("iosBannerID", iosBannerID);
    record.read("iosInterstitialID", iosInterstitialID);
    record.read("iosRewardID", iosRewardID);
    record.read("iosNativeAdID", iosNativeAdID);
    record.read("secondNetworkAppIDAndroid", secondNetworkAppIDAndroid);
    record.read("rewardAdCoins", rewardAdCoins);
    record.read("guestAvatars", guestAvatars);
    record.read("privacyPolicyURL", privacyPolicyURL);
    record.read("facebookPageURL", facebookPageURL);
    record.read("iosAPPID", iosAPPID);
    record.read("gameTitleAndroid", gameTitleAndroid);
    if (const Data* music = record.data().find("backgroundMusicClip"))
        backgroundMusicClip = Record::onBehalfOf(
            *music, [&, name = music->text()] { return record.assets().checkedSoundPath(name); });
    if (guestAvatars.empty()) record.data().fail("a skin needs at least one picture in \"guestAvatars\"");
}

PictureRef GameData::guestAvatar(int index) const {
    if (guestAvatars.empty()) return nullptr;
    if (index < 0 || static_cast<std::size_t>(index) >= guestAvatars.size()) return guestAvatars.front();
    return guestAvatars[static_cast<std::size_t>(index)];
}

void Achievement::load(const Record& record) {
    achievementID = record.require<std::string>("achievementID");
    record.read("achievementTitle", achievementTitle);
    record.read("stepsToComplete", stepsToComplete);
    record.read("completionReward", completionReward);
    record.read("icon", icon);
    if (stepsToComplete < 1) record.data().fail("an achievement takes at least one step");
}

} // namespace VantoUiFramework
} // namespace rummy
