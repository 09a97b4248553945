/*
 * Joins the title's topics into one navigator. The constructor exposes their actions by name and
 * links topics that must react to each other; load then hands each its scene fields, onEnable
 * subscribes those that listen to events, and InitApp starts the settings and then the login. The
 * controller itself keeps what cuts across topics: the back key, the quit question, the level
 * bar's motion and the banner's return. Work that waits is tied to a scope or checks the state
 * again when it resumes.
 */
#include "screens/title/intro_screen_ui_controller.h"

#include "engine/scene/fields.h"
#include "engine/time/easing.h"

#include <utility>

namespace rummy {

namespace {

/// How long the overlay stands before the question to quit.
constexpr float QUIT_WAIT = 1;
constexpr float BANNER_AFTER_CLOSE = 1;

// A level bar takes its time to rise and drops at once.
constexpr float LEVEL_DELAY = 0.5f;
// Both times are in seconds and come on top of LEVEL_DELAY: a rise is done 1.5 seconds after the
// call, a drop after 0.6.
constexpr float LEVEL_RISE_TIME = 1;
constexpr float LEVEL_DROP_TIME = 0.1f;

} // namespace

// mServices is declared ahead of the topics in the class, so it is filled before they receive a
// reference to it. The topics also receive `*this` while it is still being built, so their
// constructors should store it and not call into it.
IntroScreenUIController::IntroScreenUIController(Node& owner, const Context& context, TitleServices services)
    : UIController(owner, context), mServices(std::move(services)), mLogin(*this, mServices),
      mMenu(*this, mServices), mTables(*this, mServices), mSettings(*this, mServices),
      mProfile(*this, mServices), mRewards(*this, mServices) {
    expose("ShowGuestLoginWindow", [this] { mLogin.ShowGuestLoginWindow(); });
    expose("SubmitUserName", [this] { mLogin.SubmitUserName(); });
    expose("LoginToFacebook", [this] { mLogin.LoginToFacebook(); });
    expose("playOffline", [this] { mTables.playOffline(); });
    expose("playOnline", [this] { mTables.playOnline(); });
    expose("playPrivateTable", [this] { mTables.playPrivateTable(); });
    expose("onCreateTable", [this] { mTables.onCreateTable(); });
    expose("onJoinTable", [this] { mTables.onJoinTable(); });
    expose("onJoinRoomSubmit", [this] { mTables.onJoinRoomSubmit(); });
    expose("onPlayersChosen", [this](int players) { mTables.onPlayersChosen(players); });
    expose("ShowGameRulesWindow", [this] { mMenu.ShowGameRulesWindow(); });
    expose("ShowHowToPlayWindow", [this] { mMenu.ShowHowToPlayWindow(); });
    expose("ShowFriendsWindow", [this] { mMenu.ShowFriendsWindow(); });
    expose("ShowLeaderboardWindow", [this] { mMenu.ShowLeaderboardWindow(); });
    expose("ShowAchievementsWindow", [this] { mMenu.ShowAchievementsWindow(); });
    expose("ShowFacebookInviteWindow", [this] { mMenu.ShowFacebookInviteWindow(); });
    expose("ShowSettingsScreen", [this] { mSettings.ShowSettingsScreen(); });
    // No topic stands behind this name: closing the settings is just a change of screen.
    expose("CloseSettings", [this] { ShowScreen(UIState::MainMenuScreen); });
    expose("ToggleMusic", [this] { mSettings.ToggleMusic(); });
    expose("ToggleSFX", [this] { mSettings.ToggleSFX(); });
    expose("ShowTermsOfUse", [this] { mSettings.ShowTermsOfUse(); });
    expose("ShowFacebookPage", [this] { mSettings.ShowFacebookPage(); });
    expose("ShareTheGame", [this] { mSettings.ShareTheGame(); });
    expose("ShowPlayerProfileWindow", [this] { mProfile.ShowPlayerProfileWindow(); });
    expose("ShowUpdateProfileWindow", [this] { mProfile.ShowUpdateProfileWindow(); });
    expose("CloseUpdateProfileWindow", [this] { mProfile.CloseUpdateProfileWindow(); });
    expose("SubmitUpdateUserName", [this] { mProfile.SubmitUpdateUserName(); });
    expose("LogOutFromPlayfab", [this] { mProfile.LogOutFromPlayfab(); });
    expose("ShowRewardAd", [this] { mRewards.ShowRewardAd(); });
    expose("ShowFreeRewardWindow", [this] { mRewards.ShowFreeRewardWindow(); });
    // The topics do not call each other; these two hooks are their links. A changed profile makes
    // the menu ask for the player's image again, and a successful setup starts the wait for the
    // house ad.
    mProfile.onProfileUpdated = [this] { mMenu.askForProfileImage(); };
    mLogin.onSetupSucceeded = [this] { mRewards.onBackendSetup(); };
}

void IntroScreenUIController::load(const Fields& fields) {
    UIController::load(fields);
    fields.read("splashScreenDisplayDuration", splashScreenDisplayDuration);
    versionLabel = &fields.component<Label>("versionLabel");
    mLogin.load(fields);
    mMenu.load(fields);
    mTables.load(fields);
    mSettings.load(fields);
    mProfile.load(fields);
    mRewards.load(fields);
}

void IntroScreenUIController::alert(LKeys title, LKeys body) const {
    dialogBox().Show(game().GetLocTxt(title), game().GetLocTxt(body), game().GetLocTxt(LKeys::OK), {});
}

// The starting value is read at the call, before the delay. Going from 0.8 to 0.2 counts as a drop
// and from 0.2 to 0.8 as a rise; equal values take the rise's time. The tween keeps a reference to
// the bar, which therefore has to live as long as the motion. Restarting `motion` gives each move
// a new scope, so that two moves do not pull at the same bar.
void IntroScreenUIController::moveLevelBar(Slider& bar, float progress, Lifetime& motion) {
    const float from = bar.value();
    scheduler()
        .tween(motion.restart(), from, progress, progress < from ? LEVEL_DROP_TIME : LEVEL_RISE_TIME,
               [&bar](float value) { bar.setValue(value); })
        .ease(Ease::InCubic)
        .delay(LEVEL_DELAY)
        .within(whileRunning());
}

// Each load of the title is a launch, so a return from a table counts again.
void IntroScreenUIController::onCreate() {
    mServices.preferences.setLaunchCount(mServices.preferences.launchCount() + 1);
}

void IntroScreenUIController::onEnable() {
    UIController::onEnable();
    // One scope serves all the subscriptions below, so they end together when the controller stops
    // running and are made anew at the next enable.
    const Scope scope = whileRunning();
    mMenu.subscribe(scope);
    mLogin.subscribe(scope);
    mTables.subscribe(scope);
    mProfile.subscribe(scope);
    mRewards.subscribe(scope);
    mServices.uiEvents.onWindowClosed.subscribe(scope, [this] { showBannerAfterClose("window"); });
    mServices.uiEvents.onScreenClosed.subscribe(scope, [this] { showBannerAfterClose("screen"); });
}

// `what` is held as a view across the delay, so it must point to text that lasts, as the two
// literals passed in onEnable do.
void IntroScreenUIController::showBannerAfterClose(std::string_view what) {
    scheduler().after(lifetime(), BANNER_AFTER_CLOSE, [this, what] {
        // Looked at after the wait and not at the close, because the player may have opened
        // another window or left the menu within that second.
        if (game().uiState() != UIState::MainMenuScreen || IsAnyWindowOpen()) return;
        log().debug("Showing Banner on {} closed", what);
        mServices.ads.ShowBanner();
    });
}

void IntroScreenUIController::InitApp() {
    UIController::InitApp();
    versionLabel->setText("V " + mServices.version);
    mSettings.start();
    mLogin.start();
}

// Takes away one layer per press, the topmost first. With a dialog over a window on a screen above
// the main menu, the first press cancels the dialog, the second hides the windows and the third
// goes back a screen. While the UI is tweening or the loading overlay stands, the key does
// nothing.
void IntroScreenUIController::HandleBack() {
    if (game().tweeningUI || dialogBox().showingLoadingScreen()) return;
    if (dialogBox().showingDialog()) {
        dialogBox().CloseDialogWithCancelCallback();
        return;
    }
    const UIState state = game().uiState();
    if (state == UIState::SplashScreen) return;
    // Back from the new name and avatar is the window's own close: the profile again, as it was.
    if (const UIWindow* window = GetActiveWindow();
        window != nullptr && window->type == WindowType::UpdateProfileWindow) {
        mProfile.CloseUpdateProfileWindow();
        return;
    }
    if (IsAnyWindowOpen()) {
        HideAllWindows(false);
        return;
    }
    // Relies on the order of UIState: back leads to the state whose value is one lower, so adding
    // or moving an enumerator changes where the key goes. The main menu itself falls to the quit
    // question.
    if (state > UIState::MainMenuScreen)
        ShowScreen(static_cast<UIState>(static_cast<int>(state) - 1));
    else
        start(askToQuit());
}

Steps IntroScreenUIController::askToQuit() {
    // The overlay also holds off the back key during the wait, since HandleBack returns while it
    // stands; a second press cannot start another quit.
    dialogBox().ShowLoadingScreen(game().GetLocTxt(LKeys::PLEASEWAIT));
    co_await seconds(QUIT_WAIT);
    mServices.ads.ShowInterstitial(false);
    // The overlay is taken down before the question opens, or HandleBack would go on ignoring the
    // key and could not cancel the dialog.
    dialogBox().HideLoadingScreen();
    // Copied so that the dialog's answer carries its own action and does not need the controller
    // to be there still.
    const Action quit = mServices.quit;
    dialogBox().Show(
        game().GetLocTxt(LKeys::QUIT), game().GetLocTxt(LKeys::QUITCONFIRMATION),
        game().GetLocTxt(LKeys::QUIT), game().GetLocTxt(LKeys::CANCEL),
        [quit](bool response, bool /*didCancel*/) {
            if (response) quit();
        },
        true, true, true);
}

} // namespace rummy
