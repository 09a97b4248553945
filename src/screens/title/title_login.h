#pragma once

#include "engine/core/event.h"
#include "services/preference_manager.h"

#include <string>

namespace rummy {

/// What the title asks of the game backend's login. Until a backend is connected, no login ever happened in
/// this run, and each attempt reports at once that the setup ended without one, so the menu opens with the
/// values kept on the device.
class TitleLogin {
public:
    virtual ~TitleLogin() = default;

    /// A login succeeded earlier in this run, as on the way back from a table.
    virtual bool loggedInToCurrentSession() const { return false; }

    /// Ends with `onPlayfabSetupCompleteEvent`, whatever happens.
    virtual void Login(LoginType /*type*/) { onPlayfabSetupCompleteEvent.raise(false); }

    Event<bool /*success*/, LoginType, bool /*isNewAccount*/> onLoginEvent;
    Event<bool /*success*/> onPlayfabSetupCompleteEvent;

    /// What the first-run window chose, for the backend to keep: the stock picture (-1 for none) and the
    /// name.
    int guestAvatarIndex = -1;
    std::string guestname;
};

} // namespace rummy
