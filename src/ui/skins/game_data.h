#pragma once

#include "engine/assets/record.h"

#include <filesystem>
#include <string>
#include <vector>

namespace rummy {
inline namespace VantoUiFramework {

/// Whether a skin logs in to the backend, or keeps the profile on the device alone.
RUMMY_NAMED_ENUM(GameMode, Online, Offline)

/// All that differs between skins, apart from the look of their widgets.
struct GameData {
    int gameVersion = 0;
    GameMode gameMode = GameMode::Online;
    std::string playfabID;    ///< The backend's title id.
    std::string photonChatID; ///< The chat service's application id.

    // Ad units.
    std::string androidBannerID;
    std::string androidInterstitialID;
    std::string androidExitInterstitialID;
    std::string androidRewardID;
    std::string androidNativeAdID;
    std::string iosBannerID;
    std::string iosInterstitialID;
    std::string iosRewardID;
    std::string iosNativeAdID;
    std::string secondNetworkAppIDAndroid;
    int rewardAdCoins = 0;

    std::filesystem::path backgroundMusicClip;
    std::vector<PictureRef> guestAvatars;

    std::string privacyPolicyURL;
    std::string facebookPageURL;
    std::string iosAPPID;
    std::string gameTitleAndroid;

    const std::string& gameTitle() const { return gameTitleAndroid; }

    /// The stock picture at `index`; the first for an index that is none of them, and nothing when there are
    /// none.
    PictureRef guestAvatar(int index) const;

    void load(const Record& record);
};

/// The definition of an achievement; a player's progress is kept apart from it.
struct Achievement {
    std::string achievementID;
    std::string achievementTitle;
    int stepsToComplete = 0;
    int completionReward = 0;
    PictureRef icon;

    void load(const Record& record);
};

} // namespace VantoUiFramework
} // namespace rummy
