/*
 * Plays hands at a table in simulated time and checks the deal, the computer seats, and the local
 * player's taps and drags. A test opens a table for a number of seats and moves the game on with
 * `run`: one frame without an argument, otherwise that many seconds. Six seconds are enough for
 * the deal to end and the local player's turn to begin, so many tests start their play there.
 * Gestures aim at the current centres of card nodes, so positions are read just before they are
 * used. Several checks rest on one balance: the cards in the deck and those on the table add up to
 * 106.
 */
#include "tests/support/game/online_game.h"
#include "tests/table/table_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rummy::testing {
namespace {

TEST(Deal, DealsThirteenToEachSeatAndGivesTheLocalPlayerTheFirstTurn) {
    TestGame game;
    GameManager& table = openTable(game, 4);
    int arrivals = 0;
    Lifetime watching;
    // Subscribed before the game runs, or the first arrivals would be missed. The opponents' 39
    // cards do not raise this event, hence 13 and not 52.
    game.app().cards.onCardDealAnimComplete.subscribe(watching.scope(),
                                                      [&arrivals](CardObject&) { ++arrivals; });
    game.run(6);
    ASSERT_EQ(table.mPlayers.size(), 4U);
    for (const Player& player : table.mPlayers) EXPECT_EQ(player.mCards.size(), 13U);
    EXPECT_EQ(arrivals, 13) << "each card that reaches the local hand says so";
    EXPECT_TRUE(table.localPlayer().mIsTurn);
    EXPECT_EQ(table.mOpenPile.size(), 1U);
    EXPECT_TRUE(table.mJokerCard.has_value());
    EXPECT_TRUE(table.mTopCard.has_value());
    // Besides the 52 dealt cards, three have left the deck: the open card, the cut joker and the
    // top card waiting on the stock. That leaves 51 in the deck and 55 on the table.
    EXPECT_EQ(table.mCardsDeck.cardsLeft(), 106U - 52 - 3);
    EXPECT_EQ(table.cardsOnTable().size(), 106U - table.mCardsDeck.cardsLeft());
}

// The open card, the cut joker and the marks take their own time while the deal goes on: the first turn
// comes 0.2 + 0.35 + 0.35 + 1 seconds after the last dealt card.
TEST(Deal, TheFirstTurnFollowsTheLastDealtCardByItsOwnPauses) {
    TestGame game;
    GameManager& table = openTable(game, 4);
    const std::size_t afterDeal = 106U - 52;
    while (table.mCardsDeck.cardsLeft() > afterDeal) game.run();
    // The loop above goes frame by frame, so this is the time of the frame in which the deck came
    // down to 54, when the last of the 52 cards was dealt. The next loop gives up after 5 seconds,
    // so a turn that never comes fails the test instead of hanging it.
    const double lastCard = game.clock.seconds;
    while (!table.localPlayer().mIsTurn && game.clock.seconds < lastCard + 5) game.run();
    // The pauses add up to 1.9 seconds. Both ends are seen only at whole frames, hence a tolerance
    // of two and a half frames.
    EXPECT_NEAR(game.clock.seconds - lastCard, 1.9, 2.5 * TestGame::FRAME);
    ASSERT_TRUE(table.mJokerCard.has_value());
    EXPECT_EQ(table.mOpenPile.size(), 1U);
    EXPECT_TRUE(table.mTopCard.has_value());
}

TEST(Deal, OpponentsCardsRestHiddenAtTheirSeatsTurnedTowardsThemAtHalfSize) {
    struct Case {
        int seats;
        std::vector<std::pair<float, Vec2>> restOfSeat; ///< Turn and place under the seat, seats 2 on.
    };
    // With two seats the one opponent's cards rest unturned, 50 units below the seat's origin;
    // with three they are turned by -90 and 90 degrees and rest on the origin itself.
    for (const Case& c : {Case{2, {{0.0f, Vec2(0, -50)}}}, Case{3, {{-90.0f, Vec2(0)}, {90.0f, Vec2(0)}}}}) {
        TestGame game;
        GameManager& table = openTable(game, c.seats);
        game.run(6);
        // Seat 0 is the local player, so the opponents start at 1 and `restOfSeat` is read one
        // place lower.
        for (std::size_t seat = 1; seat < table.mPlayers.size(); ++seat) {
            const Player& player = table.mPlayers[seat];
            const auto& [degrees, at] = c.restOfSeat.at(seat - 1);
            for (const Card& card : player.mCards) {
                const Node& node = table.cards.find(card)->node();
                // The seat position is the parent, so the local positions compared below are
                // relative to the seat.
                EXPECT_EQ(node.parent(), table.placeOf(player).mSeatPosition) << c.seats << card.toString();
                EXPECT_FALSE(node.isActive()) << c.seats << card.toString();
                EXPECT_FLOAT_EQ(node.eulerAngles().z, degrees) << c.seats << card.toString();
                EXPECT_FLOAT_EQ(node.scale().x, 0.5f) << c.seats << card.toString();
                EXPECT_NEAR(node.localPosition().x, at.x, 1e-3f) << c.seats << card.toString();
                EXPECT_NEAR(node.localPosition().y, at.y, 1e-3f) << c.seats << card.toString();
            }
        }
    }
}

TEST(Deal, EachDealCountsAGameAndItsAchievements) {
    TestBackend backend;
    TestGame game(backend.game());
    signUp(game);
    App& app = game.app();
    ASSERT_TRUE(app.playFab.loggedInToCurrentSession);
    openTable(game, 2);
    game.run(6);
    EXPECT_EQ(app.profile.played(), 1);
    // Looks a record up by its id and uses the result unchecked, so the id must be among the
    // records.
    const auto stepsOf = [&app](std::string_view id) {
        const auto& records = app.achievements.achievementsData.achievements;
        return std::ranges::find(records, id, &AchievementData::achievementID)->completedSteps;
    };
    EXPECT_EQ(stepsOf("play1game"), 1);
    // One deal moves all three play counters on by one step, but completes just the achievement
    // that needs a single game. A deal is not a win, so `win1game` stays at 0.
    EXPECT_EQ(stepsOf("play25games"), 1);
    EXPECT_EQ(stepsOf("play50games"), 1);
    EXPECT_EQ(stepsOf("win1game"), 0);
    // Read from the achievement list, so the check of the coins holds when the amount there
    // changes. The sum also shows that the unfinished achievements paid nothing.
    const int reward =
        std::ranges::find(app.achievements.achievements, "play1game", &Achievement::achievementID)
            ->completionReward;
    EXPECT_EQ(app.profile.totalCoins(), 1000 + reward);
    EXPECT_EQ(storedUserData(game, {"played"}).at("played").value, "1");
}

TEST(Hand, ComputersPlayUntilAShowWhileTheLocalRingRunsOut) {
    TestGame game;
    GameManager& table = openTable(game, 3);
    // Nobody touches the local hand, so its turns end by time-out. The limit of 4000 simulated
    // seconds ends the loop if no show comes, and the check of `animated` after it tells the two
    // endings apart.
    for (int second = 0; second < 4000 && !table.animated; ++second) {
        game.run(1);
        // Checked every second, so a card lost or doubled is reported close to the moment it
        // happened.
        ASSERT_EQ(table.mCardsDeck.cardsLeft() + table.cardsOnTable().size(), 106U) << second;
    }
    EXPECT_TRUE(table.animated);
    game.run(8);
    ResultTable* results = game.app().tableLinks.hud->resultScreen();
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->isShowing());
    int losses = 0;
    // The winner's own points are left out: the winnings are what the other seats lost together.
    for (const Player& player : table.mPlayers)
        if (player.mID != table.mRoundWinner) losses += player.mRoundPoints;
    EXPECT_EQ(table.mRoundWinnings, losses);
}

