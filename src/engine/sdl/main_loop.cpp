/*
 * Drives the engine in real time. Each frame first drains SDL's event queue into engine calls,
 * then steps the engine and presents a draw list only if something has changed; that result
 * decides how long run() sleeps. Mouse and touch both end up as the engine's one pointer, with
 * positions turned into the world's units.
 */
#include "engine/sdl/main_loop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace rummy::sdl {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

/// After a stall the game slows down for a moment instead of jumping ahead.
constexpr float LONGEST_FRAME = 0.1f;

/// Where the display does not pace the frames, this does.
constexpr auto SHORTEST_DRAWN_FRAME = 7ms;
constexpr auto IDLE_FRAME = 16ms;
// In the background no frame is stepped, but events are still polled at this pace, since one of
// them brings the game back.
constexpr auto BACKGROUND_POLL = 100ms;

std::optional<Key> editingKey(SDL_Keycode code) {
    switch (code) {
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Enter;
    default: return std::nullopt;
    }
}

bool isPaste(const SDL_Keysym& key) {
    // The GUI modifier is the Command key on macOS.
    return (key.sym == SDLK_v && (key.mod & (KMOD_CTRL | KMOD_GUI)) != 0) ||
           (key.sym == SDLK_INSERT && (key.mod & KMOD_SHIFT) != 0) || key.sym == SDLK_PASTE;
}

} // namespace

void MainLoop::run() {
    Clock::time_point last = Clock::now();
    while (!mEngine.hasQuit()) {
        const Clock::time_point now = Clock::now();
        // A stall of 2 seconds is passed on as 0.1. The start time moves on in the background too,
        // so time spent there is not caught up afterwards.
        const std::chrono::duration<float> elapsed = now - std::exchange(last, now);
        const bool hasDrawn = runFrame(std::min(elapsed.count(), LONGEST_FRAME));
        const auto rest = mEngine.isInBackground() ? BACKGROUND_POLL : IDLE_FRAME;
        // Counted from the frame's start: if presenting has already waited 16 ms for the display,
        // the 7 ms are over and this returns at once.
        std::this_thread::sleep_until(now + (hasDrawn ? SHORTEST_DRAWN_FRAME : rest));
    }
    // Again, for whatever the last frame wrote after it had asked to quit.
    mEngine.quit();
}

bool MainLoop::runFrame(float seconds) {
    for (SDL_Event event; SDL_PollEvent(&event) != 0;) handle(event);
    // Checked after the events, as they may have just changed either state.
    if (mEngine.isInBackground() || mEngine.hasQuit()) return false;
    // Asked every frame, which costs little, as setScreen() does nothing when the screen is the
    // same.
    mEngine.stage.setScreen(mWindow.screen());
    mEngine.step(seconds);
    if (!mEngine.stage.needsDrawing()) return false;
    mWindow.present(mEngine.stage.draw());
    return true;
}

void MainLoop::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: mEngine.quit(); break;
    case SDL_APP_WILLENTERBACKGROUND: mEngine.setInBackground(true); break;
    case SDL_APP_DIDENTERFOREGROUND: mEngine.setInBackground(false); break;
    // The textures are lost with the device, so they are dropped, and a redraw is forced even if
    // no node has changed.
    case SDL_RENDER_DEVICE_RESET:
        mWindow.forgetTextures();
        mEngine.stage.invalidate();
        break;
    case SDL_WINDOWEVENT: handleWindow(event); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: handleMouse(event); break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: handleFinger(event); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: handleKey(event); break;
    case SDL_TEXTINPUT: mEngine.input.typeText(event.text.text); break;
    default: break;
    }
}

void MainLoop::handleWindow(const SDL_Event& event) {
    switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
        // The release of a held finger may not arrive once the window is minimized, and a finger
        // left here would block the mouse and other fingers.
        mFinger.reset();
        mEngine.setInBackground(true);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED: mEngine.setInBackground(false); break;
    case SDL_WINDOWEVENT_EXPOSED: mEngine.stage.invalidate(); break;
    default: break;
    }
}

void MainLoop::handleMouse(const SDL_Event& event) {
    // SDL can report a touch as mouse events as well, which would press the pointer twice.
    if (mFinger) return;
    Input& input = mEngine.input;
    if (event.type == SDL_MOUSEMOTION)
        input.pointerMove(mWindow.toWorld({event.motion.x, event.motion.y}));
    else if (event.type == SDL_MOUSEWHEEL)
        input.wheel(mWindow.toWorld({event.wheel.mouseX, event.wheel.mouseY}),
                    event.wheel.preciseY - event.wheel.preciseX);
    else if (event.button.button == SDL_BUTTON_LEFT && event.type == SDL_MOUSEBUTTONDOWN)
        input.pointerDown(mWindow.toWorld({event.button.x, event.button.y}));
    else if (event.button.button == SDL_BUTTON_LEFT)
        input.pointerUp(mWindow.toWorld({event.button.x, event.button.y}));
}

void MainLoop::handleFinger(const SDL_Event& event) {
    const SDL_TouchFingerEvent& touch = event.tfinger;
    // SDL gives touches as fractions of the window from its top left, while y grows upwards here.
    // On a screen of 1000 by 800, (0.25, 0.25) becomes (250, 600).
    const Vec2 position = Vec2(touch.x, 1 - touch.y) * mWindow.screen().size;
    if (event.type == SDL_FINGERDOWN && (!mFinger || mFinger == touch.fingerId)) {
        mFinger = touch.fingerId;
        mEngine.input.pointerDown(position);
    } else if (event.type == SDL_FINGERMOTION && mFinger == touch.fingerId) {
        mEngine.input.pointerMove(position);
    } else if (event.type == SDL_FINGERUP && mFinger == touch.fingerId) {
        // Cleared on release, so that the next finger down, whichever it is, becomes the pointer.
        mFinger.reset();
        mEngine.input.pointerUp(position);
    }
}

void MainLoop::handleKey(const SDL_Event& event) {
    const SDL_Keysym& key = event.key.keysym;
    const bool isBack = key.sym == SDLK_ESCAPE || key.sym == SDLK_AC_BACK;
    if (event.type == SDL_KEYUP) {
        if (isBack) mEngine.input.releaseBack();
    } else if (isBack) {
        // Holding the key down counts as one press, whereas the editing keys below do repeat.
        if (event.key.repeat == 0) mEngine.input.pressBack();
    } else if (isPaste(key)) {
        mEngine.input.paste();
    } else if (const std::optional<Key> editing = editingKey(key.sym)) {
        mEngine.input.pressKey(*editing);
    }
}

} // namespace rummy::sdl
