/*
 * Runs the settings screen: it shows what the preferences and the localisation hold, and passes
 * the player's taps on to the services. The widgets keep no state of their own that counts: after
 * a change the stored value is read back and shown. load finds the widgets and must come before
 * start, which sets their first look and subscribes the language buttons. Sharing and opening
 * pages need a connection and otherwise do nothing further here.
 */
#include "screens/title/title_settings.h"

#include "engine/scene/fields.h"
#include "engine/time/scheduler.h"
#include "hub/store_links.h"
#include "screens/title/intro_screen_ui_controller.h"

namespace rummy {

namespace {

constexpr float SWITCH_TIME = 0.16f;
// The knob's gap from the end of its track, used with a plus sign at the off end and a minus sign
// at the on end.
constexpr float KNOB_MARGIN = 4;

} // namespace

TitleSettings::TitleSettings(IntroScreenUIController& ui, const TitleServices& services)
    : mUI(ui), mServices(services) {}

std::string TitleSettings::ShareText(const GameData& data) {
    return fmt::format(
        "Hi there,\n\nCheck this Game out.\n{}, It's Super Fun!\n\nPlease download and install "
        "the game:\nAndroid: {} \niOS: {}\n\nThanks.",
        data.gameTitle(), StoreLinks::android(), StoreLinks::ios(data.iosAPPID));
}

void TitleSettings::load(const Fields& fields) {
    for (const auto& [key, toggle] :
         {std::pair{"musicSwitch", &mMusic}, std::pair{"effectsSwitch", &mEffects}}) {
        toggle->slider = &fields.component<Slider>(key);
        toggle->knob = toggle->slider->node().find("knob");
        // A missing knob fails at load, with the field's key, since showSwitch uses the pointer
        // unchecked.
        if (toggle->knob == nullptr) fields.data().at(key).fail("a switch needs a child \"knob\"");
    }
    // The codes are the localisation's own.
    for (const auto& [key, language] : {std::pair{"langButtonEnglish", Language::English},
                                        {"langButtonFrench", Language::French},
                                        {"langButtondeutsch", Language::German},
                                        {"langButtonSpanish", Language::Spanish},
                                        {"langButtonItalian", Language::Italian},
                                        {"langButtonPortugues", Language::Portuguese}}) {
        auto& button = fields.component<UIButton>(key);
        Node* mark = button.node().find("mark");
        Node* label = button.node().find("label");
        if (mark == nullptr || label == nullptr || label->get<Label>() == nullptr)
            fields.data().at(key).fail(R"(a language needs a child "mark" and a label "label")");
        // The list only grows, so load is meant to run once; start later subscribes one handler
        // for each entry.
        mLanguages.push_back(
            {.button = &button, .label = label->get<Label>(), .mark = mark, .language = language});
    }
    fields.read("langSelectedColor", langSelectedColor);
    fields.read("langDeselectedColor", langDeselectedColor);
}

void TitleSettings::start() {
    // The first look is set without a move, as nothing has been switched yet.
    showSwitch(mMusic, mServices.preferences.isMusicEnabled(), false);
    showSwitch(mEffects, mServices.preferences.isSFXEnabled(), false);
    UpdateSelectedLangColor();
    for (const LanguageButton& each : mLanguages)
        each.button->onButtonPressAction.subscribe(mUI.lifetime(),
                                                   [this, code = each.language] { ChangeLanguage(code); });
}

// The labels take their style's colour whenever they are shown, so theirs comes after the screen is.
void TitleSettings::ShowSettingsScreen() {
    mUI.HideScreen(UIState::MainMenuScreen, [this] {
        mUI.ShowScreen(UIState::SettingsScreen);
        UpdateSelectedLangColor();
        showSwitches();
    });
}

void TitleSettings::ToggleMusic() {
    // The order matters: the sound manager toggles, the store is flushed, and only then is the
    // preference read back for the switch to show.
    mServices.sound.ToggleMusic();
    mServices.store.flush();
    showSwitch(mMusic, mServices.preferences.isMusicEnabled(), true);
}

void TitleSettings::ToggleSFX() {
    mServices.sound.ToggleFX();
    mServices.store.flush();
    showSwitch(mEffects, mServices.preferences.isSFXEnabled(), true);
}

// The button's own tap is the sound of the choice.
void TitleSettings::ChangeLanguage(Language language) {
    // The language is set before the colours, because UpdateSelectedLangColor asks the
    // localisation which one is chosen.
    mServices.localization.setLanguage(language);
    mServices.store.flush();
    UpdateSelectedLangColor();
}

void TitleSettings::ShowTermsOfUse() {
    openAddress(mUI.gameData().privacyPolicyURL);
}

void TitleSettings::ShowFacebookPage() {
    openAddress(mUI.gameData().facebookPageURL);
}

void TitleSettings::openAddress(const std::string& address) const {
    if (!mUI.IsConnectedToInternet()) return;
    mServices.sharing.openAddress(address);
}

void TitleSettings::ShareTheGame() {
    if (!mUI.IsConnectedToInternet()) return;
    mServices.sharing.share(ShareText(mUI.gameData()));
}

void TitleSettings::showSwitch(Switch& toggle, bool isOn, bool isAnimated) const {
    const auto place = [&toggle](float value) {
        toggle.slider->setValue(value);
        Placement placement = toggle.knob->placement();
        // Anchors and pivot move together with the value, so the knob stays inside its track at
        // both ends. The offset is 4 at value 0, 0 at 0.5 and -4 at 1.
        placement.anchorMin.x = placement.anchorMax.x = placement.pivot.x = value;
        placement.anchoredPosition.x = KNOB_MARGIN * (1 - 2 * value);
        toggle.knob->setPlacement(placement);
    };
    const float to = isOn ? 1 : 0;
    if (!isAnimated) {
        // A move still running from an earlier tap would go on placing the knob after this, so it
        // is ended first.
        toggle.motion.end();
        place(to);
        return;
    }
    // The move starts from the slider's present value, so a second tap halfway turns the knob back
    // from where it is. The place function keeps a reference to the switch, which therefore has to
    // be a member and not a temporary.
    mUI.scheduler()
        .tween(toggle.motion.restart(), toggle.slider->value(), to, SWITCH_TIME, place)
        .ease(Ease::OutCubic);
}

void TitleSettings::showSwitches() {
    showSwitch(mMusic, mServices.preferences.isMusicEnabled(), false);
    showSwitch(mEffects, mServices.preferences.isSFXEnabled(), false);
}

void TitleSettings::UpdateSelectedLangColor() const {
    const Language chosen = mServices.localization.language();
    // All buttons are cleared first and the chosen one marked after; a language without a button
    // leaves none marked.
    for (const LanguageButton& each : mLanguages) {
        each.label->setColor(langDeselectedColor);
        each.mark->setActive(false);
    }
    for (const LanguageButton& each : mLanguages) {
        if (each.language != chosen) continue;
        each.label->setColor(langSelectedColor);
        each.mark->setActive(true);
    }
}

} // namespace rummy
