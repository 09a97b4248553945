#pragma once

#include "engine/toolkit/image.h"
#include "engine/toolkit/label.h"
#include "screens/social/row_picture.h"
#include "ui/lists/base_controller.h"
#include "ui/navigator/ui_window.h"
#include "ui/widgets/ui_button.h"

namespace rummy {

/// A player's standing: rank, name, picture and wins.
class UILeaderboardItem final : public ReuseScroller::BaseCell<LeaderboardItem> {
public:
    /// How long a new row waits before it looks for its picture: a row that only flies past asks nothing.
    static constexpr float UPDATE_DELAY = 0.1f;

    UILeaderboardItem(Node& owner, const SocialServices& services)
        : BaseCell(owner), mServices(services), mPicture(services, RowPicture::Kind::Leaderboard) {}

    void UpdateContent(LeaderboardItem& item) override;

    void load(const Fields& fields) override;

    Node* loader = nullptr;
    Label* nameLabel = nullptr;
    Label* standingLabel = nullptr;
    Label* scoreLabel = nullptr;
    Image* profilePic = nullptr;
    /// Marks the player's own standing.
    Node* ownRow = nullptr;

private:
    void onCreate() override;
    void onDisable() override;
    void searchPicture();

    const SocialServices& mServices;
    RowPicture mPicture;
    LeaderboardItem* mItem = nullptr;
    Vec2 mStandingPosition{0};
    Vec2 mScorePosition{0};
    Lifetime mPendingUpdate;
};

class UILeaderboardPanelScrollView final : public ReuseScroller::BaseController<LeaderboardItem> {
public:
    using BaseController::BaseController;

    void StartScrollView(std::vector<LeaderboardItem> items) { setCellData(std::move(items)); }
    /// With what the rows found out while they were shown: stand-in names and pictures.
    const std::vector<LeaderboardItem>& items() { return CellData(); }
};

/// The leaderboard window, with a tab for the players around this one and a tab for the top of the week.
/// Each board is asked for once while the title lasts, and kept.
class UILeaderboardPanel final : public Component {
public:
    /// How many players each board lists.
    static constexpr int GLOBAL_ENTRIES = 50;
    static constexpr int WEEKLY_ENTRIES = 100;

    UILeaderboardPanel(Node& owner, const SocialServices& services);

    void ShowGlobalLeaderboard();
    void ShowWeeklyLeaderboard();

    void load(const Fields& fields) override;

    UIWindow* friendsWindow = nullptr;
    UILeaderboardPanelScrollView* leaderboardScrollView = nullptr;
    std::vector<LeaderboardItem> globalLeaderboard;
    std::vector<LeaderboardItem> weeklyLeaderboard;
    UIButton* globalLeaderboardButton = nullptr;
    UIButton* weeklyLeaderboardButton = nullptr;
    Node* globalLeaderboardArrow = nullptr;
    Node* weeklyLeaderboardArrow = nullptr;

private:
    void onEnable() override;
    void onDisable() override { mRequest.end(); }
    void showBoard(std::vector<LeaderboardItem>& board);
    void markTab(bool weekly);
    void OnBoard(std::vector<LeaderboardItem>& board, bool success, const PlayFabRecords::Entries& entries);
    /// What the list learnt about the rows of the board that it shows goes back into the board.
    void keepShownBoard();

    const SocialServices& mServices;
    std::vector<LeaderboardItem>* mShown = nullptr;
    Lifetime mRequest;
};

} // namespace rummy
