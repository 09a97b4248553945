/*
 * Checks what a meld accepts and how it adds up, then how each sorter orders a hand, by writing
 * the results back as short card texts.
 */
#include "rules/meld.h"
#include "rules/sorters.h"
#include "tests/support/hands.h"

#include <gtest/gtest.h>

namespace rummy {
namespace {

std::string sorted(std::string_view text, auto sorter) {
    Cards cards = readCards(text);
    sortList(cards, sorter);
    return write(cards);
}

TEST(Meld, TakesTheOtherDecksCopyButNoCardTwice) {
    Meld meld;
    for (const Card& card : readCards("7s0 7s1 7s0")) meld.addCard(card);
    EXPECT_EQ(write(meld.mCards), "7s0 7s1");
}

TEST(Meld, JokersAddNothingToTheSum) {
    // The six is wild here and counts nothing, leaving 5 + 7 = 12.
    EXPECT_EQ(Meld(readCards("5s0 6s0 7s0")).getCardSum(WildFace{6}), 12);
    EXPECT_EQ(Meld(readCards("x0 9h0 10h0")).getCardSum(FIVES), 19);
}

TEST(Sorters, PlaceAcesAndPrintedJokers) {
    EXPECT_EQ(sorted("2c0 kh0 x0 as0 3d0", ValueSorter{}), "x0 as0 2c0 3d0 kh0");
    EXPECT_EQ(sorted("2c0 kh0 x0 as0 3d0", RankSorter{}), "as0 kh0 3d0 2c0 x0");
    EXPECT_EQ(sorted("2c0 kh0 x0 as0 3d0", SymbolSort{}), "x0 kh0 as0 3d0 2c0");
}

TEST(Sorters, KeepTheOrderOfEqualsExceptInAListOfThree) {
    EXPECT_EQ(sorted("7s0 7s1", ValueSorter{}), "7s0 7s1");
    // With three cards the two sevens come out swapped, while lists of two and four keep them as
    // they stood; expected orders elsewhere can depend on this.
    EXPECT_EQ(sorted("7s0 7s1 2s0", ValueSorter{}), "2s0 7s1 7s0");
    EXPECT_EQ(sorted("7s0 7s1 9s0 2s0", ValueSorter{}), "2s0 7s0 7s1 9s0");
}

} // namespace
} // namespace rummy
