/*
 * Runs the profile window, the window that edits name and avatar, and the logout.
 * ShowPlayerProfileWindow() writes what the device knows at once, then asks for picture, rank and
 * level, whose answers fill in the rest. While editing, a tapped avatar goes straight into
 * guestAvatarIndex of the login service, with the former value kept in tmpGuestAvatarIndex:
 * closing the window puts it back, and UpdateProfile() stores the new one. Names follow
 * LoginRoad's rules, so an edit accepts just what the first run accepts. load() has to come first,
 * since the other methods use its pointers unchecked.
 */
#include "screens/title/profile_editor.h"

#include "engine/scene/fields.h"
#include "engine/time/scheduler.h"
#include "screens/title/intro_screen_ui_controller.h"
#include "screens/title/login_road.h"
#include "services/play_fab_records.h"

#include <algorithm>

namespace rummy {

namespace {

/// The profile window asks for the player's own place alone.
constexpr int RANK_ENTRIES = 1;

} // namespace

std::string ProfileEditor::WinPercentage(int wins, int played, char decimalMark) {
    // Covers a player without games, where the division would have no meaning. This result carries
    // no percent sign.
    if (wins <= 0 || played <= 0) return "0";
    // 1 win in 3 games gives "33.33", and "33,33%" with a comma as the mark. 100.0 makes the
    // division a floating one, and this format writes a point whatever the locale, so the
    // replacement below finds it.
    std::string figure = fmt::format("{:.2f}", 100.0 * wins / played);
    std::ranges::replace(figure, '.', decimalMark);
    return figure + "%";
}

ProfileEditor::ProfileEditor(IntroScreenUIController& ui, const TitleServices& services)
    : mUI(ui), mServices(services) {}

void ProfileEditor::load(const Fields& fields) {
    profileWindowPlayerProfileSprite = &fields.component<Image>("profileWindowPlayerProfileSprite");
    profileWindowPlayerNameLabel = &fields.component<Label>("profileWindowPlayerNameLabel");
    profileWindowPlayerLevelLabel = &fields.component<Label>("profileWindowPlayerLevelLabel");
    profileWindowPlayerCoinsLabel = &fields.component<Label>("profileWindowPlayerCoinsLabel");
    profileWindowPlayedLabel = &fields.component<Label>("profileWindowPlayedLabel");
    profileWindowWinCountLabel = &fields.component<Label>("profileWindowWinCountLabel");
    profileWindowWinPercentageLabel = &fields.component<Label>("profileWindowWinPercentageLabel");
    profileWindowRankLabel = &fields.component<Label>("profileWindowRankLabel");
    profileWindowProfileLevelSlider = &fields.component<Slider>("profileWindowProfileLevelSlider");
    profileLoader = &fields.node("profileLoader");
    updateProfileButton = &fields.node("updateProfileButton");

    // The same cells and colours as the first run's.
    guestAvatarPrefab = fields.prefabOf<UIGuestAvatar>(fields.data().at("guestAvatarPrefab"));
    fields.read("guestAvatarSelectedColor", guestAvatarSelectedColor);
    fields.read("guestAvatarDeselectedColor", guestAvatarDeselectedColor);
    updateGuestAvatarParent = &fields.node("updateGuestAvatarParent");
    updateGuestNameInputField = &fields.component<TextField>("updateGuestNameInputField");
}

void ProfileEditor::subscribe(const Scope& scope) {
    updateGuestNameInputField->onSubmit.subscribe(scope, [this] { SubmitUpdateUserName(); });
}

void ProfileEditor::ShowPlayerProfileWindow() {
    if (!mUI.IsConnectedToInternet()) return;
    mUI.ShowWindow(WindowType::ProfileWindow);
    // The button to edit is hidden for a Facebook login and shown for the others.
    updateProfileButton->setActive(mServices.preferences.loginType() != LoginType::Facebook);
    const PlayerProfile& profile = mServices.profile;
    profileWindowPlayerNameLabel->setText(profile.playerName());
    profileWindowPlayerCoinsLabel->setText(std::to_string(profile.totalCoins()));
    showPicture();
    profileWindowPlayerLevelLabel->setText(mUI.game().GetLocTxt(LKeys::LEVEL) + ": 0");
    const int played = profile.played();
    profileWindowPlayedLabel->setText(std::to_string(played));
    // The wins go along with the request, so that rank, win count and percentage change together
    // when the answer comes.
    askForRank(played, profile.wins());
    showLevel();
}

void ProfileEditor::showPicture() {
    profileLoader->setActive(true);
    Image* picture = profileWindowPlayerProfileSprite;
    Node* loader = profileLoader;
    // The loader covers the wait and goes when a picture arrives; an empty answer changes nothing.
    // The callback holds the two nodes' pointers and not this object, and is bound to the
    // picture's lifetime.
    mServices.profile.GetLocalPlayerProfileImage(picture->lifetime(),
                                                 [picture, loader](const PictureRef& arrived) {
                                                     if (!arrived) return;
                                                     picture->setPicture(arrived);
                                                     picture->node().setActive(true);
                                                     loader->setActive(false);
                                                 });
}

// Until the backend answers, and if it never does, the three labels keep what they showed.
void ProfileEditor::askForRank(int played, int wins) {
    // English writes a point, every other language a comma.
    const char decimalMark = mServices.localization.language() == Language::English ? '.' : ',';
    // restart() drops the wait for an earlier opening's answer, so an old reply cannot write over
    // a newer one.
    mServices.login.records().GetLeaderboardAroundCurrentUser(
        mAnswers.restart(), std::string(Game::PLAYERDATA_WINS), RANK_ENTRIES,
        [this, played, wins, decimalMark](bool success, const PlayFabRecords::Entries& entries) {
            if (!success) return;
            // One entry is asked for, so this normally runs once; an empty list leaves the labels
            // alone.
            for (const net::LeaderboardEntry& entry : entries) {
                // Positions count from 0, so the leader at position 0 is shown as "#1".
                profileWindowRankLabel->setText("#" + std::to_string(entry.position + 1));
                profileWindowWinCountLabel->setText(std::to_string(wins));
                profileWindowWinPercentageLabel->setText(WinPercentage(wins, played, decimalMark));
            }
        });
}

void ProfileEditor::showLevel() {
    mUI.game().GetPlayerLevel([this](int level, float normalizedXP, bool /*didLevelup*/) {
        profileWindowPlayerLevelLabel->setText(
            fmt::format("{}: {}", mUI.game().GetLocTxt(LKeys::LEVEL), level));
        Slider& bar = *profileWindowProfileLevelSlider;
        mUI.moveLevelBar(bar, normalizedXP, mLevelMove);
    });
}

void ProfileEditor::ShowUpdateProfileWindow() {
    if (!mUI.IsConnectedToInternet()) return;
    // The second window is asked for only after the first has gone, because a request made during
    // the slide would be dropped.
    mUI.HideWindow(WindowType::ProfileWindow, [this] {
        mUI.ShowWindow(WindowType::UpdateProfileWindow);
        // Taken before the cells exist, so no tap can change the index first. A -1, for no avatar,
        // is kept and put back like any other value.
        tmpGuestAvatarIndex = mServices.login.guestAvatarIndex;
        SetupUpdateGuestAvatars();
    });
}

void ProfileEditor::SetupUpdateGuestAvatars() {
    // Unlike the first run's strip, this one is rebuilt at each opening. The old nodes are
    // destroyed while the vector still points to them; clearing it first would leave them in the
    // window beside the new set.
    for (UIGuestAvatar* cell : updateGuestAvatars) cell->node().destroy();
    updateGuestAvatars.clear();
    const std::vector<PictureRef>& pictures = mUI.gameData().guestAvatars;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        Node& made = guestAvatarPrefab.instantiate(*updateGuestAvatarParent);
        made.setName(fmt::format("updateAvatar{}", index));
        made.setActive(true);
        auto& cell = *made.get<UIGuestAvatar>();
        cell.avatarSprite->setPicture(pictures[index]);
        cell.index = static_cast<int>(index);
        cell.bgSprite->setColor(guestAvatarDeselectedColor);
        cell.button->onButtonPressAction.subscribe(
            cell.lifetime(), [this, &cell] { SelectUpdateAvatar(*cell.bgSprite, cell.index); });
        updateGuestAvatars.push_back(&cell);
    }
    updateGuestNameInputField->setText(mServices.profile.playerName());
    const int chosen = mServices.login.guestAvatarIndex;
    // With 6 pictures an index of 2 highlights the third cell. A negative index is logged, one of
    // 6 or more is passed over, and either way no cell is highlighted.
    if (chosen < 0) {
        mUI.log().debug("Error. guestAvatarIndex is invalid {}", chosen);
    } else if (std::cmp_less(chosen, updateGuestAvatars.size())) {
        updateGuestAvatars[static_cast<std::size_t>(chosen)]->bgSprite->setColor(guestAvatarSelectedColor);
    }
}

