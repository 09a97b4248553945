/*
 * Finds and shows the picture of a listed player, trying one source after another. A row that
 * already holds a picture is drawn at once; otherwise the search starts at its stored address if
 * that is a valid URL, and at the avatar if not. A failed address leads on to the social network.
 * The searches run in the scope of mDownloads and their callbacks hold the row by reference, so
 * the row has to stay in place until they end or stop is called.
 */
#include "screens/social/row_picture.h"

#include "engine/core/strings.h"
#include "hub/extension_utils.h"

#include <fmt/format.h>

namespace rummy {

std::string StandInName(Random& random) {
    // Both bounds are inclusive, so there are 899 possible names and two players can be given the
    // same one.
    return "Player_" + std::to_string(std::uniform_int_distribution<int>(100, 998)(random));
}

std::string RowPicture::SocialPictureURL(std::string_view facebookID) {
    return fmt::format("{}/{}/picture?width=100&height=100", SOCIAL_PICTURE_HOST, facebookID);
}

// With `searches` false, a row without a picture shows only its loading mark and asks for nothing,
// which lets a caller draw the row first and search later.
void RowPicture::show(PlayerRow& row, bool searches) {
    mProfilePic->setPicture(row.profileSprite);
    mProfilePic->node().setActive(row.profileSprite != nullptr);
    mLoader->setActive(row.profileSprite == nullptr);
    if (row.profileSprite || !searches) return;
    if (ExtensionUtils::IsValidURL(row.pictureURL))
        fromAddress(row);
    else
        fromAvatar(row);
}

void RowPicture::showPicture(PlayerRow& row, const PictureRef& picture) {
    // Kept in the row before it is drawn, so the next show of the same row returns early and
    // starts no download.
    row.profileSprite = picture;
    mProfilePic->setPicture(picture);
    mProfilePic->node().setActive(true);
    mLoader->setActive(false);
}

void RowPicture::fromAddress(PlayerRow& row) {
    mServices.pictures.LoadImage(mDownloads.scope(), row.pictureURL,
                                 [this, &row](const PictureRef& picture, const std::string& error) {
                                     if (picture) {
                                         showPicture(row, picture);
                                         return;
                                     }
                                     mServices.log.debug("LoadImage error {}", error);
                                     mLoader->setActive(true);
                                     fromSocialNetwork(row);
                                 });
}

void RowPicture::fromSocialNetwork(PlayerRow& row) {
    mServices.records.GetPlayerTitleData(
        mDownloads.scope(), row.playfabID, std::string(Game::PLAYERDATA_FACEBOOKID),
        [this, &row](bool success, const std::string& value) {
            // An empty id counts as a failed read. A friend's row ends its search here, with the
            // loading mark still on.
            if (!success || value.empty()) {
                // The avatar is the last way for a leaderboard's row.
                if (mKind == Kind::Leaderboard) {
                    // The address that failed is forgotten, so a later show of this row does not
                    // request it again.
                    row.pictureURL.clear();
                    fromAvatar(row);
                }
                return;
            }
            row.facebookID = value;
            mServices.pictures.LoadImage(
                mDownloads.scope(), SocialPictureURL(value),
                [this, &row](const PictureRef& picture, const std::string& /*error*/) {
                    if (picture)
                        showPicture(row, picture);
                    else if (mKind == Kind::Leaderboard)
                        mLoader->setActive(false);
                });
        });
}

void RowPicture::fromAvatar(PlayerRow& row) {
    mServices.records.GetPlayerTitleData(
        mDownloads.scope(), row.playfabID, std::string(Game::PLAYERDATA_GUESTAVATARID),
        [this, &row](bool success, const std::string& value) {
            if (!success) return;
            // Text that is no number reads as 0 and so picks the first avatar. With four avatars,
            // " 3 " picks the last one, while 4 or -1 picks none and leaves the loading mark as it
            // was.
            const int index = parseNumber<int>(trim(value)).value_or(0);
            if (mKind == Kind::Friend) mServices.log.debug("picIndex {}", index);
            const std::vector<PictureRef>& avatars = mServices.gameData().guestAvatars;
            if (index >= 0 && std::cmp_less(index, avatars.size()))
                showPicture(row, avatars[static_cast<std::size_t>(index)]);
        });
}

} // namespace rummy
