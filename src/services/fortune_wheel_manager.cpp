/*
 * Runs a wheel of fortune that can be turned free after a wait or for coins. The outcome is drawn
 * and stored as owed before the wheel moves, so the animation only shows a result already fixed,
 * and the debt is settled when the wheel stops, when the component is disabled or at the next
 * `Init`. `Init` runs on the login event and sets the balance, the labels and the free-turn time.
 * After that a per-frame update drives the buttons, the countdown and the spin. `_isReady` bars a
 * new turn from the start of one spin until a moment after its end.
 */
#include "services/fortune_wheel_manager.h"

#include "engine/core/strings.h"
#include "engine/scene/fields.h"
#include "engine/time/scheduler.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>

namespace rummy {

namespace {

constexpr int SECONDS_PER_MINUTE = 60;
constexpr int SECONDS_PER_HOUR = 60 * SECONDS_PER_MINUTE;
constexpr int HOURS_PER_DAY = 24;

/// A smooth start and a smooth stop: x³(6x² − 15x + 10).
float smootherStep(float x) {
    // Gives 0 at 0, 0.5 at 0.5 and 1 at 1, with no speed at either end. The argument must lie
    // between 0 and 1.
    return x * x * x * (x * (6 * x - 15) + 10);
}

} // namespace

FortuneWheelManager::FortuneWheelManager(Node& owner, const WheelServices& services)
    : Component(owner), mServices(services) {
    expose("TurnWheelButtonClick", [this] { TurnWheelButtonClick(); });
    expose("ShowPanel", [this] { ShowPanel(); });
    expose("ClosePanel", [this] { ClosePanel(); });
    expose("ResetTimer", [this] { ResetTimer(); });
}

void FortuneWheelManager::load(const Fields& fields) {
    PaidTurnButton = &fields.component<UIButton>("PaidTurnButton");
    FreeTurnButton = &fields.component<UIButton>("FreeTurnButton");
    Circle = &fields.node("Circle");
    DeltaCoinsText = &fields.component<Label>("DeltaCoinsText");
    CurrentCoinsText = &fields.component<Label>("CurrentCoinsText");
    NextTurnTimerWrapper = &fields.node("NextTurnTimerWrapper");
    NextFreeTurnTimerText = &fields.component<Label>("NextFreeTurnTimerText");
    // By default the navigator is the scene's, and the window the component's own node.
    uiController = fields.optionalComponent<UIController>("uiController");
    // The nearest ancestor with a controller wins. If there is none the pointer stays null, which
    // `ShowPanel` and `ClosePanel` allow for.
    for (Node* above = node().parent(); uiController == nullptr && above != nullptr; above = above->parent())
        uiController = above->get<UIController>();
    fortuneWheelWindow = fields.has("fortuneWheelWindow") ? &fields.node("fortuneWheelWindow") : &node();
    fields.read("TurnCost", TurnCost);
    fields.read("TimerMaxHours", TimerMaxHours);
    fields.read("TimerMaxMinutes", TimerMaxMinutes);
    fields.read("TimerMaxSeconds", TimerMaxSeconds);
    fields.read("IsPaidTurnEnabled", IsPaidTurnEnabled);
    fields.read("IsFreeTurnEnabled", IsFreeTurnEnabled);
    // The wait in seconds: 1 hour and 30 minutes make 5400.
    const long wait = static_cast<long>(TimerMaxHours) * SECONDS_PER_HOUR +
                      TimerMaxMinutes * SECONDS_PER_MINUTE + TimerMaxSeconds;
    // The countdown shows the hours within a day.
    if (wait < 0 || wait >= static_cast<long>(HOURS_PER_DAY) * SECONDS_PER_HOUR)
        fields.data().at("TimerMaxHours").fail("the wait between free turns must be under 24 hours");
    // Cleared first, so that loading again replaces the sectors and does not add to them.
    Sectors.clear();
    for (const Data& item : fields.data().at("Sectors").items()) {
        const Record sector(item, fields.assets());
        FortuneWheelSector& added = Sectors.emplace_back();
        // The label is optional, and `Init` skips a sector that has none.
        if (item.find("ValueTextObject") != nullptr)
            added.ValueTextObject = &fields.child<Label>(sector.require<std::string>("ValueTextObject"));
        sector.read("RewardValue", added.RewardValue);
        sector.read("Probability", added.Probability);
        // A negative weight would make the running sum in `SectorOfDraw` fall. Zero is allowed and
        // means that the sector is never drawn.
        if (added.Probability < 0) item.at("Probability").fail("a weight may not be negative");
    }
    const int weights =
        std::accumulate(Sectors.begin(), Sectors.end(), 0,
                        [](int sum, const FortuneWheelSector& s) { return sum + s.Probability; });
    // `TurnWheel` draws from 1 to the sum less 1, so a sum below 2 would leave an empty range.
    if (Sectors.empty() || weights < 2)
        fields.data().at("Sectors").fail("the wheel needs sectors with weights");
}

void FortuneWheelManager::onEnable() {
    mServices.login.onPlayfabSetupCompleteEvent.subscribe(whileRunning(),
                                                          [this](bool /*success*/) { Init(); });
    // Both the subscription and the frame update are bound to the running scope, so each enabling
    // has to set them up again.
    scheduler().everyFrame(whileRunning(), [this](float seconds) { lateUpdate(seconds); });
}

// A spin that the window's closing cuts short pays at once, as it would have on stopping.
void FortuneWheelManager::onDisable() {
    if (_isStarted) {
        _isStarted = false;
        // The wheel jumps to where the spin would have ended, brought into one turn, and the next
        // spin starts from there.
        _startAngle = std::fmod(_finalAngle, 360.0f);
        Circle->setRotation(_startAngle);
    }
    // Does nothing unless a reward is still owed, so it is also right when no spin was cut short.
    PayOwedReward(mServices.store, mServices.profile, mServices.log);
}

std::vector<int> FortuneWheelManager::SectorAngles(std::size_t sectors) {
    std::vector<int> angles;
    // With 8 sectors the step is 45 and the angles are 45, 90 and so on up to 360. There must be
    // at least one sector, which `load` ensures.
    const int step = 360 / static_cast<int>(sectors);
    for (std::size_t i = 1; i <= sectors; ++i) angles.push_back(step * static_cast<int>(i));
    return angles;
}

// Walks the running sum until it reaches the draw. With weights 10, 20 and 70, a draw of 10 gives
// sector 0, 11 gives sector 1 and 31 gives sector 2. Draws start at 1, so a leading sector of
// weight 0 is passed over.
std::size_t FortuneWheelManager::SectorOfDraw(const std::vector<int>& weights, int r) {
    int sum = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        sum += weights[i];
        if (sum >= r) return i;
    }
    // Reached only when the draw is greater than the sum of the weights.
    return 0;
}

