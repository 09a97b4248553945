#pragma once

#include "engine/draw/picture.h"
#include "services/achievements_manager.h"

#include <string>

namespace rummy {

/// Another player in a list, with his picture once it has been found: rows keep it, so that a row that
/// scrolls back in shows it at once.
struct PlayerRow {
    PlayerRow(std::string displayName, std::string id, std::string url)
        : name(std::move(displayName)), playfabID(std::move(id)), pictureURL(std::move(url)) {}

    std::string name;
    std::string playfabID;
    std::string pictureURL;
    std::string facebookID; ///< Read when the picture has to come from the social network.
    bool selected = false;
    PictureRef profileSprite;
};

struct FriendItem : PlayerRow {
    FriendItem(std::string displayName, std::string id, std::string url, bool online)
        : PlayerRow(std::move(displayName), std::move(id), std::move(url)), isOnline(online) {}

    bool isOnline = false;
};

struct LeaderboardItem : PlayerRow {
    LeaderboardItem(std::string displayName, std::string id, std::string url, int rank, int wins)
        : PlayerRow(std::move(displayName), std::move(id), std::move(url)), position(rank), score(wins) {}

    int position = 0; ///< From 1 at the top.
    int score = 0;
};

/// A friend of the social network who does not play yet.
struct FacebookInviteItem {
    std::string name;
    std::string facebookID;
    bool selected = false;
};

struct AchievementItem {
    AchievementItem() = default;
    AchievementItem(AchievementData progress, int coins, PictureRef picture, std::string title)
        : reward(coins), icon(std::move(picture)), achievementData(std::move(progress)),
          achievementTitle(std::move(title)) {}

    int reward = 0;
    PictureRef icon;
    AchievementData achievementData;
    std::string achievementTitle;
};

} // namespace rummy
