#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace rummy::sim {

/// One player's line of play, written as if it had the clock to itself: it runs on a thread of its own,
/// but never beside the caller. `resume` hands it the turn and waits until it hands the turn back by
/// `yield` (or ends), so a run is as determined by its seed as on one thread.
class Fiber {
public:
    explicit Fiber(std::function<void()> body)
        : mThread([this, body = std::move(body)] {
              {
                  std::unique_lock lock(mMutex);
                  mWake.wait(lock, [this] { return mIsFibersTurn; });
              }
              if (!mIsStopping) {
                  try {
                      body();
                  } catch (const Stopped&) {
                  } catch (...) {
                      mError = std::current_exception();
                  }
              }
              std::unique_lock lock(mMutex);
              mIsFinished = true;
              mIsFibersTurn = false;
              mWake.notify_all();
          }) {}

    /// A fiber that has not ended is unwound from its `yield`.
    ~Fiber() {
        if (!isFinished()) {
            mIsStopping = true;
            resume();
        }
        mThread.join();
    }
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    /// Runs the fiber until it yields or ends; rethrows what it threw.
    void resume() {
        std::unique_lock lock(mMutex);
        if (mIsFinished) return;
        mIsFibersTurn = true;
        mWake.notify_all();
        mWake.wait(lock, [this] { return !mIsFibersTurn; });
        if (mError) std::rethrow_exception(std::exchange(mError, nullptr));
    }

    /// From inside the fiber: back to the caller of `resume`, until the next one.
    void yield() {
        std::unique_lock lock(mMutex);
        mIsFibersTurn = false;
        mWake.notify_all();
        mWake.wait(lock, [this] { return mIsFibersTurn; });
        if (mIsStopping) throw Stopped{};
    }

    bool isFinished() const {
        std::unique_lock lock(mMutex);
        return mIsFinished;
    }

private:
    struct Stopped {};

    mutable std::mutex mMutex;
    std::condition_variable mWake;
    bool mIsFibersTurn = false;
    bool mIsFinished = false;
    bool mIsStopping = false;
    std::exception_ptr mError;
    std::thread mThread; ///< Last, so that it starts after the rest is made.
};

} // namespace rummy::sim