float FortuneWheelManager::circleAngle() const {
    return Circle->eulerAngles().z;
}

std::int64_t FortuneWheelManager::nowTicks() const {
    // The form in which turn times are stored; `GetNextFreeTime` takes the same offset away again
    // to get back to seconds.
    return TICKS_AT_1970 + static_cast<std::int64_t>(std::floor(nowSeconds() * TICKS_PER_SECOND));
}

void FortuneWheelManager::Init() {
    // Paid before the balance is read below, so the coins shown already include a reward left from
    // an earlier run.
    PayOwedReward(mServices.store, mServices.profile, mServices.log);
    _isReady = true;
    _currentCoinsAmount = _previousCoinsAmount = mServices.profile.totalCoins();
    CurrentCoinsText->setText(std::to_string(_currentCoinsAmount));
    for (const FortuneWheelSector& sector : Sectors)
        if (sector.ValueTextObject != nullptr)
            sector.ValueTextObject->setText(std::to_string(sector.RewardValue));
    if (!IsFreeTurnEnabled) {
        NextTurnTimerWrapper->setActive(false);
        return;
    }
    GetNextFreeTime();
    // The first run stores its own time, so that later starts go on counting from it and do not
    // begin the wait anew.
    if (!mServices.store.hasKey(LAST_FREE_TURN_TIME_NAME))
        mServices.store.setString(LAST_FREE_TURN_TIME_NAME, std::to_string(nowTicks()));
    mServices.log.debug("DateTime.Now {} _nextFreeTurnTime {} {}", nowSeconds(), _nextFreeTurnTime,
                        flagText(nowSeconds() > _nextFreeTurnTime));
}

