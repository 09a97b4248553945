/*
 * Answers one line about the rules by splitting it into a verb, a wild face and the remaining
 * text, then calling the verb's function from a table. Those functions read the cards through the
 * notation, put the question to the validator, the scoring or the computer player, and write the
 * result as text. Whatever cannot be read is thrown as Unreadable from any depth and becomes an
 * error answer in one place.
 */
#include "tools/rules/questions.h"

#include "rules/computer_player.h"
#include "rules/scoring.h"
#include "rules/validator.h"
#include "tools/rules/notation.h"

#include <algorithm>
#include <array>
#include <istream>
#include <ostream>

namespace rummy {
namespace {

using notation::Unreadable;

void requireDistinct(const Cards& cards) {
    Cards seen;
    for (const Card& card : cards) {
        if (contains(seen, card)) throw Unreadable(notation::write(card) + " is there twice");
        seen.push_back(card);
    }
}

Cards readHand(std::string_view text) {
    Cards hand = notation::readCards(text);
    requireDistinct(hand);
    return hand;
}

Melds readDeclaration(std::string_view text) {
    Melds groups = notation::readGroups(text);
    // The groups are pooled into one hand for the check, because a card may be repeated in two
    // different groups.
    Meld hand;
    for (const Meld& group : groups) hand.addCardList(group.mCards);
    requireDistinct(hand.mCards);
    return groups;
}

// Compares the text with each number's own spelling, so "01" or "5x" is refused and no conversion
// can fail in another way.
WildFace readWildFace(std::string_view word) {
    for (int face = ACE; face <= KING; ++face) {
        if (word == std::to_string(face)) return {face};
    }
    throw Unreadable("the wild face must be a number from 1 to 13");
}

std::string trueOrFalse(bool answer) {
    return answer ? "true" : "false";
}

std::string answerState(WildFace wild, std::string_view cards) {
    return notation::write(Validator(wild).isValidMeldGroup(Meld(readHand(cards))));
}

std::string answerShow(WildFace wild, std::string_view cards) {
    return trueOrFalse(Validator(wild).isShow(readDeclaration(cards)));
}

std::string answerPoints(WildFace wild, std::string_view cards) {
    Player player;
    player.mPlayerMelds = readDeclaration(cards);
    return std::to_string(getLosingPoints(player, Validator(wild)));
}

std::string answerMelds(WildFace wild, std::string_view cards) {
    // Starts as the whole hand and is written after getMelds has worked on it, so the grouping
    // must come first.
    Cards loose = readHand(cards);
    const Melds groups = Rummy(wild).getMelds(loose);
    return notation::write(groups, loose);
}

std::string answerTakes(WildFace wild, std::string_view cards) {
    const std::size_t bar = cards.find('|');
    // Without a bar the open cards stay empty, and the size check below refuses the line just as
    // it does for two open cards.
    const Cards open = bar == std::string_view::npos ? Cards() : readHand(cards.substr(bar + 1));
    if (open.size() != 1) throw Unreadable("takes needs the hand, then '|' and one open card");
    const Cards hand = readHand(cards.substr(0, bar));
    return trueOrFalse(ComputerPlayer(wild).isDiscardCardUseful(hand, open.front()));
}

std::string answerDeclares(WildFace wild, std::string_view cards) {
    return trueOrFalse(ComputerPlayer(wild).isShowCorrect(readHand(cards)));
}

std::string answerThrows(WildFace wild, std::string_view cards) {
    const std::optional<Card> card = ComputerPlayer(wild).getDiscardCard(readHand(cards));
    return card ? notation::write(*card) : "none";
}

// All answers share one signature, so a new verb needs only a function and an entry in the table.
struct Verb {
    std::string_view mName;
    std::string (*mAnswer)(WildFace wild, std::string_view cards);
};

constexpr std::array VERBS{
    Verb{"state", answerState},   Verb{"show", answerShow},   Verb{"points", answerPoints},
    Verb{"melds", answerMelds},   Verb{"takes", answerTakes}, Verb{"declares", answerDeclares},
    Verb{"throws", answerThrows},
};

const Verb& readVerb(std::string_view word) {
    if (word.empty()) throw Unreadable("the line is empty");
    const auto* const verb = std::ranges::find(VERBS, word, &Verb::mName);
    if (verb == VERBS.end()) throw Unreadable("'" + std::string(word) + "' is not a verb");
    return *verb;
}

} // namespace

std::string answerQuestion(std::string_view line) {
    try {
        // Each takeWord shortens the line, so the verb must be taken before the wild face. From
        // "state 5 as0 2s0" the verb is state, the face 5, and " as0 2s0" is left for the answer.
        const Verb& verb = readVerb(notation::takeWord(line));
        const WildFace wild = readWildFace(notation::takeWord(line));
        return verb.mAnswer(wild, line);
    } catch (const Unreadable& fault) {
        // Only unreadable input is turned into an answer; other exceptions pass on to the caller.
        return std::string("error: ") + fault.what();
    }
}

void answerQuestions(std::istream& questions, std::ostream& answers) {
    // The flush after each line lets a program that waits for one answer before asking again go
    // on. An empty line gets an error answer, so answers stay in step with questions.
    for (std::string line; std::getline(questions, line);) answers << answerQuestion(line) << std::endl;
}

} // namespace rummy
