#pragma once

#include "engine/platform/sharing.h"
#include "services/preference_manager.h"
#include "services/sound_manager.h"
#include "table/cards/card_object.h"
#include "ui/navigator/ui_controller.h"
#include "ui/skins/game_skins.h"

namespace rummy {

/// The scene that the game opens with, until the title screen takes its place.
class FirstScene final : public UIController {
public:
    FirstScene(Node& owner, const Context& context, const GameSkinData& skinData,
               PreferenceManager& preferences, SoundManager& sound, SharedCardState& cards, Sharing& sharing,
               Localization& localization);

    void load(const Fields& fields) override;

private:
    void InitApp() override;
    void HandleBack() override;

    const GameSkinData& mSkinData;
    PreferenceManager& mPreferences;
    SoundManager& mSound;
    SharedCardState& mCards;
    Sharing& mSharing;
    Localization& mLocalization;
};

} // namespace rummy
