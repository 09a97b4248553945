#pragma once

#include "ui/navigator/ui_panel.h"

namespace rummy {
inline namespace VantoUiFramework {

RUMMY_NAMED_ENUM(WindowType, GuestLoginWindow, StoreWindow, ProfileWindow, AchievementsWindow,
                 LeaderboardWindow, UpdateProfileWindow, InviteFacebookFriendsWindow, FriendsWindow,
                 HowToPlayWindow, GameRulesWindow, DailyRewardWindow, MoreGamesWindow, ChatWindow,
                 ChoosePlayersWindow, PrivateTableWindow, JoinTableWindow, ShareCodeWindow, KiwaAdsWindow)

/// A panel over the current screen. A request made during any transition is dropped, and its callback never
/// runs.
class UIWindow final : public UIPanel {
public:
    using WindowTweenCallback = Action;
    static constexpr float WINDOWANIMATIONTIME = 0.25f;

    UIWindow(Node& owner, Game& game, const UIEvents& events, const Log& log);

    /// The window becomes active on the slide's first step, not at once.
    void ShowWindow(const WindowTweenCallback& callback = {});
    void CloseWindow(bool forceClose, const WindowTweenCallback& callback = {});

    void load(const Fields& fields) override;

    WindowType type = WindowType::GuestLoginWindow;

private:
    void onCreate() override { node().setAlpha(0); }
};

} // namespace VantoUiFramework
} // namespace rummy
