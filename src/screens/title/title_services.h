/*
 * Bundles what the title's parts share, so that they all work on the same preferences, profile and
 * launch values instead of copies.
 */
#pragma once

#include "engine/platform/sharing.h"
#include "engine/scene/scenes.h"
#include "engine/store/key_value_store.h"
#include "engine/text/localization.h"
#include "services/achievements_manager.h"
#include "services/ads_manager.h"
#include "services/picture_loader.h"
#include "services/play_fab_manager.h"
#include "services/player_profile.h"
#include "services/preference_manager.h"
#include "services/sound_manager.h"
#include "table/table_launch.h"
#include "ui/skins/game_skins.h"
#include "ui/ui_events.h"

#include <string>

namespace rummy {

/// What the title scene is handed for the run.
struct TitleServices {
    // The reference members are bound when the struct is built and own nothing: the objects behind
    // them have to outlive it, and the struct can't be assigned anew afterwards.
    const GameSkinData& skinData;
    PreferenceManager& preferences;
    PlayerProfile& profile;
    SoundManager& sound;
    TableLaunch& tableLaunch;
    Scenes& scenes;
    Localization& localization;
    KeyValueStore& store;
    Sharing& sharing;
    PlayFabManager& login;
    AchievementsManager& achievements;
    AdsManager& ads;
    PictureLoader& pictures;
    Action quit;
    std::string version; ///< Of the application, as the splash shows it.
    UIEvents& uiEvents;
};

} // namespace rummy