void ProfileEditor::SelectUpdateAvatar(Image& spriteBG, int index) {
    for (UIGuestAvatar* cell : updateGuestAvatars) cell->bgSprite->setColor(guestAvatarDeselectedColor);
    spriteBG.setColor(guestAvatarSelectedColor);
    // Only the login service's copy changes here, not the preference, so giving up the edit has a
    // single value to put back.
    mServices.login.guestAvatarIndex = index;
    mUI.log().debug("SelectUpdateAvatar {}", index);
}

// A choice that was not submitted is dropped. The profile comes back only with a connection; without one the
// window closes all the same.
void ProfileEditor::CloseUpdateProfileWindow() {
    // Only for leaving without a submit. UpdateProfile() goes to ShowPlayerProfileWindow()
    // directly, as a pass through here would bring the old index back.
    mServices.login.guestAvatarIndex = tmpGuestAvatarIndex;
    if (mUI.game().isConnectedToInternet())
        ShowPlayerProfileWindow();
    else
        mUI.HideWindow(WindowType::UpdateProfileWindow);
}

void ProfileEditor::SubmitUpdateUserName() {
    UpdateProfile(updateGuestNameInputField->text());
}

void ProfileEditor::UpdateProfile(const std::string& typed) {
    PlayFabManager& login = mServices.login;
    mUI.log().debug("SubmitUserName {}", login.guestAvatarIndex);
    // Both checks stand before the first write, so a refused edit changes no stored name and the
    // window stays open for another try.
    if (login.guestAvatarIndex == -1) {
        mUI.alert(LKeys::ALERT, LKeys::CHOOSESUITABLEAVATAR);
        return;
    }
    const std::string name = LoginRoad::GuestName(typed);
    if (!LoginRoad::IsValidGuestName(name)) {
        mUI.alert(LKeys::ALERT, LKeys::PLAYERNAMEERROR);
        return;
    }
    mServices.profile.setPlayerName(name);
    login.UpdateUserData(Game::PLAYERDATA_GUESTAVATARID, std::to_string(login.guestAvatarIndex), false);
    mServices.preferences.setPlayerName(name);
    // The device keeps the choice too, for the menu to show it at once next time and while offline.
    mServices.preferences.setAvatarIndex(login.guestAvatarIndex);
    mServices.store.flush();
    // Sent after the device has its own copy, and nothing here waits for the backend's answer.
    login.records().UpdateUserTitleDisplayName(name);
    // Called once everything is stored, so a listener that reads the name or the avatar gets the
    // new ones.
    if (onProfileUpdated) onProfileUpdated();
    ShowPlayerProfileWindow();
}

