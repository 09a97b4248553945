/*
 * Runs the title's rewarded video, the way into the fortune wheel's window, and the house ad. The
 * free-coins button is refreshed both when an ad reports its loading and on arrival at the main
 * menu, and its animation shows whether a video can be watched. The house ad goes through a chain
 * of conditions: a delay after the backend's setup, the launch count, the server's record, the
 * picture's download, and a last look at whether the menu is still uncovered. load has to run
 * before the rest, since it sets the component pointers that the other methods use.
 */
#include "screens/title/free_rewards.h"

#include "engine/core/strings.h"
#include "engine/scene/fields.h"
#include "hub/extension_utils.h"
#include "net/envelope.h"
#include "screens/title/intro_screen_ui_controller.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace rummy {

namespace {

// Changes only the ASCII letters A to Z, whatever the locale; other bytes pass through, so UTF-8
// text stays intact.
std::string lowerCase(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return text;
}

/// A value of the record as text: a string as it is, anything else as JSON writes it, nothing as empty.
std::string textOf(const nlohmann::json& record, const char* key) {
    // A JSON false becomes "false" and a number 1 becomes "1", so the caller can treat typed
    // values and strings alike. A missing key and a null both read as empty.
    const auto found = record.find(key);
    if (found == record.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    return found->dump();
}

} // namespace

HouseAdRecord HouseAdRecord::parse(std::string_view json) {
    // The record comes from the server, as one of its answers: read with their bound of nesting.
    const nlohmann::json record = net::parseMessage(json);
    if (!record.is_object()) return {};
    const std::string showad = textOf(record, "showad");
    // "False", "FALSE" and a JSON false all turn the ad off, as does a missing value. Any other
    // text turns it on, even "0" or "no".
    return {textOf(record, "androidappurl"), textOf(record, "picurlandroid"),
            !showad.empty() && lowerCase(showad) != "false"};
}

FreeRewards::FreeRewards(IntroScreenUIController& ui, const TitleServices& services)
    : mUI(ui), mServices(services) {}

void FreeRewards::load(const Fields& fields) {
    freeChipsAnimation = fields.optionalComponent<ClipPlayer>("freeChipsAnimation");
    freeRewardManager = &fields.component<FortuneWheelManager>("freeRewardManager");
    _adBannerImage = &fields.component<Image>("_adBannerImage");
    _checkOutButton = &fields.component<UIButton>("_checkOutButton");
}

void FreeRewards::subscribe(const Scope& scope) {
    mServices.ads.OnRewardAdLoadedEvent.subscribe(scope, [this](bool loaded) { OnRewardAdLoaded(loaded); });
}

void FreeRewards::onMainMenu() {
    freeRewardManager->PayOwedRewardUnlessSpinning();
    // The loading event is ignored outside the splash and the main menu, so a change that came
    // during another screen is caught up with here by asking for the present state.
    OnRewardAdLoaded(mServices.ads.rewardVideoReady());
}

void FreeRewards::OnRewardAdLoaded(bool loaded) {
    const UIState state = mUI.game().uiState();
    mUI.log().debug("Rewarded Call Back recieved: loaded: {} Game.uiState: {}", flagText(loaded),
                    enumName(state));
    if (state != UIState::MainMenuScreen && state != UIState::SplashScreen) return;
    // A loaded video still counts as not ready without a connection, and the button then plays its
    // disabled clip.
    const bool isReady = loaded && mUI.game().isConnectedToInternet();
    ToggleRewardAdReadyFlash(isReady ? REWARDADENABLEDKEY : REWARDADDISABLEDKEY, ClipPlayer::Repeat::Loop,
                             false);
}

void FreeRewards::ToggleRewardAdReadyFlash(std::string_view key, ClipPlayer::Repeat mode, bool rewind) {
    // The animation is optional in the scene, so a title without it, or one whose player has no
    // clip, skips the flash.
    if (freeChipsAnimation == nullptr || !freeChipsAnimation->clip()) return;
    freeChipsAnimation->play(key, mode, rewind);
}

// The coins of a watched video are the player's at once: the dialog only tells of them, so that however it
// is closed, or if it cannot show, they are paid exactly once.
void FreeRewards::ShowRewardAd() {
    AdsManager& ads = mServices.ads;
    mUI.log().debug("ShowRewardAd {}", flagText(ads.rewardVideoReady()));
    // Readiness is asked again at the tap, because the button may still show an older state.
    // Without a video the button is corrected and no dialog opens.
    if (!ads.rewardVideoReady()) {
        ToggleRewardAdReadyFlash(REWARDADDISABLEDKEY, ClipPlayer::Repeat::Loop, false);
        return;
    }
    const Game& game = mUI.game();
    mUI.dialogBox().Show(
        game.GetLocTxt(LKeys::FREECOINS), game.GetLocTxt(LKeys::VIEWADDTORECEIVECOINS), "VIEW", "NO",
        [this](bool response, bool /*didCancel*/) {
            if (!response) return;
            PlayerProfile& profile = mServices.profile;
            // The video's answer can come after the title is gone. The callback therefore holds
            // the profile directly and a scope to test before it touches `this`. `paid` is shared,
            // so copies of the callback see the same flag: a second completed answer pays nothing,
            // while an uncompleted one leaves the flag unset.
            mServices.ads.ShowRewardVideo([this, &profile, scope = mUI.lifetime(),
                                           paid = std::make_shared<bool>(false)](bool completed, int amount) {
                if (!completed || *paid) return;
                *paid = true;
                profile.AddCoins(amount);
                // Past this point the title's own objects are used, so a closed scope ends the
                // callback here, with the coins already added.
                if (!scope.isOpen()) return;
                const Game& shown = mUI.game();
                mUI.dialogBox().Show(shown.GetLocTxt(LKeys::FREECOINS),
                                     fmt::format("{} {} {}", shown.GetLocTxt(LKeys::YOUGOT), amount,
                                                 shown.GetLocTxt(LKeys::COINS)),
                                     shown.GetLocTxt(LKeys::OK), {});
                OnRewardAdLoaded(mServices.ads.rewardVideoReady());
            });
        });
}

void FreeRewards::ShowFreeRewardWindow() {
    mUI.ShowWindow(WindowType::DailyRewardWindow);
    freeRewardManager->Init();
}

void FreeRewards::onBackendSetup() {
    ExtensionUtils::InvokeDelayed(
        &mUI, [this] { CheckForKiwaAds(); }, HOUSE_AD_DELAY);
}

void FreeRewards::CheckForKiwaAds() {
    // This return comes before the run's flag is set, so an open window does not use up the run's
    // one chance; a later setup can try again.
    if (mUI.IsAnyWindowOpen()) return;
    const int launches = mServices.preferences.launchCount();
    // Launches 7, 14 and 21 pass, 8 does not. The lower bound matters for a count of 0, which the
    // remainder alone would let through.
    if (launches < 2 || launches % HOUSE_AD_EVERY != 0 || !mUI.game().isConnectedToInternet()) return;
    Game& game = mUI.game();
    if (game.showedKiwaAds) return;
    game.showedKiwaAds = true; // at most once a run, even when it does not show in the end
    _checkOutButton->onButtonPressAction.subscribe(mVisitHandler.restart(),
                                                   [this] { OnVisitKiwaAdsButtonTap(); });
    const std::string& record = mServices.login.crossPromotionDataJSON();
    mUI.log().debug("PlayFabManager.instance.crossPromotionDataJSON: {}", record);
    if (!record.empty()) FetchKiwaAdData();
}

void FreeRewards::FetchKiwaAdData() {
    const HouseAdRecord record = HouseAdRecord::parse(mServices.login.crossPromotionDataJSON());
    // Kept in the member because it is needed later, by the download's callback and by the visit
    // button.
    _downloadURL = record.androidappurl;
    mUI.log().debug("showAd? {}", flagText(record.showad));
    if (!record.showad) return;
    mUI.log().debug("showAd is TRUE");
    mServices.pictures.LoadImage(mUI.whileRunning(), record.picurlandroid,
                                 [this](const PictureRef& picture, const std::string& /*error*/) {
                                     if (!picture) return;
                                     mUI.log().debug("Fetch Ad Data Complete");
                                     _adBannerImage->setPicture(picture);
                                     DialogBox& box = mUI.dialogBox();
                                     // The download takes time, so the screen is checked again:
                                     // the player may have opened a window or a dialog meanwhile.
                                     // The ad is then dropped for this run, since its flag is
                                     // already set.
                                     if (!mUI.IsAnyWindowOpen() && !box.showingDialog() &&
                                         !box.showingLoadingScreen() && !_downloadURL.empty())
                                         ShowKiwaWindow();
                                 });
}

void FreeRewards::ShowKiwaWindow() {
    mUI.ShowWindow(WindowType::KiwaAdsWindow);
}

void FreeRewards::OnVisitKiwaAdsButtonTap() {
    // The handler is detached first, so one showing of the ad opens the address once.
    mVisitHandler.end();
    mServices.sharing.openAddress(_downloadURL);
    mUI.HideWindow(WindowType::KiwaAdsWindow);
}

} // namespace rummy
