#pragma once

#include <chrono>

namespace rummy {

/// Time as the machine keeps it, in seconds from a start of its own. Unlike the frames' times it runs on
/// while the app is in the background, where no frames run: what was away measures itself by it.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual double now() const = 0;
};

/// The machine's own steady clock.
class SteadyClock final : public WallClock {
public:
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

} // namespace rummy
