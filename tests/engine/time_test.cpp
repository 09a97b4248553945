/*
 * Checks timed calls, coroutine sequences, easing curves and tweens by stepping a scheduler by
 * hand, so no real time passes. Most tests register callbacks under a Lifetime's scope, advance in
 * frames of a chosen length, then compare what the callbacks recorded with the expected times or
 * values. Work belongs to its scope: once that closes, nothing more may run, and several tests
 * close it midway to prove this. Callbacks capture locals by reference, so whatever they record
 * into has to outlive the last step that can reach them.
 */
#include "engine/core/geometry.h"
#include "engine/time/scheduler.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rummy {
namespace {

using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::Pointwise;

/// A scheduler and the time that it has been given so far.
struct Clock {
    Scheduler scheduler;
    // Only run() moves this; a test that calls scheduler.advance() directly leaves it where it
    // was.
    float now = 0;

    // `until` is a point in time, not a length: run(2, f) followed by run(4, f) adds two seconds.
    // `now` moves before the scheduler does, so a callback reading it sees the end of the current
    // frame. The tolerance stops a sum that rounds slightly below `until` from costing one more
    // frame.
    void run(float until, float frame) {
        while (now < until - 1e-4f) {
            now += frame;
            scheduler.advance(frame);
        }
    }
};

TEST(Scheduler, ADelayedCallRunsOnceInTheFirstFrameByWhichItsTimeHasPassed) {
    struct Case {
        float delay;
        float frame;
        float expected;
    };
    // Frame times of 0.1f do not add up to 0.3 exactly, and must not cost a frame.
    for (const Case& test :
         {Case{0.5f, 0.2f, 0.6f}, Case{0.3f, 0.1f, 0.3f}, Case{0, 0.25f, 0.25f}, Case{1, 1.0f / 60, 1}}) {
        SCOPED_TRACE(::testing::Message() << test.delay << " s in frames of " << test.frame);
        Clock clock;
        const Lifetime owner;
        std::vector<float> calls;
        // A delay of 0.5 in frames of 0.2 is not yet over at 0.4, so the call comes at 0.6. With
        // no delay it still waits for the first step, at 0.25 in the third case.
        clock.scheduler.after(owner.scope(), test.delay, [&] { calls.push_back(clock.now); });
        clock.run(2, test.frame);
        EXPECT_THAT(calls, Pointwise(FloatNear(1e-4f), {test.expected}));
    }
}

TEST(Scheduler, NothingRunsForAScopeThatHasClosed) {
    Clock clock;
    auto owner = std::make_unique<Lifetime>();
    // Scopes close in two ways here: this one by an explicit end(), the one above by destroying
    // its Lifetime.
    Lifetime ended;
    int calls = 0;
    clock.scheduler.after(owner->scope(), 0.5f, [&] { ++calls; });
    clock.scheduler.repeat(owner->scope(), 0, 0.1f, [&] { ++calls; });
    clock.scheduler.everyFrame(ended.scope(), [&](float /*seconds*/) { ++calls; });
    // A default-made Scope counts as closed from the start, so even a call without delay is
    // dropped.
    clock.scheduler.after(Scope(), 0, [&] { ++calls; });
    ended.end();
    owner.reset();
    clock.run(1, 0.1f);
    EXPECT_EQ(calls, 0);
}

TEST(Scheduler, TasksRunInTheOrderMadeAndOnesMadeDuringAStepWaitForTheNext) {
    Clock clock;
    const Lifetime owner;
    std::vector<std::string> order;
    clock.scheduler.after(owner.scope(), 0, [&] {
        order.emplace_back("first");
        clock.scheduler.after(owner.scope(), 0, [&] { order.emplace_back("made by first"); });
    });
    clock.scheduler.everyFrame(owner.scope(), [&](float /*seconds*/) { order.emplace_back("frame"); });
    clock.scheduler.after(owner.scope(), 0, [&] { order.emplace_back("second"); });

    clock.scheduler.advance(0.1f);
    EXPECT_THAT(order, ElementsAre("first", "frame", "second"));
    // The call made during the first step has no delay left to wait for, yet it comes after
    // "frame", because the per-frame task was made earlier.
    clock.scheduler.advance(0.1f);
    EXPECT_THAT(order, ElementsAre("first", "frame", "second", "frame", "made by first"));
}

TEST(Scheduler, RepeatsEveryPeriodAfterTheFirstDelayAndEveryFrameIsGivenTheFrameTime) {
    Clock clock;
    Lifetime owner;
    std::vector<float> repeats;
    std::vector<float> frames;
    clock.scheduler.repeat(owner.scope(), 0.5f, 0.25f, [&] { repeats.push_back(clock.now); });
    clock.scheduler.everyFrame(owner.scope(), [&](float seconds) { frames.push_back(seconds); });
    clock.run(1.5f, 0.125f);
    EXPECT_THAT(repeats, Pointwise(FloatNear(1e-4f), {0.5f, 0.75f, 1.0f, 1.25f, 1.5f}));
    // 0.125 is exact in binary, so 1.5 seconds make exactly 12 frames and plain equality holds.
    EXPECT_EQ(frames, std::vector<float>(12, 0.125f));

    owner.end();
    clock.run(3, 0.125f);
    EXPECT_EQ(repeats.size(), 5U);
    EXPECT_EQ(frames.size(), 12U);
}

// Coroutines take what they use by reference; the tests keep it alive for longer than the scheduler.

Steps twoWaits(const float& now, std::vector<float>& marks) {
    co_await seconds(0.2f);
    marks.push_back(now);
    co_await seconds(0.2f);
    marks.push_back(now);
}

// `now` has to be a reference: the coroutine reads it afresh after each wait, where a copy would
// stay at the time of the call.
Steps sequence(const float& now, std::vector<float>& marks) {
    marks.push_back(now);
    co_await seconds(0.5f);
    marks.push_back(now);
    co_await nextFrame();
    marks.push_back(now);
    // Entered at 0.6, the inner waits end at 0.8 and 1.0; the outer mark that follows is also 1.0,
    // since returning from the inner sequence costs no frame.
    Steps part = twoWaits(now, marks);
    co_await part;
    marks.push_back(now);
}

Steps withoutWaiting(std::vector<float>& marks) {
    marks.push_back(-1);
    // Makes this a coroutine although it awaits nothing, so it finishes inside start().
    co_return;
}

TEST(Steps, ASequenceRunsAtOnceToItsFirstWaitAndThenFrameByFrame) {
    std::vector<float> marks;
    Clock clock;
    const Lifetime owner;
    clock.scheduler.start(owner.scope(), sequence(clock.now, marks));
    EXPECT_THAT(marks, ElementsAre(0));

    clock.run(2, 0.1f);
    // The inner sequence's waits are the outer one's, and the outer goes on in the frame in which it ends.
    EXPECT_THAT(marks, Pointwise(FloatNear(1e-4f), {0.0f, 0.5f, 0.6f, 0.8f, 1.0f, 1.0f}));

    std::vector<float> instant;
    clock.scheduler.start(owner.scope(), withoutWaiting(instant));
    EXPECT_THAT(instant, ElementsAre(-1));

    std::vector<float> unstarted;
    // sequence() makes its first mark before any wait, so an empty vector shows that the body was
    // never entered: calling the coroutine does not run it by itself.
    clock.scheduler.start(Scope(), sequence(clock.now, unstarted));
    clock.run(4, 0.1f);
    EXPECT_TRUE(unstarted.empty()) << "a closed scope starts nothing";
}

struct Owner {
    Lifetime lifetime;
    std::vector<std::string>& log;

