#include "rules/card.h"

#include <algorithm>
#include <charconv>

namespace rummy {
namespace {

using Constants::CardSymbols;
using Constants::FaceCards;

constexpr int MAX_CARD_POINTS = 10;
constexpr int ACE_RANK = 14;

/// Takes the text up to the next comma, and that comma, off the front of `text`.
std::string_view takeField(std::string_view& text) {
    const std::string_view field = text.substr(0, text.find(','));
    text.remove_prefix(std::min(field.size() + 1, text.size()));
    return field;
}

std::optional<int> readNumber(std::string_view text) {
    while (text.starts_with(' ')) text.remove_prefix(1);
    while (text.ends_with(' ')) text.remove_suffix(1);
    int number = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return number;
}

std::optional<int> readFaceValue(std::string_view face) {
    if (face == "j" || face == "11") return JACK;
    if (face == "q" || face == "12") return QUEEN;
    if (face == "k" || face == "13") return KING;
    if (face == "a" || face == "14" || face == "1") return ACE;
    if (face == "0" || face == "-5") return JOKER_VALUE;
    const std::optional<int> number = readNumber(face);
    if (!number || *number <= ACE || *number >= JACK) return std::nullopt;
    return number;
}

// No face is written with a suit's letter, so the letter may stand anywhere in the text.
CardSymbols readSymbol(std::string_view text) {
    const auto holds = [text](char letter) { return text.find(letter) != std::string_view::npos; };
    if (holds('c')) return CardSymbols::Club;
    if (holds('h')) return CardSymbols::Heart;
    if (holds('d')) return CardSymbols::Diamond;
    if (holds('s')) return CardSymbols::Spade;
    return CardSymbols::None;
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
    if (std::ranges::count(text, ',') < 2) return std::nullopt;
    const CardSymbols suit = readSymbol(text);
    const std::optional<int> faceValue = readFaceValue(takeField(text));
    if (!faceValue) return std::nullopt;
    takeField(text);
    const int deck = readNumber(takeField(text)).value_or(0);
    return fromNumbers(*faceValue, static_cast<int>(suit), deck);
}

std::string Card::shortName() const {
    constexpr std::string_view initials = "CDSHN";
    return initials[static_cast<std::size_t>(mSymbol)] + std::to_string(mFaceValue);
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
