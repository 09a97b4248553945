#pragma once

#include "engine/core/geometry.h"

#include <string>

namespace rummy {

/// What the game asks of the machine around it, besides pictures and sound.
class Device {
public:
    virtual ~Device() = default;

    virtual bool isNetworkReachable() const = 0;

    /// Hands the address to the system unchecked; the game goes through `Sharing::openAddress`.
    virtual bool openAddress(const std::string& address) = 0;

    virtual std::string clipboard() const = 0;
    virtual bool setClipboard(const std::string& text) = 0;

    /// Starts text input, with the on-screen keyboard where there is one, clear of `field` (in pixels).
    virtual void showKeyboard(const Rect& field) = 0;
    virtual void hideKeyboard() = 0;
};

} // namespace rummy
