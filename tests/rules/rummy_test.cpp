/*
 * Runs the finder that splits a hand into runs, sets and loose cards, first on hands picked for
 * one rule each, then on many random ones. getMelds() returns the groups and leaves in its
 * argument the cards that found no place, so every check looks at both together.
 */
#include "rules/rummy.h"
#include "tests/support/hands.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rummy {
namespace {

TEST(Finder, GroupsHands) {
    struct Case {
        const char* why;
        int wild;
        const char* hand;
        const char* grouping;
    };
    // In each expected text a slash parts the groups and the loose cards follow the bar. In the
    // first row the ace could join 2-3-4 for 10 + 2 + 3 + 4 = 19 points, but ace, king and queen
    // make 30, so that run keeps it.
    const std::vector<Case> cases{
        {"the richer run keeps the ace", 5, "as0 ks0 qs0 2s0 3s0 4s0", "as0 ks0 qs0 / 2s0 3s0 4s0 |"},
        {"at equal points the longer run keeps the shared cards", 1, "ah0 2h0 3h0 4h0", "ah0 2h0 3h0 4h0 |"},
        {"ten to ace loses its ten", 5, "10h0 jh0 qh0 kh0 ah0 2c0 2d0", "ah0 kh0 qh0 jh0 / 2d0 2c0 | 10h0"},
        {"with nothing loose, pairs come apart", 5, "qs0 ks0 as0 2s0 3s0", "as0 ks0 qs0 | 2s0 3s0"},
        {"runs come before sets", 5, "7h0 7s0 7d0 7c0 7h1 9c0 10c0 jc0 3d0 4d0 6d0 x0 8s0 9s0",
         "jc0 10c0 9c0 / 9s0 8s0 7s0 / 7h0 7d0 7c0 / 3d0 4d0 6d0 x0 | 7h1"},
        {"a wild card stands for itself", 5, "2c0 3c0 4c0 5c0 6c0 7c0 8h0 9h0 10h0 jh0 qd0 qs0 qc0 ad0",
         "jh0 10h0 9h0 8h0 / 7c0 6c0 5c0 4c0 3c0 2c0 / qs0 qd0 qc0 | ad0"},
        {"the richest pair gets the joker", 5, "2h0 3h0 8d0 x0 qc0 kc0", "qc0 kc0 x0 / 2h0 3h0 | 8d0"},
        {"jokers go to half runs, half sets, then sets", 5, "2h0 3h0 8d0 8c0 ks0 kd0 kh0 x0 x1 5s0",
         "kh0 ks0 kd0 x1 / 2h0 3h0 5s0 / 8d0 8c0 x0 |"},
        {"the first run stays pure", 5, "2c0 3c0 4c0 9h0 10h0 jh0 x0 x1",
         "4c0 3c0 2c0 x0 / jh0 10h0 9h0 | x1"},
        {"no cards", 5, "", "|"},
    };
    for (const Case& c : cases) {
        // A copy is needed because the finder takes the grouped cards out of the list it is given.
        Cards loose = readCards(c.hand);
        const Melds groups = Rummy(WildFace{c.wild}).getMelds(loose);
        EXPECT_EQ(write(groups, loose), c.grouping) << c.why;
    }
}

TEST(Finder, ReportsHalfSetsOnlyWhenThereAreTwo) {
    const auto setMelds = [](std::string_view hand) {
        Cards cards = readCards(hand);
        return write(Rummy(FIVES).getSetMelds(cards));
    };
    // A lone pair is not reported. With two pairs both are, and the joker goes to the nines, the
    // richer one.
    EXPECT_EQ(setMelds("9s0 9h0 2c0"), "");
    EXPECT_EQ(setMelds("9s0 9h0 2c0 2d0 x0"), "9h0 9s0 x0 / 2d0 2c0");
}

testing::AssertionResult returnsEveryCardOnce(const Hand& hand) {
    Cards loose = hand.mCards;
    const Melds groups = Rummy(hand.mWild).getMelds(loose);
    Meld returned(loose);
    for (const Meld& group : groups) returned.addCardList(group.mCards);
    // The finder reorders cards freely, so only the contents are compared and not their order.
    if (std::ranges::is_permutation(returned.mCards, hand.mCards)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << hand << " came back as " << write(groups, loose);
}

TEST(Finder, ReturnsEveryCardExactlyOnce) {
    std::mt19937 random(1);
    // The fixed seed brings up the same hands on each run, so a failure can be repeated, and its
    // message shows the hand and the grouping.
    for (int round = 0; round < 20'000; ++round) ASSERT_TRUE(returnsEveryCardOnce(crowdedHand(random, 14)));
    for (int round = 0; round < 200; ++round) {
        // Played hands add the positions that arise turn by turn, which random dealing may seldom
        // reach.
        for (const Turn& turn : playHand(random)) ASSERT_TRUE(returnsEveryCardOnce(turn.mHand));
    }
}

} // namespace
} // namespace rummy