    // Runs before the lifetime member is destroyed, so "gone" is logged while the scope is still
    // open. The log is a reference because it has to outlive the owner.
    ~Owner() { log.emplace_back("gone"); }
};

/// Sets its flag when the coroutine's frame is freed.
struct FreedFlag {
    bool& isFreed;
    ~FreedFlag() { isFreed = true; }
};

Steps patrol(Owner& owner, bool& isFreed) {
    const FreedFlag flag{isFreed}; // NOLINT(clang-analyzer-deadcode.DeadStores): it marks the frame's end
    // The loop never returns, so the frame can only be freed by destroying the coroutine while it
    // is suspended at the wait. That is what the flag detects.
    for (;;) {
        co_await seconds(1);
        owner.log.emplace_back("tick");
    }
}

TEST(Steps, ASequenceEndsWithItsOwnersScopeAndNeverTouchesTheOwnerAgain) {
    std::vector<std::string> log;
    bool isFreed = false;
    Clock clock;
    std::unique_ptr<Owner> owner(new Owner{{}, log});
    clock.scheduler.start(owner->lifetime.scope(), patrol(*owner, isFreed));
    // Waits of one second end at 1 and 2, giving two ticks by 2.5. Running on to 6 would add more
    // if the sequence survived its owner.
    clock.run(2.5f, 0.25f);
    EXPECT_THAT(log, ElementsAre("tick", "tick"));

    // The address sanitizer stops the test if the sequence goes on with the owner freed.
    owner.reset();
    clock.run(6, 0.25f);
    EXPECT_THAT(log, ElementsAre("tick", "tick", "gone"));
    EXPECT_TRUE(isFreed);
}

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    // Walking the names brings a newly added curve under this test without a change here. Times
    // outside 0 to 1 must be clamped, and both ends must be exact, not merely close.
    for (const std::string_view name : enumNames<Ease>()) {
        SCOPED_TRACE(name);
        const Ease ease = parseEnum<Ease>(name).value();
        EXPECT_EQ(eased(ease, 0), 0);
        EXPECT_EQ(eased(ease, 1), 1);
        EXPECT_EQ(eased(ease, -0.5f), 0);
        EXPECT_EQ(eased(ease, 1.5f), 1);
    }
}

