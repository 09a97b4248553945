#pragma once

#include "engine/toolkit/label.h"
#include "screens/social/social_rows.h"
#include "screens/social/social_services.h"
#include "ui/lists/base_controller.h"
#include "ui/navigator/ui_window.h"

namespace rummy {

/// A friend of the social network who could be invited, with a mark that chooses him.
class UIFacebookInviteItem final : public ReuseScroller::BaseCell<FacebookInviteItem> {
public:
    explicit UIFacebookInviteItem(Node& owner);

    void UpdateContent(FacebookInviteItem& item) override;
    void ToggleSelect();

    void load(const Fields& fields) override;

    Label* nameLabel = nullptr;
    Node* selectedTick = nullptr;

private:
    FacebookInviteItem* mItem = nullptr;
};

class UIFacebookInviteScrollView final : public ReuseScroller::BaseController<FacebookInviteItem> {
public:
    using BaseController::BaseController;

    void StartScrollView(std::vector<FacebookInviteItem> items) { setCellData(std::move(items)); }
    std::vector<FacebookInviteItem>& items() { return CellData(); }
};

/// The invitations of a login through a social network. This game has no such login, so nothing fills the
/// list and the window opens empty.
class UIFacebookInvitePanel final : public Component {
public:
    explicit UIFacebookInvitePanel(Node& owner);

    void CloseInviteFriendsWindow();
    void InviteAll() {}
    void InviteSelected() {}

    void load(const Fields& fields) override;

    UIWindow* inviteFriendsWindow = nullptr;
    UIFacebookInviteScrollView* inviteScrollView = nullptr;
    std::vector<FacebookInviteItem> invitableFriends;
    std::vector<std::string> invitableFriendsIDs;
};

} // namespace rummy
