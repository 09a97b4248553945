/*
 * Keeps the stock as texts plus the position of the next card: createDeck fills and rewinds,
 * updateDeck reorders, getCard parses one text per deal. Dealt texts stay in the list, so an order
 * covers them too.
 */
#include "rules/deck.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace rummy {
namespace {

constexpr std::array CARD_FACE_VALUES{"2", "3", "4", "5", "6", "7", "8", "9", "10", "j", "q", "k", "a"};
constexpr std::array CARD_SYMBOLS{"c", "s", "h", "d"};

bool isPermutationOfIndices(std::span<const int> order, std::size_t count) {
    std::vector<int> indices(count);
    std::iota(indices.begin(), indices.end(), 0);
    // A wrong length, a repeat or an out-of-range index fails here, so updateDeck can index
    // without further checks.
    return std::ranges::is_permutation(order, indices);
}

} // namespace

void Deck::createDeck() {
    mDeck.clear();
    mDeckTopPtr = 0;
    for (int deck = 0; deck < NUM_OF_DECK; ++deck) {
        const std::string index = std::to_string(deck);
        for (const char* symbol : CARD_SYMBOLS) {
            for (const char* face : CARD_FACE_VALUES) {
                mDeck.push_back(std::string(face) + "," + symbol + ", " + index);
            }
        }
        // Without a suit letter the text parses as a printed joker; the two land at indices 52 and
        // 105.
        mDeck.push_back("0,0," + index);
    }
}

bool Deck::updateDeck(std::span<const int> inList) {
    if (!isPermutationOfIndices(inList, mDeck.size())) return false;
    std::vector<std::string> reordered;
    reordered.reserve(mDeck.size());
    for (const int index : inList) reordered.push_back(mDeck[static_cast<std::size_t>(index)]);
    mDeck = std::move(reordered);
    return true;
}

std::optional<Card> Deck::getCard() {
    if (cardsLeft() == 0) return std::nullopt;
    return Card::parse(mDeck[mDeckTopPtr++]);
}

} // namespace rummy
