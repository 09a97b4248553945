#pragma once

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <new>
#include <utility>

// The address sanitizer is told of every switch of stacks, or it takes the fiber's frames for the caller's.
// g++ announces it by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define RUMMY_FIBER_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RUMMY_FIBER_SANITIZED 1
#endif
#endif
#ifdef RUMMY_FIBER_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace rummy::sim {

/// One player's line of play, written as if it had the clock to itself: it runs on a stack of its own, on
/// the caller's thread. `resume` hands it the turn and returns when it hands the turn back by `yield` (or
/// ends), so a run is as determined by its seed as straight-line code, and a hand-over costs no more than a
/// call.
class Fiber {
public:
    /// As much as a thread's stack; the pages are only taken as they are touched.
    static constexpr std::size_t STACK_SIZE = std::size_t{8} << 20;
#ifdef RUMMY_FIBER_SANITIZED
    static constexpr bool TELLS_THE_ADDRESS_SANITIZER = true;
#else
    static constexpr bool TELLS_THE_ADDRESS_SANITIZER = false;
#endif

    explicit Fiber(std::function<void()> body) : mBody(std::move(body)) {
        const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        mMapped = STACK_SIZE + page;
        void* mapped = ::mmap(nullptr, mMapped, PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0);
        if (mapped == MAP_FAILED) throw std::bad_alloc();
        mStack = static_cast<char*>(mapped);
        // The lowest page stays closed, so that a stack that runs over faults at once.
        ::mprotect(mStack, page, PROT_NONE);
        ::getcontext(&mOwn);
        mOwn.uc_stack.ss_sp = mStack + page;
        mOwn.uc_stack.ss_size = STACK_SIZE;
        mOwn.uc_link = nullptr;
        const auto self = reinterpret_cast<std::uintptr_t>(this);
        ::makecontext(&mOwn, reinterpret_cast<void (*)()>(&Fiber::enter), 2,
                      static_cast<unsigned>(self & 0xffffffffU), static_cast<unsigned>(self >> 32));
    }

    /// A fiber that has not ended is unwound from its `yield`.
    ~Fiber() {
        if (mIsStarted && !mIsFinished) {
            mIsStopping = true;
            resume();
        }
        ::munmap(mStack, mMapped);
    }
    Fiber(const Fiber&) = delete;
    Fiber& operator=(const Fiber&) = delete;

    /// Runs the fiber until it yields or ends; rethrows what it threw.
    void resume() {
        if (mIsFinished) return;
        mIsStarted = true;
#ifdef RUMMY_FIBER_SANITIZED
        void* fakeStack = nullptr;
        __sanitizer_start_switch_fiber(&fakeStack, mOwn.uc_stack.ss_sp, mOwn.uc_stack.ss_size);
        ::swapcontext(&mCaller, &mOwn);
        __sanitizer_finish_switch_fiber(fakeStack, nullptr, nullptr);
#else
        ::swapcontext(&mCaller, &mOwn);
#endif
        if (mError) std::rethrow_exception(std::exchange(mError, nullptr));
    }

    /// From inside the fiber: back to the caller of `resume`, until the next one.
    void yield() {
#ifdef RUMMY_FIBER_SANITIZED
        void* fakeStack = nullptr;
        __sanitizer_start_switch_fiber(&fakeStack, mCallerStack, mCallerStackSize);
        ::swapcontext(&mOwn, &mCaller);
        __sanitizer_finish_switch_fiber(fakeStack, &mCallerStack, &mCallerStackSize);
#else
        ::swapcontext(&mOwn, &mCaller);
#endif
        if (mIsStopping) throw Stopped{};
    }

    bool isFinished() const {
        return mIsFinished;
    }

private:
    struct Stopped {};

    static void enter(unsigned low, unsigned high) {
        // makecontext passes only ints: the pointer comes in two halves.
        auto* fiber = reinterpret_cast<Fiber*>( // NOLINT(performance-no-int-to-ptr)
            static_cast<std::uintptr_t>(low) | static_cast<std::uintptr_t>(high) << 32);
#ifdef RUMMY_FIBER_SANITIZED
        __sanitizer_finish_switch_fiber(nullptr, &fiber->mCallerStack, &fiber->mCallerStackSize);
#endif
        fiber->run();
    }

    [[noreturn]] void run() {
        if (!mIsStopping) {
            try {
                mBody();
            } catch (const Stopped&) {
            } catch (...) {
                mError = std::current_exception();
            }
        }
        mIsFinished = true;
#ifdef RUMMY_FIBER_SANITIZED
        // This stack is left for good.
        __sanitizer_start_switch_fiber(nullptr, mCallerStack, mCallerStackSize);
#endif
        ::setcontext(&mCaller);
        std::terminate();
    }

    std::function<void()> mBody;
    ucontext_t mOwn{};
    ucontext_t mCaller{};
    char* mStack = nullptr;
    std::size_t mMapped = 0;
#ifdef RUMMY_FIBER_SANITIZED
    const void* mCallerStack = nullptr;
    std::size_t mCallerStackSize = 0;
#endif
    bool mIsStarted = false;
    bool mIsFinished = false;
    bool mIsStopping = false;
    std::exception_ptr mError;
};

} // namespace rummy::sim
