#pragma once

#include "engine/toolkit/label.h"
#include "engine/toolkit/slider.h"
#include "screens/title/title_services.h"
#include "ui/widgets/ui_button.h"

#include <string>
#include <vector>

namespace rummy {

class IntroScreenUIController;

/// The settings screen: the two sound switches, the languages, the terms of use, the game's page and sharing.
class TitleSettings {
public:
    TitleSettings(IntroScreenUIController& ui, const TitleServices& services);

    /// What the share sheet gets: a word from a player to a friend, with both stores' links.
    static std::string ShareText(const GameData& data);

    void load(const Fields& fields);
    void start();

    void ShowSettingsScreen();
    void ToggleMusic();
    void ToggleSFX();
    void ChangeLanguage(Language language);
    void ShowTermsOfUse();
    void ShowFacebookPage();
    void ShareTheGame();

private:
    struct Switch {
        Slider* slider = nullptr;
        Node* knob = nullptr;
        Lifetime motion;
    };

    struct LanguageButton {
        UIButton* button = nullptr;
        Label* label = nullptr;
        Node* mark = nullptr;
        Language language = Language::English;
    };

    void showSwitch(Switch& toggle, bool isOn, bool isAnimated) const;
    void showSwitches();
    /// The current language's button has the mark and the selected colour; the others neither.
    void UpdateSelectedLangColor() const;
    void openAddress(const std::string& address) const;

    IntroScreenUIController& mUI;
    const TitleServices& mServices;
    Switch mMusic;
    Switch mEffects;
    std::vector<LanguageButton> mLanguages;
    Color langSelectedColor{1, 1, 1, 1};
    Color langDeselectedColor{1, 1, 1, 1};
};

} // namespace rummy
