#pragma once

#include "server/rank_index.h"
#include "server/store.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace rummy::server {

/// The order of the statistics that have leaderboards, in every title, in memory: built from the database at
/// start, and told of each committed change. Only the database worker uses it.
class Leaderboards {
public:
    explicit Leaderboards(std::set<std::string, std::less<>> statistics)
        : mStatistics(std::move(statistics)) {}

    void load(Store& store);

    /// Nothing when nobody has the statistic, or it has no leaderboard.
    const RankIndex* find(const std::string& title, const std::string& statistic) const;

    void change(const std::string& title, const std::string& statistic, std::int64_t account,
                std::optional<std::int64_t> before, std::int64_t after);

private:
    std::set<std::string, std::less<>> mStatistics;
    std::map<std::pair<std::string, std::string>, RankIndex> mBoards;
};

} // namespace rummy::server
