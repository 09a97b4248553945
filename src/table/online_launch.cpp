#include "table/online_launch.h"

#include "table/game_manager.h"

namespace rummy {

// Until the table has a room to join, the wait ends the way a wait that nobody answers does: with computer
// players in the empty seats.
void OnlineLaunch::launchMultiplayerGame() {
    GameManager& table = mTable;
    table.log().debug("mNumPlayers: {}", table.mTotalPlayers);
    table.createPlayers();
    table.hidePlayers();
    if (TableHud* hud = table.hud()) hud->closeGameplayScreen();
    table.showProgress("Waiting for players...");
    table.mCardsDeck.createDeck();
    table.after(PLAYER_WAIT, [this] { startFakeMultiPlayerGame(); });
}

void OnlineLaunch::launchPrivateTableGame() {
    GameManager& table = mTable;
    table.mCardsDeck.createDeck();
    if (TableHud* hud = table.hud()) hud->closeGameplayScreen();
    table.hidePlayers();
    table.showProgress(table.mLaunch.mJoinRoomCode.empty() ? "Creating a private table..."
                                                           : "Joining private table, please wait...");
    table.after(1, [&table] { table.leaving.onConnectionFailed("no room service"); });
}

void OnlineLaunch::startFakeMultiPlayerGame() {
    GameManager& table = mTable;
    table.log().debug("start Fake MultiPlayer Game, fetch fake players");
    table.mLaunch.mGameMode = Constants::FAKE_MULTIPLAYER;
    table.createDeck();
    table.createPlayers();
    table.seats.updateLocalPlayerInfo();
    table.hideProgress();
    if (table.mDealButton != nullptr) table.mDealButton->setActive(false);
    table.mMaxPlayerID = static_cast<int>(table.mPlayers.size());
    table.start(table.deal.dealCardsEx());
}

} // namespace rummy
