#pragma once

#include "rules/card.h"

#include <optional>
#include <random>
#include <ranges>
#include <span>
#include <string>
#include <vector>

namespace rummy {

/// The stock: two decks with a printed joker each, dealt from the front and never refilled.
class Deck {
public:
    /// Puts every card back, in the fixed order that every client's shuffle starts from.
    void createDeck();

    /// A random permutation of the indices of `inputList`.
    static std::vector<int> shuffleIndices(const std::ranges::sized_range auto& inputList,
                                           std::uniform_random_bit_generator auto& random);

    /// Moves the card at `inList[i]` to place `i`. The order may come from a peer: anything but a
    /// permutation of the whole stock is refused with false and changes nothing.
    [[nodiscard]] bool updateDeck(std::span<const int> inList);

    /// Deals the next card; nothing once the stock is exhausted.
    std::optional<Card> getCard();

    /// The texts of all cards in deal order, the dealt ones included.
    const std::vector<std::string>& cardTexts() const { return mDeck; }

    std::size_t cardsLeft() const { return mDeck.size() - mDeckTopPtr; }

private:
    std::vector<std::string> mDeck;
    std::size_t mDeckTopPtr = 0;
};

std::vector<int> Deck::shuffleIndices(const std::ranges::sized_range auto& inputList,
                                      std::uniform_random_bit_generator auto& random) {
    const std::size_t count = std::ranges::size(inputList);
    std::vector<int> order;
    std::vector<bool> isDrawn(count);
    while (order.size() < count) {
        const std::size_t index = std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
        if (!isDrawn[index]) order.push_back(static_cast<int>(index));
        isDrawn[index] = true;
    }
    return order;
}

} // namespace rummy
