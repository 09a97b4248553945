#pragma once

#include "engine/time/steps.h"
#include "engine/time/tween.h"

#include <memory>
#include <vector>

namespace rummy {

/// Everything that happens over time. It knows no clock but the frame times that it is given. Tasks advance
/// in the order in which they were made, and one made during a step waits for the next.
class Scheduler {
public:
    void after(Scope scope, float delay, Action action);
    void repeat(Scope scope, float firstDelay, float period, Action action);
    void everyFrame(Scope scope, std::function<void(float)> update);

    /// Runs the sequence at once up to its first wait.
    void start(Scope scope, Steps steps);

    /// The reference is good for setting the tween up, not for keeping.
    Tween& tween(Scope scope, float duration, std::function<void(float)> apply);

    template <class Value, class Apply>
    Tween& tween(Scope scope, Value from, Value to, float duration, Apply apply) {
        return tween(std::move(scope), duration, [from, to, apply](float progress) {
            apply(from == to ? to : from * (1 - progress) + to * progress);
        });
    }

    void advance(float seconds);

    std::size_t taskCount() const { return mTasks.size(); }

private:
    std::vector<std::unique_ptr<Task>> mTasks;
};

} // namespace rummy
