#pragma once

#include "engine/core/lifetime.h"
#include "engine/draw/picture.h"

#include <functional>
#include <string>
#include <string_view>

namespace rummy {

/// What the profile asks of the game backend. Until a backend is connected, every request is dropped and the
/// player has no backend picture.
class ProfileBackend {
public:
    using CurrencyAnswer = std::function<void(bool success, int balance, const std::string& error)>;
    using Answer = std::function<void(bool success)>;
    using PictureCallback = std::function<void(PictureRef)>;

    virtual ~ProfileBackend() = default;

    /// Does nothing unless the device is connected and a login succeeded in this run.
    virtual void UpdateUserData(std::string_view /*key*/, std::string_view /*value*/, bool /*isPrivate*/) {}

    /// Sent straight to the backend: only a login makes a balance to change.
    virtual void AddUserVirtualCurrency(std::string_view /*code*/, int /*amount*/,
                                        const CurrencyAnswer& /*answer*/) {}
    virtual void SubtractUserVirtualCurrency(std::string_view /*code*/, int /*amount*/,
                                             const CurrencyAnswer& /*answer*/) {}

    /// Adds `amount` to one of the player's statistics, once, and answers whether the backend took it.
    virtual void AddToUserStatistic(std::string_view /*name*/, int /*amount*/, const Answer& /*answer*/) {}
    /// Writes one entry of the player's data, once, and answers whether the backend took it.
    virtual void WriteUserData(std::string_view /*key*/, std::string_view /*value*/, bool /*isPrivate*/,
                               const Answer& /*answer*/) {}

    /// The answer may come later, and only while `scope` is open.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the backends keep the scope
    virtual void GetLocalPlayerProfileImage(Scope /*scope*/, const PictureCallback& /*callback*/) {}

    /// The stock picture that the player chose at the first login; -1 when none.
    virtual int profileAvatarIndex() const { return -1; }
    virtual std::string profileAvatarURL() const { return {}; }

    /// Whether a login succeeded during this run.
    virtual bool isLoggedInToCurrentSession() const { return false; }
};

} // namespace rummy
