/*
 * Puts fixed hands before the computer player and checks its three decisions: whether to take the
 * open card, whether to declare, and which card to throw. The tables run under the FIVES wild
 * face, and the expected throws follow from how the hand falls into groups.
 */
#include "rules/computer_player.h"
#include "tests/support/hands.h"

#include <gtest/gtest.h>

namespace rummy {
namespace {

TEST(ComputerPlayer, TakesOnlyACardThatMakesAPureSequenceOrASet) {
    struct Case {
        const char* hand;
        const char* open;
        bool takes;
    };
    // An 8s beside 6s and 7s makes a run without help, but with 6s and a joker the run is not
    // pure. A second 9d adds no new suit to a set already held. The 5s would complete 5-6-7, yet
    // it is left lying, as is a printed joker.
    const std::vector<Case> cases{
        {"6s0 7s0 kd1", "8s0", true},  {"9s0 9c0 2h0", "9d0", true},  {"6s0 x0 kd1", "8s0", false},
        {"9s0 9c0 9d1", "9d0", false}, {"6s0 7s0 kd1", "5s0", false}, {"6s0 7s0 kd1", "x0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputerPlayer(FIVES).isDiscardCardUseful(readCards(c.hand), readCard(c.open)), c.takes)
            << c.hand << " | " << c.open;
    }
}

TEST(ComputerPlayer, DeclaresOrThrows) {
    struct Case {
        const char* hand;
        bool declares;
        const char* thrown;
    };
    // In the two declaring hands thirteen of the fourteen cards fall into groups, and the one left
    // over is thrown.
    const std::vector<Case> cases{
        {"2c0 3c0 4c0 5c0 6c0 7c0 8h0 9h0 10h0 jh0 qd0 qs0 qc0 ad0", true, "ad0"},
        {"7h0 7s0 7d0 7c0 7h1 9c0 10c0 jc0 3d0 4d0 6d0 x0 8s0 9s0", true, "7h1"},
        {"10h0 jh0 qh0 kh0 ah0 2c0 2d0", false, "10h0"},
        {"qs0 ks0 as0 2s0 3s0", false, "3s0"},
        {"kh0 2c0 9c0 qd0 7s0", false, "9c0"},         // the highest loose card of the lowest suit
        {"2c0 3c0 4c0 kh0 x0 5d0", false, "x0"},       // jokers that no group wants go first
        {"2c0 3c0 4c0 9c0 9s0 9h0", false, "9h0"},     // nothing is loose, so a set is broken
        {"as0 ks0 qs0 2s0 3s0 4s0", false, "nothing"}, // and here there is no set either
    };
    const ComputerPlayer computer(FIVES);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hand);
        EXPECT_EQ(computer.isShowCorrect(readCards(c.hand)), c.declares);
        const std::optional<Card> thrown = computer.getDiscardCard(readCards(c.hand));
        // An empty result is written as "nothing", so a hand with no card to throw fits the same
        // table.
        EXPECT_EQ(thrown ? write(*thrown) : "nothing", c.thrown);
    }
}

} // namespace
} // namespace rummy
