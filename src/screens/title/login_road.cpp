/*
 * Takes a player from the splash to the main menu, by way of the backend's login, the stored login
 * flag, or a first run's window for a name and an avatar. load() has to come before subscribe()
 * and start(), since both use the pointers it fills without a check. start() arms a delayed
 * CloseSplashScreen(), and that method picks the branch. A backend login does not open the menu by
 * its own answer: the menu waits for the setup event held by mSetupWait. The chosen avatar travels
 * from SelectAvatar() to SubmitUserName() through guestAvatarIndex of the login service.
 */
#include "screens/title/login_road.h"

#include "engine/core/strings.h"
#include "engine/scene/fields.h"
#include "engine/text/unicode.h"
#include "hub/extension_utils.h"
#include "screens/title/intro_screen_ui_controller.h"

#include <algorithm>

namespace rummy {

namespace {

/// The strip starts a little way along, and scrolls to its start as the window opens.
constexpr float AVATAR_STRIP_START = 0.3f;
constexpr float AVATAR_STRIP_SCROLL = 1;

/// On an online skin's first run, the splash stays this long before the window for a name.
constexpr float FIRST_RUN_WAIT = 2;

/// A name needs a first word longer than this.
constexpr std::size_t SHORTEST_NAME = 3;

} // namespace

// "Anna Maria" gives "Anna". A leading blank gives an empty name, which IsValidGuestName() then
// refuses.
std::string LoginRoad::GuestName(std::string_view typed) {
    return std::string(firstWordOf(typed));
}

bool LoginRoad::IsValidGuestName(std::string_view name) {
    // The bound is exclusive: "Ann" has 3 characters and is refused, "Anna" has 4 and passes.
    return unicode::length(name) > SHORTEST_NAME;
}

LoginRoad::LoginRoad(IntroScreenUIController& ui, const TitleServices& services)
    : mUI(ui), mServices(services) {}

void LoginRoad::load(const Fields& fields) {
    guestAvatarPrefab = fields.prefabOf<UIGuestAvatar>(fields.data().at("guestAvatarPrefab"));
    guestAvatarParent = &fields.node("guestAvatarParent");
    fields.read("guestAvatarSelectedColor", guestAvatarSelectedColor);
    fields.read("guestAvatarDeselectedColor", guestAvatarDeselectedColor);
    guestNameInputField = &fields.component<TextField>("guestNameInputField");
    splashScreenStatusLabel = &fields.component<Label>("splashScreenStatusLabel");
    avatarScrollView = &fields.component<ScrollView>("avatarScrollView");
}

void LoginRoad::subscribe(const Scope& scope) {
    PlayFabManager& login = mServices.login;
    login.onLoginEvent.subscribe(
        scope, [this](bool success, LoginType type, bool isNewAccount, const net::BackendError& /*error*/) {
            OnLogin(success, type, isNewAccount);
        });
    // The wrapper tells the splash how the login goes; the title itself never writes there.
    login.onSplashStatusEvent.subscribe(
        scope, [this](LKeys status) { splashScreenStatusLabel->setText(mUI.game().GetLocTxt(status)); });
    login.onShowLoginScreenEvent.subscribe(scope, [this] { mUI.ShowScreen(UIState::LoginScreen); });
    guestNameInputField->onSubmit.subscribe(scope, [this] { SubmitUserName(); });
}

void LoginRoad::start() {
    if (mServices.login.loggedInToCurrentSession) {
        mUI.ContinueToMainMenu();
    } else {
        mUI.ShowScreen(UIState::SplashScreen);
        ExtensionUtils::InvokeDelayed(
            &mUI, [this] { CloseSplashScreen(); }, mUI.splashScreenDisplayDuration);
    }
    // Built on either branch, because the name window can also be asked for later from outside.
    // The cells are appended, so start() is meant to run once.
    SetupGuestAvatars();
}

void LoginRoad::SetupGuestAvatars() {
    const std::vector<PictureRef>& pictures = mUI.gameData().guestAvatars;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        Node& made = guestAvatarPrefab.instantiate(*guestAvatarParent);
        made.setName(fmt::format("avatar{}", index));
        made.setActive(true);
        auto& cell = *made.get<UIGuestAvatar>();
        cell.avatarSprite->setPicture(pictures[index]);
        cell.index = static_cast<int>(index);
        // The lambda refers to the component itself and not to a slot of guestAvatars, so growth
        // of the vector cannot leave it dangling. cell.index equals the position in
        // gameData().guestAvatars, which is how the menu finds the picture again.
        cell.button->onButtonPressAction.subscribe(
            cell.lifetime(), [this, &cell] { SelectAvatar(*cell.bgSprite, cell.index); });
        guestAvatars.push_back(&cell);
    }
    avatarScrollView->setNormalizedPosition({AVATAR_STRIP_START, 0});
}

