/*
 * Fills the main menu and keeps it current while the player's data changes. ContinueToMainMenu()
 * is the way in and may run many times: it shows the screen, sets the buttons by skin, writes the
 * present values and schedules the tile clips, the ads and the rate prompt. From then on the
 * events hooked up in subscribe() update name, coins and level. load() has to run before both, as
 * they use its pointers. Repetitions and tweens hang on Lifetime members, so that a new start
 * replaces the running one and does not add to it.
 */
#include "screens/title/main_menu.h"

#include "engine/scene/fields.h"
#include "hub/extension_utils.h"
#include "hub/store_links.h"
#include "screens/title/intro_screen_ui_controller.h"
#include "screens/title/login_road.h"

#include <array>
#include <cmath>

namespace rummy {

namespace {

// The tiles' clips take turns, a pass at a time.
constexpr float FIRST_PASS = 0.5f;
// Equals the three gaps of a pass, 3 x 2 = 6, so a pass ends as the next begins. A change to
// CLIP_GAP or to the number of clips needs a change here, or passes would overlap or leave a
// pause.
constexpr float PASS_PERIOD = 6;
constexpr float CLIP_GAP = 2;

constexpr float COIN_COUNT_DELAY = 0.1f;
constexpr float COIN_COUNT_TIME = 1;

/// The rate prompt waits for the menu to settle, and asks at every fifth launch.
constexpr float RATE_DELAY = 2;
constexpr float ADS_START_DELAY = 2;
constexpr int RATE_EVERY = 5;

/// Achievements of the levels, each advanced once per level gained.
constexpr std::array<std::string_view, 3> LEVEL_ACHIEVEMENTS{"reachlevel2", "reachlevel5", "reachlevel10"};

} // namespace

std::string MainMenu::ShortName(std::string_view name) {
    // "Alexandra Smith" becomes "Alexandra" and then "Alexandr", cut at 8.
    return ExtensionUtils::Truncate(LoginRoad::GuestName(name), NAME_LENGTH);
}

MainMenu::MainMenu(IntroScreenUIController& ui, const TitleServices& services)
    : mUI(ui), mServices(services) {}

void MainMenu::load(const Fields& fields) {
    mainMenuProfileNameLabel = &fields.component<Label>("mainMenuProfileNameLabel");
    mainMenuCoinsLabel = &fields.component<Label>("mainMenuCoinsLabel");
    mainMenuProfileImage = &fields.component<Image>("mainMenuProfileImage");
    mainMenuProfileLevelSlider = &fields.component<Slider>("mainMenuProfileLevelSlider");
    mainMenuProfileLevelLabel = &fields.component<Label>("mainMenuProfileLevelLabel");
    playerProfileButton = &fields.node("playerProfileButton");
    achievementsButton = &fields.node("achievementsButton");
    leaderboardButton = &fields.node("leaderboardButton");
    friendsButton = &fields.node("friendsButton");
    inviteFriendsButton = &fields.node("inviteFriendsButton");
    // This button and chipsAnimation may be absent from a scene and stay null, so each use of them
    // is guarded. The other members are required and used without a check.
    shareOnFacebookButton = fields.optionalNode("shareOnFacebookButton");
    chipsAnimation = fields.optionalComponent<ClipPlayer>("chipsAnimation");
    offlineAnimation = &fields.component<ClipPlayer>("offlineAnimation");
    multiPlayerAnimation = &fields.component<ClipPlayer>("multiPlayerAnimation");
    privateTableAnimation = &fields.component<ClipPlayer>("privateTableAnimation");
}

void MainMenu::subscribe(const Scope& scope) {
    PlayerProfile& profile = mServices.profile;
    profile.onPlayerXPModifiedEvent.subscribe(scope, [this](int xp) { OnPlayerXPModified(xp); });
    profile.onPlayerNameUpdatedEvent.subscribe(
        scope, [this](const std::string& name) { OnPlayerNameUpdated(name); });
    // One handler serves both balances, the profile's and the offline one, so a change to either
    // counts up the same label.
    const auto coins = [this](int prevBalance, int curBalance) {
        OnPlayerCoinsUpdated(prevBalance, curBalance);
    };
    profile.OnPlayerCoinsUpdatedEvent.subscribe(scope, coins);
    mServices.preferences.OnPlayerOfflineCoinsUpdatedEvent.subscribe(scope, coins);
    // OnPlayerCoinsUpdated() switches this node on to play a clip, and this switches it off again
    // when the clip stops.
    if (chipsAnimation != nullptr)
        chipsAnimation->onStopped.subscribe(scope, [this] { chipsAnimation->node().setActive(false); });
}

void MainMenu::ContinueToMainMenu() {
    // Only an overlay that shows is taken down: hiding one would also mark a message that shows, such as the
    // word that there is no connection, as gone, and the back key would then pass under it.
    DialogBox& box = mUI.dialogBox();
    if (box.showingLoadingScreen()) box.HideLoadingScreen();
    mUI.ShowScreen(UIState::MainMenuScreen);
    // The friends are reached through the profile, and the game shares through the settings.
    const bool online = mUI.isOnlineSkin();
    if (shareOnFacebookButton != nullptr) shareOnFacebookButton->setActive(false);
    achievementsButton->setActive(online);
    friendsButton->setActive(false);
    playerProfileButton->setActive(online);
    leaderboardButton->setActive(online);
    inviteFriendsButton->setActive(false);
    showProfileImage();
    // The stock picture is already in place by now, so the chip has something to show while the
    // backend's picture is on its way.
    mUI.start(showProfileImageNextFrame());
    // One repetition for the scene, however often the menu is entered.
    mUI.scheduler().repeat(mPasses.restart(), FIRST_PASS, PASS_PERIOD, [this] { playMenuAnimations(); });
    // The events report changes only, so the present values are read here on each entry.
    mainMenuProfileNameLabel->setText(ShortName(mServices.profile.playerName()));
    OnPlayerXPModified(mServices.profile.playerXP());
    mainMenuCoinsLabel->setText(std::to_string(mServices.profile.totalCoins()));
    // The ads start once per run, however often the menu is entered.
    ExtensionUtils::InvokeDelayed(
        &mUI, [this] { mServices.ads.StartAdManager(); }, ADS_START_DELAY);
    // Scheduled on every entry; Rate() itself decides whether the player is asked.
    ExtensionUtils::InvokeDelayed(
        &mUI, [this] { Rate(); }, RATE_DELAY);
}

void MainMenu::ShowGameRulesWindow() {
    mUI.ShowWindow(WindowType::GameRulesWindow);
}

void MainMenu::ShowHowToPlayWindow() {
    mUI.ShowWindow(WindowType::HowToPlayWindow);
}

void MainMenu::ShowFriendsWindow() {
    // Friends, leaderboard and achievements open only when the connection check passes, while the
    // rules and the how-to-play windows open without one.
    if (mUI.IsConnectedToInternet()) mUI.ShowWindow(WindowType::FriendsWindow);
}

void MainMenu::ShowLeaderboardWindow() {
    if (mUI.IsConnectedToInternet()) mUI.ShowWindow(WindowType::LeaderboardWindow);
}

void MainMenu::ShowAchievementsWindow() {
    if (mUI.IsConnectedToInternet()) mUI.ShowWindow(WindowType::AchievementsWindow);
}

void MainMenu::ShowFacebookInviteWindow() {
    if (mServices.preferences.loginType() == LoginType::Facebook)
        mUI.ShowWindow(WindowType::InviteFacebookFriendsWindow);
}

// The stock picture first, which a backend's own picture may replace.
void MainMenu::showProfileImage() {
    const std::vector<PictureRef>& avatars = mUI.gameData().guestAvatars;
    const int index = mServices.preferences.avatarIndex();
    // With 6 avatars the indexes 0 to 5 are taken; a negative or larger one leaves the picture as
    // it is. std::cmp_less compares the signed index with the unsigned size correctly, and the
    // cast is reached only for an index that is not negative.
    if (index >= 0 && std::cmp_less(index, avatars.size()))
        mainMenuProfileImage->setPicture(avatars[static_cast<std::size_t>(index)]);
}

Steps MainMenu::showProfileImageNextFrame() {
    co_await nextFrame();
    askForProfileImage();
}

void MainMenu::askForProfileImage() {
    Image* image = mainMenuProfileImage;
    // The callback holds the image and not this object, and is bound to the image's lifetime. An
    // empty answer keeps the stock picture.
    mServices.profile.GetLocalPlayerProfileImage(image->lifetime(), [image](const PictureRef& picture) {
        if (picture) image->setPicture(picture);
    });
}

void MainMenu::Rate() {
    // Returns without a message, since the player asked for nothing here.
    if (!mUI.game().isConnectedToInternet()) return;
    PreferenceManager& preferences = mServices.preferences;
    const int launches = preferences.launchCount();
    mUI.log().debug("Rate..........!!!!! {} PreferenceManager.didRate {}", launches, preferences.didRate());
    // Launches 5, 10 and 15 pass, 4 and 7 do not. The lower bound is needed for 0, which is also
    // divisible by 5.
    if (launches < RATE_EVERY || launches % RATE_EVERY != 0 || preferences.didRate()) return;
    // These texts are the same in every language.
    mUI.dialogBox().Show(mUI.gameData().gameTitle(), "Please take a moment to Rate us. Thanks!", "Rate now",
                         "Later", [this](bool response, bool /*didCancel*/) {
                             if (response) RateNow();
                         });
}

void MainMenu::RateNow() {
    if (!mUI.IsConnectedToInternet()) return;
    // Stored and flushed before the store page opens, so the prompt stays away even if the game
    // ends while the player is there. The flag records that the player went to rate, not that a
    // rating was given.
    mServices.preferences.setDidRate(true);
    mServices.store.flush();
    mServices.sharing.openAddress(StoreLinks::android());
    mServices.achievements.IncrementAchievement("rateus", 1);
}

void MainMenu::playMenuAnimations() {
    mUI.start(menuAnimationPass());
}

Steps MainMenu::menuAnimationPass() {
    // Looked at once per pass. The clips start at 0, 2 and 4 seconds, and a pass already under way
    // plays to its end even if the player leaves the menu.
    if (mUI.game().uiState() != UIState::MainMenuScreen) co_return;
    multiPlayerAnimation->play("online_multiplayer_loop");
    co_await seconds(CLIP_GAP);
    privateTableAnimation->play("play_with_friends_loop");
    co_await seconds(CLIP_GAP);
    offlineAnimation->play("vs_computer_loop");
    co_await seconds(CLIP_GAP);
}

void MainMenu::OnPlayerNameUpdated(const std::string& name) {
    mainMenuProfileNameLabel->setText(ShortName(name));
}

void MainMenu::OnPlayerCoinsUpdated(int prevBalance, int curBalance) {
    Label& label = *mainMenuCoinsLabel;
    // A second change during the count replaces it and starts from its own previous balance.
    // Fractions are cut, so on the way from 100 to 250 a value of 174.9 shows as 174.
    mUI.scheduler()
        .tween(mCoinCount.restart(), static_cast<float>(prevBalance), static_cast<float>(curBalance),
               COIN_COUNT_TIME,
               [&label](float value) { label.setText(std::to_string(static_cast<int>(std::trunc(value)))); })
        .ease(Ease::OutCubic)
        .delay(COIN_COUNT_DELAY)
        .within(mUI.whileRunning());
    // Comes after the tween, so the label counts in a scene without chips as well. A clip that is
    // still playing is not started over.
    if (chipsAnimation == nullptr || !chipsAnimation->clip() || prevBalance == curBalance ||
        chipsAnimation->isPlaying())
        return;
    chipsAnimation->node().setActive(true);
    // From 100 to 250 plays the adding clip, from 250 to 100 the deducting one; equal balances
    // have already returned.
    chipsAnimation->play(curBalance > prevBalance ? "com_coin_add" : "com_coin_deduct");
}

void MainMenu::OnPlayerXPModified(int /*xp*/) {
    // The level and the bar come from this answer and not from the xp passed in, so entering the
    // menu and a change of XP share one path.
    mUI.game().GetPlayerLevel([this](int level, float normalizedXP, bool didLevelup) {
        mUI.log().debug("OnPlayerXPModified curLevel {} {} {}", level, normalizedXP, didLevelup);
        if (didLevelup)
            for (const std::string_view achievement : LEVEL_ACHIEVEMENTS)
                mServices.achievements.IncrementAchievement(achievement, 1);
        mainMenuProfileLevelLabel->setText(std::to_string(level));
        Slider& bar = *mainMenuProfileLevelSlider;
        // The profile window moves its bar through the same helper with a Lifetime of its own, so
        // the two moves do not replace each other.
        mUI.moveLevelBar(bar, normalizedXP, mLevelMove);
    });
}

} // namespace rummy