void FortuneWheelManager::GetNextFreeTime() {
    _timerRemainingHours = TimerMaxHours;
    _timerRemainingMinutes = TimerMaxMinutes;
    _timerRemainingSeconds = TimerMaxSeconds;
    const std::int64_t now = nowTicks();
    // A stored text that is not a number counts as a turn taken just now, which means a full wait.
    const std::int64_t last =
        parseNumber<std::int64_t>(mServices.store.getString(LAST_FREE_TURN_TIME_NAME)).value_or(now);
    const double wait = static_cast<double>(TimerMaxHours) * SECONDS_PER_HOUR +
                        static_cast<double>(TimerMaxMinutes) * SECONDS_PER_MINUTE + TimerMaxSeconds;
    // A clock put back cannot hold the free turn off for longer than one wait.
    const std::int64_t lastSeen = std::min(last, now);
    // A last turn at 10:00 with a wait of 1 hour and 30 minutes gives 11:30.
    _nextFreeTurnTime =
        static_cast<double>(lastSeen - TICKS_AT_1970) / static_cast<double>(TICKS_PER_SECOND) + wait;
    // Withdrawn even if the wait is already over; `UpdateFreeTurnTimer` grants it again on the
    // next frame with the window shown.
    _isFreeTurnAvailable = false;
}

void FortuneWheelManager::lateUpdate(float seconds) {
    // The buttons come before the timer, so a free turn granted in this frame appears on them in
    // the next.
    showButtons();
    if (IsFreeTurnEnabled) UpdateFreeTurnTimer();
    if (_isStarted) advanceSpin(seconds);
}

void FortuneWheelManager::showButtons() {
    using State = UIButton::ButtonState;
    // A free turn takes precedence over a paid one. Its button may be enabled while a paid spin is
    // still running; `TurnWheel` then refuses the press through `_isReady`.
    if (_isFreeTurnAvailable) {
        FreeTurnButton->node().setActive(true);
        PaidTurnButton->node().setActive(false);
        FreeTurnButton->ChangeButtonState(State::Enabled);
    } else if (IsPaidTurnEnabled) {
        PaidTurnButton->node().setActive(true);
        FreeTurnButton->node().setActive(false);
        // Uses the wheel's own count of the coins, which already has the cost of a running turn
        // taken off.
        const bool canPay = !_isStarted && _currentCoinsAmount >= TurnCost;
        PaidTurnButton->ChangeButtonState(canPay ? State::Enabled : State::Disabled);
    } else {
        FreeTurnButton->node().setActive(true);
        FreeTurnButton->ChangeButtonState(State::Disabled);
    }
}

void FortuneWheelManager::UpdateFreeTurnTimer() {
    // The countdown is worked out from the clock and not summed up over frames, so nothing is lost
    // while the window is hidden.
    if (!fortuneWheelWindow->isShown() || _isFreeTurnAvailable) return;
    // The parts of what remains, each cut towards zero.
    const double remaining = _nextFreeTurnTime - nowSeconds();
    // For example, 3725.8 seconds left become 3725 and show as 01:02:05.
    const auto whole = static_cast<long>(std::trunc(remaining));
    _timerRemainingHours = static_cast<int>(whole / SECONDS_PER_HOUR % HOURS_PER_DAY);
    _timerRemainingMinutes = static_cast<int>(whole / SECONDS_PER_MINUTE % SECONDS_PER_MINUTE);
    _timerRemainingSeconds = static_cast<int>(whole % SECONDS_PER_MINUTE);
    // Under one second all three parts are 0, and past the time none is above 0, so both cases
    // fall through to the free turn.
    if (_timerRemainingHours > 0 || _timerRemainingSeconds > 0 || _timerRemainingMinutes > 0) {
        NextFreeTurnTimerText->setText(fmt::format("{:02}:{:02}:{:02}", _timerRemainingHours,
                                                   _timerRemainingMinutes, _timerRemainingSeconds));
    } else {
        NextFreeTurnTimerText->setText("Ready!");
        _isFreeTurnAvailable = true;
    }
}

