#pragma once

#include "server/config.h"
#include "server/leaderboards.h"
#include "server/service.h"
#include "server/sessions.h"
#include "server/store.h"

#include <map>
#include <string_view>

namespace rummy::server {

/// The game backend's requests: login by device id, the player's data, statistics and leaderboards, friends,
/// the display name, title events and coins. Each request is checked on its connection's thread; what is left
/// runs on the database worker, which alone touches the store and the leaderboards.
class AccountService final : public Service {
public:
    /// Builds the leaderboards from the store.
    AccountService(const Config& config, Store& store, Sessions& sessions);

    std::vector<Op> ops() const override;
    Handling handle(const Call& call) override;

private:
    using Handler = Handling (AccountService::*)(const Call&);

    Handling login(const Call& call);
    Handling updateUserData(const Call& call);
    Handling getUserData(const Call& call);
    Handling updateStatistics(const Call& call);
    Handling getStatistics(const Call& call);
    Handling getLeaderboard(const Call& call);
    Handling getLeaderboardAroundPlayer(const Call& call);
    Handling getFriends(const Call& call);
    Handling addFriend(const Call& call);
    Handling updateDisplayName(const Call& call);
    Handling writeEvent(const Call& call);
    Handling changeCurrency(const Call& call);

    /// The request's statistic, which must have a leaderboard.
    std::string leaderboardStatistic(const nlohmann::json& body) const;
    /// The entries of a leaderboard from `position` on, with their players' names.
    nlohmann::json leaderboardEntries(const std::vector<RankIndex::Entry>& entries, std::size_t position);

    const Config& mConfig;
    Store& mStore;
    Sessions& mSessions;
    Leaderboards mLeaderboards;
    std::map<std::string_view, Handler> mHandlers;
};

} // namespace rummy::server
