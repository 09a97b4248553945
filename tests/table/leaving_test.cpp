/*
 * Plays an offline table of two with real taps up to a wrong declaration, then checks that the
 * dialog's OK leads to the title scene. The helpers tap and then run the game on, so that each
 * step meets the result of the one before. The order matters: a draw to fourteen cards, a discard
 * on the show button, three groups, then the declare button.
 */
#include "tests/support/game/test_game.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

// Throws std::bad_cast if the linked table is of another type. The link is null again once the
// scene is left, so the reference must not be used after that.
GameManager& openTable(TestGame& game, int seats) {
    game.app().tableLaunch = TableLaunch{Constants::OFFLINE, seats, ""};
    game.engine().scenes.replace("GameScene4P");
    game.run();
    return dynamic_cast<GameManager&>(*game.app().tableLinks.table);
}

// A hand card shows only its left part under the next one.
void tapCard(TestGame& game, GameManager& table, const Card& card) {
    game.engine().stage.layOut();
    const Rect bounds = table.cards.find(card)->node().worldBounds();
    game.tapAt({bounds.min.x + 25, bounds.centre().y});
    game.run(0.3f);
}

void tapButton(TestGame& game, const Node& button) {
    game.run(0.6f); // A button cannot be tapped while it pops in.
    game.engine().stage.layOut();
    game.tapAt(TestGame::centreOf(button));
    game.run(0.3f);
}

TEST(Leaving, AWrongFirstShowShowsItsDialogWhoseOkLeavesForTheTitleScene) {
    TestGame game;
    GameManager& table = openTable(game, 2);
    game.run(6);
    ASSERT_TRUE(table.localPlayer().mIsTurn);
    tapCard(game, table, *table.mTopCard);
    game.run(1);
    const Cards hand = table.localPlayer().mCards;
    ASSERT_EQ(hand.size(), 14U);
    tapCard(game, table, hand.back());
    tapButton(game, *table.mShowBtn);
    ASSERT_TRUE(table.mShowMode);

    // Three groups of whatever lies first: ten grouped cards let the player declare.
    const Cards rest = table.localPlayer().mCards;
    // next runs on across the groups, so they take indexes 0-2, 3-5 and 6-9 of the copied hand.
    std::size_t next = 0;
    for (const std::size_t size : {3U, 3U, 4U}) {
        for (std::size_t n = 0; n < size; ++n) tapCard(game, table, rest.at(next++));
        tapButton(game, *table.mGroupBtn);
    }
    ASSERT_TRUE(table.mDeclareBtn->isShown());
    tapButton(game, *table.mDeclareBtn);
    ASSERT_TRUE(game.app().ui.dialogBox.showingDialog());
    EXPECT_EQ(table.localPlayer().mRoundPoints, 80);

    tapButton(game, game.node("GameScene4P/dialogBox/messageBox/dialogPanel/dialogButtons/okButton"));
    game.run(0.5f);
    EXPECT_EQ(game.app().tableLinks.table, nullptr);
    EXPECT_NE(game.find(App::FIRST_SCENE), nullptr);
}

} // namespace
} // namespace rummy::testing
