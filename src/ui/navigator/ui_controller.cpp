#include "ui/navigator/ui_controller.h"

#include "engine/scene/fields.h"

#include <algorithm>

namespace rummy {
inline namespace VantoUiFramework {

namespace {

template <class Panel, class Value, class Property>
Panel* firstWith(const std::vector<Panel*>& panels, Property property, Value value) {
    const auto found = std::ranges::find(panels, value, property);
    return found == panels.end() ? nullptr : *found;
}

} // namespace

void UIController::ShowScreen(UIState state, const UIScreen::ScreenTweenCallback& callback, bool forceClose) {
    log().debug("ShowScreen {}", enumName(state));
    const auto open = [this, state, callback] {
        if (UIScreen* screen = firstWith(screens, &UIScreen::screenName, state))
            screen->ShowScreen(callback);
        else
            log().error("Error: Did not find the screen {}", enumName(state));
    };
    if (UIScreen* active = firstWith(screens, &UIScreen::isActive, true))
        active->CloseScreen(forceClose, open);
    else
        open();
}

void UIController::HideScreen(UIState state, const UIScreen::ScreenTweenCallback& callback) {
    if (UIScreen* screen = firstWith(screens, &UIScreen::screenName, state))
        screen->CloseScreen(false, callback);
}

void UIController::HideAllScreens() {
    for (UIScreen* screen : screens)
        if (screen->isActive()) screen->CloseScreen(true);
}

void UIController::ShowWindow(WindowType type, const UIWindow::WindowTweenCallback& callback,
                              bool forceClose) {
    const auto open = [this, type, callback] {
        if (UIWindow* window = firstWith(windows, &UIWindow::type, type))
            window->ShowWindow(callback);
        else
            log().error("Error: Did not find the window {}", enumName(type));
    };
    if (UIWindow* active = GetActiveWindow())
        active->CloseWindow(forceClose, open);
    else
        open();
}

void UIController::HideWindow(WindowType windowType, const UIWindow::WindowTweenCallback& callback) {
    if (UIWindow* window = firstWith(windows, &UIWindow::type, windowType))
        window->CloseWindow(false, callback);
}

void UIController::HideAllWindows(bool forceClose) {
    for (UIWindow* window : windows)
        if (window->isActive()) window->CloseWindow(forceClose);
}

UIWindow* UIController::GetActiveWindow() const {
    return firstWith(windows, &UIWindow::isActive, true);
}

bool UIController::IsConnectedToInternet(const Action& noInternetCallback) const {
    if (game().isConnectedToInternet()) return true;
    dialogBox().Show(game().GetLocTxt(LKeys::NONET), game().GetLocTxt(LKeys::CHECKCONNECTION),
                     game().GetLocTxt(LKeys::OK),
                     [noInternetCallback](bool /*response*/, bool /*didCancel*/) {
                         if (noInternetCallback) noInternetCallback();
                     });
    return false;
}

void UIController::load(const Fields& fields) {
    screens = fields.components<UIScreen>("screens");
    windows = fields.components<UIWindow>("windows");
}

void UIController::InitApp() {
    HideAllScreens();
    HideAllWindows(true);
}

void UIController::onEnable() {
    mContext.input.onBackReleased.subscribe(whileRunning(), [this] { HandleBack(); });
}

} // namespace VantoUiFramework
} // namespace rummy
