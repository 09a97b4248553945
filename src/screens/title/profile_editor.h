#pragma once

#include "engine/scene/scene_loader.h"
#include "engine/toolkit/image.h"
#include "engine/toolkit/label.h"
#include "engine/toolkit/slider.h"
#include "engine/toolkit/text_field.h"
#include "screens/title/title_services.h"
#include "screens/title/ui_guest_avatar.h"

#include <string>
#include <vector>

namespace rummy {

class IntroScreenUIController;

/// The player's own windows on an online skin: the profile with its figures and rank, the window that
/// changes the name and the avatar, and the way out of the account.
class ProfileEditor {
public:
    /// "33.33%" for one win in three games, "0" before the first win. `decimalMark` is the language's.
    static std::string WinPercentage(int wins, int played, char decimalMark = '.');

    ProfileEditor(IntroScreenUIController& ui, const TitleServices& services);

    void load(const Fields& fields);
    void subscribe(const Scope& scope);

    void ShowPlayerProfileWindow();
    void ShowUpdateProfileWindow();
    void CloseUpdateProfileWindow();
    void SubmitUpdateUserName();
    void LogOutFromPlayfab();

    /// After a new name and avatar went to the backend: the menu shows the picture again.
    Action onProfileUpdated;

private:
    void showPicture();
    void showLevel();
    void askForRank(int played, int wins);
    void SetupUpdateGuestAvatars();
    void SelectUpdateAvatar(Image& spriteBG, int index);
    void UpdateProfile(const std::string& typed);
    void logOut();

    IntroScreenUIController& mUI;
    const TitleServices& mServices;

    Image* profileWindowPlayerProfileSprite = nullptr;
    Label* profileWindowPlayerNameLabel = nullptr;
    Label* profileWindowPlayerLevelLabel = nullptr;
    Label* profileWindowPlayerCoinsLabel = nullptr;
    Label* profileWindowPlayedLabel = nullptr;
    Label* profileWindowWinCountLabel = nullptr;
    Label* profileWindowWinPercentageLabel = nullptr;
    Label* profileWindowRankLabel = nullptr;
    Slider* profileWindowProfileLevelSlider = nullptr;
    Node* profileLoader = nullptr;
    Node* updateProfileButton = nullptr;
    Lifetime mLevelMove;
    /// Answers meant for one opening of the profile window, which a later opening no longer wants.
    Lifetime mAnswers;

    Prefab guestAvatarPrefab;
    Color guestAvatarSelectedColor{1, 1, 1, 1};
    Color guestAvatarDeselectedColor{1, 1, 1, 1};
    Node* updateGuestAvatarParent = nullptr;
    TextField* updateGuestNameInputField = nullptr;
    std::vector<UIGuestAvatar*> updateGuestAvatars;
    int tmpGuestAvatarIndex = -1;
};

} // namespace rummy
