#include "app/first_scene.h"

#include "engine/scene/fields.h"

namespace rummy {

FirstScene::FirstScene(Node& owner, const Context& context, const GameSkinData& skinData,
                       PreferenceManager& preferences, SoundManager& sound, SharedCardState& cards,
                       Sharing& sharing, Localization& localization)
    : UIController(owner, context), mSkinData(skinData), mPreferences(preferences), mSound(sound),
      mCards(cards), mSharing(sharing), mLocalization(localization) {}

void FirstScene::load(const Fields& fields) {
    UIController::load(fields);
}

void FirstScene::InitApp() {
    UIController::InitApp();
}

void FirstScene::HandleBack() {}

} // namespace rummy
