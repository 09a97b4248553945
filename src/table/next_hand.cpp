/*
 * Clears a finished hand away and leads on to the next by one of two ways. For a rematch, players
 * ask and answer, and startRematch() goes by the number still in the room to choose between the
 * same room, computer players and the way out. createNewGame() leads to startNextGame(), which
 * gives up the room or connection and has createRoom() ask for a new one a second later, or deals
 * offline at once. On both ways resetAndDestroyAll() runs before new cards are dealt.
 */
#include "table/next_hand.h"

#include "table/game_manager.h"

namespace rummy {

// The seats stay in mPlayers, reset but not removed; a caller that seats the room anew clears them
// itself. mTotalPlayers is copied from mStartingLineup, so a changed lineup must be stored there
// before this call.
void NextHand::resetUIForNextGame() {
    GameManager& table = mTable;
    table.mRoundWinnings = 0;
    resetAndDestroyAll();
    table.mTurnHint->node().setActive(false);
    table.mCardsDeck.createDeck();
    showTableMiddle();
    table.mSortBtn->setActive(false);
    table.mGroupBtn->setActive(false);
    table.hideHint();
    if (table.mPhotonMgr != nullptr) {
        table.mPhotonMgr->mIsTimeout = false;
        table.mPhotonMgr->mTimer = 0;
    }
    table.declarations.reset();
    table.mTotalPlayers = table.mLaunch.mStartingLineup;
    table.animated = false;
    table.mNoOfRematchAccepted = 0;
    table.log().debug("mTotalPlayers count: {}, mStartingLineup: {}", table.mTotalPlayers,
                      table.mLaunch.mStartingLineup);
    table.mGameBegun = false;
    table.mGameFinished = false;
    table.hidePlayers();
}

void NextHand::showTableMiddle() {
    GameManager& table = mTable;
    for (Node* node :
         {table.mDeckBG, table.mDeck, table.mDiscardArea, table.mJokerTarget, table.mPlayerTarget})
        if (node != nullptr) node->setActive(true);
}

void NextHand::resetAndDestroyAll() {
    GameManager& table = mTable;
    // Nothing of the hand that is cleared away may go on: no turn, flight or result of it.
    table.mHandSteps.end();
    table.mDealing = false; // a deal cut short here never ends by itself
    table.cards.destroyAll();
    table.hand.destroyGroupBars();
    table.hand.resetGroups();
    table.mTopCard.reset();
    table.mOpenPile.clear();
    table.mJokerCard.reset();
    table.mClosingCard.reset();
    for (Player& player : table.mPlayers) player.reset();
    table.mSelectedCards.clear();
    table.mShowMode = false;
    // LocalHand::sortAndSwapCardPositions() turns this on again for a hand above NUM_OF_CARDS.
    table.services().cards.mSelectable = false;
}

// Only hides: cards, piles and seats keep their state, and the group bars remain for
// resetAndDestroyAll() to destroy. showTableMiddle() brings back the middle, but not the buttons.
void NextHand::resetTable() {
    GameManager& table = mTable;
    table.mTurnHint->node().setActive(false);
    for (Node* node :
         {table.mDeckBG, table.mDeck, table.mDiscardArea, table.mJokerTarget, table.mSortBtn, table.mGroupBtn,
          table.mShowBtn, table.mDeclareBtn, table.mDeckHand, table.mDiscardHand})
        if (node != nullptr) node->setActive(false);
    table.hand.hideGroupBars();
}

// The display or its result screen may be absent; the chat is cleared and the dialog closed all
// the same.
void NextHand::hideResultScreen() {
    GameManager& table = mTable;
    table.log().debug("hideResultscreen called");
    table.services().game.onClearChatEvent.raise();
    table.services().dialogBox.CloseDialog();
    if (TableHud* hud = table.hud()) {
        if (ResultTable* screen = hud->resultScreen()) screen->hide();
        hud->closeGameOverScreen();
    }
}

// The room's count decides. Two or more go on in the same room after a second. One player at a
// private table means that the others declined. What remains, one player in another mode or a
// count of 0 in any mode, goes on against computer players.
void NextHand::startRematch() {
    GameManager& table = mTable;
    const int players = table.roomPlayerCount();
    table.log().debug("startRematch: {}, {}", table.mNoOfRematchAccepted, players);
    hideResultScreen();
    if (table.mLaunch.mGameMode == Constants::PRIVATE_TABLE && players == 1) {
        allDeclinedRematch();
        return;
    }
    if (players > 1) {
        table.after(1, [this] { startPrivateRematch(); });
        return;
    }
    // Nobody else in a room: the next hand is a new one against the computer players, at once.
    table.log().debug("startRematch: a table of computer players starts");
    table.mTotalPlayers = table.mLaunch.mStartingLineup;
    // Has to come before startFakeMultiPlayerGame(), which makes the seats and starts the deal:
    // clearing later would end that deal.
    resetUIForNextGame();
    table.mRematchRequested = false;
    table.services().game.onClearChatEvent.raise();
    table.onlineLaunch.startFakeMultiPlayerGame();
}

void NextHand::startPrivateRematch() {
    GameManager& table = mTable;
    // The room was lost in the second before: the dialog of the lost connection leads on from here.
    if (table.mPhotonMgr == nullptr || table.roomPlayerCount() == 0) return;
    // The others went in that second: a table of one is no table, so it goes on as with nobody else.
    if (table.roomPlayerCount() == 1) {
        startRematch();
        return;
    }
    // mStartingLineup is set as well because resetUIForNextGame() copies it back into
    // mTotalPlayers. If 3 of 4 players remain, the table would otherwise be set for 4 again.
    table.mLaunch.mStartingLineup = table.mTotalPlayers = table.roomPlayerCount();
    resetUIForNextGame();
    table.mPlayers.clear();
    table.mRematchRequested = false;
    table.log().debug("mTotalPlayers count: {}, mStartingLineup: {}", table.mTotalPlayers,
                      table.mLaunch.mStartingLineup);
    table.services().game.onClearChatEvent.raise();
    table.mPhotonMgr->updateJoinedPlayers();
}

// A request already sent or received, or an acceptance already counted, ends in the same dialog as
// a room with fewer than two players. Any answer to it goes to onHideInfoDialog().
void NextHand::sendRematchRequest() {
    GameManager& table = mTable;
    const int players = table.roomPlayerCount();
    table.log().debug("sendRematchRequest: {}", players);
    if (players < 2 || table.mRematchRequested || table.mNoOfRematchAccepted > 0 || table.mPlayers.empty()) {
        table.log().debug("All players have left the table already");
        table.services().dialogBox.Show(
            "Re-match", "All players have left the table, cannot start another match", "OK",
            [this](bool /*response*/, bool /*didCancel*/) { mTable.leaving.onHideInfoDialog(); });
        return;
    }
    table.mPhotonMgr->sendRematchRequest(table.localPlayer().mID);
    // The requester counts as the first to accept. Either of these two marks turns down a further
    // request until it is reset.
    table.mNoOfRematchAccepted = 1;
    table.mRematchRequested = true;
}

void NextHand::showRematchRequest(int playerID) {
    GameManager& table = mTable;
    table.log().debug("showRematchRequest: {}", playerID);
    if (table.mPlayers.empty()) return;
    const Player& local = table.localPlayer();
    // The player who made the request isn't asked, and only sees that the table is waiting.
    if (playerID == local.mID) {
        table.showProgress("Waiting for other players to join...");
        return;
    }
    if (table.mNoOfRematchAccepted > 1) return;
    const Player* requester = table.playerById(playerID);
    if (requester == nullptr) return;
    const std::string text = requester->mName + " has sent a rematch request";
    table.log().debug("{}", text);
    table.log().debug("localPlayer name: {}, localPlayer.mID: {}", local.mName, local.mID);
    // Keeps sendRematchRequest() from sending a second request while this one is being answered.
    table.mRematchRequested = true;
    DialogBox& dialogs = table.services().dialogBox;
    dialogs.CloseDialog();
    // The callback keeps the id and not `requester`, because that pointer is into seats that may
    // be cleared before the answer comes.
    dialogs.Show("Rematch?", text, "Yes", "No",
                 [this, playerID](bool response, bool /*didCancel*/) { answerRematch(response, playerID); });
}

// The response goes out before anything else, while the player is still at the table. Yes only
// closes the results and waits, as nothing is dealt from here. No quits, and the title follows a
// second later.
void NextHand::answerRematch(bool response, int playerID) {
    GameManager& table = mTable;
    table.log().debug("Rematch accepting?: {}", response);
    if (table.mPhotonMgr != nullptr) table.mPhotonMgr->sendRematchResponse(response, playerID);
    if (TableHud* hud = table.hud()) {
        if (ResultTable* screen = hud->resultScreen()) screen->hide();
        hud->closeGameOverScreen();
    }
    // The seats may have been cleared while the dialog was open, and localPlayer() needs one.
    const std::string name = table.mPlayers.empty() ? std::string() : table.localPlayer().mName;
    if (response) {
        table.log().debug("Rematch request accepted by {}", name);
        table.showProgress("Waiting for game to begin");
        return;
    }
    table.log().debug("Rematch request rejected by {}", name);
    // The reason is set and sent before quitApp() takes the player off the table.
    table.setLocalReason("rematchRejected");
    table.sendRoomNow();
    table.services().dialogBox.ShowLoadingScreen("Quitting game...");
    table.quitApp();
    table.showInterstitial();
    // Quitting has ended the hand's own waits; this one belongs to the table.
    table.scheduler().after(table.lifetime(), 1, [&table] { table.leaving.loadTitleScene(); });
}

// With an ad ready, this returns without calling startNextGame(), after leaving the room in a
// multiplayer game. Otherwise the next game starts at once. Both ways store mNumOfGames as -1.
void NextHand::createNewGame() {
    GameManager& table = mTable;
    table.playSound(AudioClips::ButtonTap);
    TableHud* hud = table.hud();
    if (hud != nullptr && hud->resultScreen() != nullptr && hud->resultScreen()->isShowing()) {
        hud->resultScreen()->hide();
        hud->closeGameOverScreen();
        table.showAds();
    }
    table.mIsLaunchGame = 1;
    table.animated = false;
    ++table.mNumOfGames;
    table.log().debug("show Interstitial");
    if (table.services().ads.interstitialAdReady()) {
        // The next hand waits for the ad to close.
        table.showInterstitial();
        if (table.mLaunch.mGameMode == Constants::MULTIPLAYER && table.mPhotonMgr != nullptr)
            table.mPhotonMgr->leaveRoom();
        table.mNumOfGames = -1;
        table.savePlayerPreferences();
        return;
    }
    table.log().debug("createNewGame setTurn: mHand: {}",
                      table.services().store.getInt(GameManager::PREFERENCE_TURN, 0));
    table.mNumOfGames = -1;
    table.savePlayerPreferences();
    startNextGame();
}

void NextHand::startNextGame() {
    GameManager& table = mTable;
    table.mRoundWinnings = 0;
    resetAndDestroyAll();
    table.mTurnHint->node().setActive(false);
    TableNetwork* network = table.mPhotonMgr;
    if (network != nullptr) {
        network->mIsTimeout = false;
        network->mTimer = 0;
    }
    // Holds the mode from before the reset: without a network mGameMode becomes OFFLINE below,
    // while the branches at the end compare this copy.
    const std::int32_t mode = table.mLaunch.mGameMode;
    if (mode == Constants::MULTIPLAYER && network != nullptr) network->leaveRoom();
    table.mCardsDeck.createDeck();
    showTableMiddle();
    table.mSortBtn->setActive(false);
    table.mGroupBtn->setActive(false);
    table.hideHint();
    table.declarations.reset();
    table.mTotalPlayers = table.mLaunch.mStartingLineup;
    table.mPlayers.clear();
    table.mGameBegun = false;
    table.hidePlayers();
    const bool isReachable = Constants::isNetworkReachable(table.services().device);
    if (!isReachable) table.mLaunch.mGameMode = Constants::OFFLINE;
    table.createPlayers();
    table.log().debug("start next game GameMode: {} 1 is multi player and 3 is private table",
                      table.mLaunch.mGameMode);
    // Takes both a reachable network and the table's network component. If either is lacking,
    // every mode falls through to the offline deal.
    const bool online = isReachable && network != nullptr;
    if (online && mode == Constants::MULTIPLAYER) {
        table.showProgress("Waiting for players");
        network->disconnect("", true);
    } else if (online && mode == Constants::PRIVATE_TABLE) {
        table.mRematch = true;
        network->leaveRoom();
    } else if (online && mode == Constants::FAKE_MULTIPLAYER) {
        network->disconnect("", true);
    } else {
        table.log().debug("calling updateDeck : {}", table.mLaunch.mGameMode);
        // Set here too, for a table that is reachable but has no network component. The deck is
        // shuffled and dealt locally, and the return skips the wait for a room.
        table.mLaunch.mGameMode = Constants::OFFLINE;
        [[maybe_unused]] const bool isShuffled = table.mCardsDeck.updateDeck(table.getShuffledCardIndices());
        table.deal.onDeal();
        return;
    }
    // Leaves a second between giving up the old connection and asking for a new room.
    table.after(1, [this] { createRoom(); });
}

// A private table keeps its mode. Any other becomes MULTIPLAYER, so a table that last played
// against computer players looks for people again.
void NextHand::createRoom() {
    GameManager& table = mTable;
    if (table.mLaunch.mGameMode != Constants::PRIVATE_TABLE) table.mLaunch.mGameMode = Constants::MULTIPLAYER;
    if (table.mPhotonMgr != nullptr) table.mPhotonMgr->initPhoton(false);
    table.hidePlayers();
    table.showProgress("Waiting for players");
}

// Also reached from startRematch() when the local player is alone at a private table.
void NextHand::allDeclinedRematch() {
    mTable.leaving.showOpponentLeftDialog("DECLINED", "All opponents declined for a rematch");
}

// Does far less than resetUIForNextGame(): cards, seats and running steps stay as they are.
void NextHand::prepareRematch() {
    GameManager& table = mTable;
    table.declarations.reset();
    table.mTotalPlayers = table.mLaunch.mStartingLineup;
}

} // namespace rummy
