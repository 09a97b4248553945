#include "ui/navigator/ui_window.h"

#include "engine/scene/fields.h"

namespace rummy {
inline namespace VantoUiFramework {

namespace {
constexpr float FADE_OUT_TIME = 0.2f;
}

UIWindow::UIWindow(Node& owner, Game& game, const UIEvents& events, const Log& log)
    : UIPanel(owner, game, events, log) {
    expose("CloseWindow", [this] { CloseWindow(false); });
}

void UIWindow::ShowWindow(const WindowTweenCallback& callback) {
    if (!accepts("ShowWindow", enumName(type))) return;
    mEvents.onSoundWanted.raise(AudioClips::Slide);
    fade(0, 1, WINDOWANIMATIONTIME, Ease::OutCirc);
    const auto activate = [this] {
        node().setActive(true);
        mEvents.onBannerWanted.raise(showBannerAd);
    };
    slide({panelEntryPos, Vec2(0), WINDOWANIMATIONTIME, Ease::OutCirc}, activate, callback);
}

void UIWindow::CloseWindow(bool forceClose, const WindowTweenCallback& callback) {
    if (!accepts("CloseWindow", enumName(type))) return;
    const bool isOverMainMenu = mGame.uiState() == UIState::MainMenuScreen;
    if (isActive() && !forceClose) {
        fade(1, 0, FADE_OUT_TIME, Ease::InCirc);
        slide({Vec2(0), panelExitPos, WINDOWANIMATIONTIME, Ease::InCirc}, {},
              [this, callback] { deactivate(callback); });
    } else {
        deactivate(callback);
    }
    if (isOverMainMenu) mEvents.onWindowClosed.raise();
}

void UIWindow::load(const Fields& fields) {
    UIPanel::load(fields);
    type = fields.require<WindowType>("type");
}

} // namespace VantoUiFramework
} // namespace rummy
