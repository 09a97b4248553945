#pragma once

#include "engine/core/event.h"

#include <mutex>
#include <utility>
#include <vector>

namespace rummy {

/// The one way for another thread to reach the game: its actions run on the main loop, in order of arrival.
class MainThreadQueue {
public:
    /// May be called from any thread, with a scope that was taken on the main one.
    void enqueue(Scope scope, Action action) {
        const std::scoped_lock lock(mMutex);
        mActions.emplace_back(std::move(scope), std::move(action));
    }

    /// Runs what has arrived so far; what those actions enqueue waits for the next frame.
    void drain() {
        Actions arrived;
        {
            const std::scoped_lock lock(mMutex);
            arrived.swap(mActions);
        }
        for (const auto& [scope, action] : arrived)
            if (scope.isOpen()) action();
    }

private:
    using Actions = std::vector<std::pair<Scope, Action>>;

    std::mutex mMutex;
    Actions mActions;
};

} // namespace rummy
