#pragma once

#include "engine/scene/scene_loader.h"
#include "engine/toolkit/label.h"
#include "engine/toolkit/scroll_view.h"
#include "engine/toolkit/text_field.h"
#include "screens/title/title_services.h"
#include "screens/title/ui_guest_avatar.h"

#include <string>
#include <string_view>
#include <vector>

namespace rummy {

class IntroScreenUIController;

/// The road from the splash to the main menu: the backend's login where the skin has one, and the first
/// run's choice of a name and an avatar.
class LoginRoad {
public:
    /// The first word of what was typed, or nothing when it starts with a blank.
    static std::string GuestName(std::string_view typed);
    static bool IsValidGuestName(std::string_view name);

    LoginRoad(IntroScreenUIController& ui, const TitleServices& services);

    void load(const Fields& fields);
    void subscribe(const Scope& scope);

    /// The splash, or the menu at once when a login of this run is there already.
    void start();

    void ShowGuestLoginWindow();
    void SubmitUserName();
    void LoginToFacebook();

    /// The menu follows the backend's next setup, as after a logout.
    void WaitForSetup();

    /// After the menu that follows a backend setup which succeeded.
    Action onSetupSucceeded;

private:
    void SetupGuestAvatars();
    void CloseSplashScreen();
    void continueWithoutBackend();
    void OnPlayfabSetupComplete(bool success);
    void OnLogin(bool success, LoginType type, bool isNewAccount);
    void SubmitUserName(const std::string& typed);
    void SelectAvatar(Image& spriteBG, int index);
    void deselectAvatars();
    void scrollAvatarsToStart();

    IntroScreenUIController& mUI;
    const TitleServices& mServices;
    Prefab guestAvatarPrefab;
    Node* guestAvatarParent = nullptr;
    std::vector<UIGuestAvatar*> guestAvatars;
    Color guestAvatarSelectedColor{1, 1, 1, 1};
    Color guestAvatarDeselectedColor{1, 1, 1, 1};
    TextField* guestNameInputField = nullptr;
    Label* splashScreenStatusLabel = nullptr;
    ScrollView* avatarScrollView = nullptr;
    Lifetime mSetupWait;
};

} // namespace rummy
