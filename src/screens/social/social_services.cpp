/*
 * Gives the social windows their one-button alert and registers their panels, lists and rows with
 * the scene loader, each under a name equal to its type's.
 */
#include "screens/social/social_services.h"

#include "engine/scene/scene_loader.h"
#include "screens/social/achievements_panel.h"
#include "screens/social/friends_panel.h"
#include "screens/social/invite_panel.h"
#include "screens/social/leaderboard_panel.h"

namespace rummy {

void SocialServices::alert(LKeys title, LKeys body, Action answered) const {
    dialogBox.Show(game.GetLocTxt(title), game.GetLocTxt(body), game.GetLocTxt(LKeys::OK),
                   [answered = std::move(answered)](bool response, bool /*didCancel*/) {
                       // `answered` is empty by default, so it is tested before the call; an alert
                       // without an action just closes.
                       if (response && answered) answered();
                   });
}

// A component whose constructor takes the services must be given them here: UILeaderboardItem
// does, while UILeaderboardPanelScrollView only inherits its base's constructors and is defined
// without them.
void defineSocialComponents(SceneLoader& loader, const SocialServices& services) {
    loader.define<UIFriendsPanel>("UIFriendsPanel", services);
    loader.define<UIFriendsPanelScrollView>("UIFriendsPanelScrollView");
    loader.define<UIFriendItem>("UIFriendItem", services);
    loader.define<UILeaderboardPanel>("UILeaderboardPanel", services);
    loader.define<UILeaderboardPanelScrollView>("UILeaderboardPanelScrollView");
    loader.define<UILeaderboardItem>("UILeaderboardItem", services);
    loader.define<UIAchievementsPanel>("UIAchievementsPanel", services);
    loader.define<UIAchievementsScrollView>("UIAchievementsScrollView");
    loader.define<UIAchievementItem>("UIAchievementItem", services);
    loader.define<UIFacebookInvitePanel>("UIFacebookInvitePanel");
    loader.define<UIFacebookInviteScrollView>("UIFacebookInviteScrollView");
    loader.define<UIFacebookInviteItem>("UIFacebookInviteItem");
}

} // namespace rummy