TEST(Hand, TapsAloneDrawSelectAndDiscard) {
    TestGame game;
    GameManager& table = openTable(game, 2);
    game.run(6);
    Player& local = table.localPlayer();
    ASSERT_TRUE(local.mIsTurn);
    // A copy, because `mTopCard` refers to another card once this one is drawn. The second tap
    // below reads it afresh.
    const Card drawn = *table.mTopCard;
    game.tapAt(TestGame::centreOf(nodeOf(table, drawn)));
    EXPECT_EQ(local.mCards.size(), 14U);
    EXPECT_TRUE(contains(local.mCards, drawn));
    game.run(1);
    // A second tap on the stock draws nothing more.
    game.tapAt(TestGame::centreOf(nodeOf(table, *table.mTopCard)));
    EXPECT_EQ(local.mCards.size(), 14U);

    const Card thrown = local.mCards.front();
    game.tapAt(TestGame::centreOf(nodeOf(table, thrown)) + Vec2(-20, 0));
    EXPECT_EQ(table.mSelectedCards, std::vector<Card>{thrown});
    game.run(0.6f);
    game.tap("discardButton");
    game.run(0.2f);
    // The hand went from 13 to 14 with the draw and is back at 13; the discard also ends the turn
    // without a further tap.
    EXPECT_EQ(local.mCards.size(), 13U);
    EXPECT_EQ(table.mOpenPile.back(), thrown);
    EXPECT_FALSE(local.mIsTurn);
    game.run(3);
    EXPECT_TRUE(local.mIsTurn) << "the computer seat plays and hands back";
    EXPECT_EQ(table.mPlayers[1].mCards.size(), 13U);
}

