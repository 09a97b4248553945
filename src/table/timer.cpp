/*
 * Advances a turn ring in steps of at least 0.11 seconds while it runs, and raises the time-out
 * once when it is full.
 */
#include "table/timer.h"

#include "engine/scene/fields.h"
#include "engine/time/scheduler.h"

#include <algorithm>

namespace rummy {

void Timer::load(const Fields& fields) {
    timerImage = &fields.sibling<Image>();
}

void Timer::onCreate() {
    scheduler().everyFrame(lifetime(), [this](float seconds) {
        if (mCoolingDown) step(seconds);
    });
}

void Timer::start() {
    timerImage->setFill(0);
    mSeconds = 0;
    mTotalSecs = 0;
    stepVal = 0;
    node().setActive(true);
    mCoolingDown = true;
}

void Timer::stop() {
    mCoolingDown = false;
    node().setActive(false);
    timerImage->setFill(1);
}

void Timer::step(float frameSeconds) {
    mSeconds += frameSeconds;
    if (mSeconds < duration) return;
    mTotalSecs += mSeconds;
    // The target grows by 0.011 per second whatever the frame length, so it reaches 1 after about
    // 91 seconds. It has to run past 1, since the fill covers only a tenth of the gap each step.
    stepVal += mSeconds * duration / (waitTime / 3);
    const float fill = timerImage->fill();
    timerImage->setFill(std::clamp(fill + (stepVal - fill) * 0.1f, 0.0f, 1.0f));
    mSeconds = 0;
    if (timerImage->fill() < 1) return;
    mCoolingDown = false;
    onTimeOut.raise(mId);
}

} // namespace rummy
