#pragma once

#include "screens/title/free_rewards.h"
#include "screens/title/login_road.h"
#include "screens/title/main_menu.h"
#include "screens/title/profile_editor.h"
#include "screens/title/table_choice.h"
#include "screens/title/title_services.h"
#include "screens/title/title_settings.h"
#include "ui/navigator/ui_controller.h"

namespace rummy {

/// The navigator of the title scene: the road from the splash to the main menu, the menu itself, the choice
/// of a table, and the settings and profile. Each topic is a small class that it owns.
class IntroScreenUIController final : public UIController {
public:
    IntroScreenUIController(Node& owner, const Context& context, TitleServices services);

    void load(const Fields& fields) override;

    const TitleServices& services() const { return mServices; }
    const GameData& gameData() const { return mServices.skinData.gameSkin().currentGameData(); }
    bool isOnlineSkin() const { return gameData().gameMode == GameMode::Online; }

    using UIController::dialogBox;
    using UIController::game;
    using UIController::log;

    /// One button and no answer.
    void alert(LKeys title, LKeys body) const;

    /// Moves a level bar to the player's progress: slowly up, at once down. `motion` is the bar's own.
    void moveLevelBar(Slider& bar, float progress, Lifetime& motion);

    void ContinueToMainMenu() {
        mMenu.ContinueToMainMenu();
        mRewards.onMainMenu();
    }

    /// After a logout, the next login leads to the menu again.
    void WaitForBackendSetup() { mLogin.WaitForSetup(); }

    float splashScreenDisplayDuration = 2;

private:
    void InitApp() override;
    void HandleBack() override;
    void onCreate() override;
    void onEnable() override;

    /// The quit road: a moment's wait behind the overlay, an interstitial, then the question.
    Steps askToQuit();
    /// The banner comes back a moment after the menu is uncovered.
    void showBannerAfterClose(std::string_view what);

    TitleServices mServices;
    Label* versionLabel = nullptr;
    LoginRoad mLogin;
    MainMenu mMenu;
    TableChoice mTables;
    TitleSettings mSettings;
    ProfileEditor mProfile;
    FreeRewards mRewards;
};

} // namespace rummy
