#pragma once

#include "engine/core/event.h"
#include "engine/time/easing.h"
#include "engine/time/task.h"

#include <optional>

namespace rummy {

RUMMY_NAMED_ENUM(Loop, Once, Restart, PingPong)

/// Carries a value from 0 to 1 over some time. It does nothing before the scheduler's next step, so it is
/// set up by chaining: `scheduler.tween(...).ease(Ease::OutCirc).onComplete(...)`.
class Tween final : public Task {
public:
    Tween(Scope scope, float duration, std::function<void(float)> apply);

    Tween& ease(Ease curve);
    Tween& delay(float seconds);
    Tween& loop(Loop mode);

    /// Also ends, without completing, when this scope closes. A tween of another object's node needs it
    /// whenever its hooks use their owner.
    Tween& within(Scope scope);

    /// Runs on the first step after the delay.
    Tween& onStart(Action hook);
    Tween& onComplete(Action hook);

    bool isWanted() const override;
    bool advance(float seconds) override;

private:
    float progress() const;

    std::function<void(float)> mApply;
    Action mOnStart;
    Action mOnComplete;
    std::optional<Scope> mWithin;
    double mDuration;
    double mElapsed = 0; ///< Negative during the delay.
    Ease mEase = Ease::Linear;
    Loop mLoop = Loop::Once;
};

} // namespace rummy
