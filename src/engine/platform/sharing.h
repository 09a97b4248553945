#pragma once

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/platform/device.h"

#include <string>

namespace rummy {

/// The two ways out of the game: an address opened in the browser or the store, and the share sheet.
class Sharing {
public:
    Sharing(Device& device, const Log& log) : mDevice(device), mLog(log) {}

    /// Addresses may come from a server, and the system would run anything: all but web and store addresses
    /// are refused.
    bool openAddress(const std::string& address);

    /// A desktop has no share sheet, so the text goes to the clipboard.
    void share(const std::string& text);

    /// Raised by `share` with whether the text was copied, so that the player can be told.
    Event<bool> onCopied;

private:
    Device& mDevice;
    const Log& mLog;
};

} // namespace rummy