void LoginRoad::CloseSplashScreen() {
    if (!mUI.isOnlineSkin()) {
        continueWithoutBackend();
        return;
    }
    if (!mUI.IsConnectedToInternet(mServices.quit)) {
        continueWithoutBackend();
        return;
    }
    // Subscribed before any login below starts, so that its setup cannot finish unheard. restart()
    // replaces an earlier wait, which keeps it to one subscription.
    mServices.login.onPlayfabSetupCompleteEvent.subscribe(
        mSetupWait.restart(), [this](bool success) { OnPlayfabSetupComplete(success); });
    mUI.log().debug("PlayerPreference.isLoggedIn {}", mServices.preferences.isLoggedIn());
    if (mServices.login.loggedInToCurrentSession) {
        mUI.HideScreen(UIState::SplashScreen);
        mUI.ContinueToMainMenu();
    } else if (mServices.preferences.isLoggedIn()) {
        // A name given in an offline skin logged in nowhere; the device's guest account becomes the player's.
        const LoginType type = mServices.preferences.loginType();
        // The menu is left to OnPlayfabSetupComplete(). If this login fails, OnLogin() does not
        // switch to the login screen, as it does so only while isLoggedIn() is false.
        mServices.login.Login(type == LoginType::None ? LoginType::Guest : type);
    } else {
        deselectAvatars();
        // Counted from the end of the splash's own display time: with a display of 3 seconds the
        // window is asked for after 5.
        ExtensionUtils::InvokeDelayed(
            &mUI,
            [this] {
                ShowGuestLoginWindow();
                mUI.HideScreen(UIState::SplashScreen);
            },
            FIRST_RUN_WAIT);
    }
}

// As an offline skin does: the menu for a player who logged in before, else the window for a name.
void LoginRoad::continueWithoutBackend() {
    // For an offline skin SubmitUserName() sets this flag, so a name is asked for once and later
    // launches go straight to the menu.
    if (mServices.preferences.isLoggedIn()) {
        mUI.ContinueToMainMenu();
        return;
    }
    // Opened this way the strip stays where it stands; ShowGuestLoginWindow() is the one that
    // scrolls it.
    mUI.ShowWindow(WindowType::GuestLoginWindow, [this] { deselectAvatars(); });
}

void LoginRoad::WaitForSetup() {
    // This only arms the wait and starts no login, so it has to be called before the login whose
    // setup should open the menu.
    mServices.login.onPlayfabSetupCompleteEvent.subscribe(
        mSetupWait.restart(), [this](bool success) { OnPlayfabSetupComplete(success); });
}

void LoginRoad::OnPlayfabSetupComplete(bool success) {
    mUI.log().debug("OnPlayfabSetupComplete. Continue to game {}", success);
    // Ended first, so one setup opens the menu once and later ones are ignored until the wait is
    // armed again. The menu opens after a failed setup too; only the hook depends on success.
    mSetupWait.end();
    mUI.ContinueToMainMenu();
    if (success && onSetupSucceeded) onSetupSucceeded();
}

