#pragma once

#include "engine/toolkit/image.h"

namespace rummy {

/// The ring round a seat that fills while the seat has the turn. It fills in steps that slow as it nears
/// full, so a turn of `waitTime` seconds takes about three times as long to fill the ring.
class Timer final : public Component {
public:
    // NOLINTBEGIN(readability-identifier-naming): the names that the table's code has always used
    /// The turn allowance, in seconds.
    static constexpr float waitTime = 30;

    /// The length of one fill step, in seconds.
    static constexpr float duration = 0.11f;
    // NOLINTEND(readability-identifier-naming)

    Timer(Node& owner, Event<int>& timeOut) : Component(owner), onTimeOut(timeOut) {}

    void start();
    void stop();

    bool coolingDown() const { return mCoolingDown; }
    float totalSecs() const { return mTotalSecs; }
    float fill() const { return timerImage->fill(); }

    int mId = 0; ///< The player whose turn it times.

    void load(const Fields& fields) override;

private:
    void onCreate() override;
    void step(float frameSeconds);

    /// Raised with `mId` when the ring is full.
    Event<int>& onTimeOut;

    Image* timerImage = nullptr;
    bool mCoolingDown = false;
    float mSeconds = 0;
    float mTotalSecs = 0;
    float stepVal = 0;
};

} // namespace rummy
