#pragma once

#include "engine/time/steps.h"
#include "engine/toolkit/clip_player.h"
#include "engine/toolkit/image.h"
#include "engine/toolkit/label.h"
#include "engine/toolkit/slider.h"
#include "screens/title/title_services.h"

#include <string>
#include <string_view>

namespace rummy {

class IntroScreenUIController;

/// The hub of the title: the player's chip with name, picture and level, the coins, and the three tiles
/// whose clips take turns to play.
class MainMenu {
public:
    /// The most of a name's first word that the chip shows.
    static constexpr std::size_t NAME_LENGTH = 8;

    /// The first word of the name, cut to `NAME_LENGTH` characters.
    static std::string ShortName(std::string_view name);

    MainMenu(IntroScreenUIController& ui, const TitleServices& services);

    void load(const Fields& fields);
    void subscribe(const Scope& scope);

    void ContinueToMainMenu();
    void ShowGameRulesWindow();
    void ShowHowToPlayWindow();
    void ShowFriendsWindow();
    void ShowLeaderboardWindow();
    void ShowAchievementsWindow();
    /// Only for a login through a social network.
    void ShowFacebookInviteWindow();

    /// The picture of the chosen avatar, as the chip shows it.
    void showProfileImage();

    /// The backend's picture of the player, when it has one.
    void askForProfileImage();

    /// Every fifth launch, while the player has not rated the game, asks them to.
    void Rate();
    void RateNow();

private:
    Steps showProfileImageNextFrame();
    void playMenuAnimations();
    Steps menuAnimationPass();
    void OnPlayerNameUpdated(const std::string& name);
    void OnPlayerCoinsUpdated(int prevBalance, int curBalance);
    void OnPlayerXPModified(int xp);

    IntroScreenUIController& mUI;
    const TitleServices& mServices;
    Label* mainMenuProfileNameLabel = nullptr;
    Label* mainMenuCoinsLabel = nullptr;
    Image* mainMenuProfileImage = nullptr;
    Slider* mainMenuProfileLevelSlider = nullptr;
    Label* mainMenuProfileLevelLabel = nullptr;
    Node* playerProfileButton = nullptr;
    Node* achievementsButton = nullptr;
    Node* leaderboardButton = nullptr;
    Node* friendsButton = nullptr;
    Node* inviteFriendsButton = nullptr;
    Node* shareOnFacebookButton = nullptr;
    ClipPlayer* chipsAnimation = nullptr;
    ClipPlayer* offlineAnimation = nullptr;
    ClipPlayer* multiPlayerAnimation = nullptr;
    ClipPlayer* privateTableAnimation = nullptr;
    Lifetime mPasses;
    Lifetime mCoinCount;
    Lifetime mLevelMove;
};

} // namespace rummy
