#pragma once

#include "engine/draw/draw_list.h"
#include "engine/platform/device.h"
#include "engine/platform/screen.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace rummy::sdl {

/// There is no display, or nothing that can draw on it.
class DisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The game's window, and the desktop or phone around it.
class Window final : public Device {
public:
    enum class Kind {
        OnDisplay,
        Offscreen ///< Needs no display, and keeps its size.
    };

    /// Throws `DisplayError`.
    Window(Kind kind, const std::string& title, int width, int height);
    ~Window() override;

    Screen screen() const;

    /// From the window's own coordinates, which a dense screen makes coarser than its pixels, to world space.
    Vec2 toWorld(Vec2 point) const;

    void setIcon(const Bitmap& icon);

    void present(const DrawList& list);

    /// Draws the list and reads the pixels back.
    Bitmap capture(const DrawList& list);

    /// The graphics device was reset, and has lost its textures.
    void forgetTextures();

    /// Whether the game can reach the machines that it talks to; without a test, it can.
    void setNetworkReachability(std::function<bool()> test) { mReachability = std::move(test); }
    bool isNetworkReachable() const override;
    bool openAddress(const std::string& address) override;
    std::string clipboard() const override;
    bool setClipboard(const std::string& text) override;
    void showKeyboard(const Rect& field) override;
    void hideKeyboard() override;

private:
    struct Parts;

    Vec2 pixelsPerPoint() const;

    std::unique_ptr<Parts> mParts;
    std::function<bool()> mReachability;
};

/// The folder that the running program lies in.
std::filesystem::path programFolder();

/// Where the user's system keeps this program's data; empty when there is no such place.
std::filesystem::path userDataFolder(const std::string& program);

} // namespace rummy::sdl
