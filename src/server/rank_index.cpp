/*
 * Keeps a leaderboard's entries as a list of sorted runs, so that changes and lookups touch little
 * of it. Each lookup picks a run by binary search on the last entries, then searches within that
 * run. Insertions split a run that has grown long, erasures drop a run that has become empty, and
 * both adjust the total beside the runs.
 */
#include "server/rank_index.h"

#include <algorithm>
#include <iterator>

namespace rummy::server {

namespace {

/// A run is split when it grows to twice this; a run that shrinks is left alone until it is empty.
constexpr std::size_t RUN_LENGTH = 512;

} // namespace

RankIndex::RankIndex(std::vector<Entry> entries) : mSize(entries.size()) {
    std::ranges::sort(entries, before);
    // 1300 entries become runs of 512, 512 and 276.
    for (std::size_t first = 0; first < entries.size(); first += RUN_LENGTH) {
        const auto begin = entries.begin() + static_cast<std::ptrdiff_t>(first);
        const auto end =
            entries.begin() + static_cast<std::ptrdiff_t>(std::min(first + RUN_LENGTH, entries.size()));
        mRuns.emplace_back(begin, end);
    }
}

std::vector<RankIndex::Run>::const_iterator RankIndex::runFor(const Entry& entry) const {
    // With runs ending in the values 90, 50 and 10, an entry of 60 belongs to the second.
    return std::ranges::partition_point(mRuns, [&](const Run& run) { return before(run.back(), entry); });
}

void RankIndex::insert(const Entry& entry) {
    ++mSize;
    if (mRuns.empty()) {
        mRuns.push_back({entry});
        return;
    }
    auto run = mRuns.begin() + (runFor(entry) - mRuns.cbegin());
    if (run == mRuns.end()) run = std::prev(run); // after every entry: the last run takes it
    run->insert(std::ranges::lower_bound(*run, entry, before), entry);
    if (run->size() >= 2 * RUN_LENGTH) {
        // The tail is copied before the resize cuts it off: 1024 entries become two runs of 512.
        Run second(run->begin() + RUN_LENGTH, run->end());
        run->resize(RUN_LENGTH);
        mRuns.insert(std::next(run), std::move(second));
    }
}

bool RankIndex::erase(const Entry& entry) {
    const auto found = runFor(entry);
    if (found == mRuns.cend()) return false;
    auto run = mRuns.begin() + (found - mRuns.cbegin());
    const auto place = std::ranges::lower_bound(*run, entry, before);
    if (place == run->end() || *place != entry) return false;
    run->erase(place);
    --mSize;
    // An empty run has no last entry, which `runFor` reads from the runs it visits.
    if (run->empty()) mRuns.erase(run);
    return true;
}

std::size_t RankIndex::positionOf(const Entry& entry) const {
    const auto run = runFor(entry);
    std::size_t position = 0;
    for (auto earlier = mRuns.cbegin(); earlier != run; ++earlier) position += earlier->size();
    if (run != mRuns.cend()) {
        position += static_cast<std::size_t>(std::ranges::lower_bound(*run, entry, before) - run->begin());
    }
    return position;
}

std::vector<RankIndex::Entry> RankIndex::range(std::size_t position, std::size_t count) const {
    std::vector<Entry> entries;
    auto run = mRuns.cbegin();
    while (run != mRuns.cend() && position >= run->size()) {
        position -= run->size();
        ++run;
    }
    // Only the first run is entered part way: with runs of 512 and 600, position 500 and count 20
    // take 12 entries, then 8.
    for (; run != mRuns.cend() && entries.size() < count; ++run, position = 0) {
        const std::size_t taken = std::min(count - entries.size(), run->size() - position);
        const auto from = run->begin() + static_cast<std::ptrdiff_t>(position);
        entries.insert(entries.end(), from, from + static_cast<std::ptrdiff_t>(taken));
    }
    return entries;
}

} // namespace rummy::server