TEST(Easing, EachNameHasItsOwnCurve) {
    struct Case {
        Ease ease;
        float time;
        float expected;
    };
    for (const Case& test : {
             Case{Ease::Linear, 0.3f, 0.3f},
             Case{Ease::OutQuad, 0.5f, 0.75f},
             Case{Ease::InOutSine, 0.25f, 0.1464f},
             Case{Ease::InOutSine, 0.5f, 0.5f},
             Case{Ease::InCubic, 0.5f, 0.125f},
             Case{Ease::OutCubic, 0.5f, 0.875f},
             Case{Ease::InCirc, 0.5f, 0.1340f},
             Case{Ease::OutCirc, 0.5f, 0.8660f},
             Case{Ease::InOutCirc, 0.25f, 0.0670f},
             Case{Ease::OutBack, 0.5f, 1.0877f}, // overshoots, and comes back
             Case{Ease::OutBounce, 0.5f, 0.7656f},
         }) {
        SCOPED_TRACE(enumName(test.ease));
        // The expected values are rounded to four places, hence the tolerance. For InOutSine at
        // 0.25, (1 - cos(π/4)) / 2 is about 0.1464.
        EXPECT_NEAR(eased(test.ease, test.time), test.expected, 1e-3f);
    }
    // Eased values may leave the range 0 to 1 between the ends, so code that applies them cannot
    // assume otherwise.
    EXPECT_GT(eased(Ease::OutElastic, 0.2f), 1);
}

TEST(Tween, EndsExactlyAtItsTargetAndCompletesOnceWhateverTheCurveAndTheFrames) {
    for (const std::string_view name : enumNames<Ease>()) {
        // The one-second frame is longer than the whole tween of 0.35, so a single step has to
        // land on the target instead of passing it.
        for (const float frame : {1.0f / 60, 0.1f, 1.0f}) {
            SCOPED_TRACE(::testing::Message() << name << " in frames of " << frame);
            Clock clock;
            const Lifetime owner;
            std::vector<float> values;
            int completions = 0;
            clock.scheduler
                .tween(owner.scope(), 3.0f, 7.3f, 0.35f, [&](float value) { values.push_back(value); })
                .ease(parseEnum<Ease>(name).value())
                .onComplete([&] {
                    ++completions;
                    // The last value is applied before the completion hook, which can therefore
                    // rely on the target being in place.
                    EXPECT_EQ(values.back(), 7.3f);
                });
            // A step of no time applies the start value without progress, which lets the test
            // check 3.0 exactly.
            clock.scheduler.advance(0);
            ASSERT_FALSE(values.empty());
            EXPECT_EQ(values.front(), 3.0f);

            clock.run(1, frame);
            EXPECT_EQ(values.back(), 7.3f);
            EXPECT_EQ(completions, 1);
            const std::size_t applied = values.size();
            clock.run(3, frame);
            EXPECT_EQ(values.size(), applied);
        }
    }
}

