#pragma once

#include "engine/core/random.h"
#include "engine/platform/wall_clock.h"
#include "engine/store/key_value_store.h"
#include "engine/toolkit/label.h"
#include "hub/game.h"
#include "services/ads_manager.h"
#include "services/play_fab_manager.h"
#include "services/player_profile.h"
#include "ui/dialogs/dialog_box.h"
#include "ui/navigator/ui_controller.h"
#include "ui/widgets/ui_button.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace rummy {

/// What the wheel's window is handed for the run.
struct WheelServices {
    Game& game;
    DialogBox& dialogBox;
    PlayerProfile& profile;
    KeyValueStore& store;
    AdsManager& ads;
    PlayFabManager& login;
    /// The local date and time, in seconds since 1970: the free turn's wait outlasts the run.
    const WallClock& calendar;
    Random& random;
    const Log& log;
};

/// One sector of the wheel, in the order round it.
struct FortuneWheelSector {
    Label* ValueTextObject = nullptr;
    int RewardValue = 100;
    int Probability = 100; ///< Its weight in the draw.
};

/// The daily-reward window's wheel of fortune: a free turn once a wait has passed since the last, a paid one
/// at any time. A spin lands on a sector drawn by weight and pays its amount. What a spin owes is kept in the
/// store from its start until it is paid, so that closing the window, leaving the scene or quitting during
/// the spin loses nothing: `PayOwedReward` pays it on the next occasion.
class FortuneWheelManager final : public Component {
public:
    static constexpr std::string_view LAST_FREE_TURN_TIME_NAME = "LastFreeTurnTimeTicks";
    /// The coins of a spin under way, until they are paid.
    static constexpr std::string_view OWED_REWARD_NAME = "FortuneWheelOwedCoins";
    static constexpr float SPIN_TIME = 4;
    static constexpr float READY_AGAIN_TIME = 2;
    static constexpr float DELTA_TIME = 1.5f;
    static constexpr float COUNT_TIME = 0.5f;
    static constexpr float FULL_TURNS = 1800;
    /// 100-nanosecond steps from 1 January of the year 1 to 1 January 1970.
    static constexpr std::int64_t TICKS_AT_1970 = 621'355'968'000'000'000;
    static constexpr std::int64_t TICKS_PER_SECOND = 10'000'000;

    FortuneWheelManager(Node& owner, const WheelServices& services);

    void load(const Fields& fields) override;

    void Init();
    void TurnWheelButtonClick();
    void TurnWheelForFree() { TurnWheel(true); }
    void TurnWheelForCoins() { TurnWheel(false); }
    void RewardCoins(int awardCoins);
    void ShowPanel();
    void ClosePanel();
    void ResetTimer();

    /// Pays what a spin cut short owes, once; nothing when nothing is owed.
    static void PayOwedReward(KeyValueStore& store, PlayerProfile& profile, const Log& log);
    /// The same, unless a spin of this wheel is under way, which pays on stopping.
    void PayOwedRewardUnlessSpinning();

    /// The angle of each sector in degrees, in the sectors' order: 360 div n times its place, from 1.
    static std::vector<int> SectorAngles(std::size_t sectors);
    /// The sector that a draw of `r` (1 to the weights' sum, less 1) lands on.
    static std::size_t SectorOfDraw(const std::vector<int>& weights, int r);

    const std::vector<FortuneWheelSector>& sectors() const { return Sectors; }
    bool isSpinning() const { return _isStarted; }
    float circleAngle() const;

    int TurnCost = 300;
    int TimerMaxHours = 0;
    int TimerMaxMinutes = 0;
    int TimerMaxSeconds = 10;
    bool IsPaidTurnEnabled = true;
    bool IsFreeTurnEnabled = true;

private:
    void onEnable() override;
    void onDisable() override;

    void TurnWheel(bool isFree);
    void lateUpdate(float seconds);
    void showButtons();
    void UpdateFreeTurnTimer();
    void advanceSpin(float seconds);
    void endSpin();
    void GetNextFreeTime();
    void offerRewardVideo();
    Steps HideCoinsDelta();
    Steps UpdateCoinsAmount();

    std::int64_t nowTicks() const;
    double nowSeconds() const { return mServices.calendar.now(); }

    WheelServices mServices;
    UIButton* PaidTurnButton = nullptr;
    UIButton* FreeTurnButton = nullptr;
    Node* Circle = nullptr;
    Label* DeltaCoinsText = nullptr;
    Label* CurrentCoinsText = nullptr;
    Node* NextTurnTimerWrapper = nullptr;
    Label* NextFreeTurnTimerText = nullptr;
    UIController* uiController = nullptr;
    Node* fortuneWheelWindow = nullptr;

    bool _isStarted = false;
    bool _isReady = false;
    std::vector<FortuneWheelSector> Sectors;
    float _finalAngle = 0;
    float _startAngle = 0;
    float _currentLerpRotationTime = 0;
    int _currentCoinsAmount = 1000;
    int _previousCoinsAmount = 1000;
    int _timerRemainingHours = 0;
    int _timerRemainingMinutes = 0;
    int _timerRemainingSeconds = 0;
    double _nextFreeTurnTime = 0; ///< Seconds since 1970, local.
    bool _isFreeTurnAvailable = false;
    std::size_t _finalSector = 0;

    Lifetime mCoinCount;
};

} // namespace rummy
