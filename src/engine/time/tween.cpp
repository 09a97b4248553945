#include "engine/time/tween.h"

#include <cmath>

namespace rummy {

Tween::Tween(Scope scope, float duration, std::function<void(float)> apply)
    : Task(std::move(scope)), mApply(std::move(apply)), mDuration(duration) {}

Tween& Tween::ease(Ease curve) {
    mEase = curve;
    return *this;
}

Tween& Tween::delay(float seconds) {
    mElapsed = -seconds;
    return *this;
}

Tween& Tween::loop(Loop mode) {
    mLoop = mode;
    return *this;
}

Tween& Tween::within(Scope scope) {
    mWithin = std::move(scope);
    return *this;
}

Tween& Tween::onStart(Action hook) {
    mOnStart = std::move(hook);
    return *this;
}

Tween& Tween::onComplete(Action hook) {
    mOnComplete = std::move(hook);
    return *this;
}

bool Tween::isWanted() const {
    return Task::isWanted() && (!mWithin || mWithin->isOpen());
}

bool Tween::advance(float seconds) {
    mElapsed += seconds;
    if (mElapsed < -TIME_TOLERANCE) return true;
    if (const Action hook = std::exchange(mOnStart, nullptr)) hook();
    if (!isWanted()) return false;

    const bool isOver = mDuration <= 0 || (mLoop == Loop::Once && mElapsed >= mDuration - TIME_TOLERANCE);
    mApply(isOver ? 1 : eased(mEase, progress()));
    if (isOver && mOnComplete && isWanted()) mOnComplete();
    return !isOver;
}

float Tween::progress() const {
    const double rounds = mElapsed / mDuration;
    if (mLoop == Loop::PingPong) return static_cast<float>(1 - std::abs(std::fmod(rounds, 2) - 1));
    return static_cast<float>(std::fmod(rounds, 1));
}

} // namespace rummy
