#pragma once

#include "engine/core/lifetime.h"

#include <utility>

namespace rummy {

/// Frame times do not add up exactly: a wait that is this close to its end is over.
inline constexpr double TIME_TOLERANCE = 1e-5;

/// Something that the scheduler advances once a frame, for as long as its scope is open.
class Task {
public:
    explicit Task(Scope scope) : mScope(std::move(scope)) {}
    virtual ~Task() = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    virtual bool isWanted() const { return mScope.isOpen(); }

    /// False when the task has finished.
    virtual bool advance(float seconds) = 0;

private:
    Scope mScope;
};

} // namespace rummy
