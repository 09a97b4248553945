#pragma once

#include "server/rank_index.h"
#include "server/store.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace rummy::server {

/// The order of every statistic of every title, in memory: built from the database at start, and told of each
/// committed change. Only the database worker uses it.
class Leaderboards {
public:
    void load(Store& store);

    /// Nothing when nobody has the statistic.
    const RankIndex* find(const std::string& title, const std::string& statistic) const;

    void change(const std::string& title, const std::string& statistic, std::int64_t account,
                std::optional<std::int64_t> before, std::int64_t after);

private:
    std::map<std::pair<std::string, std::string>, RankIndex> mBoards;
};

} // namespace rummy::server