void ProfileEditor::LogOutFromPlayfab() {
    mUI.dialogBox().Show(mUI.game().GetLocTxt(LKeys::ALERT), mUI.game().GetLocTxt(LKeys::AREYOUSURETOLOGOUT),
                         mUI.game().GetLocTxt(LKeys::LOGOUT), mUI.game().GetLocTxt(LKeys::CANCEL),
                         [this](bool response, bool /*didCancel*/) {
                             // Any answer but the confirming one leaves the player logged in with
                             // nothing changed.
                             if (response) logOut();
                         });
}

// The device forgets the player but keeps how they like it to sound. The device's identifier is no preference
// and stays, so the same guest account comes back with the next login.
void ProfileEditor::logOut() {
    mServices.preferences.resetForLogout();
    // The address is held by the login service and not by the preferences, so it is emptied
    // separately; otherwise it would remain for whoever logs in next.
    mServices.login.profileURL.clear();
    mServices.store.flush();
    // The login screen follows only when the window has gone, for the same reason as in
    // ShowUpdateProfileWindow().
    mUI.HideWindow(WindowType::ProfileWindow, [this] { mUI.ShowScreen(UIState::LoginScreen); });
    // The first setup ended its own wait, so without a new one the next login would finish with
    // nothing to open the menu. It is armed at once and not in the callback above, which puts it
    // ahead of any login from that screen.
    mUI.WaitForBackendSetup();
}

} // namespace rummy
