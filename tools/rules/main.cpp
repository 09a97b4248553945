/*
 * Answers questions about the rules from standard input, one line of output for each line of
 * input, by handing both streams to answerQuestions. It takes no arguments but a request for help.
 */
#include "tools/rules/questions.h"

#include <iostream>
#include <string_view>

namespace {

constexpr std::string_view USAGE = R"(Usage: rummy-rules < QUESTIONS

Asks the rules about a hand. Each line is a verb, the wild face (1 to 13) and cards, and gets a one-line answer.
A card is face, suit and deck (10h0, as1); a printed joker is x0 or x1.

  state    WILD CARDS              the rough kind of one group; show and points look closer at an IMPURE_SEQ
  show     WILD GROUP / GROUP ...  whether the declaration wins
  points   WILD GROUP / GROUP ...  what the declaration costs a loser
  melds    WILD CARDS              the computer's grouping: GROUP / GROUP ... | LOOSE CARDS
  takes    WILD CARDS | OPEN CARD  whether the computer takes the open card
  declares WILD CARDS              whether the computer declares
  throws   WILD CARDS              the card that the computer throws, or none
)";

} // namespace

int main(int argc, char** argv) {
    // An argument is never read as a question: help goes to the output with status 0, anything
    // else to the error stream with status 2.
    if (argc > 1) {
        const bool askedForHelp = std::string_view(argv[1]) == "--help";
        (askedForHelp ? std::cout : std::cerr) << USAGE;
        return askedForHelp ? 0 : 2;
    }
    // A question that cannot be read is answered in the output and leaves the status at 0.
    rummy::answerQuestions(std::cin, std::cout);
}
