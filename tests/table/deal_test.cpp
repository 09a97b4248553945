#include "tests/support/game/test_game.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

GameManager& openTable(TestGame& game, int seats) {
    game.app().tableLaunch = TableLaunch{Constants::OFFLINE, seats, ""};
    game.engine().scenes.replace("GameScene4P");
    game.run();
    return dynamic_cast<GameManager&>(*game.app().tableLinks.table);
}

TEST(Deal, DealsThirteenToEachSeatAndGivesTheLocalPlayerTheFirstTurn) {
    TestGame game;
    GameManager& table = openTable(game, 4);
    game.run(6);
    ASSERT_EQ(table.mPlayers.size(), 4U);
    for (const Player& player : table.mPlayers) EXPECT_EQ(player.mCards.size(), 13U);
    EXPECT_TRUE(table.localPlayer().mIsTurn);
    EXPECT_EQ(table.mOpenPile.size(), 1U);
    EXPECT_TRUE(table.mJokerCard.has_value());
    EXPECT_TRUE(table.mTopCard.has_value());
    EXPECT_EQ(table.mCardsDeck.cardsLeft(), 106U - 52 - 3);
    EXPECT_EQ(table.cardsOnTable().size(), 106U - table.mCardsDeck.cardsLeft());
    game.savePng("/tmp/table-deal.png");
}

} // namespace
} // namespace rummy::testing

namespace rummy::testing {
namespace {

TEST(Hand, ComputersPlayUntilAShowWhileTheLocalRingRunsOut) {
    TestGame game;
    GameManager& table = openTable(game, 3);
    for (int second = 0; second < 4000 && !table.animated; ++second) {
        game.run(1);
        ASSERT_LE(table.mCardsDeck.cardsLeft() + table.cardsOnTable().size(), 106U);
        ASSERT_EQ(table.mCardsDeck.cardsLeft() + table.cardsOnTable().size(), 106U) << second;
    }
    EXPECT_TRUE(table.animated);
    game.run(8);
    EXPECT_TRUE(game.hasLogged("mResultScreen is null"));
    game.savePng("/tmp/table-end.png");
}

} // namespace
} // namespace rummy::testing
