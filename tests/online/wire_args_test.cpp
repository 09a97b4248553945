/*
 * Packs melds into parallel arrays, carries them through a JSON argument list and rebuilds the
 * cards, then feeds the same code input that must be refused. The payload tests share one path:
 * of() flattens melds, appendTo() and read() move them in and out of the call's arguments, and
 * rebuild() gives back the melds or nothing. The argument readers and the permutation check take
 * raw values and need no payload.
 */
#include "online/wire_args.h"
#include "tests/support/hands.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

using nlohmann::json;

TEST(MeldPayload, TravelsAsParallelArraysAndComesBackInItsOrder) {
    const Melds melds{Meld(readCards("3h0 4h0 5h0")), Meld(readCards("7s0 7c0 7d0 7h1"))};
    const wire::MeldPayload payload = wire::MeldPayload::of(melds);
    EXPECT_EQ(payload.meldCounts, (std::vector<int>{3, 4}));
    EXPECT_EQ(payload.faceValues.size(), 7U);

    // The call already holds one argument of its own, so the payload starts at index 1, and read()
    // has to be given that same offset.
    json args = json::array({2});
    payload.appendTo(args);
    const std::optional<wire::MeldPayload> read = wire::MeldPayload::read(args, 1);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->rebuild(), melds);
}

// A peer's numbers are never taken on trust: the card is rebuilt from face, suit and deck, so its points and
// rank are its own whatever the message says.
TEST(MeldPayload, PointsAndRankComeFromTheCard) {
    wire::MeldPayload payload = wire::MeldPayload::of({Meld(readCards("ah0 kh0 qh0"))});
    // Both arrays keep three entries, matching the three cards, so the lengths pass and only the
    // false contents are put to the test.
    payload.values = {0, 0, 0};
    payload.ranks = {99, 99, 99};
    const std::optional<Melds> melds = payload.rebuild();
    ASSERT_TRUE(melds);
    EXPECT_EQ(melds->front(), Meld(readCards("ah0 kh0 qh0")));
    EXPECT_EQ(melds->front().mCards.front().mValue, 10);
}

TEST(MeldPayload, RefusesCountsThatDoNotAddUpAndCardsOfNoStock) {
    const wire::MeldPayload sound = wire::MeldPayload::of({Meld(readCards("3h0 4h0 5h0"))});
    const std::vector<std::pair<std::string, std::function<void(wire::MeldPayload&)>>> faults{
        {"counts short", [](wire::MeldPayload& p) { p.meldCounts = {2}; }},
        {"counts long",
         [](wire::MeldPayload& p) {
             // The counts add up to 4, one more than the three cards sent.
             p.meldCounts = {3, 1};
         }},
        {"an empty meld",
         [](wire::MeldPayload& p) {
             // 3 + 0 still equals the three cards, so a check of the sum alone would let this
             // through; each count has to be positive as well.
             p.meldCounts = {3, 0};
         }},
        {"a negative count",
         [](wire::MeldPayload& p) {
             // 4 - 1 is 3, again the right sum, though the first meld would reach past the last
             // card.
             p.meldCounts = {4, -1};
         }},
        {"arrays of unequal length", [](wire::MeldPayload& p) { p.ranks.pop_back(); }},
        {"no such face", [](wire::MeldPayload& p) { p.faceValues[0] = 14; }},
        {"no such suit", [](wire::MeldPayload& p) { p.symbols[1] = 7; }},
        {"no such deck", [](wire::MeldPayload& p) { p.deckNumbers[2] = 3; }},
    };
    for (const auto& [name, spoil] : faults) {
        // A fresh copy for each case keeps one fault from hiding the next.
        wire::MeldPayload payload = sound;
        spoil(payload);
        EXPECT_FALSE(payload.rebuild()) << name;
    }
}

TEST(CallArguments, AreReadOnlyWhenOfTheirType) {
    const json args =
        json::array({3, "3", true, json::array({1, 2}), json::array({1, "x"}), 1.5, 5'000'000'000});
    EXPECT_EQ(wire::intAt(args, 0), 3);
    EXPECT_FALSE(wire::intAt(args, 1));
    EXPECT_FALSE(wire::intAt(args, 2));
    EXPECT_FALSE(wire::intAt(args, 5));
    // 5,000,000,000 is a whole number but does not fit a 32-bit int, so it must come back empty
    // rather than cut short.
    EXPECT_FALSE(wire::intAt(args, 6));
    // The array has seven entries, so index 9 lies past its end and gives nothing instead of
    // throwing.
    EXPECT_FALSE(wire::intAt(args, 9));
    EXPECT_EQ(wire::boolAt(args, 2), true);
    EXPECT_FALSE(wire::boolAt(args, 0));
    EXPECT_EQ(wire::stringAt(args, 1), "3");
    EXPECT_EQ(wire::intsAt(args, 3), (std::vector<int>{1, 2}));
    EXPECT_FALSE(wire::intsAt(args, 4));
    EXPECT_FALSE(wire::intAt(json::object(), 0));
}

TEST(DeckOrder, IsAPermutationOfTheWholeStock) {
    EXPECT_TRUE(wire::isPermutation({2, 0, 1}, 3));
    EXPECT_FALSE(wire::isPermutation({0, 1}, 3));
    EXPECT_FALSE(wire::isPermutation({0, 1, 1}, 3));
    // The length is right and nothing repeats, but with three cards the highest index is 2.
    EXPECT_FALSE(wire::isPermutation({0, 1, 3}, 3));
    EXPECT_FALSE(wire::isPermutation({0, -1, 2}, 3));
}

} // namespace
} // namespace rummy::testing
