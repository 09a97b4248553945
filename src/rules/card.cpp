#include "rules/card.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace rummy {
namespace {

using Constants::CardSymbols;
using Constants::FaceCards;

constexpr int MAX_CARD_POINTS = 10;
constexpr int ACE_RANK = 14;

/// Takes the text up to the next comma, and that comma, off the front of `text`.
std::string_view takeField(std::string_view& text) {
    // By hand: a card's fields are a letter or two, shorter than the way into a search of the library's.
    std::size_t length = 0;
    while (length < text.size() && text[length] != ',') ++length;
    const std::string_view field = text.substr(0, length);
    text.remove_prefix(std::min(length + 1, text.size()));
    return field;
}

constexpr bool isDigit(char letter) {
    return letter >= '0' && letter <= '9';
}

std::optional<int> readNumber(std::string_view text) {
    while (text.starts_with(' ')) text.remove_prefix(1);
    while (text.ends_with(' ')) text.remove_suffix(1);
    int number = 0;
    // A card's numbers are a digit or two, read here without the general parse; nine cannot overflow.
    if (!text.empty() && text.size() <= 9 && std::ranges::all_of(text, isDigit)) {
        for (const char digit : text) number = number * 10 + (digit - '0');
        return number;
    }
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return number;
}

/// The faces written by a name or by a number of their own: a jack is "j" or "11", a joker "0" or "-5".
std::optional<int> namedFace(std::string_view face) {
    if (face.size() == 1) {
        switch (face[0]) {
        case 'j': return JACK;
        case 'q': return QUEEN;
        case 'k': return KING;
        case 'a':
        case '1': return ACE;
        case '0': return JOKER_VALUE;
        default: return std::nullopt;
        }
    }
    if (face.size() != 2) return std::nullopt;
    if (face[0] == '-' && face[1] == '5') return JOKER_VALUE;
    if (face[0] != '1') return std::nullopt;
    switch (face[1]) {
    case '1': return JACK;
    case '2': return QUEEN;
    case '3': return KING;
    case '4': return ACE;
    default: return std::nullopt;
    }
}

std::optional<int> readFaceValue(std::string_view face) {
    if (const std::optional<int> named = namedFace(face)) return named;
    const std::optional<int> number = readNumber(face);
    if (!number || *number <= ACE || *number >= JACK) return std::nullopt;
    return number;
}

/// What one look at every letter of a card's text finds.
struct Scan {
    int commas = 0;
    CardSymbols suit = CardSymbols::None;
};

/// Of several suits' letters in one text, clubs count first, then hearts, diamonds and spades.
constexpr std::size_t precedenceOf(char letter) {
    switch (letter) {
    case 'c': return 0;
    case 'h': return 1;
    case 'd': return 2;
    case 's': return 3;
    default: return 4;
    }
}

// No face is written with a suit's letter, so the letter may stand anywhere in the text.
Scan scan(std::string_view text) {
    constexpr std::array<CardSymbols, 5> SUITS{CardSymbols::Club, CardSymbols::Heart, CardSymbols::Diamond,
                                               CardSymbols::Spade, CardSymbols::None};
    Scan found;
    std::size_t first = precedenceOf(' ');
    for (const char letter : text) {
        if (letter == ',') ++found.commas;
        first = std::min(first, precedenceOf(letter));
    }
    found.suit = SUITS.at(first);
    return found;
}

} // namespace

WildFace WildFace::ofCutCard(const Card& cut) {
    return {cut.isPrintedJoker() ? 2 : cut.mFaceValue};
}

std::optional<Card> Card::fromNumbers(int faceValue, int symbol, int deck) {
    const auto suit = static_cast<CardSymbols>(symbol);
    const bool isPrintedJoker = faceValue == JOKER_VALUE && suit == CardSymbols::None;
    const bool isSuited =
        faceValue >= ACE && faceValue <= KING && suit >= CardSymbols::Club && suit <= CardSymbols::Heart;
    if (!(isPrintedJoker || isSuited) || deck < 0 || deck >= NUM_OF_DECK) return std::nullopt;

    const int rank = faceValue == ACE ? ACE_RANK : faceValue;
    return Card{.mSymbol = suit,
                .mFaceCard = isPrintedJoker ? FaceCards::None : static_cast<FaceCards>(rank),
                .mDeck = deck,
                .mValue = std::min(rank, MAX_CARD_POINTS),
                .mFaceValue = faceValue,
                .mRank = rank};
}

std::optional<Card> Card::parse(std::string_view text) {
    const auto [commas, suit] = scan(text);
    if (commas < 2) return std::nullopt;
    const std::optional<int> faceValue = readFaceValue(takeField(text));
    if (!faceValue) return std::nullopt;
    takeField(text);
    const int deck = readNumber(takeField(text)).value_or(0);
    return fromNumbers(*faceValue, static_cast<int>(suit), deck);
}

std::string Card::shortName() const {
    constexpr std::string_view INITIALS = "CDSHN";
    return INITIALS[static_cast<std::size_t>(mSymbol)] + std::to_string(mFaceValue);
}

std::string Card::toString() const {
    return shortName() + ", " + std::to_string(mDeck);
}

bool contains(const Cards& cards, const Card& card) {
    return std::ranges::find(cards, card) != cards.end();
}

bool ifExists(const Cards& cards, const Card& card) {
    return std::ranges::any_of(cards, [&](const Card& held) { return held.hasFaceAndSuitOf(card); });
}

} // namespace rummy
