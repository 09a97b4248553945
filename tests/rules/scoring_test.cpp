/*
 * Prices losing hands and picks out unmelded cards, first on hand-written groups with known
 * answers, then on 20,000 random hands. The random test splits each hand into groups, asks the
 * plain rule model which verdicts and prices are acceptable, and checks that Validator and
 * getLosingPoints give one of them. The price is worked out from the player's groups, so a player
 * needs mPlayerMelds but no mCards for it.
 */
#include "rules/scoring.h"
#include "tests/support/hands.h"
#include "tests/support/plain_rules.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace rummy {
namespace {

TEST(Scoring, CountsALosingHand) {
    struct Case {
        const char* why;
        int points;
        const char* groups;
    };
    // Fives are wild here and cost nothing, as in the row of 19: ace 10 and nine 9. In the last
    // row the loose cards come to 70 at ten each, so 80 is reached only if the six cards written
    // as one group are charged too.
    const std::vector<Case> cases{
        {"no pure sequence", 80, "2c0 3c0 x0 / 2s0 2d0 2h0"},
        {"an empty group is no pure sequence", 80, "2c0 3c0 x0 / 2s0 2d0 2h0 /"},
        {"one sequence: sets count", 42, "2c0 3c0 4c0 / ks0 kd0 kc0 / 3h0 9d0"},
        {"two sequences: sets are free", 12, "2c0 3c0 4c0 / 7d0 8d0 x0 / ks0 kd0 5c0 / 3h0 9d0"},
        {"a run of six is two sequences", 12, "2c0 3c0 4c0 5c0 6c0 7c0 / ks0 kd0 kc0 / 3h0 9d0"},
        {"ten to ace is pure", 12, "10h0 jh0 qh0 kh0 ah0 / 3h0 9d0"},
        {"jokers cost nothing", 19, "2c0 3c0 4c0 / x0 5h0 as0 9d0"},
        {"a gap too wide", 54, "2c0 3c0 4c0 / 2h0 3h0 9h0 10h0 x0 / ks0 kd0 kc0 5s0 5d0"},
        {"a loose pair is no sequence", 47, "2c0 3c0 4c0 / ks0 kd0 kc0 / 8h0 9h0"},
        {"the cap, with one sequence", 80, "2c0 3c0 4c0 / ks0 kd0 kc0 / qs0 qs1 jd0 jd1 ah0 ah1 10c0"},
        {"the cap, with two", 80, "9c0 10c0 jc0 qh0 kh0 ah0 / qs0 qs1 jd0 jd1 ad0 ad1 10s0"},
    };
    for (const Case& c : cases) {
        Player player;
        player.mPlayerMelds = readGroups(c.groups);
        EXPECT_EQ(getLosingPoints(player, Validator(FIVES)), c.points) << c.why;
    }
}

TEST(Scoring, FindsTheCardsInNoMeld) {
    Player player;
    player.mCards = readCards("kd0 3c1 2c0 3c0 4c0 x0");
    EXPECT_EQ(getUnmeldedCards(player).mCards, player.mCards);
    player.mPlayerMelds = readGroups("2c0 3c0 4c0");
    // The cards keep the hand's order, and 3c1 stays loose because only its twin 3c0 is melded.
    EXPECT_EQ(write(getUnmeldedCards(player).mCards), "kd0 3c1 x0");
}

// Hands cut into groups at random, and as the finder groups them: the game's verdict and price must be one
// that a card player could reach.
TEST(Scoring, JudgesAndPricesADeclarationAsACardPlayerWould) {
    std::mt19937 random(3);
    int wins = 0;
    int prices = 0;
    for (int round = 0; round < 20'000; ++round) {
        const Hand hand = crowdedHand(random, 13);
        Melds melds;
        if (round % 2 == 0) {
            Player seat;
            seat.mCards = hand.mCards;
            melds = seat.getAllMelds(hand.mWild);
            // getUnmeldedCards reads the melds from the player, so they must be set before the
            // call.
            seat.mPlayerMelds = melds;
            const Meld loose = getUnmeldedCards(seat);
            if (!loose.mCards.empty()) melds.push_back(loose);
        } else {
            for (std::size_t at = 0; at < hand.mCards.size();) {
                // Each cut takes at least one card, so the loop ends, and the last is clipped:
                // draws of 5, 7 and 4 from 13 cards give groups of 5, 7 and 1.
                const std::size_t count = std::min<std::size_t>(
                    hand.mCards.size() - at, std::uniform_int_distribution<std::size_t>(1, 7)(random));
                melds.emplace_back(Cards(hand.mCards.begin() + static_cast<std::ptrdiff_t>(at),
                                         hand.mCards.begin() + static_cast<std::ptrdiff_t>(at + count)));
                at += count;
            }
        }
        std::vector<Cards> groups;
        for (const Meld& meld : melds) groups.push_back(meld.mCards);
        const plain::Verdict verdict = plain::judge(groups, hand.mWild.mFaceValue);
        const Validator validator(hand.mWild);
        Player seat;
        seat.mPlayerMelds = melds;
        const bool isShow = validator.isShow(melds);
        std::ostringstream shown;
        for (const Meld& meld : melds) shown << "/ " << meld;
        ASSERT_TRUE(verdict.wins.contains(isShow)) << hand << shown.str();
        if (!isShow) {
            ASSERT_TRUE(verdict.costs.contains(getLosingPoints(seat, validator))) << hand << shown.str();
        }
        wins += isShow ? 1 : 0;
        prices += isShow ? 0 : getLosingPoints(seat, validator) < 80 ? 1 : 0;
    }
    // Without these floors, a generator that yielded nothing but capped losers would pass the loop
    // unnoticed.
    EXPECT_GT(wins, 500);
    EXPECT_GT(prices, 500);
}

} // namespace
} // namespace rummy
