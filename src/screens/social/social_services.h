#pragma once

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "hub/game.h"
#include "online/friends_presence.h"
#include "online/online_services.h"
#include "services/achievements_manager.h"
#include "services/picture_loader.h"
#include "services/play_fab_manager.h"
#include "services/play_fab_records.h"
#include "services/player_profile.h"
#include "ui/dialogs/dialog_box.h"
#include "ui/skins/game_skins.h"

namespace rummy {

class SceneLoader;

/// What the social windows and their rows are handed for the run.
struct SocialServices {
    Game& game;
    DialogBox& dialogBox;
    const PlayFabManager& login;
    PlayFabRecords& records;
    const OnlineServices& online;
    /// The friends' presence, wherever the friends panel opens.
    FriendsPresence& presence;
    const AchievementsManager& achievements;
    const PlayerProfile& profile;
    PictureLoader& pictures;
    const GameSkinData& skinData;
    Random& random;
    const Log& log;

    /// The backend answers only a login of this run, and calls nothing back otherwise.
    bool canAskBackend() const { return game.isConnectedToInternet() && login.loggedInToCurrentSession; }

    const GameData& gameData() const { return skinData.gameSkin().currentGameData(); }

    /// One button and no answer but `answered`, which runs on OK and not on the back key.
    void alert(LKeys title, LKeys body, Action answered = {}) const;
};

/// The panels, lists and rows of the friends, leaderboard, invite and achievements windows.
void defineSocialComponents(SceneLoader& loader, const SocialServices& services);

} // namespace rummy
