#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rummy::server {

/// The players of one leaderboard in their order, highest value first and, among equal values, the older
/// account first. Finding a player's position, and the entries from any position, take a few microseconds
/// with millions of players: the order is kept in short sorted runs, so that a change moves a few hundred
/// entries and a position adds up the lengths of the runs before it.
class RankIndex {
public:
    struct Entry {
        std::int64_t value = 0;
        std::int64_t account = 0; ///< The account's row, which grows with its age.

        bool operator==(const Entry&) const = default;
    };

    RankIndex() = default;
    /// All at once, in any order; each account at most once.
    explicit RankIndex(std::vector<Entry> entries);

    std::size_t size() const { return mSize; }

    void insert(const Entry& entry);
    /// False when the entry is not there.
    bool erase(const Entry& entry);

    /// How many entries come before this one: its position when it is there, and where it would go if not.
    std::size_t positionOf(const Entry& entry) const;

    /// Up to `count` entries from `position` on.
    std::vector<Entry> range(std::size_t position, std::size_t count) const;

    /// Whether `first` comes before `second`.
    static bool before(const Entry& first, const Entry& second) {
        return first.value != second.value ? first.value > second.value : first.account < second.account;
    }

private:
    using Run = std::vector<Entry>;

    /// The first run whose last entry does not come before `entry`, or the end.
    std::vector<Run>::const_iterator runFor(const Entry& entry) const;

    std::vector<Run> mRuns; ///< None is empty.
    std::size_t mSize = 0;
};

} // namespace rummy::server
