#include "tests/support/game/test_game.h"
#include "tests/table/table_fixture.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

// A card that the finger drags is under it in the very next frame, and every frame after: the hand's own
// slides must not pull it back.
TEST(Drag, TheDraggedCardIsUnderTheFingerInTheNextFrame) {
    TestGame game;
    game.app().tableLaunch = TableLaunch{Constants::OFFLINE, 4, ""};
    game.engine().scenes.replace("GameScene4P");
    game.run();
    auto& table = dynamic_cast<GameManager&>(*game.app().tableLinks.table);
    game.run(6);
    const Card card = table.localPlayer().mCards.at(3);
    Node& node = table.cards.find(card)->node();
    game.engine().stage.layOut();
    const Rect bounds = node.worldBounds();
    Vec2 finger{bounds.min.x + 25, bounds.centre().y};
    game.engine().input.pointerDown(finger);
    game.run();
    int framesUnderFinger = 0;
    for (int move = 0; move < 30; ++move) {
        finger += Vec2(move < 15 ? 23 : -11, move < 10 ? 9 : -4);
        game.engine().input.pointerMove(finger);
        game.run();
        game.engine().stage.layOut();
        const Vec2 at = node.worldPosition();
        // Once the drag has begun, the card's pivot follows the finger exactly.
        if (move >= 2) {
            EXPECT_NEAR(at.x, finger.x, 0.5f) << move;
            EXPECT_NEAR(at.y, finger.y, 0.5f) << move;
            ++framesUnderFinger;
        }
    }
    game.engine().input.pointerUp(finger);
    game.run(1);
    EXPECT_EQ(framesUnderFinger, 28);
    EXPECT_TRUE(contains(table.localPlayer().mCards, card));
}

// The first drag off the hand after a time-out is swallowed, but it leaves the hand as it found it: the next
// drag off the hand throws, and a drag within it orders.
TEST(Drag, TheDragSwallowedAfterATimeOutLeavesTheOtherCardsDraggable) {
    TestGame game;
    GameManager& table = openTable(game, 2);
    Player& local = table.localPlayer();
    while (!local.mIsTurn) game.run();
    while (local.mIsTurn) game.run(1);
    ASSERT_TRUE(table.mPlayerTimeOut) << "the ring ran out and played the turn";
    while (!local.mIsTurn) game.run();
    game.run(1);
    game.tapAt(TestGame::centreOf(nodeOf(table, *table.mTopCard)));
    game.run(1);
    ASSERT_EQ(local.mCards.size(), 14U);

    const auto dragOff = [&](std::size_t place, Vec2 to) {
        const Card card = local.mCards.at(place);
        game.engine().stage.layOut();
        game.drag(TestGame::centreOf(nodeOf(table, card)) + Vec2(-25, 0), to);
        game.run(1);
        return card;
    };
    const Vec2 pile = TestGame::centreOf(*table.mDiscardArea);
    const Card swallowed = dragOff(3, pile);
    EXPECT_EQ(local.mCards.size(), 14U) << "the first drag after the time-out throws nothing";
    EXPECT_TRUE(contains(local.mCards, swallowed));
    EXPECT_FALSE(table.mPlayerTimeOut);

    const Vec2 firstSlot = TestGame::centreOf(nodeOf(table, local.mCards.front())) + Vec2(-25, 0);
    const Card moved = dragOff(1, firstSlot - Vec2(30, 0));
    EXPECT_EQ(local.mCards.front(), moved) << "a drag within the hand orders it";

    const Card thrown = dragOff(8, pile);
    EXPECT_EQ(local.mCards.size(), 13U) << "the next drag off the hand throws";
    EXPECT_FALSE(contains(local.mCards, thrown));
    EXPECT_EQ(table.mOpenPile.back(), thrown);
}

} // namespace
} // namespace rummy::testing
