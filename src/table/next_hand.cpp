#include "table/next_hand.h"

#include "table/game_manager.h"

namespace rummy {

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
    table.declarations.reset();
    table.mTotalPlayers = table.mLaunch.mStartingLineup;
    table.animated = false;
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
    table.services().cards.mSelectable = false;
}

void NextHand::resetTable() {
    GameManager& table = mTable;
    table.mTurnHint->node().setActive(false);
    for (Node* node :
         {table.mDeckBG, table.mDeck, table.mDiscardArea, table.mJokerTarget, table.mSortBtn, table.mGroupBtn,
          table.mShowBtn, table.mDeclareBtn, table.mDeckHand, table.mDiscardHand})
        if (node != nullptr) node->setActive(false);
    table.hand.hideGroupBars();
}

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

// With nobody else in a room, the next hand is a new one against the computer players.
void NextHand::startRematch() {
    GameManager& table = mTable;
    table.log().debug("startRematch: {}", table.mLaunch.mStartingLineup);
    hideResultScreen();
    table.mTotalPlayers = table.mLaunch.mStartingLineup;
    resetUIForNextGame();
    table.services().game.onClearChatEvent.raise();
    table.onlineLaunch.startFakeMultiPlayerGame();
}

void NextHand::sendRematchRequest() {
    mTable.services().dialogBox.Show(
        "Re-match", "All players have left the table, cannot start another match", "OK",
        [this](bool /*response*/, bool /*didCancel*/) { mTable.leaving.onHideInfoDialog(); });
}

} // namespace rummy
