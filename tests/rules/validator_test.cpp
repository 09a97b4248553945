/*
 * Checks the judging of single groups, of whole declarations and of random groups.
 * isValidMeldGroup gives a first reading of a group's kind, while judge gives the final verdict
 * with purity and a count of sequences; the first table holds both, since they can differ. isShow
 * is then tried on declarations, where the order of the groups can matter. The last test compares
 * judge with the run and set tests of plain on 60,000 random groups.
 */
#include "rules/scoring.h"
#include "rules/validator.h"
#include "tests/support/hands.h"
#include "tests/support/plain_rules.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <map>
#include <set>

namespace rummy {
namespace {

using enum MeldState;

TEST(Validator, TellsTheKindOfAGroupAndJudgesIt) {
    struct Case {
        int wild;
        const char* cards;
        MeldState kind;
        MeldState judged;
        bool isPure;
        int sequences;
    };
    // A wild card may stand for itself or for another: with sixes wild 5-6-7 is still pure, while
    // with fives wild 2-3-5 of hearts is impure, the five standing for the four. The ace ends a
    // run high or low, but K-A-2 does not wrap round. In the last row eights are wild, which
    // leaves two sevens and three jokers: no sequence after all, but a set with jokers.
    const std::vector<Case> cases{
        {5, "qh0 kh0 ah0", PURE_SEQ, PURE_SEQ, true, 1},
        {5, "ah0 2h0 3h0", PURE_SEQ, PURE_SEQ, true, 1},
        {5, "10h0 jh0 qh0 kh0 ah0", PURE_SEQ, PURE_SEQ, true, 1},
        {5, "9h0 10h0 jh0 qh0 kh0 ah0", PURE_SEQ, PURE_SEQ, true, 2},
        {6, "5c0 6c0 7c0", PURE_SEQ, PURE_SEQ, true, 1},
        {5, "kh0 ah0 2h0", NONE, NONE, false, 0},
        {9, "5c0 7c0 x0", IMPURE_SEQ, IMPURE_SEQ, false, 1},
        {5, "4h0 6h0 8h0 x0 x1", IMPURE_SEQ, IMPURE_SEQ, false, 1},
        {5, "2h0 3h0 5h0", IMPURE_SEQ, IMPURE_SEQ, false, 1},
        {5, "x0 x1 5h0", IMPURE_SEQ, IMPURE_SEQ, false, 1},
        {5, "7s0 7h0 7d0 7c0", SET, SET, false, 0},
        {5, "7s0 7h0 7d0 7c0 7s1", NONE, NONE, false, 0},
        {5, "7s0 7h0 7d0 7c0 x0", JOKER_MELD, JOKER_MELD, false, 0},
        {5, "7s0 7h0 x0", JOKER_MELD, JOKER_MELD, false, 0},
        {5, "7s0 x0 x1", JOKER_MELD, JOKER_MELD, false, 0},
        {5, "7s0 7s1 x0", NONE, NONE, false, 0},
        {5, "8h0 9h0", NONE, NONE, false, 0},
        {5, "", NONE, NONE, false, 0},
        // Two runs in one group are pure, but no valid group.
        {5, "2c0 3c0 4c0 9h0 10h0 jh0", NONE, NONE, true, 2},
        // These only look like sequences.
        {5, "2h0 3h0 9s0 10s0 x0", IMPURE_SEQ, NONE, false, 0},
        {5, "2h0 3h0 9h0 10h0 x0", IMPURE_SEQ, NONE, false, 0},
        {5, "7h0 8h0 7h1 8h1 x0", IMPURE_SEQ, NONE, false, 0},
        {5, "kh0 ah0 2h0 3h0 qh0 x0", IMPURE_SEQ, NONE, false, 0},
        {8, "7s0 7h0 8s0 8h0 x0", IMPURE_SEQ, JOKER_MELD, false, 0},
    };
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.cards);
        const Validator validator(WildFace{expected.wild});
        const Meld group(readCards(expected.cards));
        EXPECT_EQ(validator.isValidMeldGroup(group), expected.kind);
        const Judgement verdict = validator.judge(group);
        EXPECT_EQ(verdict.mState, expected.judged);
        EXPECT_EQ(verdict.mIsPure, expected.isPure);
        EXPECT_EQ(verdict.mSequences, expected.sequences);
    }
}

