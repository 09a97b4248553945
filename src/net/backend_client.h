#pragma once

#include "net/connection.h"
#include "net/wire.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rummy::net {

/// Why a request failed: the server's refusal, or the game's own (no link, no answer in time, an answer
/// that could not be read).
struct BackendError {
    int code = 0;        ///< An `ErrorCode`.
    std::string name;    ///< The code's name, "InvalidParams".
    std::string message; ///< For the log.
    /// The status that a web service would have given with it: 400, 401, 429, 503; the game's own
    /// failures give 503 (no link), 408 (no answer in time) and 502 (an answer that cannot be read).
    int httpStatus = 0;
};

/// The answer to one request: a value, or an error.
template <class T>
struct Result {
    std::optional<T> value;
    BackendError error;

    bool ok() const { return value.has_value(); }
};

struct Empty {};

template <class T>
using Callback = std::function<void(const Result<T>&)>;

struct UserDataRecord {
    std::string value;
    bool isPublic = false;
    std::int64_t lastUpdated = 0; ///< Seconds since 1970, in the server's clock.
};
using UserData = std::map<std::string, UserDataRecord>;

struct StatisticValue {
    std::string name;
    int value = 0;
};

struct PlayerProfileModel {
    std::string playerId;
    std::string displayName;
    std::string avatarUrl;
};

struct LeaderboardEntry {
    int position = 0; ///< From 0 at the top.
    int statValue = 0;
    std::string playerId;
    std::string displayName;
    PlayerProfileModel profile;
};

struct FriendInfo {
    std::string playerId;
    std::string displayName;
    PlayerProfileModel profile;
};

/// What a login asks to have back in the same answer.
struct LoginInfoRequest {
    bool profile = true;
    bool currencies = true;
    bool titleData = true;
    bool account = true;
    bool userData = true;
    bool statistics = true;
};

struct LoginRequest {
    std::string titleId;
    std::string customId; ///< The device identifier: the account's only secret.
    bool createAccount = true;
    LoginInfoRequest info;
};

/// The combined first-load payload: each part is there when it was asked for.
struct LoginPayload {
    std::optional<PlayerProfileModel> profile;
    std::optional<std::map<std::string, int>> currencies;
    std::optional<std::map<std::string, std::string>> titleData;
    std::optional<std::string> titleDisplayName; ///< From the account info; empty when never set.
    std::optional<UserData> userData;
    std::optional<std::vector<StatisticValue>> statistics;
};

struct LoginResult {
    std::string playerId;
    bool newlyCreated = false;
    LoginPayload payload;
};

/// The game's side of the game backend. Requests go out at once (the link is made on demand); answers and
/// time-outs reach their callbacks only inside `update`, on the caller's thread, so a callback never runs
/// during the request that started it. Every request ends with exactly one callback, within
/// `REQUEST_TIMEOUT_SECONDS` of the clock given to `update`, unless the client is destroyed first.
class BackendClient {
public:
    explicit BackendClient(Connector& connector);
    ~BackendClient();
    BackendClient(const BackendClient&) = delete;
    BackendClient& operator=(const BackendClient&) = delete;

    /// Delivers what arrived and gives up requests that waited too long. `now` is in seconds, of any origin,
    /// never going back.
    void update(double now);

    /// Makes the link ahead of the first request, so that the server sees the game as present.
    void connectEarly();

    /// Whether a login of this client succeeded; the later requests carry its ticket. A server that no
    /// longer knows the ticket (it was restarted) is logged in to again with the same request, once.
    bool isLoggedIn() const;

    /// The session ticket of the current login, empty without one; the rooms admit only its holder.
    const std::string& ticket() const;
    /// Another service refused the ticket (the server was restarted): logs in again, as a refused request
    /// would, unless that is under way. `done` hears, from `update`, once the new ticket is there or the
    /// login failed (at once without a login to renew).
    void renewSession(Callback<Empty> done = {});

    /// Requests that have not been answered or given up yet.
    std::size_t pendingRequests() const;

    void login(const LoginRequest& request, const Callback<LoginResult>& callback);
    void updateUserData(const std::map<std::string, std::string>& data, bool isPublic,
                        Callback<Empty> callback);
    /// Another player's public entries, or all of one's own (`playerId` empty: one's own).
    void getUserData(const std::string& playerId, const std::vector<std::string>& keys,
                     Callback<UserData> callback);
    /// Adds each value to the statistic.
    void updateStatistics(const std::vector<StatisticValue>& changes, Callback<Empty> callback);
    void getStatistics(const std::vector<std::string>& names, Callback<std::vector<StatisticValue>> callback);
    void getLeaderboard(const std::string& statistic, int startPosition, int maxResults,
                        Callback<std::vector<LeaderboardEntry>> callback);
    void getLeaderboardAroundPlayer(const std::string& statistic, int maxResults,
                                    Callback<std::vector<LeaderboardEntry>> callback);
    void getFriends(Callback<std::vector<FriendInfo>> callback);
    void addFriend(const std::string& playerId, Callback<Empty> callback);
    /// Answers with the display name as the server keeps it.
    void updateDisplayName(const std::string& name, Callback<std::string> callback);
    void writeEvent(const std::string& name, const std::map<std::string, std::string>& body,
                    Callback<Empty> callback);
    /// Both answer with the balance as the server keeps it.
    void addCurrency(const std::string& code, int amount, Callback<int> callback);
    void subtractCurrency(const std::string& code, int amount, Callback<int> callback);

private:
    struct State;
    std::unique_ptr<State> mState;
};

} // namespace rummy::net
