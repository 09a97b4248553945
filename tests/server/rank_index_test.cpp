/*
 * Checks RankIndex by making the same changes to it and to a std::set that sorts with
 * RankIndex::before, then comparing sizes, ranges and positions. As both share that order, the
 * random test cannot tell whether the order itself is right; the second test pins it with
 * written-out entries.
 */
#include "server/rank_index.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <set>

namespace rummy::server {
namespace {

using Entry = RankIndex::Entry;

struct Before {
    bool operator()(const Entry& first, const Entry& second) const {
        return RankIndex::before(first, second);
    }
};
using Reference = std::set<Entry, Before>;

// The generator comes by reference, so each call probes other places.
void expectSame(const RankIndex& index, const Reference& reference, std::mt19937& random) {
    ASSERT_EQ(index.size(), reference.size());
    // Reaches five past the end, to cover starts where nothing is left.
    std::uniform_int_distribution<std::size_t> anyPosition(0, reference.size() + 5);
    for (int probe = 0; probe < 50; ++probe) {
        const std::size_t position = anyPosition(random);
        const std::size_t count = anyPosition(random) % 120 + 1;
        // Both ends are cut to the size: of 2000 entries, position 1990 with count 50 gives ten.
        const std::vector<Entry> expected(
            std::next(reference.begin(), static_cast<std::ptrdiff_t>(std::min(position, reference.size()))),
            std::next(reference.begin(),
                      static_cast<std::ptrdiff_t>(std::min(position + count, reference.size()))));
        ASSERT_EQ(index.range(position, count), expected) << position << " " << count;
    }
    for (int probe = 0; probe < 50; ++probe) {
        // Entries that are there and entries that are not: both have the position that the full order gives.
        const Entry entry{static_cast<std::int64_t>(random() % 40) - 5,
                          static_cast<std::int64_t>(random() % 3000)};
        // Counts the entries that sort before the probe. Probe values run from -5 to 34 but stored
        // ones from 0 to 29, so some fall outside on either side.
        const auto expected =
            static_cast<std::size_t>(std::distance(reference.begin(), reference.lower_bound(entry)));
        ASSERT_EQ(index.positionOf(entry), expected);
    }
}

TEST(RankIndex, KeepsTheOrderOfValuesAndAgesThroughChanges) {
    // A fixed seed makes a failure repeatable.
    std::mt19937 random(7);
    // Few values among many accounts: long ties, and runs that split and empty.
    const auto randomEntry = [&] {
        return Entry{static_cast<std::int64_t>(random() % 30), static_cast<std::int64_t>(random() % 3000)};
    };
    Reference reference;
    while (reference.size() < 2000) reference.insert(randomEntry());
    RankIndex index(std::vector<Entry>(reference.begin(), reference.end()));
    expectSame(index, reference, random);

    for (int round = 0; round < 6; ++round) {
        for (int change = 0; change < 3000; ++change) {
            const Entry entry = randomEntry();
            const bool isThere = reference.contains(entry);
            // Most random entries are absent, so many erasures must return false and the index
            // grows from round to round.
            if (random() % 3 == 0) {
                EXPECT_EQ(index.erase(entry), isThere);
                reference.erase(entry);
            } else if (!isThere) {
                // Inserted just when absent, as the set would silently drop a duplicate.
                index.insert(entry);
                reference.insert(entry);
            }
        }
        expectSame(index, reference, random);
    }
    while (!reference.empty()) {
        ASSERT_TRUE(index.erase(*reference.begin()));
        reference.erase(reference.begin());
    }
    EXPECT_EQ(index.size(), 0u);
    EXPECT_TRUE(index.range(0, 10).empty());
    EXPECT_EQ(index.positionOf({3, 3}), 0u);
}

TEST(RankIndex, HigherValuesComeFirstAndOlderAccountsAmongEqualOnes) {
    RankIndex index({{5, 30}, {7, 40}, {5, 10}, {-2, 1}});
    index.insert({5, 20});
    EXPECT_EQ(index.range(0, 10), (std::vector<Entry>{{7, 40}, {5, 10}, {5, 20}, {5, 30}, {-2, 1}}));
    // The value 5 is there, but an entry matches by both numbers.
    EXPECT_FALSE(index.erase({5, 99}));
    // An absent entry gets the place it would take: after {7, 40}, {5, 10} and {5, 20}.
    EXPECT_EQ(index.positionOf({5, 25}), 3u);
}

} // namespace
} // namespace rummy::server
