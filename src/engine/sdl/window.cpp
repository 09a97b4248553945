/*
 * Opens the window and sends all its drawing through one renderer, kept with the window and the
 * video subsystem in `Parts`. The constructor works in a fixed order: hints, video, window,
 * renderer, and it throws `DisplayError` where there is no display or window. Positions are
 * converted between the window's points, with y running down, and world space in pixels, with y
 * running up. The clipboard, keyboard, addresses and folders are handed on to SDL.
 */
#include "engine/sdl/window.h"

#include "engine/sdl/renderer.h"

#include <optional>
#include <string_view>

namespace rummy::sdl {

namespace {

constexpr int SMALLEST_WIDTH = 320;
constexpr int SMALLEST_HEIGHT = 180;

/// Takes over a text that SDL has allocated.
std::string owned(char* text) {
    // Frees the text on return, after it has been copied into the result; a null text becomes an
    // empty string.
    const Handle<char, SDL_free> holder(text);
    return text != nullptr ? text : "";
}

// Has to run before video starts, as SDL picks its video driver then.
void setHints(Window::Kind kind) {
    if (kind == Window::Kind::Offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // The software renderer is jagged and slow; without a GPU, Mesa draws OpenGL well enough.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Only the game's own window turns SIGINT and SIGTERM into an orderly quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, kind == Window::Kind::Offscreen ? "1" : "0");
    // Touch and mouse each report only their own events; otherwise one tap would arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
}

/// Finding no display, SDL falls back on drawing where nobody can see it.
bool hasFallenBackToNoDisplay() {
    // A driver that was asked for by hint, as for an offscreen window, does not count as a
    // fallback.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    return SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr && (driver == "offscreen" || driver == "dummy");
}

} // namespace

// Members are destroyed in reverse order, so the renderer goes before its window, and the window
// before the video subsystem.
struct Window::Parts {
    Subsystem video{SDL_INIT_VIDEO};
    Handle<SDL_Window, SDL_DestroyWindow> window;
    std::optional<Renderer> renderer;
};

Window::Window(Kind kind, const std::string& title, int width, int height) {
    setHints(kind);
    mParts = std::make_unique<Parts>();
    if (!mParts->video.isRunning()) throw DisplayError(std::string("there is no display: ") + SDL_GetError());
    if (hasFallenBackToNoDisplay()) throw DisplayError("there is no display to open a window on");

    mParts->window.reset(
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!mParts->window) throw DisplayError(std::string("cannot open a window: ") + SDL_GetError());
    SDL_SetWindowMinimumSize(mParts->window.get(), SMALLEST_WIDTH, SMALLEST_HEIGHT);
    mParts->renderer.emplace(mParts->window.get());
    // SDL can start with text input switched on; it stays off until `showKeyboard`.
    SDL_StopTextInput();
}

// Defined here because `Parts` must be complete where the `unique_ptr` deletes it.
Window::~Window() = default;

Screen Window::screen() const {
    return Screen::ofSize(mParts->renderer->size());
}

// At two pixels per point and a height of 1080 pixels, the point (100, 50) becomes (200, 980).
Vec2 Window::toWorld(Vec2 point) const {
    const Vec2 pixel = point * pixelsPerPoint();
    return {pixel.x, screen().size.y - pixel.y};
}

void Window::setIcon(const Bitmap& icon) {
    SDL_SetWindowIcon(mParts->window.get(), surfaceOver(icon, SDL_PIXELFORMAT_ARGB8888).get());
}

void Window::present(const DrawList& list) {
    mParts->renderer->draw(list);
    mParts->renderer->present();
}

// Reads before any `present`, after which the contents of the back buffer are no longer defined.
Bitmap Window::capture(const DrawList& list) {
    mParts->renderer->draw(list);
    return mParts->renderer->readPixels();
}

void Window::forgetTextures() {
    mParts->renderer->forgetTextures();
}

bool Window::isNetworkReachable() const {
    return !mReachability || mReachability();
}

bool Window::openAddress(const std::string& address) {
    return SDL_OpenURL(address.c_str()) == 0;
}

std::string Window::clipboard() const {
    return owned(SDL_GetClipboardText());
}

bool Window::setClipboard(const std::string& text) {
    return SDL_SetClipboardText(text.c_str()) == 0;
}

// The way back from `toWorld`: the field's top edge is its `max.y`, so with 1080 pixels of height,
// two per point, 300 becomes 390.
void Window::showKeyboard(const Rect& field) {
    const glm::ivec2 topLeft(Vec2(field.min.x, screen().size.y - field.max.y) / pixelsPerPoint());
    const glm::ivec2 size(field.size() / pixelsPerPoint());
    const SDL_Rect area{topLeft.x, topLeft.y, size.x, size.y};
    SDL_SetTextInputRect(&area);
    SDL_StartTextInput();
}

void Window::hideKeyboard() {
    SDL_StopTextInput();
}

Vec2 Window::pixelsPerPoint() const {
    glm::ivec2 points(1);
    SDL_GetWindowSize(mParts->window.get(), &points.x, &points.y);
    // At least one point each way, so that a window of no size does not divide by zero.
    return screen().size / Vec2(glm::max(points, 1));
}

std::filesystem::path programFolder() {
    return owned(SDL_GetBasePath());
}

std::filesystem::path userDataFolder(const std::string& program) {
    return owned(SDL_GetPrefPath(nullptr, program.c_str()));
}

} // namespace rummy::sdl