TEST(Hand, DraggingACardIntoTheHandMovesItThere) {
    TestGame game;
    GameManager& table = openTable(game, 2);
    game.run(6);
    Player& local = table.localPlayer();
    const Card moved = local.mCards.front();
    // The point halfway between the centres of the cards at indices 3 and 4.
    const Vec2 gap = (TestGame::centreOf(nodeOf(table, local.mCards[3])) +
                      TestGame::centreOf(nodeOf(table, local.mCards[4]))) /
                     2.0f;
    game.drag(TestGame::centreOf(nodeOf(table, moved)) + Vec2(-20, 0), gap);
    game.run(1);
    // Taking the first card out moves the others down one place: from a b c d e, dropping a
    // between d and e gives b c d a e, so a is now at index 3.
    EXPECT_EQ(local.mCards[3], moved) << "between the fourth and the fifth card";
    EXPECT_EQ(local.mCards.size(), 13U);

    const Card drawn = *table.mTopCard;
    game.drag(TestGame::centreOf(nodeOf(table, drawn)), TestGame::centreOf(nodeOf(table, local.mCards[6])));
    game.run(1);
    EXPECT_TRUE(contains(local.mCards, drawn));
    EXPECT_TRUE(table.cards.find(drawn)->parts().cardFace->isActive()) << "a card dragged in turns face up";
    const Card thrown = local.mCards[2];
    // The drop point lies away from the hand, so the drag counts as a throw and not as a new
    // order.
    game.drag(TestGame::centreOf(nodeOf(table, thrown)) + Vec2(-20, 0), Vec2(640, 500));
    game.run(1);
    EXPECT_EQ(table.mOpenPile.back(), thrown);
    EXPECT_EQ(local.mCards.size(), 13U);
}

/// Where the node comes in the order of drawing: a later one is drawn over an earlier one.
std::size_t drawPlaceOf(const Node& root, const Node& wanted) {
    // Counts the nodes visited before the wanted one, parents before children and siblings in
    // order. For a root with children A and B, where A has a child C, the places are root 0, A 1,
    // C 2, B 3. A node that is not under `root` gives the total number of nodes.
    std::size_t place = 0;
    // The lambda receives itself as an argument because it cannot call itself by name. `any_of`
    // stops at the first hit, so the count stands still once the node is found.
    const auto walk = [&](const auto& self, const Node& node) -> bool {
        if (&node == &wanted) return true;
        ++place;
        return std::ranges::any_of(node.children(), [&](const auto& child) { return self(self, *child); });
    };
    walk(walk, root);
    return place;
}

TEST(Hand, ACardDrawnByDragIsSeenOverTheHand) {
    for (const bool fromPile : {false, true}) {
        TestGame game;
        GameManager& table = openTable(game, 2);
        game.run(6);
        const Card drawn = fromPile ? table.mOpenPile.back() : *table.mTopCard;
        const Node& root = game.engine().stage.root();
        const Node& dragged = nodeOf(table, drawn);
        Vec2 finger = TestGame::centreOf(dragged);
        const Vec2 overHand = TestGame::centreOf(nodeOf(table, table.localPlayer().mCards[6]));
        game.engine().input.pointerDown(finger);
        game.run();
        for (int move = 1; move <= 8; ++move) {
            // Eight equal steps, one per frame, measured from the fixed starting point: move 4 is
            // halfway and move 8 is over the hand.
            game.engine().input.pointerMove(finger + (overHand - finger) * (static_cast<float>(move) / 8));
            game.run();
        }
        // Compared while the finger is still down, since the order of drawing during the drag is
        // what matters here.
        for (const Card& card : table.localPlayer().mCards)
            EXPECT_GT(drawPlaceOf(root, dragged), drawPlaceOf(root, nodeOf(table, card)))
                << (fromPile ? "pile " : "stock ") << card.toString();
        game.engine().input.pointerUp(overHand);
        game.run(1);
        EXPECT_TRUE(contains(table.localPlayer().mCards, drawn)) << (fromPile ? "pile" : "stock");
    }
}

TEST(Hand, OpponentsNeverShowTheFacesOfTheirCards) {
    TestGame game;
    GameManager& table = openTable(game, 4);
    // At most 12,000 frames; the loop ends earlier when the show begins.
    for (int step = 0; step < 60 * 200; ++step) {
        game.run();
        for (std::size_t seat = 1; seat < table.mPlayers.size(); ++seat)
            for (const Card& card : table.mPlayers[seat].mCards) {
                const CardObject* object = table.cards.find(card);
                ASSERT_NE(object, nullptr);
                // In a show the opponents' cards may be turned up, so from then on it is only
                // checked that each card has an object.
                if (table.mShowMode) continue;
                // Both conditions are needed: a face part may be active on a card whose node is
                // hidden, as the opponents' resting cards are, and then nobody sees it.
                ASSERT_FALSE(object->node().isShown() && object->parts().cardFace->isActive())
                    << card.toString() << " of seat " << seat << " at frame " << step;
            }
        if (table.mShowMode) break;
    }
}

} // namespace
} // namespace rummy::testing