void FortuneWheelManager::TurnWheelButtonClick() {
    // Decided by the same flag, and in the same order, as the buttons shown, so a free turn is
    // used before any coins are spent.
    if (_isFreeTurnAvailable) {
        TurnWheel(true);
    } else if (IsPaidTurnEnabled) {
        if (_currentCoinsAmount >= TurnCost) {
            TurnWheel(false);
            return;
        }
        mServices.log.debug("TurnWheelButtonClick No enough coins ");
        mServices.dialogBox.Show(
            mServices.game.GetLocTxt(LKeys::ALERT), mServices.game.GetLocTxt(LKeys::NOTENOUGHCOINS),
            mServices.game.GetLocTxt(LKeys::OK), [this](bool response, bool /*didCancel*/) {
                // Asked when the player answers and not when the box opens, since a video may have
                // loaded or gone in the meantime.
                if (response && mServices.ads.rewardVideoReady()) offerRewardVideo();
            });
    }
}

// The video of this offer pays as the free-coins button's does.
void FortuneWheelManager::offerRewardVideo() {
    mServices.dialogBox.Show(
        mServices.game.GetLocTxt(LKeys::FREECOINS), mServices.game.GetLocTxt(LKeys::CHANCETOEARNCOINS),
        mServices.game.GetLocTxt(LKeys::GET), [this](bool response, bool /*didCancel*/) {
            if (!response) return;
            // Captures the profile and not `this`, so the payment does not depend on the wheel
            // still existing when the video ends. The profile itself must still be there.
            mServices.ads.ShowRewardVideo([&profile = mServices.profile](bool completed, int amount) {
                if (completed && amount > 0) profile.AddCoins(amount);
            });
        });
}

void FortuneWheelManager::TurnWheel(bool isFree) {
    mServices.log.debug("TurnWheel _isReady {}", flagText(_isReady));
    // Holds off a turn before `Init` has set the flag, during a spin, and in the short pause after
    // one.
    if (!_isReady) return;
    _currentLerpRotationTime = 0;
    const std::vector<int> angles = SectorAngles(Sectors.size());
    std::vector<int> weights;
    for (const FortuneWheelSector& sector : Sectors) weights.push_back(sector.Probability);
    const int sum = std::accumulate(weights.begin(), weights.end(), 0);
    const int r = std::uniform_int_distribution<int>(1, sum - 1)(mServices.random); // never the sum itself
    _finalSector = SectorOfDraw(weights, r);
    // The whole turns are added to the sector's angle, so the wheel goes round before it settles
    // on the sector drawn.
    _finalAngle = static_cast<float>(angles[_finalSector]) + FULL_TURNS;
    _isStarted = true;
    _isReady = false;
    // The count in `UpdateCoinsAmount` starts from this value, so it must be taken before the cost
    // comes off.
    _previousCoinsAmount = _currentCoinsAmount;
    // Owed from now on, whatever happens to the window or the game before the wheel stops.
    mServices.store.setInt(OWED_REWARD_NAME, Sectors[_finalSector].RewardValue);
    if (!isFree) {
        _currentCoinsAmount -= TurnCost;
        mServices.profile.SubtractCoins(TurnCost);
        DeltaCoinsText->setText(fmt::format("-{}", TurnCost));
        DeltaCoinsText->node().setActive(true);
        start(HideCoinsDelta());
        start(UpdateCoinsAmount());
    } else {
        // The time has to be stored before `GetNextFreeTime`, which reads it back to set the next
        // wait and withdraws the free turn.
        mServices.store.setString(LAST_FREE_TURN_TIME_NAME, std::to_string(nowTicks()));
        GetNextFreeTime();
    }
    // Writes out the owed reward together with the cost or the turn's time, before the first frame
    // of the spin.
    mServices.store.flush();
}

