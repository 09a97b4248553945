#pragma once

#include "engine/platform/sharing.h"
#include "engine/store/key_value_store.h"
#include "engine/toolkit/clip_player.h"
#include "engine/toolkit/slider.h"
#include "engine/toolkit/text_field.h"
#include "services/preference_manager.h"
#include "services/sound_manager.h"
#include "table/cards/card_factory.h"
#include "ui/lists/base_controller.h"
#include "ui/navigator/ui_controller.h"
#include "ui/skins/game_skins.h"
#include "ui/widgets/ui_button.h"

#include <vector>

namespace rummy {

/// One of the pictures that a player can take, as a row of the list shows it.
struct AvatarChoice {
    PictureRef picture;
    std::string name;
    bool isChosen = false;
    Action choose;
};

/// A row of the list of avatars: the picture, its name, and a mark on the one that is chosen. The row's
/// button chooses it.
class AvatarRow final : public ReuseScroller::BaseCell<AvatarChoice> {
public:
    using BaseCell::BaseCell;

    void UpdateContent(AvatarChoice& item) override;
    void load(const Fields& fields) override;

private:
    void onCreate() override;

    Image* mAvatar = nullptr;
    Label* mName = nullptr;
    Node* mMark = nullptr;
    UIButton* mButton = nullptr;
    Action mChoose;
};

/// The recycling list of avatars.
class AvatarList final : public ReuseScroller::BaseController<AvatarChoice> {
public:
    using BaseController::BaseController;

    void show(std::vector<AvatarChoice> choices) { setCellData(std::move(choices)); }

    /// Moves the mark to the row of this index.
    void mark(int chosen);

    /// Scrolls as far down the list as the row lies, which keeps it in view.
    void reveal(int index);
};

/// A card of the hand on the welcome scene: it comes in with the deal, and rises while it is selected.
class HandCard final : public Component, public PressHandler {
public:
    HandCard(Node& owner, CardObject& card, Vec2 rest, float angle)
        : Component(owner), mCard(card), mRest(rest), mAngle(angle) {}

    CardObject& card() const { return mCard; }

    /// Flies in from below after `delay` seconds.
    void deal(float delay);

    /// Toggles the selection, and moves the card to match.
    void toggle();

    Event<> onTapped;

private:
    void onTap(const Pointer& /*pointer*/) override { onTapped.raise(); }

    CardObject& mCard;
    Vec2 mRest;
    float mAngle;
    Lifetime mMotion;
};

/// The scene that the game opens with, until the title screen takes its place: the player's chips, the
/// skin's logo, a hand to tap, and the buttons that open the settings, the profile, sharing and the way out.
class FirstScene final : public UIController {
public:
    /// The longest name that a player can keep, in characters.
    static constexpr std::size_t LONGEST_NAME = 16;

    FirstScene(Node& owner, const Context& context, const GameSkinData& skinData,
               PreferenceManager& preferences, SoundManager& sound, SharedCardState& cards, Sharing& sharing,
               Localization& localization, KeyValueStore& store, Action quit);

    void load(const Fields& fields) override;

private:
    struct Switch {
        Slider* slider = nullptr;
        Node* knob = nullptr;
        Lifetime motion;
    };

    void InitApp() override;
    void HandleBack() override;

    const GameData& gameData() const { return mSkinData.gameSkin().currentGameData(); }
    PictureRef avatarPicture(int index) const;

    void dealHand();
    void showPlayer();
    void showCoins();
    void showSubtitle();
    void showSwitch(Switch& toggle, bool isOn, bool isAnimated);
    void showLanguage();
    void sparkleCoins();

    void openProfile();
    void chooseAvatar(int index);
    void saveProfile();
    std::string typedName() const;

    void share();
    void askToQuit();

    /// Closes the open window or the settings; false when neither was open.
    bool closePanel();

    const GameSkinData& mSkinData;
    UIScreen* mSettings = nullptr;
    PreferenceManager& mPreferences;
    SoundManager& mSound;
    SharedCardState& mCards;
    Sharing& mSharing;
    Localization& mLocalization;
    KeyValueStore& mStore;
    Action mQuit;

    CardFactory* mFactory = nullptr;
    Image* mPlayerAvatar = nullptr;
    Label* mPlayerName = nullptr;
    Label* mCoins = nullptr;
    UIButton* mWallet = nullptr;
    ClipPlayer* mCoinBurst = nullptr;
    Label* mSubtitle = nullptr;
    Switch mMusic;
    Switch mEffects;
    std::vector<UIButton*> mLanguages;
    Image* mAvatarPreview = nullptr;
    AvatarList* mAvatarList = nullptr;
    TextField* mNameField = nullptr;
    UIButton* mSaveButton = nullptr;

    int mChosenAvatar = 0;
};

} // namespace rummy
