/*
 * Shows a global and a weekly leaderboard in one scroll view, fetching a board while it is empty
 * and reusing it afterwards. ShowGlobalLeaderboard and ShowWeeklyLeaderboard mark the tab, then
 * either go straight to showBoard or ask the backend, whose answer comes through OnBoard. mShown
 * points at the board now in the list, so that keepShownBoard can copy its rows back before
 * another board takes their place. A row draws its texts at once and looks for its picture after a
 * delay.
 */
#include "screens/social/leaderboard_panel.h"

#include "engine/scene/fields.h"

namespace rummy {

void UILeaderboardItem::load(const Fields& fields) {
    loader = &fields.node("loader");
    nameLabel = &fields.component<Label>("nameLabel");
    standingLabel = &fields.component<Label>("standingLabel");
    scoreLabel = &fields.component<Label>("scoreLabel");
    profilePic = &fields.component<Image>("profilePic");
    ownRow = fields.optionalNode("ownRow");
    // Must follow the assignments of loader and profilePic, as both are dereferenced here.
    mPicture.load(*loader, *profilePic);
}

// Remembers where the layout put both labels; UpdateContent moves them back there each time the
// cell is bound.
void UILeaderboardItem::onCreate() {
    mStandingPosition = standingLabel->node().anchoredPosition();
    mScorePosition = scoreLabel->node().anchoredPosition();
}

// Ends the pending search along with the picture, so that a row switched off within the delay does
// not start looking for one.
void UILeaderboardItem::onDisable() {
    mPicture.stop();
    mPendingUpdate.end();
}

// What the row knows shows at once, so that a cell that moves to the other end never shows the player it
// showed before; the picture is looked for a moment later.
void UILeaderboardItem::UpdateContent(LeaderboardItem& item) {
    mServices.log.debug("UpdateContent: {}", item.name);
    mPicture.stop();
    mItem = &item;
    // A stand-in name stays with its entry, so that it reads the same when it scrolls back.
    if (item.name.empty()) item.name = StandInName(mServices.random);
    nameLabel->setText(item.name);
    standingLabel->setText(std::to_string(item.position));
    scoreLabel->setText(std::to_string(item.score));
    if (ownRow != nullptr) ownRow->setActive(item.playfabID == mServices.profile.playFabID);
    mPicture.show(item, false);
    standingLabel->node().setAnchoredPosition(mStandingPosition);
    scoreLabel->node().setAnchoredPosition(mScorePosition);
    // Binding the cell again within the delay restarts the wait, so a row that scrolls past
    // quickly makes no search for the entry it has already left.
    scheduler().after(mPendingUpdate.restart(), UPDATE_DELAY, [this] { searchPicture(); });
}

void UILeaderboardItem::searchPicture() {
    if (mItem != nullptr && isRunning()) mPicture.show(*mItem, true);
}

UILeaderboardPanel::UILeaderboardPanel(Node& owner, const SocialServices& services)
    : Component(owner), mServices(services) {
    expose("ShowGlobalLeaderboard", [this] { ShowGlobalLeaderboard(); });
    expose("ShowWeeklyLeaderboard", [this] { ShowWeeklyLeaderboard(); });
}

void UILeaderboardPanel::load(const Fields& fields) {
    friendsWindow = &fields.sibling<UIWindow>();
    leaderboardScrollView = &fields.component<UILeaderboardPanelScrollView>("leaderboardScrollView");
    globalLeaderboardButton = &fields.component<UIButton>("globalLeaderboardButton");
    weeklyLeaderboardButton = &fields.component<UIButton>("weeklyLeaderboardButton");
    globalLeaderboardArrow = &fields.node("globalLeaderboardArrow");
    weeklyLeaderboardArrow = &fields.node("weeklyLeaderboardArrow");
}

// Each opening starts on the global board, whichever tab was shown last.
void UILeaderboardPanel::onEnable() {
    ShowGlobalLeaderboard();
}

void UILeaderboardPanel::ShowGlobalLeaderboard() {
    markTab(false);
    // A board that failed to load is still empty, so the next tap on its tab asks again; a filled
    // one is shown without a request.
    if (!globalLeaderboard.empty()) {
        showBoard(globalLeaderboard);
        return;
    }
    mServices.dialogBox.ShowLoadingScreen(mServices.game.GetLocTxt(LKeys::FETCHINGLEADERBOARD));
    // With no backend to ask, OnBoard is called directly as a failure, which also takes down the
    // loading screen just shown.
    if (!mServices.canAskBackend()) {
        OnBoard(globalLeaderboard, false, {});
        return;
    }
    // Both boards share mRequest, so a request for one replaces a request still waiting for the
    // other.
    mServices.records.GetLeaderboardAroundCurrentUser(
        mRequest.restart(), std::string(Game::HIGHSCORELEADERBOARD), GLOBAL_ENTRIES,
        [this](bool success, const PlayFabRecords::Entries& entries) {
            OnBoard(globalLeaderboard, success, entries);
        });
}

void UILeaderboardPanel::ShowWeeklyLeaderboard() {
    markTab(true);
    if (!weeklyLeaderboard.empty()) {
        showBoard(weeklyLeaderboard);
        return;
    }
    mServices.dialogBox.ShowLoadingScreen(mServices.game.GetLocTxt(LKeys::FETCHINGLEADERBOARD));
    if (!mServices.canAskBackend()) {
        OnBoard(weeklyLeaderboard, false, {});
        return;
    }
    mServices.records.GetTopPlayersLeaderboard(mRequest.restart(), std::string(Game::WEEKLYLEADERBOARD),
                                               WEEKLY_ENTRIES,
                                               [this](bool success, const PlayFabRecords::Entries& entries) {
                                                   OnBoard(weeklyLeaderboard, success, entries);
                                               });
}

// The tab of the board shown is lit and marked by its arrow. The tab buttons' states are only their look:
// each is tapped through the plain button laid over it, so that the other board is always a tap away.
void UILeaderboardPanel::markTab(bool weekly) {
    using enum UIButton::ButtonState;
    weeklyLeaderboardButton->ChangeButtonState(weekly ? Enabled : Disabled);
    globalLeaderboardButton->ChangeButtonState(weekly ? Disabled : Enabled);
    weeklyLeaderboardArrow->setActive(weekly);
    globalLeaderboardArrow->setActive(!weekly);
}

void UILeaderboardPanel::keepShownBoard() {
    if (mShown != nullptr) *mShown = leaderboardScrollView->items();
    mShown = nullptr;
}

// The old rows must be kept before StartScrollView replaces them, and mShown is set last because
// keepShownBoard clears it. The view is switched on here since a failed load may have hidden it.
void UILeaderboardPanel::showBoard(std::vector<LeaderboardItem>& board) {
    keepShownBoard();
    leaderboardScrollView->node().setActive(true);
    leaderboardScrollView->StartScrollView(board);
    mShown = &board;
}

void UILeaderboardPanel::OnBoard(std::vector<LeaderboardItem>& board, bool success,
                                 const PlayFabRecords::Entries& entries) {
    if (!success || entries.empty()) {
        // Saves the rows of the board shown so far before the view is hidden; from here on no
        // board counts as shown.
        keepShownBoard();
        leaderboardScrollView->node().setActive(false);
        mServices.dialogBox.HideLoadingScreen();
        mServices.alert(LKeys::ALERT, LKeys::GETLEADERBOARDFAILED);
        return;
    }
    board.clear();
    // Entries count positions from 0 and the rows from 1, so the entry at position 0 reads 1.
    for (const net::LeaderboardEntry& entry : entries)
        board.emplace_back(entry.displayName, entry.playerId, entry.profile.avatarUrl, entry.position + 1,
                           entry.statValue);
    mServices.dialogBox.HideLoadingScreen();
    showBoard(board);
}

} // namespace rummy
