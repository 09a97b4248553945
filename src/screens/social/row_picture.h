#pragma once

#include "engine/toolkit/image.h"
#include "screens/social/social_rows.h"
#include "screens/social/social_services.h"

namespace rummy {

/// The name of a player who never gave one: "Player_" and a number from 100 to 998.
std::string StandInName(Random& random);

/// How a row finds the picture of another player: the address that the backend holds for him, else his
/// picture on the social network, else his avatar of the skin. What it finds stays in the row.
class RowPicture {
public:
    /// A friend's row keeps its loading mark after a failed social-network download; a leaderboard's row
    /// hides it, and falls back to the avatar when the social network's id cannot be read.
    enum class Kind { Friend, Leaderboard };

    /// The first part of the social network's picture addresses.
    static constexpr std::string_view SOCIAL_PICTURE_HOST = "https://pictures.social.example";

    /// The address of the social network's picture for this id.
    static std::string SocialPictureURL(std::string_view facebookID);

    RowPicture(const SocialServices& services, Kind kind) : mServices(services), mKind(kind) {}

    void load(Node& loader, Image& profilePic) {
        mLoader = &loader;
        mProfilePic = &profilePic;
    }

    /// What was on its way for the row shown before ends.
    void stop() { mDownloads.end(); }

    /// The row's picture at once when it has one, else the loading mark and the search for it.
    void show(PlayerRow& row, bool searches);

private:
    void fromAddress(PlayerRow& row);
    void fromSocialNetwork(PlayerRow& row);
    void fromAvatar(PlayerRow& row);
    void showPicture(PlayerRow& row, const PictureRef& picture);

    const SocialServices& mServices;
    Kind mKind;
    Node* mLoader = nullptr;
    Image* mProfilePic = nullptr;
    Lifetime mDownloads;
};

} // namespace rummy
