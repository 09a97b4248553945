/*
 * Makes cards for tests of the rules: shuffled stocks, hands dense with near groups, and the
 * positions of a hand that the computer plays against itself. Both makers of hands start from a
 * shuffled stock, whose top is the back of the vector. The random choices made here come from the
 * caller's generator and move it on, so the order of calls decides what a seed gives.
 */
#include "tests/support/hands.h"

#include "rules/computer_player.h"
#include "rules/deck.h"

#include <algorithm>
#include <array>
#include <ostream>

namespace rummy {
namespace {

constexpr int HAND_SIZE = 13;

int between(std::mt19937& random, int lowest, int highest) {
    return std::uniform_int_distribution(lowest, highest)(random);
}

Cards orderedStock() {
    Deck deck;
    deck.createDeck();
    Cards stock;
    while (const std::optional<Card> card = deck.getCard()) stock.push_back(*card);
    return stock;
}

Card draw(Cards& stock) {
    const Card card = stock.back();
    stock.pop_back();
    return card;
}

} // namespace

Cards shuffledStock(std::mt19937& random) {
    // The deck is dealt out once; later calls shuffle a copy of that same order.
    static const Cards ORDERED = orderedStock();
    Cards stock = ORDERED;
    std::ranges::shuffle(stock, random);
    return stock;
}

Hand crowdedHand(std::mt19937& random, std::size_t size) {
    const WildFace wild{between(random, ACE, KING)};
    const int firstFace = between(random, ACE, KING);
    const int faces = between(random, 1, KING);
    const int firstSuit = between(random, 0, 3);
    const int suits = between(random, 1, 4);
    const int decks = between(random, 1, NUM_OF_DECK);

    // Faces are counted round the corner, from the king through the ace to the two.
    const auto isWanted = [&](const Card& card) {
        if (card.isJoker(wild) && between(random, 1, 4) == 1) return true;
        // Adding KING keeps the remainder from going negative: from the queen, the ace is (1 - 12
        // + 13) % 13 = 2 steps on, so three faces are queen, king and ace. A printed joker has no
        // place on this circle and can get in only by the chance above.
        return !card.isPrintedJoker() && card.mDeck < decks &&
               (card.mFaceValue - firstFace + KING) % KING < faces &&
               (static_cast<int>(card.mSymbol) - firstSuit + 4) % 4 < suits;
    };
    Cards cards;
    for (const Card& card : shuffledStock(random)) {
        if (cards.size() < size && isWanted(card)) cards.push_back(card);
    }
    return {cards, wild};
}

std::vector<Turn> playHand(std::mt19937& random) {
    Cards stock = shuffledStock(random);
    std::array<Cards, 2> hands;
    for (Cards& hand : hands) {
        for (int i = 0; i < HAND_SIZE; ++i) hand.push_back(draw(stock));
    }
    Card open = draw(stock);
    const WildFace wild = WildFace::ofCutCard(draw(stock));
    const ComputerPlayer computer(wild);

    // Two computers can pass one card to and fro without touching the stock, hence the limit.
    constexpr std::size_t MAX_TURNS = 200;
    std::vector<Turn> turns;
    while (!stock.empty() && turns.size() < MAX_TURNS) {
        Cards& hand = hands.at(turns.size() % hands.size());
        // Recorded before the hand changes. The back of the stock is the card that a draw would
        // take, and the loop's condition makes sure that there is one.
        turns.push_back({{hand, wild}, open, stock.back()});
        hand.push_back(computer.isDiscardCardUseful(hand, open) ? open : draw(stock));
        if (computer.isShowCorrect(hand)) break;
        open = computer.getDiscardCard(hand).value_or(hand.back());
        std::erase(hand, open);
    }
    return turns;
}

std::ostream& operator<<(std::ostream& out, const Card& card) {
    return out << write(card);
}

std::ostream& operator<<(std::ostream& out, const Meld& meld) {
    return out << write(meld.mCards);
}

std::ostream& operator<<(std::ostream& out, MeldState state) {
    return out << write(state);
}

std::ostream& operator<<(std::ostream& out, const Hand& hand) {
    return out << "wild " << hand.mWild.mFaceValue << ": " << write(hand.mCards);
}

} // namespace rummy
