#pragma once

#include "engine/toolkit/image.h"
#include "engine/toolkit/label.h"
#include "engine/toolkit/slider.h"
#include "engine/toolkit/text_field.h"
#include "screens/title/title_services.h"
#include "ui/lists/base_controller.h"
#include "ui/widgets/ui_button.h"

#include <utility>
#include <vector>

namespace rummy {

class IntroScreenUIController;

/// The settings screen: the two sound switches, the languages and sharing.
class TitleSettings {
public:
    TitleSettings(IntroScreenUIController& ui, const TitleServices& services);

    void load(const Fields& fields);
    void start();

    void ToggleMusic();
    void ToggleEffects();
    void ChangeLanguage(Language language);
    void Share();

private:
    struct Switch {
        Slider* slider = nullptr;
        Node* knob = nullptr;
        Lifetime motion;
    };

    void showSwitch(Switch& toggle, bool isOn, bool isAnimated) const;
    void showLanguage() const;

    IntroScreenUIController& mUI;
    const TitleServices& mServices;
    Switch mMusic;
    Switch mEffects;
    std::vector<std::pair<UIButton*, Language>> mLanguages;
};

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

/// The window in which a player changes their name and picture.
class ProfileEditor {
public:
    /// The longest name that a player can keep, in characters.
    static constexpr std::size_t LONGEST_NAME = 16;

    ProfileEditor(IntroScreenUIController& ui, const TitleServices& services);

    void load(const Fields& fields);
    void start();

    void OpenProfile();
    void SaveProfile();

    /// Called when the avatar was saved.
    Action onAvatarSaved;

private:
    PictureRef avatarPicture(int index) const;
    void chooseAvatar(int index);
    std::string typedName() const;

    IntroScreenUIController& mUI;
    const TitleServices& mServices;
    Image* mAvatarPreview = nullptr;
    AvatarList* mAvatarList = nullptr;
    TextField* mNameField = nullptr;
    UIButton* mSaveButton = nullptr;
    int mChosenAvatar = 0;
};

} // namespace rummy
