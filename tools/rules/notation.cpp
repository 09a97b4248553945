/*
 * Turns typed text into cards and groups, and cards, groups and meld states back into text.
 * Reading goes from groups to cards to single words, each level cutting its piece off the front of
 * a view, and a bad word ends it with an exception. Writing builds the same notation, so written
 * cards can be typed in again.
 */
#include "tools/rules/notation.h"

#include <algorithm>
#include <array>

namespace rummy::notation {
namespace {

constexpr std::string_view BLANKS = " \t\r";
// A suit's position here is its number, both when read and when written, so the order must stay
// that of the card symbols.
constexpr std::string_view SUITS = "cdsh";
constexpr std::array<std::string_view, KING> FACES{"a", "2", "3",  "4", "5", "6", "7",
                                                   "8", "9", "10", "j", "q", "k"};

// Peels the word from its end, since only the face can have two characters: "10h0" gives deck 0,
// then suit 3 for h, then face "10" at index 9, hence ACE + 9.
std::optional<Card> findCard(std::string_view word) {
    if (word.size() < 2) return std::nullopt;
    const int deck = word.back() - '0';
    word.remove_suffix(1);
    if (word == "x")
        return Card::fromNumbers(JOKER_VALUE, static_cast<int>(Constants::CardSymbols::None), deck);

    const std::size_t suit = SUITS.find(word.back());
    // The size check at the top leaves at least one character to remove here. A word such as "h0"
    // ends with an empty face, which is not in the table.
    word.remove_suffix(1);
    const auto* const face = std::ranges::find(FACES, word);
    if (suit == std::string_view::npos || face == FACES.end()) return std::nullopt;
    return Card::fromNumbers(ACE + static_cast<int>(face - FACES.begin()), static_cast<int>(suit), deck);
}

void addWords(std::string& text, std::string_view words) {
    if (!text.empty() && !words.empty()) text += ' ';
    text += words;
}

} // namespace

std::string_view takeWord(std::string_view& text) {
    // With nothing but blanks left the search gives npos, and the minimum then removes the whole
    // text instead of running past its end.
    text.remove_prefix(std::min(text.find_first_not_of(BLANKS), text.size()));
    const std::string_view word = text.substr(0, text.find_first_of(BLANKS));
    text.remove_prefix(word.size());
    return word;
}

Card readCard(std::string_view word) {
    const std::optional<Card> card = findCard(word);
    if (!card) throw Unreadable("'" + std::string(word) + "' is not a card");
    return *card;
}

Cards readCards(std::string_view text) {
    Cards cards;
    for (auto word = takeWord(text); !word.empty(); word = takeWord(text)) cards.push_back(readCard(word));
    return cards;
}

Melds readGroups(std::string_view text) {
    Melds groups;
    for (auto slash = text.find('/'); slash != std::string_view::npos; slash = text.find('/')) {
        groups.emplace_back(readCards(text.substr(0, slash)));
        text.remove_prefix(slash + 1);
    }
    // What follows the last slash is a group too, so a text without a slash is one group, and an
    // empty text is one empty group.
    groups.emplace_back(readCards(text));
    return groups;
}

std::string write(const Card& card) {
    const std::string deck = std::to_string(card.mDeck);
    if (card.isPrintedJoker()) return 'x' + deck;
    const std::string face(FACES.at(static_cast<std::size_t>(card.mFaceValue - ACE)));
    return face + SUITS.at(static_cast<std::size_t>(card.mSymbol)) + deck;
}

std::string write(const Cards& cards) {
    std::string text;
    for (const Card& card : cards) addWords(text, write(card));
    return text;
}

std::string write(const Melds& groups) {
    std::string text;
    for (const Meld& group : groups) {
        // Comparing addresses finds the first group by its place, even if a later one holds equal
        // cards.
        if (&group != &groups.front()) addWords(text, "/");
        addWords(text, write(group.mCards));
    }
    return text;
}

std::string write(MeldState state) {
    // Indexed by the value of the state, so the names must keep the order of the enum.
    constexpr std::array NAMES{"PURE_SEQ",   "IMPURE_SEQ", "SET", "HALF_SET",
                               "HALF_RUMMY", "JOKER_MELD", "NONE"};
    return NAMES.at(static_cast<std::size_t>(state));
}

std::string write(const Melds& groups, const Cards& loose) {
    std::string text = write(groups);
    addWords(text, "|");
    addWords(text, write(loose));
    return text;
}

} // namespace rummy::notation
