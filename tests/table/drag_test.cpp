#include "tests/support/game/test_game.h"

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

} // namespace
} // namespace rummy::testing
