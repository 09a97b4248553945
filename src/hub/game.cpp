/*
 * Holds the interface state shared by the scenes and works out the player's level from the
 * experience points. The points are fetched through `mPlayerXP` at each question, and only the
 * level last seen is remembered here, to notice a rise.
 */
#include "hub/game.h"

#include "engine/scene/stage.h"
#include "engine/text/localization.h"
#include "hub/constants.h"
#include "hub/extension_utils.h"

namespace rummy {

namespace {

/// A level and the points between which it lasts; the upper bound of the last level exceeds an int.
struct Level {
    int number = 0;
    std::int64_t levelMin = 0;
    std::int64_t nextLevelMax = 0;
};

/// The points that it takes to get from this level to the next.
constexpr int costOf(int level) {
    return 50 + 25 * level;
}

Level FindMyLevel(int xp) {
    // Level 0 runs from 0 to 49 points, level 1 from 50 to 124 and level 2 from 125 to 224. So 130
    // points are level 2, with 5 of 100 points gained, or 0.05.
    Level level{0, 0, costOf(0)};
    while (xp >= level.nextLevelMax)
        level = {level.number + 1, level.nextLevelMax, level.nextLevelMax + costOf(level.number + 1)};
    return level;
}

} // namespace

Game::Game(const Stage& stage, const Device& device, const Localization& localization,
           std::function<int()> playerXP)
    : mStage(stage), mDevice(device), mLocalization(localization), mPlayerXP(std::move(playerXP)) {}

void Game::SetUIState(UIState state) {
    // Both states are stored before the event, so listeners already see the new pair.
    mPrevUIState = std::exchange(mUIState, state);
    onUIStateChangedEvent.raise(state);
}

bool Game::isConnectedToInternet() const {
    return Constants::isNetworkReachable(mDevice);
}

bool Game::isPortrait() const {
    const float aspect = mStage.screen().aspect();
    return aspect > 0 && aspect < 1;
}

std::string Game::GetLocTxt(LKeys key) const {
    return mLocalization.text(ExtensionUtils::convertToString(key));
}

std::string Game::GetLocTxt(std::string_view key) const {
    return mLocalization.text(key);
}

void Game::GetPlayerLevel(const OnPlayerXPUpdated& callback) {
    const int xp = mPlayerXP();
    const Level level = FindMyLevel(xp);
    if (mPrevLevel == 0) mPrevLevel = level.number;
    const bool didLevelup = level.number > mPrevLevel;
    // Stored before the callback, so a nested call does not report the same rise again. It is
    // never lowered, so regaining a lost level is not reported either.
    if (didLevelup) mPrevLevel = level.number;

    const float normalizedXP =
        static_cast<float>(xp - level.levelMin) / static_cast<float>(level.nextLevelMax - level.levelMin);
    if (callback) callback(level.number, normalizedXP, didLevelup);
}

} // namespace rummy
