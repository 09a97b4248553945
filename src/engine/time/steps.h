#pragma once

#include <coroutine>
#include <utility>

namespace rummy {

struct Wait {
    float mSeconds;
};

/// `co_await seconds(0.3f)` goes on in the first later frame by which that much time has passed.
constexpr Wait seconds(float duration) {
    return {duration};
}
constexpr Wait nextFrame() {
    return {0};
}

/// A timed sequence, written top to bottom as a coroutine and run by `Scheduler::start`. It can await
/// `seconds(...)`, `nextFrame()` and other `Steps`, which then run to their end.
///
/// g++ 12 frees temporaries inside a `co_await` expression twice: await a named local, or a call whose
/// arguments are plain numbers. A capturing lambda must not itself be a coroutine.
class [[nodiscard]] Steps {
public:
    struct promise_type { // NOLINT(readability-identifier-naming): the language names it
        float mWait = 0;
        Steps* mInner = nullptr; ///< The sequence that this one is waiting for.

        struct InnerAwaiter {
            bool mIsDone;
            bool await_ready() const { return mIsDone; }
            void await_suspend(std::coroutine_handle<> /*outer*/) const {}
            void await_resume() const {}
        };

        // The language calls these on the promise, so they cannot be static.
        // NOLINTBEGIN(readability-convert-member-functions-to-static)
        Steps get_return_object() { return Steps(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { throw; }
        // NOLINTEND(readability-convert-member-functions-to-static)

        std::suspend_always await_transform(Wait wait) {
            mWait = wait.mSeconds;
            return {};
        }
        InnerAwaiter await_transform(Steps& inner) {
            if (inner.resume()) mInner = &inner;
            // The analyzer loses track of the promise's members across the coroutine frame.
            // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult)
            return {mInner == nullptr};
        }
        InnerAwaiter await_transform(Steps&& inner) { return await_transform(inner); }
    };

    Steps(Steps&& other) noexcept : mHandle(std::exchange(other.mHandle, nullptr)) {}
    Steps& operator=(Steps&&) = delete;
    ~Steps() {
        if (mHandle) mHandle.destroy();
    }

    /// Runs up to the next wait; false when the sequence has ended instead.
    bool resume() { // NOLINT(misc-no-recursion)
        Steps*& inner = mHandle.promise().mInner;
        if (inner != nullptr && inner->resume()) return true;
        inner = nullptr;
        mHandle.resume();
        return !mHandle.done();
    }

    /// The length of the wait at which the sequence stands.
    float wait() const {
        const promise_type* innermost = &mHandle.promise();
        while (innermost->mInner != nullptr) innermost = &innermost->mInner->mHandle.promise();
        return innermost->mWait;
    }

private:
    using Handle = std::coroutine_handle<promise_type>;
    explicit Steps(Handle handle) : mHandle(handle) {}

    Handle mHandle;
};

} // namespace rummy