void LoginRoad::OnLogin(bool success, LoginType /*type*/, bool /*isNewAccount*/) {
    mUI.log().debug("OnLogin IntrosceneUI Controller");
    // A successful login needs nothing here, since the setup that follows it opens the menu.
    if (!success && !mServices.preferences.isLoggedIn()) mUI.ShowScreen(UIState::LoginScreen);
}

void LoginRoad::ShowGuestLoginWindow() {
    if (!mUI.IsConnectedToInternet(mServices.quit)) return;
    mUI.ShowWindow(WindowType::GuestLoginWindow, [this] { scrollAvatarsToStart(); });
}

void LoginRoad::scrollAvatarsToStart() {
    ScrollView& strip = *avatarScrollView;
    // Each opening starts again from 0.3 and runs to 0. The tween is bound to the strip's lifetime
    // because its callback holds a reference to the strip.
    mUI.scheduler()
        .tween(strip.lifetime(), AVATAR_STRIP_START, 0.0f, AVATAR_STRIP_SCROLL,
               [&strip](float position) {
                   strip.setNormalizedPosition({position, 0});
               })
        .ease(Ease::InOutCirc);
}

void LoginRoad::SelectAvatar(Image& spriteBG, int index) {
    // Clearing every cell before tinting one keeps a single highlight, whichever cell had it
    // before.
    deselectAvatars();
    spriteBG.setColor(guestAvatarSelectedColor);
    // The login service's copy is what SubmitUserName() checks, and the preference is what the
    // menu reads for its picture.
    mServices.login.guestAvatarIndex = index;
    mServices.preferences.setAvatarIndex(index);
    mUI.log().debug("SelectAvatar {}", index);
}

void LoginRoad::deselectAvatars() {
    // Only the colours change; an index chosen earlier stays in the login service.
    for (UIGuestAvatar* cell : guestAvatars) cell->bgSprite->setColor(guestAvatarDeselectedColor);
}

void LoginRoad::SubmitUserName() {
    if (!mUI.game().isConnectedToInternet()) {
        mUI.alert(LKeys::NONET, LKeys::CHECKCONNECTION);
        return;
    }
    SubmitUserName(guestNameInputField->text());
}

void LoginRoad::SubmitUserName(const std::string& typed) {
    const std::string name = GuestName(typed);
    PlayFabManager& login = mServices.login;
    if (mUI.isOnlineSkin()) {
        mUI.log().debug("SubmitUserName {}", login.guestAvatarIndex);
        // -1 means that no avatar was chosen. Both this check and the one for the name come before
        // the first write, so a refusal leaves the stored name as it was.
        if (login.guestAvatarIndex == -1) {
            mUI.alert(LKeys::ALERT, LKeys::CHOOSESUITABLEAVATAR);
            return;
        }
    }
    if (!IsValidGuestName(name)) {
        mUI.alert(LKeys::ALERT, LKeys::PLAYERNAMEERROR);
        return;
    }
    login.guestname = name;
    mServices.profile.setPlayerName(name);
    mServices.preferences.setPlayerName(name);
    if (!mUI.isOnlineSkin()) {
        mServices.preferences.setLoggedIn(true);
        mServices.store.flush();
        // The window goes first: a screen asked for while it slides would be dropped.
        mUI.HideWindow(WindowType::GuestLoginWindow, [this] { mUI.ContinueToMainMenu(); });
        return;
    }
    mServices.store.flush();
    // Each step waits for the one before: the window goes, the splash shows, and then the login
    // starts, with the splash there for its status texts. The menu follows only if the setup wait
    // was armed earlier, by CloseSplashScreen() or WaitForSetup().
    mUI.HideWindow(WindowType::GuestLoginWindow, [this] {
        mUI.ShowScreen(UIState::SplashScreen, [this] { mServices.login.Login(LoginType::Guest); });
    });
}

// The wrapper does nothing for this kind of login, so the splash stays up. No button leads here.
void LoginRoad::LoginToFacebook() {
    mUI.HideWindow(WindowType::GuestLoginWindow, [this] { mUI.ShowScreen(UIState::SplashScreen); });
    mServices.login.Login(LoginType::Facebook);
}

} // namespace rummy