TEST(Tween, StartsAfterItsDelayAndRunsItsHooksAroundTheValues) {
    Clock clock;
    const Lifetime owner;
    std::vector<std::string> events;
    clock.scheduler
        .tween(owner.scope(), 0.0f, 10.0f, 0.2f,
               [&](float value) { events.push_back(std::to_string(value)); })
        .delay(0.3f)
        .onStart([&] { events.emplace_back("start"); })
        .onComplete([&] { events.emplace_back("complete"); });
    EXPECT_TRUE(events.empty()) << "nothing before the first step";

    clock.run(0.2f, 0.1f);
    EXPECT_TRUE(events.empty()) << "nothing during the delay";
    // The delay ends at 0.3, where the start hook and the first value come in the same step. Half
    // of the 0.2 seconds is over at 0.4, giving 5, and the tween ends at 0.5; the frames up to 0.7
    // add nothing.
    clock.run(0.7f, 0.1f);
    EXPECT_THAT(events, ElementsAre("start", "0.000000", "5.000000", "10.000000", "complete"));
}

TEST(Tween, ATweenCutShortStopsWhereItIsWithoutCompleting) {
    enum class Cut { OwnScope, WithinScope, ByItsLastValue };
    for (const Cut cut : {Cut::OwnScope, Cut::WithinScope, Cut::ByItsLastValue}) {
        SCOPED_TRACE(static_cast<int>(cut));
        Clock clock;
        Lifetime owner;
        Lifetime other;
        std::vector<float> values;
        bool isComplete = false;
        clock.scheduler
            .tween(owner.scope(), 0.0f, 1.0f, 1.0f,
                   [&](float value) {
                       values.push_back(value);
                       // Closes the scope from inside the tween's own callback, in the very step
                       // that would complete it. The final value has been delivered, but the
                       // completion hook must still be held back.
                       if (cut == Cut::ByItsLastValue && value == 1) owner.end();
                   })
            .within(other.scope())
            .onComplete([&] { isComplete = true; });

        clock.run(0.5f, 0.25f);
        if (cut == Cut::OwnScope) owner.end();
        if (cut == Cut::WithinScope) other.end();
        clock.run(2, 0.25f);
        EXPECT_FALSE(isComplete);
        if (cut == Cut::ByItsLastValue)
            EXPECT_EQ(values.back(), 1);
        else
            EXPECT_THAT(values, ElementsAre(0.25f, 0.5f));
    }
}

TEST(Tween, ALoopNeverCompletesAndAPingPongComesBack) {
    struct Case {
        Loop loop;
        std::vector<float> expected;
    };
    // Eight frames of 0.25 cover two rounds of one second. At the turn, Restart already gives the
    // next round's 0 and never shows 1, while PingPong gives 1 and then descends to 0 at two
    // seconds.
    for (const Case& test : {Case{Loop::Restart, {0.25f, 0.5f, 0.75f, 0, 0.25f, 0.5f, 0.75f, 0}},
                             Case{Loop::PingPong, {0.25f, 0.5f, 0.75f, 1, 0.75f, 0.5f, 0.25f, 0}}}) {
        SCOPED_TRACE(enumName(test.loop));
        Clock clock;
        const Lifetime owner;
        std::vector<float> values;
        bool isComplete = false;
        // Without a start and a target, the callback receives progress from 0 to 1.
        clock.scheduler.tween(owner.scope(), 1.0f, [&](float value) { values.push_back(value); })
            .loop(test.loop)
            .onComplete([&] { isComplete = true; });
        clock.run(2, 0.25f);
        EXPECT_THAT(values, Pointwise(FloatNear(1e-5f), test.expected));
        EXPECT_FALSE(isComplete);
    }
}

TEST(Tween, ATweenOfNoDurationJumpsToItsTargetAtTheNextStep) {
    Clock clock;
    const Lifetime owner;
    std::vector<Vec2> values;
    int completions = 0;
    clock.scheduler
        .tween(owner.scope(), Vec2(1, 2), Vec2(3, 4), 0, [&](Vec2 value) { values.push_back(value); })
        .onComplete([&] { ++completions; });
    clock.run(1, 0.1f);
    // The start value (1, 2) is never applied, and the nine later frames add neither a value nor a
    // completion.
    EXPECT_THAT(values, ElementsAre(Vec2(3, 4)));
    EXPECT_EQ(completions, 1);
}

} // namespace
} // namespace rummy
