#pragma once

#include "engine/core/event.h"

#include <functional>

namespace rummy {

class PhotonManager;

/// What the online layer shares for the whole run: the table scene's layer while one is up, and the ping
/// that the heads-up display shows.
struct OnlineServices {
    /// The first layer that came into being, until its scene ends; a later one destroys its own object.
    PhotonManager* instance = nullptr;
    /// The room link's round-trip time in milliseconds, every two seconds while connected.
    Event<int> onPhotonPingBroadcastEvent;
    /// The rooms did not know the login's ticket: renews the login, then calls back, on the main loop, with
    /// whether a new ticket came. Unset where there is no login to renew.
    std::function<void(std::function<void(bool renewed)>)> onTicketRefused;
};

} // namespace rummy