TEST(Validator, JudgesDeclarations) {
    struct Case {
        const char* why;
        bool wins;
        int wild;
        const char* groups;
    };
    // The loose joker of the 14-card hand wins as the last group and loses as the first, with the
    // same cards otherwise. In the row of one card and jokers, 7s0 x0 x1 could be read as a run,
    // but it does not count as the second sequence.
    const std::vector<Case> cases{
        {"a run of six is two sequences", true, 9, "2c0 3c0 4c0 5c0 6c0 7c0 / ks0 kd0 kc0 / qs0 qd0 qh0 qc0"},
        {"the 14th card comes last", true, 5,
         "2c0 3c0 4c0 / 9h0 10h0 jh0 / ks0 kd0 kc0 / 4h0 5h0 6h0 7h0 / x0"},
        {"ten to ace is pure", true, 5, "10h0 jh0 qh0 kh0 ah0 / 2c0 3c0 x0 4c0 / ks0 kd0 kc0 x1"},
        {"a set may look like runs", true, 8, "2c0 3c0 4c0 / 7s0 7h0 8s0 8h0 x0 / 9d0 10d0 jd0 qd0 kd0"},
        {"no groups", false, 5, ""},
        {"a loose card first", false, 5, "x0 / 2c0 3c0 4c0 / 9h0 10h0 jh0 / ks0 kd0 kc0 / 4h0 5h0 6h0 7h0"},
        {"two runs as one", false, 9, "2c0 3c0 4c0 6c0 7c0 8c0 / 2h0 3h0 4h0 / qs0 qd0 qh0 qc0"},
        {"twelve cards", false, 9, "2c0 3c0 4c0 5c0 / 2h0 3h0 4h0 5h0 / qs0 qd0 qh0 qc0 / jh0"},
        {"twelve cards, one run", false, 9, "2c0 3c0 4c0 5c0 6c0 / ks0 kd0 kc0 / qs0 qd0 qh0 qc0 / jh0"},
        {"one sequence", false, 9, "2c0 3c0 4c0 / ks0 kd0 kc0 / js0 jd0 jc0 / as0 ad0 ac0 ah0"},
        {"one card and jokers", false, 5, "2c0 3c0 4c0 / 7s0 x0 x1 / js0 jd0 jc0 / as0 ad0 ac0 ah0"},
        {"no pure sequence", false, 5, "2c0 3c0 x0 / 9h0 10h0 x1 / js0 jd0 jc0 / as0 ad0 ac0 ah0"},
        {"no group of four", false, 9, "2c0 3c0 4c0 / 2h0 3h0 4h0 / ks0 kd0 kc0 / js0 jd0 jc0 / as0 ad0 ac0"},
        {"a gap too wide", false, 5, "2c0 3c0 4c0 / 2h0 3h0 9h0 10h0 x0 / ks0 kd0 kc0 5s0 5d0"},
        {"two suits in a run", false, 5, "2c0 3c0 4c0 / 2h0 3h0 9s0 10s0 x0 / ks0 kd0 kc0 5s0 5d0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Validator(WildFace{c.wild}).isShow(readGroups(c.groups)), c.wins) << c.why;
    }
}

TEST(Validator, LogsItsSequenceTest) {
    std::vector<std::string> lines;
    // The line comes as a view, so the sink copies it into a string of its own.
    const Validator validator(FIVES, [&](std::string_view line) { lines.emplace_back(line); });
    // Only the log is of interest, so the result is dropped. The joker fills the place of the
    // seven, hence the true in the line.
    validator.isSequence(Meld(readCards("6c0 8c0 x0")));
    EXPECT_THAT(lines, testing::ElementsAre("isValid Sequence? : C6 C8 N-5 , true"));
}

TEST(Validator, AcceptsAGroupExactlyWhenACardPlayerWould) {
    std::mt19937 random(1);
    std::map<MeldState, int> seen;
    for (std::size_t round = 0; round < 60'000; ++round) {
        // Even rounds give groups of 3 to 5 cards, odd rounds 1 to 13: round 4 gives 3 + 1 = 4
        // cards, round 25 gives 1 + 12 = 13.
        const Hand group = crowdedHand(random, round % 2 == 0 ? 3 + round % 3 : 1 + round % 13);
        const int size = static_cast<int>(group.mCards.size());
        Cards others = group.mCards;
        // Wild cards leave along with printed jokers, so what remains has to fit by itself into a
        // run of the group's size, the jokers filling the gaps.
        std::erase_if(others, [&](const Card& card) { return card.isJoker(group.mWild); });
        const bool isRun = size >= 3 && plain::fitsARun(others, size);
        const bool isPureRun = isRun && plain::fitsARun(group.mCards, size);
        const bool isSet = size >= 3 && plain::fitsASet(others);

        const Judgement verdict = Validator(group.mWild).judge(Meld(group.mCards));
        ASSERT_EQ(verdict.isValid(), isRun || isSet) << group;
        ASSERT_EQ(verdict.mState == PURE_SEQ, isPureRun) << group;
        // One card with jokers is both; the game may take it for either.
        if (isRun != isSet) {
            ASSERT_EQ(verdict.isSet(), isSet) << group;
        }
        ++seen[verdict.mState];
    }
    // A state that never came up reads as 0 from the map and fails here, so the loop cannot pass
    // on one kind of group alone.
    for (const MeldState state : {PURE_SEQ, IMPURE_SEQ, SET, JOKER_MELD, NONE}) EXPECT_GT(seen[state], 100);
}

} // namespace
} // namespace rummy
