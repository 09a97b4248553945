#pragma once

#include "ui/navigator/ui_panel.h"

namespace rummy {
inline namespace VantoUiFramework {

/// A panel that fills the scene. A request made during any transition is dropped, and its callback never
/// runs.
class UIScreen final : public UIPanel {
public:
    using ScreenTweenCallback = Action;
    static constexpr float SCREENANIMATIONTIME = 0.25f;

    using UIPanel::UIPanel;

    void ShowScreen(const ScreenTweenCallback& callback = {});
    void CloseScreen(bool forceClose, const ScreenTweenCallback& callback = {});

    void load(const Fields& fields) override;

    UIState screenName = UIState::SplashScreen;
    Node* separateBG = nullptr; ///< A background elsewhere in the tree that comes and goes with the panel.
    bool hasEntryAnimation = true;
    bool hasExitAnimation = true;

private:
    void onDisable() override;
    void slideIn(const ScreenTweenCallback& callback);
    void slideOut(const ScreenTweenCallback& callback);
    void finishOpening(const ScreenTweenCallback& callback);
};

} // namespace VantoUiFramework
} // namespace rummy
