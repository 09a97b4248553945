/*
 * Draws a list of invitable friends, each with a tick that can be toggled. UpdateContent binds a
 * cell to its row, ToggleSelect flips the mark in that row, and CloseInviteFriendsWindow clears
 * the marks.
 */
#include "screens/social/invite_panel.h"

#include "engine/scene/fields.h"

namespace rummy {

UIFacebookInviteItem::UIFacebookInviteItem(Node& owner) : BaseCell(owner) {
    expose("ToggleSelect", [this] { ToggleSelect(); });
}

void UIFacebookInviteItem::load(const Fields& fields) {
    nameLabel = &fields.component<Label>("nameLabel");
    selectedTick = &fields.node("selectedTick");
}

void UIFacebookInviteItem::UpdateContent(FacebookInviteItem& item) {
    mItem = &item;
    nameLabel->setText(item.name);
    selectedTick->setActive(item.selected);
}

void UIFacebookInviteItem::ToggleSelect() {
    // Before the first UpdateContent there is no row to mark. The choice is written to the row as
    // well as the tick, so it survives a redraw of the cell.
    if (mItem == nullptr) return;
    mItem->selected = !mItem->selected;
    selectedTick->setActive(mItem->selected);
}

UIFacebookInvitePanel::UIFacebookInvitePanel(Node& owner) : Component(owner) {
    expose("CloseInviteFriendsWindow", [this] { CloseInviteFriendsWindow(); });
    expose("InviteAll", [this] { InviteAll(); });
    expose("InviteSelected", [this] { InviteSelected(); });
}

void UIFacebookInvitePanel::load(const Fields& fields) {
    inviteFriendsWindow = &fields.sibling<UIWindow>();
    inviteScrollView = &fields.component<UIFacebookInviteScrollView>("inviteScrollView");
}

void UIFacebookInvitePanel::CloseInviteFriendsWindow() {
    for (FacebookInviteItem& each : invitableFriends) each.selected = false;
    // The scroll view takes its rows by value, so its marks are apart from those in
    // invitableFriends and need clearing too.
    for (FacebookInviteItem& each : inviteScrollView->items()) each.selected = false;
    inviteScrollView->UpdateCells();
    inviteFriendsWindow->CloseWindow(false);
}

} // namespace rummy
