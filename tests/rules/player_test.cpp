/*
 * Drives one player's hand through sorting, inserting, discarding and resetting. The hand lives in
 * mCards, with mGroupedCards and mPlayerMelds beside it, and the tests check that these stay in
 * step when a card leaves or a hand ends.
 */
#include "rules/player.h"
#include "tests/support/hands.h"

#include <gmock/gmock.h>

namespace rummy {
namespace {

TEST(Player, SortsBySuitWithTheAceHighAndKeepsCopiesInOrder) {
    Player player;
    player.mCards = readCards("ks1 2h0 as0 9c0 x0 ks0 5d0");
    player.sort();
    // Suits run clubs, diamonds, spades, hearts, with the joker last. Within spades the kings
    // precede the ace, and ks1 stays ahead of ks0 because it came first.
    EXPECT_EQ(write(player.mCards), "9c0 5d0 ks1 ks0 as0 2h0 x0");
}

TEST(Player, ACardDroppedOutsideTheHandGoesToTheNearerEnd) {
    Player player;
    player.addCard(readCard("3c0"));
    // The hand holds one card, so position 9 is past its end and the card is appended; -1 below
    // puts its card at the front.
    player.addCard(9, readCard("5c0"));
    player.addCard(1, readCard("4c0"));
    player.addCard(-1, readCard("2c0"));
    EXPECT_EQ(write(player.mCards), "2c0 3c0 4c0 5c0");
}

TEST(Player, DiscardsTheVeryCardAndReportsOneThatTheHandLacks) {
    std::vector<std::string> lines;
    const DebugLog log = [&](std::string_view line) { lines.emplace_back(line); };
    Player player;
    player.mCards = readCards("7s0 7s1 8s0");
    player.mGroupedCards = readCards("9d0");

    EXPECT_TRUE(player.discardCard(player.mCards.front(), log));
    // The hand has 8s0, but the deck number is part of a card's identity, so the other deck's
    // eight does not match.
    EXPECT_FALSE(player.discardCard(readCard("8s1"), log));
    EXPECT_THAT(lines, testing::ElementsAre("mCards doesn't contain game object"));
    // The log may be left out. A card found only among the grouped cards still counts as one the
    // hand lacks.
    EXPECT_FALSE(player.discardCard(readCard("9d0")));
    EXPECT_EQ(write(player.mCards), "7s1 8s0");
    EXPECT_TRUE(player.mGroupedCards.empty());
}

TEST(Player, ResetClearsTheHandButNotWhoHasLeftOrWhatWasLost) {
    Player player;
    player.mCards = player.mGroupedCards = readCards("2c0 3c0 4c0");
    player.mPlayerMelds = player.getAllMelds(FIVES);
    // Makes sure there are melds to clear, or the check after reset() would prove nothing.
    ASSERT_EQ(write(player.mPlayerMelds), "4c0 3c0 2c0");
    player.mIsTurn = player.mIsCardTaken = player.mDeclared = player.mDropped = player.mPaused = true;
    player.mRoundPoints = 80;

    player.reset();
    EXPECT_TRUE(player.mCards.empty() && player.mGroupedCards.empty() && player.mPlayerMelds.empty());
    EXPECT_FALSE(player.mIsTurn || player.mIsCardTaken || player.mDeclared);
    EXPECT_TRUE(player.mDropped && player.mPaused);
    EXPECT_EQ(player.mRoundPoints, 80);
}

} // namespace
} // namespace rummy
