#include "screens/social/friends_panel.h"

#include "engine/scene/fields.h"
#include "online/photon_manager.h"

#include <algorithm>

namespace rummy {

UIFriendItem::UIFriendItem(Node& owner, const SocialServices& services)
    : BaseCell(owner), mServices(services), mPicture(services, RowPicture::Kind::Friend) {
    expose("ToggleSelect", [this] { ToggleSelect(); });
    expose("InviteToGame", [this] { InviteToGame(); });
}

void UIFriendItem::load(const Fields& fields) {
    loader = &fields.node("loader");
    nameLabel = &fields.component<Label>("nameLabel");
    profilePic = &fields.component<Image>("profilePic");
    onlineStatusIcon = &fields.component<Image>("onlineStatusIcon");
    fields.read("onlineColor", onlineColor);
    fields.read("offlineColor", offlineColor);
    inviteButton = &fields.component<UIButton>("inviteButton");
    inviteButtonText = &fields.component<Label>("inviteButtonText");
    statusLabel = fields.optionalComponent<Label>("statusLabel");
    mPicture.load(*loader, *profilePic);
}

void UIFriendItem::onCreate() {
    mInvitePosition = inviteButton->node().anchoredPosition();
}

void UIFriendItem::onDisable() {
    mPicture.stop();
    mPendingUpdate.end();
}

// What the row knows shows at once, so that a cell that moves to the other end never shows the friend it
// showed before; the picture is looked for a moment later.
void UIFriendItem::UpdateContent(FriendItem& item) {
    mPicture.stop();
    mItem = &item;
    UpdateItem();
    scheduler().after(mPendingUpdate.restart(), UPDATE_DELAY, [this] { searchPicture(); });
}

void UIFriendItem::UpdateItem() {
    const FriendItem& item = *mItem;
    nameLabel->setText(item.name.empty() ? StandInName(mServices.random) : item.name);
    mPicture.show(*mItem, false);
    onlineStatusIcon->setColor(item.isOnline ? onlineColor : offlineColor);
    // Only at the table can a friend be asked to join.
    const bool atTable = mServices.game.uiState() == UIState::GameplayScreen;
    inviteButton->node().setActive(atTable);
    if (statusLabel != nullptr) {
        statusLabel->setText(mServices.game.GetLocTxt(item.isOnline ? LKeys::ONLINE : LKeys::OFFLINE));
        statusLabel->node().setActive(!atTable);
    }
    if (!atTable) return;
    inviteButton->node().setAnchoredPosition(mInvitePosition);
    inviteButton->ChangeButtonState(item.isOnline ? UIButton::ButtonState::Enabled
                                                  : UIButton::ButtonState::Disabled);
    inviteButtonText->setText(mServices.game.GetLocTxt(item.isOnline ? LKeys::INVITE : LKeys::OFFLINE));
}

void UIFriendItem::searchPicture() {
    if (mItem != nullptr && isRunning()) mPicture.show(*mItem, true);
}

void UIFriendItem::ToggleSelect() {
    if (mItem != nullptr) mItem->selected = !mItem->selected;
}

// Nothing goes to the friend: the button only says so until the row is shown again.
void UIFriendItem::InviteToGame() {
    mServices.log.debug("InviteToGame {}", mItem != nullptr ? mItem->name : std::string());
    inviteButtonText->setText(mServices.game.GetLocTxt(LKeys::INVITESENT));
    inviteButton->ChangeButtonState(UIButton::ButtonState::Disabled);
}

void UIFriendsPanelScrollView::UpdatePresence(const std::function<bool(const std::string&)>& isOnline) {
    bool changed = false;
    for (FriendItem& item : CellData()) {
        const bool online = isOnline(item.playfabID);
        changed = changed || online != item.isOnline;
        item.isOnline = online;
    }
    if (changed) UpdateCells();
}

void UIFriendsPanel::load(const Fields& fields) {
    friendsWindow = &fields.sibling<UIWindow>();
    friendsPanelScrollView = &fields.component<UIFriendsPanelScrollView>("friendsPanelScrollView");
}

void UIFriendsPanel::onEnable() {
    mServices.presence.onPresenceChanged.subscribe(whileRunning(), [this] { OnPresenceChanged(); });
    mServices.dialogBox.ShowLoadingScreen(mServices.game.GetLocTxt(LKeys::FETCHINGFRIENDS));
    // Without a login of this run the backend would never answer, and the overlay would stay.
    if (!mServices.canAskBackend()) {
        OnFriendsList(false, {});
        return;
    }
    mServices.records.GetFriendsList(
        whileRunning(),
        [this](bool success, const PlayFabRecords::Friends& list) { OnFriendsList(success, list); });
}

void UIFriendsPanel::OnFriendsList(bool success, const PlayFabRecords::Friends& list) {
    friends.clear();
    mServices.log.debug("GetFriendsList {} success {}", list.size(), success);
    if (!success || list.empty()) {
        fail();
        return;
    }
    for (const net::FriendInfo& each : list)
        friends.emplace_back(each.displayName, each.playerId, each.profile.avatarUrl,
                             isOnline(each.playerId));
    mServices.dialogBox.HideLoadingScreen();
    mServices.log.debug("GetFriendsList FriendItem Count {}", friends.size());
    friendsPanelScrollView->StartScrollView(friends);
    // A friend made since the login is followed from now on: his mark comes a moment later.
    std::vector<std::string> ids;
    for (const FriendItem& each : friends) ids.push_back(each.playfabID);
    mServices.presence.follow(ids);
}

void UIFriendsPanel::OnPresenceChanged() {
    for (FriendItem& each : friends) each.isOnline = isOnline(each.playfabID);
    friendsPanelScrollView->UpdatePresence([this](const std::string& id) { return isOnline(id); });
}

// The run's presence knows the friends wherever the panel opens; a table's chat follows them as well.
bool UIFriendsPanel::isOnline(const std::string& playfabID) const {
    if (mServices.presence.isOnline(playfabID)) return true;
    if (mServices.online.instance == nullptr) return false;
    const std::vector<PlayfabFriendData>& present = mServices.online.instance->playfabFriends;
    return std::ranges::any_of(present, [&playfabID](const PlayfabFriendData& each) {
        return each.playfabID == playfabID && each.isOnline;
    });
}

void UIFriendsPanel::fail() {
    mServices.log.debug("GetFriendsList error");
    mServices.dialogBox.HideLoadingScreen();
    mServices.alert(LKeys::ALERT, LKeys::GETFRIENDLISTFAILED, [window = Ref<UIWindow>(friendsWindow)] {
        if (window) window->CloseWindow(false);
    });
}

} // namespace rummy
