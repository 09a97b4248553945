#pragma once

#include "engine/engine.h"
#include "engine/sdl/window.h"

#include <cstdint>
#include <optional>

union SDL_Event;

namespace rummy::sdl {

/// Feeds the window's events to the engine, and the engine's frames to the window.
class MainLoop {
public:
    MainLoop(Window& window, Engine& engine) : mWindow(window), mEngine(engine) {}

    /// Runs frames in real time until the game quits, the window is closed or a signal asks it to end.
    void run();

    /// Handles the events that are waiting and runs one frame; false when there was nothing new to draw.
    bool runFrame(float seconds);

private:
    void handle(const SDL_Event& event);
    void handleWindow(const SDL_Event& event);
    void handleMouse(const SDL_Event& event);
    void handleFinger(const SDL_Event& event);
    void handleKey(const SDL_Event& event);

    Window& mWindow;
    Engine& mEngine;
    std::optional<std::int64_t> mFinger; ///< The first finger down is the pointer; others are ignored.
};

} // namespace rummy::sdl
