/*
 * Keeps a list of tasks and moves each on by the seconds passed to `advance`. Delays, repeats and
 * step sequences share one timer, whose action returns the next wait or nothing when it is done;
 * frame updates and tweens are tasks of their own. A task goes once it is no longer wanted or its
 * `advance` returns false.
 */
#include "engine/time/scheduler.h"

#include <optional>

namespace rummy {

namespace {

/// Waits, acts, and waits again for as long as the action asks.
template <class Act>
class Timer final : public Task {
public:
    Timer(Scope scope, float wait, Act act) : Task(std::move(scope)), mLeft(wait), mAct(std::move(act)) {}

    bool advance(float seconds) override {
        mLeft -= seconds;
        // Rounding can leave a tiny rest after the frames that should add up to the wait; within
        // the tolerance it counts as due.
        if (mLeft > TIME_TOLERANCE) return true;
        const std::optional<float> next = mAct();
        // Time beyond the wait is not carried over: a period of 1 and a step of 2.5 act once, and
        // then a full 1 is waited.
        mLeft = next.value_or(0);
        return next.has_value();
    }

private:
    double mLeft;
    Act mAct;
};

// Keeps the action's own type. `Steps` can be moved but not copied, so a lambda that holds one
// does not fit in a `std::function`.
template <class Act>
std::unique_ptr<Task> makeTimer(Scope scope, float wait, Act act) {
    return std::make_unique<Timer<Act>>(std::move(scope), wait, std::move(act));
}

class FrameUpdate final : public Task {
public:
    FrameUpdate(Scope scope, std::function<void(float)> update)
        : Task(std::move(scope)), mUpdate(std::move(update)) {}

    bool advance(float seconds) override {
        mUpdate(seconds);
        return true;
    }

private:
    std::function<void(float)> mUpdate;
};

} // namespace

void Scheduler::after(Scope scope, float delay, Action action) {
    mTasks.push_back(makeTimer(std::move(scope), delay, [call = std::move(action)] {
        if (call) call();
        return std::optional<float>();
    }));
}

void Scheduler::repeat(Scope scope, float firstDelay, float period, Action action) {
    mTasks.push_back(makeTimer(std::move(scope), firstDelay, [period, call = std::move(action)] {
        call();
        return std::optional(period);
    }));
}

void Scheduler::everyFrame(Scope scope, std::function<void(float)> update) {
    mTasks.push_back(std::make_unique<FrameUpdate>(std::move(scope), std::move(update)));
}

void Scheduler::start(Scope scope, Steps steps) {
    // The scope is tested first, so that a closed one runs none of the sequence. A sequence that
    // ends without waiting needs no task.
    if (!scope.isOpen() || !steps.resume()) return;
    // Read before `steps` is moved into the lambda, which leaves it without a coroutine.
    const float firstWait = steps.wait();
    mTasks.push_back(makeTimer(std::move(scope), firstWait, [running = std::move(steps)]() mutable {
        return running.resume() ? std::optional(running.wait()) : std::nullopt;
    }));
}

Tween& Scheduler::tween(Scope scope, float duration, std::function<void(float)> apply) {
    auto made = std::make_unique<Tween>(std::move(scope), duration, std::move(apply));
    // The task stays at its place on the heap when the pointer moves or the list grows, so the
    // reference holds until the task is dropped.
    Tween& result = *made;
    mTasks.push_back(std::move(made));
    return result;
}

void Scheduler::advance(float seconds) {
    // Tasks add tasks, so the list is walked by index. NOLINTNEXTLINE(modernize-loop-convert)
    for (std::size_t index = 0, count = mTasks.size(); index < count; ++index) {
        // Refers to the task, not to its slot, because a task that adds others can make the list
        // reallocate.
        Task& task = *mTasks[index];
        if (!task.isWanted() || !task.advance(seconds)) mTasks[index].reset();
    }
    // Finished tasks only leave a null during the walk, so the indices stay right until here.
    std::erase(mTasks, nullptr);
}

} // namespace rummy