void FortuneWheelManager::advanceSpin(float seconds) {
    _currentLerpRotationTime += seconds;
    // The check keeps the fraction below from passing 1, where the easing curve would no longer
    // hold.
    if (_currentLerpRotationTime > SPIN_TIME) {
        endSpin();
        return;
    }
    const float eased = smootherStep(_currentLerpRotationTime / SPIN_TIME);
    Circle->setRotation(_startAngle + (_finalAngle - _startAngle) * eased);
}

void FortuneWheelManager::endSpin() {
    _currentLerpRotationTime = SPIN_TIME;
    // The pause is counted from the stop, and the button press is refused until it has passed.
    scheduler().after(whileRunning(), READY_AGAIN_TIME, [this] { _isReady = true; });
    _isStarted = false;
    // Only the part within one turn is kept: 2250 degrees leave 90. The wheel looks the same, and
    // the angles do not grow from spin to spin.
    _startAngle = std::fmod(_finalAngle, 360.0f);
    Circle->setRotation(_finalAngle);
    RewardCoins(Sectors[_finalSector].RewardValue);
    start(HideCoinsDelta());
}

void FortuneWheelManager::RewardCoins(int awardCoins) {
    mServices.log.debug("RewardCoins {}", awardCoins);
    // What was owed is paid here, and only here or by `PayOwedReward`.
    mServices.store.deleteKey(OWED_REWARD_NAME);
    _currentCoinsAmount += awardCoins;
    DeltaCoinsText->setText(fmt::format("+{}", awardCoins));
    DeltaCoinsText->node().setActive(true);
    start(UpdateCoinsAmount());
    mServices.profile.AddCoins(awardCoins);
    // Comes after both the removal of the debt and the payment, so that the two are written out
    // together.
    mServices.store.flush();
}

void FortuneWheelManager::PayOwedReward(KeyValueStore& store, PlayerProfile& profile, const Log& log) {
    if (!store.hasKey(OWED_REWARD_NAME)) return;
    const int owed = store.getInt(OWED_REWARD_NAME);
    // Removed before the payment, so a further call finds no key and pays nothing. A stored amount
    // of 0 or less is dropped without a payment.
    store.deleteKey(OWED_REWARD_NAME);
    log.debug("RewardCoins {}", owed);
    if (owed > 0) profile.AddCoins(owed);
    store.flush();
}

Steps FortuneWheelManager::HideCoinsDelta() {
    co_await seconds(DELTA_TIME);
    DeltaCoinsText->node().setActive(false);
}

Steps FortuneWheelManager::UpdateCoinsAmount() {
    // A later count takes over from one under way.
    const Scope mine = mCoinCount.restart();
    float elapsed = 0;
    while (elapsed < COUNT_TIME) {
        // The factor 2 brings the count to its target after half a second. From 1000 to 900, a
        // quarter of a second shows 950.
        const float shown = static_cast<float>(_previousCoinsAmount) +
                            static_cast<float>(_currentCoinsAmount - _previousCoinsAmount) * elapsed * 2;
        CurrentCoinsText->setText(std::to_string(static_cast<int>(std::floor(shown))));
        co_await nextFrame();
        // Checked right after each wait, so a count that was overtaken stops before it can write
        // over the newer one's text.
        if (!mine.isOpen()) co_return;
        elapsed += stage().frameTime();
    }
    // Only a count that runs to its end moves the starting point. The exact amount is then
    // written, whatever the last frame showed.
    _previousCoinsAmount = _currentCoinsAmount;
    CurrentCoinsText->setText(std::to_string(_currentCoinsAmount));
}

void FortuneWheelManager::ShowPanel() {
    mServices.log.debug("FortuneWheelManager Show Daily Rewards");
    if (uiController != nullptr) uiController->ShowWindow(WindowType::DailyRewardWindow);
}

void FortuneWheelManager::ClosePanel() {
    mServices.log.debug("FortuneWheelManager Hide Daily Rewards");
    if (uiController != nullptr) uiController->HideWindow(WindowType::DailyRewardWindow);
}

void FortuneWheelManager::ResetTimer() {
    // Removes only the stored time. The next `Init` finds none, stores the present time and counts
    // a full wait from it.
    mServices.store.deleteKey(LAST_FREE_TURN_TIME_NAME);
    ShowPanel();
}

} // namespace rummy
