/*
 * Builds the stock of 106 cards, reorders it by a list of indices and deals it out. The order of
 * calls matters: createDeck() lays the cards in their fixed order, shuffleIndices() only produces
 * indices, and updateDeck() applies them before getCard() deals. A refused order must leave the
 * deck as it was.
 */
#include "rules/deck.h"
#include "tests/support/hands.h"

#include <gtest/gtest.h>

#include <numeric>

namespace rummy {
namespace {

Deck freshDeck() {
    Deck deck;
    deck.createDeck();
    return deck;
}

TEST(Deck, StartsInTheOrderThatPeersRelyOn) {
    const Deck deck = freshDeck();
    ASSERT_EQ(deck.cardTexts().size(), 106);
    // Each deck takes 53 places: thirteen clubs from two to ace, then spades, hearts and diamonds,
    // then one joker. The second deck's joker therefore sits at 53 + 52 = 105.
    const std::vector<std::pair<std::size_t, std::string>> places{
        {0, "2,c, 0"},  {12, "a,c, 0"}, {13, "2,s, 0"}, {26, "2,h, 0"},
        {39, "2,d, 0"}, {52, "0,0,0"},  {53, "2,c, 1"}, {105, "0,0,1"},
    };
    for (const auto& [place, text] : places) EXPECT_EQ(deck.cardTexts()[place], text);
}

TEST(Deck, DealsEachCardOnceInTheGivenOrderAndThenNothing) {
    const Deck fresh = freshDeck();
    Deck deck = fresh;
    std::mt19937 random(7);
    const std::vector<int> order = Deck::shuffleIndices(deck.cardTexts(), random);
    ASSERT_TRUE(deck.updateDeck(order));

    Meld dealt;
    for (const int index : order) {
        dealt.addCard(deck.getCard().value());
        // A meld takes no card twice, so a repeated card would not become the last one here and
        // would leave the count below short of 106.
        EXPECT_EQ(dealt.getLastCard(), Card::parse(fresh.cardTexts().at(static_cast<std::size_t>(index))));
    }
    EXPECT_EQ(dealt.getCardCount(), 106);
    EXPECT_EQ(deck.getCard(), std::nullopt);
    EXPECT_EQ(deck.cardsLeft(), 0);

    // Creating the deck again refills an emptied one and undoes the shuffle.
    deck.createDeck();
    EXPECT_EQ(deck.cardTexts(), fresh.cardTexts());
    EXPECT_EQ(deck.cardsLeft(), 106);
}

TEST(Deck, TheSeedDecidesTheShuffle) {
    const auto shuffle = [](std::size_t count, unsigned seed) {
        std::mt19937 random(seed);
        // The elements are all alike, so only their number and the generator can shape the result.
        return Deck::shuffleIndices(std::vector<char>(count), random);
    };
    EXPECT_EQ(shuffle(106, 1), shuffle(106, 1));
    EXPECT_NE(shuffle(106, 1), shuffle(106, 2));
    EXPECT_TRUE(shuffle(0, 1).empty());
}

TEST(Deck, RefusesAnOrderThatIsNoPermutationAndChangesNothing) {
    const auto backwards = [](std::size_t count, int last) {
        std::vector<int> order(count);
        // Counting up from the back gives count - 1 down to 0; the last entry is then overwritten,
        // so a last of 0 keeps a true permutation.
        std::iota(order.rbegin(), order.rend(), 0);
        order.back() = last;
        return order;
    };
    Deck deck = freshDeck();
    // In turn: no indices, one too few, one too many, 1 twice with 0 absent, a negative index, and
    // 106, one past the last card.
    for (const std::vector<int>& order : {std::vector<int>(), backwards(105, 0), backwards(107, 0),
                                          backwards(106, 1), backwards(106, -1), backwards(106, 106)}) {
        EXPECT_FALSE(deck.updateDeck(order));
        EXPECT_EQ(deck.cardTexts(), freshDeck().cardTexts());
    }
    EXPECT_TRUE(deck.updateDeck(backwards(106, 0)));
}

} // namespace
} // namespace rummy
