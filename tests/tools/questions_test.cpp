/*
 * Checks the tool that answers rummy questions written as text: a verb, a number, then cards, with
 * slashes between groups. Single lines, good and bad, go to answerQuestion, and a whole stream
 * goes to answerQuestions.
 */
#include "tools/rules/questions.h"

#include <gmock/gmock.h>

#include <sstream>

namespace rummy {
namespace {

TEST(RulesTool, AnswersEachVerb) {
    // The 54 points are 2 + 3 + 9 + 10 for the hearts and 10 for each of the three kings; the club
    // run, x0 and both fives add nothing.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"state 5 10h0 jh0 qh0 kh0 ah0", "PURE_SEQ"},
        {"state 5 2h0 3h0 9h0 10h0 x0", "IMPURE_SEQ"},
        {"show 5 2c0 3c0 4c0 / 2h0 3h0 9h0 10h0 x0 / ks0 kd0 kc0 5s0 5d0", "false"},
        {"points 5 2c0 3c0 4c0 / 2h0 3h0 9h0 10h0 x0 / ks0 kd0 kc0 5s0 5d0", "54"},
        {"melds 5 10h0 jh0 qh0 kh0 ah0 2c0 2d0", "ah0 kh0 qh0 jh0 / 2d0 2c0 | 10h0"},
        {"takes 5 6s0 7s0 kd1 | 8s0", "true"},
        {"declares 5 2c0 3c0 4c0", "false"},
        {"throws 5 as0 ks0 qs0 2s0 3s0 4s0", "none"},
        {"throws 13 x1", "x1"},
    };
    for (const auto& [question, answer] : cases) EXPECT_EQ(answerQuestion(question), answer) << question;
}

TEST(RulesTool, RefusesWhatItCannotRead) {
    // The number runs from 1 to 13 and a card ends in 0 or 1, so 14 and 2c2 are refused. A
    // repeated card is refused even when a slash parts the two.
    for (const char* line : {"",
                             "sing 5 2c0",
                             "state",
                             "state 0 2c0",
                             "state 14 2c0",
                             "state 5x 2c0",
                             "state 5 2",
                             "state 5 2c",
                             "state 5 c0",
                             "state 5 2c2",
                             "state 5 11c0",
                             "state 5 2z0",
                             "state 5 x2",
                             "state 5 xh0",
                             "state 5 2c0 2c0",
                             "melds 5 2c0 / 3c0",
                             "show 5 2c0 / 2c0",
                             "takes 5 2c0",
                             "takes 5 2c0 |",
                             "takes 5 2c0 | 3c0 4c0"}) {
        EXPECT_THAT(answerQuestion(line), testing::StartsWith("error: ")) << line;
    }
}

TEST(RulesTool, AnswersLineForLineAndReadsOnAfterAnError) {
    // The blank line must get an answer of its own, or the later answers would no longer match
    // their questions. The last line is read without a newline.
    std::istringstream questions("state 5 7s0 7h0 7d0\r\nstate 5 zz0\n\n  declares\t5  2c0");
    std::ostringstream answers;
    answerQuestions(questions, answers);
    EXPECT_EQ(answers.str(), "SET\nerror: 'zz0' is not a card\nerror: the line is empty\nfalse\n");
}

} // namespace
} // namespace rummy
