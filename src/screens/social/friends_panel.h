#pragma once

#include "engine/toolkit/image.h"
#include "engine/toolkit/label.h"
#include "screens/social/row_picture.h"
#include "ui/lists/base_controller.h"
#include "ui/navigator/ui_window.h"
#include "ui/widgets/ui_button.h"

namespace rummy {

/// A friend in the list: name, picture and online mark, and at the table a button that invites him.
class UIFriendItem final : public ReuseScroller::BaseCell<FriendItem> {
public:
    /// How long a new row waits before it looks for its picture: a row that only flies past asks nothing.
    static constexpr float UPDATE_DELAY = 0.1f;

    UIFriendItem(Node& owner, const SocialServices& services);

    void UpdateContent(FriendItem& item) override;
    void ToggleSelect();
    void InviteToGame();

    void load(const Fields& fields) override;

    Node* loader = nullptr;
    Label* nameLabel = nullptr;
    Image* profilePic = nullptr;
    Image* onlineStatusIcon = nullptr;
    Color onlineColor;
    Color offlineColor;
    UIButton* inviteButton = nullptr;
    Label* inviteButtonText = nullptr;
    /// Says in words what the mark shows, where there is no invite button.
    Label* statusLabel = nullptr;

private:
    void onCreate() override;
    void onDisable() override;
    void UpdateItem();
    void searchPicture();

    const SocialServices& mServices;
    RowPicture mPicture;
    FriendItem* mItem = nullptr;
    Vec2 mInvitePosition{0};
    Lifetime mPendingUpdate;
};

class UIFriendsPanelScrollView final : public ReuseScroller::BaseController<FriendItem> {
public:
    using BaseController::BaseController;

    void StartScrollView(std::vector<FriendItem> items) { setCellData(std::move(items)); }
    /// Marks each row anew, where it is.
    void UpdatePresence(const std::function<bool(const std::string& playfabID)>& isOnline);
};

/// The friends window: at each opening it asks the backend for the friends, marks those whom the chat sees
/// online, and lists them; while it is open, a friend who comes or goes changes his mark.
class UIFriendsPanel final : public Component {
public:
    UIFriendsPanel(Node& owner, const SocialServices& services) : Component(owner), mServices(services) {}

    void load(const Fields& fields) override;

    UIWindow* friendsWindow = nullptr;
    UIFriendsPanelScrollView* friendsPanelScrollView = nullptr;
    std::vector<FriendItem> friends;

private:
    void onEnable() override;
    void OnFriendsList(bool success, const PlayFabRecords::Friends& list);
    void OnPresenceChanged();
    bool isOnline(const std::string& playfabID) const;
    void fail();

    const SocialServices& mServices;
};

} // namespace rummy
