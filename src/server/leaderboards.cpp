/*
 * Keeps one ranking for each pair of title and statistic, filled by load and then kept current by
 * change, which must be told the exact old value.
 */
#include "server/leaderboards.h"

#include <vector>

namespace rummy::server {

void Leaderboards::load(Store& store) {
    std::map<std::pair<std::string, std::string>, std::vector<RankIndex::Entry>> entries;
    store.forEachStatistic(
        [&](const std::string& title, const std::string& name, std::int64_t account, std::int64_t value) {
            // Entries are collected first so that each index is built once from its whole list.
            if (mStatistics.contains(name)) entries[{title, name}].push_back({value, account});
        });
    mBoards.clear();
    for (auto& [board, list] : entries) mBoards.emplace(board, RankIndex(std::move(list)));
}

const RankIndex* Leaderboards::find(const std::string& title, const std::string& statistic) const {
    const auto found = mBoards.find({title, statistic});
    // The pointer refers into mBoards, so a later load makes it invalid.
    return found == mBoards.end() ? nullptr : &found->second;
}

void Leaderboards::change(const std::string& title, const std::string& statistic, std::int64_t account,
                          std::optional<std::int64_t> before, std::int64_t after) {
    if (!mStatistics.contains(statistic)) return;
    RankIndex& board = mBoards[{title, statistic}];
    // Entries are identified by value and account: going from 4 to 5 erases {4, account} and
    // inserts {5, account}. Without a previous value there is nothing to erase.
    if (before) board.erase({*before, account});
    board.insert({after, account});
}

} // namespace rummy::server
