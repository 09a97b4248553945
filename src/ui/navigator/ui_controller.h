#pragma once

#include "engine/scene/input.h"
#include "ui/dialogs/dialog_box.h"
#include "ui/navigator/ui_screen.h"
#include "ui/navigator/ui_window.h"

namespace rummy {
inline namespace VantoUiFramework {

/// A scene's navigator: at most one of its screens and one of its windows is open. Each scene's own
/// controller derives from it.
class UIController : public Component {
public:
    /// What every navigator needs, in one piece for subclasses to pass on.
    struct Context {
        Game& game;
        DialogBox& dialogBox;
        Input& input;
        const Log& log;
    };

    UIController(Node& owner, const Context& context) : Component(owner), mContext(context) {}

    /// Closes the open screen first, even when it is the one asked for.
    void ShowScreen(UIState state, const UIScreen::ScreenTweenCallback& callback = {},
                    bool forceClose = false);
    void HideScreen(UIState state, const UIScreen::ScreenTweenCallback& callback = {});
    void HideAllScreens();

    /// Closes the open window first.
    void ShowWindow(WindowType type, const UIWindow::WindowTweenCallback& callback = {},
                    bool forceClose = false);
    void HideWindow(WindowType windowType, const UIWindow::WindowTweenCallback& callback = {});
    void HideAllWindows(bool forceClose = true);

    bool IsAnyWindowOpen() const { return GetActiveWindow() != nullptr; }
    UIWindow* GetActiveWindow() const;

    /// When it is not, tells the player so, and runs the callback at any answer.
    bool IsConnectedToInternet(const Action& noInternetCallback = {}) const;

    void load(const Fields& fields) override;

protected:
    /// On each release of the back key.
    virtual void HandleBack() {}

    /// When the scene starts. A subclass calls this first, and then opens its first screen.
    virtual void InitApp();

    void onEnable() override;

    Game& game() const { return mContext.game; }
    DialogBox& dialogBox() const { return mContext.dialogBox; }
    const Log& log() const { return mContext.log; }

private:
    void onStart() final { InitApp(); }

    Context mContext;
    std::vector<UIScreen*> screens;
    std::vector<UIWindow*> windows;
};

} // namespace VantoUiFramework
} // namespace rummy
