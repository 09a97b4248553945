#include "screens/title/title_settings.h"

#include "engine/core/strings.h"
#include "engine/scene/fields.h"
#include "engine/time/scheduler.h"
#include "hub/constants.h"
#include "hub/extension_utils.h"
#include "screens/title/intro_screen_ui_controller.h"

#include <algorithm>

namespace rummy {

namespace {

constexpr float SWITCH_TIME = 0.16f;
constexpr float KNOB_MARGIN = 4;

} // namespace

TitleSettings::TitleSettings(IntroScreenUIController& ui, const TitleServices& services)
    : mUI(ui), mServices(services) {}

void TitleSettings::load(const Fields& fields) {
    for (const auto& [key, toggle] :
         {std::pair{"musicSwitch", &mMusic}, std::pair{"effectsSwitch", &mEffects}}) {
        toggle->slider = &fields.component<Slider>(key);
        toggle->knob = toggle->slider->node().find("knob");
        if (toggle->knob == nullptr) fields.data().at(key).fail("a switch needs a child \"knob\"");
    }
    // The codes are the localisation's own.
    for (const auto& [key, language] : {std::pair{"langButtonEnglish", Language::English},
                                        {"langButtonFrench", Language::French},
                                        {"langButtondeutsch", Language::German},
                                        {"langButtonSpanish", Language::Spanish},
                                        {"langButtonItalian", Language::Italian},
                                        {"langButtonPortugues", Language::Portuguese}}) {
        UIButton& button = fields.component<UIButton>(key);
        if (button.node().find("mark") == nullptr)
            fields.data().at(key).fail("a language needs a child \"mark\"");
        mLanguages.emplace_back(&button, language);
    }
}

void TitleSettings::start() {
    showSwitch(mMusic, mServices.preferences.isMusicEnabled(), false);
    showSwitch(mEffects, mServices.preferences.isSFXEnabled(), false);
    showLanguage();
    for (const auto& [button, language] : mLanguages)
        button->onButtonPressAction.subscribe(mUI.lifetime(),
                                              [this, code = language] { ChangeLanguage(code); });
    mServices.localization.onLanguageChanged.subscribe(mUI.lifetime(), [this] { showLanguage(); });
}

void TitleSettings::ToggleMusic() {
    mServices.sound.ToggleMusic();
    mServices.store.flush();
    showSwitch(mMusic, mServices.preferences.isMusicEnabled(), true);
}

void TitleSettings::ToggleEffects() {
    mServices.sound.ToggleFX();
    mServices.store.flush();
    showSwitch(mEffects, mServices.preferences.isSFXEnabled(), true);
}

void TitleSettings::ChangeLanguage(Language language) {
    mServices.localization.setLanguage(language);
    mServices.store.flush();
}

void TitleSettings::Share() {
    const GameData& data = mUI.gameData();
    mServices.sharing.share(fmt::format("{} {}", data.gameTitle(), data.facebookPageURL));
}

void TitleSettings::showSwitch(Switch& toggle, bool isOn, bool isAnimated) const {
    const auto place = [&toggle](float value) {
        toggle.slider->setValue(value);
        Placement placement = toggle.knob->placement();
        placement.anchorMin.x = placement.anchorMax.x = placement.pivot.x = value;
        placement.anchoredPosition.x = KNOB_MARGIN * (1 - 2 * value);
        toggle.knob->setPlacement(placement);
    };
    const float to = isOn ? 1 : 0;
    if (!isAnimated) {
        toggle.motion.end();
        place(to);
        return;
    }
    mUI.scheduler()
        .tween(toggle.motion.restart(), toggle.slider->value(), to, SWITCH_TIME, place)
        .ease(Ease::OutCubic);
}

void TitleSettings::showLanguage() const {
    const Language chosen = mServices.localization.language();
    for (const auto& [button, language] : mLanguages)
        button->node().find("mark")->setActive(language == chosen);
}

void AvatarRow::UpdateContent(AvatarChoice& item) {
    mAvatar->setPicture(item.picture);
    mName->setText(item.name);
    mMark->setActive(item.isChosen);
    mChoose = item.choose;
}

void AvatarRow::load(const Fields& fields) {
    mAvatar = &fields.component<Image>("avatar");
    mName = &fields.component<Label>("name");
    mMark = &fields.node("mark");
    mButton = &fields.sibling<UIButton>();
}

void AvatarRow::onCreate() {
    mButton->onButtonPressAction.subscribe(lifetime(), [this] {
        if (mChoose) mChoose();
    });
}

void AvatarList::mark(int chosen) {
    for (std::size_t index = 0; index < CellData().size(); ++index)
        CellData()[index].isChosen = std::cmp_equal(index, chosen);
    UpdateCells();
}

void AvatarList::reveal(int index) {
    auto* view = node().get<ScrollView>();
    const std::size_t count = CellData().size();
    if (view == nullptr || count < 2) return;
    // The list runs from the top, where its normalised position is 1.
    view->setNormalizedPosition({0, 1 - static_cast<float>(index) / static_cast<float>(count - 1)});
}

ProfileEditor::ProfileEditor(IntroScreenUIController& ui, const TitleServices& services)
    : mUI(ui), mServices(services) {}

void ProfileEditor::load(const Fields& fields) {
    mAvatarPreview = &fields.component<Image>("avatarPreview");
    mAvatarList = &fields.component<AvatarList>("avatarList");
    mNameField = &fields.component<TextField>("nameField");
    mSaveButton = &fields.component<UIButton>("saveButton");
}

void ProfileEditor::start() {
    const Scope scope = mUI.lifetime();
    mNameField->onValueChanged.subscribe(scope, [this] {
        mSaveButton->ChangeButtonState(typedName().empty() ? UIButton::ButtonState::Disabled
                                                           : UIButton::ButtonState::Enabled);
    });
    mNameField->onSubmit.subscribe(scope, [this] { SaveProfile(); });

    const std::vector<PictureRef>& avatars = mUI.gameData().guestAvatars;
    std::vector<AvatarChoice> choices;
    const std::size_t count = std::min(avatars.size(), Constants::PROFILE_TO_NAME_MAP.size());
    for (std::size_t index = 0; index < count; ++index)
        choices.push_back({.picture = avatars[index],
                           .name = std::string(Constants::PROFILE_TO_NAME_MAP[index]),
                           .choose = [this, index] { chooseAvatar(static_cast<int>(index)); }});
    mAvatarList->show(std::move(choices));
}

void ProfileEditor::OpenProfile() {
    const int last = static_cast<int>(mUI.gameData().guestAvatars.size()) - 1;
    mChosenAvatar = std::clamp(mServices.preferences.avatarIndex(), 0, last);
    mNameField->setText(mServices.profile.playerName());
    mAvatarPreview->setPicture(avatarPicture(mChosenAvatar));
    mAvatarList->mark(mChosenAvatar);
    mAvatarList->reveal(mChosenAvatar);
    mUI.ShowWindow(WindowType::UpdateProfileWindow);
}

void ProfileEditor::SaveProfile() {
    const std::string name = typedName();
    if (name.empty()) return;
    mServices.profile.setPlayerName(name);
    mServices.preferences.setPlayerName(name);
    mServices.preferences.setAvatarIndex(mChosenAvatar);
    mServices.store.flush();
    if (onAvatarSaved) onAvatarSaved();
    mUI.HideWindow(WindowType::UpdateProfileWindow);
}

PictureRef ProfileEditor::avatarPicture(int index) const {
    const std::vector<PictureRef>& avatars = mUI.gameData().guestAvatars;
    return avatars[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(avatars.size()) - 1))];
}

void ProfileEditor::chooseAvatar(int index) {
    mChosenAvatar = index;
    mAvatarPreview->setPicture(avatarPicture(index));
    mAvatarList->mark(index);
}

std::string ProfileEditor::typedName() const {
    const std::string cut = ExtensionUtils::Truncate(trim(mNameField->text()), LONGEST_NAME);
    return std::string(trim(cut));
}

} // namespace rummy
