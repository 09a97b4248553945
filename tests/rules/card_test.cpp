/*
 * Reads cards from text and from plain numbers, and checks which of them count as jokers once a
 * card is cut. Each spelling of a card must give one and the same name, face, rank and points,
 * while input that names no card gives an empty optional rather than an exception.
 */
#include "rules/card.h"
#include "tests/support/hands.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rummy {
namespace {

using Constants::FaceCards;

TEST(Card, ReadsTheDeckFormAndTheNumericForm) {
    struct Case {
        std::vector<std::string_view> texts;
        std::string name;
        FaceCards face;
        int rank;
        int points;
    };
    // Rank and points part ways above ten: a jack ranks 11 and an ace 14, yet both score 10. The
    // ace is written as 1 in its name whichever of a, 1 or 14 was read. An unreadable deck, as in
    // the third ten, counts as deck 0, and a printed joker carries -5 as both rank and points.
    const std::vector<Case> cases{
        {{"10,h, 0", "10,h,0 ", "10,h, ?"}, "H10, 0", FaceCards::Ten, 10, 10},
        {{"2,c, 1"}, "C2, 1", FaceCards::Two, 2, 2},
        {{"j,d, 0", "11,d, 0"}, "D11, 0", FaceCards::Jack, 11, 10},
        {{"q,s, 1", "12,s, 1"}, "S12, 1", FaceCards::Queen, 12, 10},
        {{"k,c, 1", "13,c, 1"}, "C13, 1", FaceCards::King, 13, 10},
        {{"a,d, 0", "1,d, 0", "14,d, 0"}, "D1, 0", FaceCards::Ace, 14, 10},
        {{"0,0,1", "-5,n, 1"}, "N-5, 1", FaceCards::None, -5, -5},
    };
    for (const Case& expected : cases) {
        for (const std::string_view text : expected.texts) {
            SCOPED_TRACE(text);
            const Card card = Card::parse(text).value();
            EXPECT_EQ(card.toString(), expected.name);
            EXPECT_EQ(card.mFaceCard, expected.face);
            EXPECT_EQ(card.mRank, expected.rank);
            EXPECT_EQ(card.mValue, expected.points);
        }
    }
}

TEST(Card, RefusesWhatIsNoCardOfTheStock) {
    // The long number overflows an int, and the last two texts name decks outside 0 and 1.
    for (const char* text : {"", ",,", "q", "q,s", "z,s, 0", "7x,s, 0", "15,s, 0", "-3,s, 0",
                             "99999999999,s, 0", "7,n, 0", "0,h, 0", "7,s, 2", "7,s, -1"}) {
        EXPECT_EQ(Card::parse(text), std::nullopt) << text;
    }
    EXPECT_EQ(Card::fromNumbers(12, 2, 1), readCard("qs1"));
    EXPECT_EQ(Card::fromNumbers(12, 5, 1), std::nullopt);
    EXPECT_EQ(Card::fromNumbers(12, -1, 1), std::nullopt);
    // The text form takes 14 for an ace, but the numeric form does not.
    EXPECT_EQ(Card::fromNumbers(14, 2, 1), std::nullopt);
}

TEST(Card, TheCutFaceIsWildAndTwosAreWhenAJokerIsCut) {
    std::mt19937 random(1);
    for (const auto& [cut, wildCard] : {std::pair("5d1", "5s0"), std::pair("x0", "2h1")}) {
        const WildFace wild = WildFace::ofCutCard(readCard(cut));
        const auto isJoker = [&](const Card& card) { return card.isJoker(wild); };
        EXPECT_TRUE(isJoker(readCard(wildCard))) << cut;
        // Two decks hold eight cards of the wild face, and the two printed jokers stay jokers
        // whichever card is cut: 8 + 2 = 10.
        EXPECT_EQ(std::ranges::count_if(shuffledStock(random), isJoker), 10) << cut;
    }
}

} // namespace
} // namespace rummy
