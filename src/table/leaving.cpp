#include "table/leaving.h"

#include "table/game_manager.h"

namespace rummy {

void Leaving::handlePause(bool isPaused) {
    GameManager& table = mTable;
    table.log().debug("Is paused 1 ?: {}", isPaused);
    if (isPaused) {
        mPauseTime = table.mClock;
        if (!table.mPlayers.empty()) {
            const Timer* timer = table.placeOf(table.localPlayer()).mTimer;
            mBgTimeOut = Timer::waitTime - timer->totalSecs();
            if (mBgTimeOut < 0) mBgTimeOut = 1;
        }
        table.log().debug("mPauseTime {}: bgTimeOut: {}", mPauseTime, mBgTimeOut);
        return;
    }
    const double difference = table.mClock - mPauseTime;
    table.log().debug("difference: {}, game mode: {}", difference, table.mLaunch.mGameMode);
    if (table.mGameFinished) mBgTimeOut = 20;
    // A table without network goes on as it was: nobody else waits for the player.
}

void Leaving::quitApp() {
    GameManager& table = mTable;
    if (table.mPhotonMgr != nullptr) table.mPhotonMgr->disconnect("", false);
    table.mIsLaunchGame = 0;
    table.nextHand.resetAndDestroyAll();
}

void Leaving::onHideInfoDialog() {
    GameManager& table = mTable;
    if (table.mPhotonMgr != nullptr) table.mPhotonMgr->disconnect("", true);
    table.savePlayerPreferences();
    loadTitleScene();
}

void Leaving::showOpponentLeftDialog(const std::string& title, const std::string& message) {
    mTable.turns.stopAllTimers();
    mTable.services().dialogBox.Show(title, message, "OK",
                                     [this](bool /*response*/, bool /*didCancel*/) { onHideInfoDialog(); });
}

void Leaving::onConnectionFailed(const std::string& disconnectionCause) {
    GameManager& table = mTable;
    table.log().debug("onConnectionFailed - Disconnection Cause: {}", disconnectionCause);
    table.hideProgress();
    showOpponentLeftDialog("No Network", "Connection lost. Multiplayer game cannot be started/continued");
    table.setChips();
}

void Leaving::loadTitleScene() {
    mTable.services().scenes.replace(Game::INTROSCENENAME);
}

} // namespace rummy
