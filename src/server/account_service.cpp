/*
 * Answers the account requests of the game: login, user data, statistics, leaderboards, friends,
 * names, events and coins. A handler first checks the request's body, where a bad one throws
 * BadRequest for handle to turn into a reply, and then returns work for the database worker. That
 * work outlives the call, so it captures copies of what it needs, and it reports its own refusals
 * as an Outcome. The store holds the lasting data, while sessions and leaderboard ranks live in
 * memory and change only through callbacks that run after the commit.
 */
#include "server/account_service.h"

#include "net/wire.h"
#include "server/crypto.h"
#include "server/limits.h"
#include "server/request_body.h"
#include "server/text_rules.h"

#include <fmt/core.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace rummy::server {

using body::BadRequest;
using body::invalid;
using body::memberOf;
using body::refuse;
using net::ErrorCode;
using nlohmann::json;
namespace wire = net::limits;

namespace {

// The one currency code that changeCurrency accepts and that login reports.
constexpr std::string_view COINS = "CN";
constexpr std::int64_t MAX_POSITION = 2'000'000'000;
/// Player ids are 8 random bytes, tickets 16.
constexpr std::size_t PLAYER_ID_BYTES = 8;
constexpr std::size_t TICKET_BYTES = 16;

// The checks rely on invalid() not returning, since the lines after it use the value without a
// further test. The other readers of the body below work the same way.
std::string plainName(const json& body, const char* key, std::size_t least, std::size_t most) {
    const json* value = memberOf(body, key);
    if (value == nullptr || !value->is_string()) invalid(fmt::format("\"{}\" must be a string", key));
    const auto& text = value->get_ref<const std::string&>();
    if (!isPlainName(text, least, most)) {
        invalid(fmt::format("\"{}\" must be {} to {} characters of A-Z a-z 0-9 _ -", key, least, most));
    }
    return text;
}

std::string key(const json& body, const char* name) {
    return plainName(body, name, 1, wire::MAX_KEY_BYTES);
}

/// A player id as another player names it; one that no account has is AccountNotFound later.
std::string otherPlayerId(const json& body, const char* key, bool isRequired) {
    const json* value = memberOf(body, key);
    // Where the id is optional, an absent one becomes an empty string, which getUserData takes as
    // the caller's own account.
    if (value == nullptr) {
        if (isRequired) invalid(fmt::format("\"{}\" is missing", key));
        return {};
    }
    if (!value->is_string() || value->get_ref<const std::string&>().size() > wire::MAX_ID_BYTES) {
        invalid(fmt::format("\"{}\" must be a string of at most {} bytes", key, wire::MAX_ID_BYTES));
    }
    return value->get<std::string>();
}

bool flag(const json& body, const char* key) {
    const json* value = memberOf(body, key);
    // Absent means false, so a client names only the flags it wants to set.
    if (value == nullptr) return false;
    if (!value->is_boolean()) invalid(fmt::format("\"{}\" must be true or false", key));
    return value->get<bool>();
}

// Reads an integer within the bounds, both included. Without a fallback the member is required; a
// fallback stands in only for an absent member, never for a wrong one. A number written as 1.0 is
// a floating-point value to the JSON library and is refused.
std::int64_t whole(const json& body, const char* key, std::int64_t least, std::int64_t most,
                   std::optional<std::int64_t> fallback = std::nullopt) {
    const json* value = memberOf(body, key);
    if (value == nullptr && fallback) return *fallback;
    // The unsigned test comes before the signed reads, because a huge number would wrap:
    // 18446744073709551615 would read as -1 and pass a range that allows negatives. The cast of
    // the upper bound needs it to be 0 or more, as it is for all callers here.
    if (value == nullptr || !value->is_number_integer() ||
        (value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t(most)) ||
        value->get<std::int64_t>() < least || value->get<std::int64_t>() > most) {
        invalid(fmt::format("\"{}\" must be a whole number from {} to {}", key, least, most));
    }
    return value->get<std::int64_t>();
}

/// A list of keys or names, each once; absent means none.
std::vector<std::string> keyList(const json& body, const char* key) {
    const json* value = memberOf(body, key);
    if (value == nullptr) return {};
    // The size is checked before repeats are dropped, so repeats count towards the limit.
    if (!value->is_array() || value->size() > wire::MAX_KEYS_PER_REQUEST) {
        invalid(fmt::format("\"{}\" must be a list of at most {}", key, wire::MAX_KEYS_PER_REQUEST));
    }
    std::vector<std::string> keys;
    for (const json& item : *value) {
        if (!item.is_string() || !isPlainName(item.get_ref<const std::string&>(), 1, wire::MAX_KEY_BYTES)) {
            invalid(fmt::format("\"{}\" holds a name that is not 1 to {} characters of A-Z a-z 0-9 _ -", key,
                                wire::MAX_KEY_BYTES));
        }
        // A repeated name is skipped and the order of first mention kept. The search is linear,
        // which the limit on the list's length keeps short.
        if (std::ranges::find(keys, item.get<std::string>()) == keys.end())
            keys.push_back(item.get<std::string>());
    }
    return keys;
}

std::int64_t seconds(double now) {
    // Rounds down also below zero, where a plain cast would round towards it: -0.5 becomes -1, not
    // 0.
    return static_cast<std::int64_t>(std::floor(now));
}

/// The part of a request that runs on the database worker.
template <class Work>
Handling work(Work run) {
    return DatabaseWork(std::move(run));
}

// A refusal from inside the database work, with nothing to run after the commit. Work runs outside
// handle's try block, so it returns this instead of throwing through invalid().
Outcome refused(ErrorCode code, std::string message) {
    return {Refusal{code, std::move(message)}, {}};
}

// The one shape of a player's profile, shared by login, friends and leaderboards. The avatar's
// address is always empty here, as the account's row is not asked for one.
json profileOf(const Account& account) {
    return {{"playerId", account.playerId}, {"displayName", account.displayName}, {"avatarUrl", ""}};
}

json userDataJson(const std::map<std::string, StoredUserData>& data) {
    // Starts as an object, so that a player without data gets {} and not null.
    json entries = json::object();
    for (const auto& [key, entry] : data) {
        entries[key] = {{"value", entry.value}, {"public", entry.isPublic}, {"lastUpdated", entry.updated}};
    }
    return entries;
}

json statisticsJson(const std::vector<std::pair<std::string, std::int64_t>>& values) {
    // Starts as an array for the same reason: no statistics give [] and not null.
    json list = json::array();
    for (const auto& [name, value] : values) list.push_back({{"name", name}, {"value", value}});
    return list;
}

// The parts of the payload that a login asks for. login fills it by position, so a change in the
// order of these members has to be made there too.
struct LoginInfo {
    bool profile = false;
    bool currencies = false;
    bool titleData = false;
    bool account = false;
    bool userData = false;
    bool statistics = false;
};

} // namespace

AccountService::AccountService(const Config& config, Store& store, Sessions& sessions)
    : mConfig(config), mStore(store), mSessions(sessions), mLeaderboards(config.leaderboards) {
    // Builds the ranks in memory from the stored statistics; from then on updateStatistics keeps
    // them in step.
    mLeaderboards.load(store);
    mHandlers = {
        {net::ops::Login, &AccountService::login},
        {net::ops::UpdateUserData, &AccountService::updateUserData},
        {net::ops::GetUserData, &AccountService::getUserData},
        {net::ops::UpdateStatistics, &AccountService::updateStatistics},
        {net::ops::GetStatistics, &AccountService::getStatistics},
        {net::ops::GetLeaderboard, &AccountService::getLeaderboard},
        {net::ops::GetLeaderboardAroundPlayer, &AccountService::getLeaderboardAroundPlayer},
        {net::ops::GetFriends, &AccountService::getFriends},
        {net::ops::AddFriend, &AccountService::addFriend},
        {net::ops::UpdateDisplayName, &AccountService::updateDisplayName},
        {net::ops::WriteEvent, &AccountService::writeEvent},
        {net::ops::AddCurrency, &AccountService::changeCurrency},
        {net::ops::SubtractCurrency, &AccountService::changeCurrency},
    };
}

// Login alone is listed with false, as it is the call that creates a session. The other handlers
// read call.session without a test, so they count on one being there.
std::vector<Service::Op> AccountService::ops() const {
    std::vector<Op> ops;
    for (const auto& [name, handler] : mHandlers) ops.push_back({name, name != net::ops::Login});
    return ops;
}

Handling AccountService::handle(const Call& call) {
    try {
        // An op that is missing from the table makes at() throw std::out_of_range, which is not
        // caught here: only the names that ops() lists may come in. The catch below covers the
        // checks of the body, not the work that a handler returns.
        return (this->*mHandlers.at(call.op))(call);
    } catch (const BadRequest& bad) {
        return Reply(bad.refusal);
    }
}

Handling AccountService::login(const Call& call) {
    // Both parts are plain names and so hold no colon, which makes the joined text below
    // unambiguous: title "ab" with id "c" and title "a" with id "bc" get different digests.
    const std::string title = plainName(call.body, "titleId", 1, limits::MAX_TITLE_ID_BYTES);
    const std::string customId =
        plainName(call.body, "customId", wire::MIN_CUSTOM_ID_BYTES, wire::MAX_ID_BYTES);
    const bool create = flag(call.body, "createAccount");
    LoginInfo info;
    // Without "info" all flags stay false and the payload is an empty object.
    if (const json* asked = memberOf(call.body, "info")) {
        if (!asked->is_object()) invalid("\"info\" must be an object");
        info = {flag(*asked, "profile"), flag(*asked, "currencies"), flag(*asked, "titleData"),
                flag(*asked, "account"), flag(*asked, "userData"),   flag(*asked, "statistics")};
    }
    // Only the digest of the device id is kept, or even passed on.
    const Digest login = sha256(title + ":" + customId);
    // The time is copied, like the other values, because the work may run after the call is gone.
    // One login thus uses the same moment for a new account and for its session.
    const double now = call.now;
    return work([this, title, login, create, info, now]() -> Outcome {
        std::optional<Account> account = mStore.accountByLogin(login);
        const bool isNew = !account;
        if (isNew) {
            // An unknown id is an error unless the client asked for an account, so a plain login
            // never creates one.
            if (!create) return refused(ErrorCode::AccountNotFound, "there is no account for this id");
            std::string playerId;
            // Draws ids until one is free; a taken id only costs another round.
            do playerId = randomHex(PLAYER_ID_BYTES);
            while (mStore.isPlayerIdTaken(playerId));
            account = mStore.createAccount(title, login, playerId, mConfig.startingCoins, seconds(now));
        }
        json payload = json::object();
        if (info.profile) payload["profile"] = profileOf(*account);
        if (info.currencies) payload["currencies"] = {{COINS, account->coins}};
        if (info.titleData) payload["titleData"] = mConfig.titleData;
        if (info.account) payload["account"] = {{"titleDisplayName", account->displayName}};
        if (info.userData) payload["userData"] = userDataJson(mStore.userData(account->row));
        if (info.statistics) {
            const auto values = mStore.statistics(account->row);
            // The store's map becomes the list of pairs that statisticsJson takes, the same one
            // that updateStatistics and getStatistics build.
            payload["statistics"] = statisticsJson({values.begin(), values.end()});
        }
        const std::string ticket = randomHex(TICKET_BYTES);
        // The session carries the title and the player id besides the row, so that later requests
        // can find others of the same title and recognise the player's own id without reading the
        // account.
        const Session session{account->row, account->title, account->playerId};
        json body{{"playerId", account->playerId},
                  {"ticket", ticket},
                  {"newlyCreated", isNew},
                  {"payload", payload}};
        // The ticket becomes valid only after the commit. Added earlier, it could name a new
        // account whose creation then failed.
        return {std::move(body), {[this, ticket, session, now] { mSessions.add(ticket, session, now); }}};
    });
}

namespace {

/// The values that a request sets, by key; none for a key that it removes.
std::map<std::string, std::optional<std::string>> userDataChanges(const json& body) {
    const json* data = memberOf(body, "data");
    // An empty object is refused as well: a request has to change something.
    if (data == nullptr || !data->is_object() || data->empty() || data->size() > wire::MAX_KEYS_PER_REQUEST) {
        invalid(fmt::format("\"data\" must be an object of 1 to {} keys", wire::MAX_KEYS_PER_REQUEST));
    }
    std::map<std::string, std::optional<std::string>> changes;
    for (const auto& [name, value] : data->items()) {
        if (!isPlainName(name, 1, wire::MAX_KEY_BYTES)) {
            invalid(fmt::format("a key must be 1 to {} characters of A-Z a-z 0-9 _ -", wire::MAX_KEY_BYTES));
        }
        // Null and the empty string both mean removal. For {"a": "x", "b": null, "c": ""} the
        // result sets a and maps b and c to no value; they have to stay in the map, since a key
        // that is left out is not touched at all.
        if (value.is_null() || (value.is_string() && value.get_ref<const std::string&>().empty())) {
            changes[name] = std::nullopt;
        } else if (value.is_string() && value.get_ref<const std::string&>().size() <= wire::MAX_VALUE_BYTES) {
            changes[name] = value.get<std::string>();
        } else {
            invalid(fmt::format("the value of \"{}\" must be a string of at most {} bytes, or null", name,
                                wire::MAX_VALUE_BYTES));
        }
    }
    return changes;
}

} // namespace

Handling AccountService::updateUserData(const Call& call) {
    const auto changes = userDataChanges(call.body);
    // The flag goes for all keys that this request sets, and the others keep theirs. As an absent
    // flag reads as false, writing a public key again without it makes that key private.
    const bool isPublic = flag(call.body, "public");
    const std::int64_t row = call.session->account;
    const std::int64_t now = seconds(call.now);
    return work([this, changes, isPublic, row, now]() -> Outcome {
        // The changes are first tried on a copy of the whole data and the limits checked on the
        // result. A player at the limit of keys can therefore remove one and add another in the
        // same request.
        auto kept = mStore.userData(row);
        for (const auto& [name, value] : changes) {
            if (value)
                kept[name] = {*value, isPublic, now};
            else
                kept.erase(name);
        }
        if (kept.size() > wire::MAX_KEYS_PER_PLAYER) {
            return refused(ErrorCode::InvalidParams,
                           fmt::format("a player keeps at most {} keys", wire::MAX_KEYS_PER_PLAYER));
        }
        // Names count as well as values: key "ab" with value "xyz" takes 5 bytes.
        std::size_t bytes = 0;
        for (const auto& [name, entry] : kept) bytes += name.size() + entry.value.size();
        if (bytes > limits::MAX_USER_DATA_BYTES_PER_PLAYER) {
            return refused(ErrorCode::InvalidParams, fmt::format("a player keeps at most {} bytes of data",
                                                                 limits::MAX_USER_DATA_BYTES_PER_PLAYER));
        }
        // Writing starts only after both limits have passed, so a refused request leaves the store
        // as it was. Only the changed keys are written, not the whole copy.
        for (const auto& [name, value] : changes) {
            if (value)
                mStore.putUserData(row, name, kept.at(name));
            else
                mStore.removeUserData(row, name);
        }
        return {json::object(), {}};
    });
}

Handling AccountService::getUserData(const Call& call) {
    const std::string playerId = otherPlayerId(call.body, "playerId", false);
    const std::vector<std::string> keys = keyList(call.body, "keys");
    const Session session = *call.session;
    return work([this, playerId, keys, session]() -> Outcome {
        const bool isOwn = playerId.empty() || playerId == session.playerId;
        std::int64_t row = session.account;
        if (!isOwn) {
            // The search stays within the caller's title: a player of another title is reported as
            // not found.
            const auto other = mStore.accountByPlayerId(session.title, playerId);
            if (!other) return refused(ErrorCode::AccountNotFound, "there is no such player");
            row = other->row;
        }
        auto data = mStore.userData(row);
        // An entry goes if it is another player's private one, or if keys were named and it is not
        // among them. Neither case is an error, so the asker just gets fewer entries and isn't
        // told that a private one exists.
        std::erase_if(data, [&](const auto& entry) {
            return (!isOwn && !entry.second.isPublic) ||
                   (!keys.empty() && std::ranges::find(keys, entry.first) == keys.end());
        });
        return {json{{"data", userDataJson(data)}}, {}};
    });
}

Handling AccountService::updateStatistics(const Call& call) {
    const json* list = memberOf(call.body, "statistics");
    if (list == nullptr || !list->is_array() || list->empty() || list->size() > wire::MAX_KEYS_PER_REQUEST) {
        invalid(fmt::format("\"statistics\" must be a list of 1 to {}", wire::MAX_KEYS_PER_REQUEST));
    }
    std::vector<std::pair<std::string, std::int64_t>> changes;
    for (const json& item : *list) {
        if (!item.is_object()) invalid("each statistic must be an object with a name and a value");
        std::string name = key(item, "name");
        // The value is a change to add and not the new total, hence the range on both sides of
        // zero.
        const std::int64_t change =
            whole(item, "value", -wire::MAX_STATISTIC_CHANGE, wire::MAX_STATISTIC_CHANGE);
        // All changes are computed from the same stored values, so a name given twice would lose
        // one of them: with 10 stored, +2 and +3 would give 12 and 13 instead of 15.
        if (std::ranges::any_of(changes, [&](const auto& earlier) { return earlier.first == name; })) {
            invalid(fmt::format("the statistic \"{}\" comes twice", name));
        }
        changes.emplace_back(std::move(name), change);
    }
    const Session session = *call.session;
    return work([this, changes, session]() -> Outcome {
        const auto current = mStore.statistics(session.account);
        // Only names that the player doesn't have yet count towards the limit; changing an
        // existing statistic is possible even when the list is full.
        const auto added =
            std::ranges::count_if(changes, [&](const auto& c) { return !current.contains(c.first); });
        if (current.size() + static_cast<std::size_t>(added) > limits::MAX_STATISTICS_PER_PLAYER) {
            return refused(ErrorCode::InvalidParams, fmt::format("a player keeps at most {} statistics",
                                                                 limits::MAX_STATISTICS_PER_PLAYER));
        }
        std::vector<std::pair<std::string, std::int64_t>> values;
        Outcome outcome;
        for (const auto& [name, change] : changes) {
            const auto found = current.find(name);
            // No value and a value of 0 are kept apart, because the leaderboard has to know
            // whether the player already has an entry there.
            const std::optional<std::int64_t> before =
                found == current.end() ? std::nullopt : std::optional(found->second);
            const std::int64_t after = before.value_or(0) + change;
            // The bound holds on both sides. A refusal here drops the outcome together with the
            // callbacks gathered so far, and nothing has been written yet, so one bad change
            // refuses them all.
            if (std::abs(after) > limits::MAX_STATISTIC) {
                return refused(ErrorCode::InvalidParams,
                               fmt::format("the statistic \"{}\" would leave -{} to {}", name,
                                           limits::MAX_STATISTIC, limits::MAX_STATISTIC));
            }
            values.emplace_back(name, after);
            // The ranks in memory follow only after the commit, or they could show a value that
            // the store did not keep. The name is copied into the callback, as the binding refers
            // to the work's own list.
            outcome.afterCommit.emplace_back([this, session, name = name, before, after] {
                mLeaderboards.change(session.title, name, session.account, before, after);
            });
        }
        for (const auto& [name, value] : values) mStore.setStatistic(session.account, name, value);
        // The reply holds the new totals, not the changes: 10 stored and a change of -3 come back
        // as 7.
        outcome.reply = json{{"statistics", statisticsJson(values)}};
        return outcome;
    });
}

Handling AccountService::getStatistics(const Call& call) {
    const std::vector<std::string> names = keyList(call.body, "names");
    const std::int64_t row = call.session->account;
    return work([this, names, row]() -> Outcome {
        const auto current = mStore.statistics(row);
        std::vector<std::pair<std::string, std::int64_t>> values;
        // No names means all statistics.
        if (names.empty()) values.assign(current.begin(), current.end());
        for (const std::string& name : names) {
            // A name without a stored value is left out rather than shown as 0; the rest come in
            // the order of the request.
            if (const auto found = current.find(name); found != current.end()) values.emplace_back(*found);
        }
        return {json{{"statistics", statisticsJson(values)}}, {}};
    });
}

// Positions count from 0 and start at the given one. They advance only for an entry that is shown,
// so with a start of 5 and the second of three accounts missing, the other two get 5 and 6.
json AccountService::leaderboardEntries(const std::vector<RankIndex::Entry>& entries, std::size_t position) {
    json list = json::array();
    for (const RankIndex::Entry& entry : entries) {
        const auto account = mStore.accountByRow(entry.account);
        if (!account) continue; // accounts are never removed; a missing one is left out rather than shown
        list.push_back({{"position", position++},
                        {"statValue", entry.value},
                        {"playerId", account->playerId},
                        {"displayName", account->displayName},
                        {"profile", profileOf(*account)}});
    }
    return list;
}

std::string AccountService::leaderboardStatistic(const json& body) const {
    std::string statistic = key(body, "statistic");
    // Only configured statistics have ranks, so another one is an error and not an empty board.
    if (!mConfig.leaderboards.contains(statistic)) {
        invalid(fmt::format("the statistic \"{}\" has no leaderboard", statistic));
    }
    return statistic;
}

Handling AccountService::getLeaderboard(const Call& call) {
    const std::string statistic = leaderboardStatistic(call.body);
    // The lower bound of 0 is what makes the cast to an unsigned type correct. The start may be
    // left out, while maxResults below is required.
    const auto start = static_cast<std::size_t>(whole(call.body, "startPosition", 0, MAX_POSITION, 0));
    const auto most =
        static_cast<std::size_t>(whole(call.body, "maxResults", 1, wire::MAX_LEADERBOARD_RESULTS));
    const std::string title = call.session->title;
    return work([this, statistic, start, most, title]() -> Outcome {
        const RankIndex* board = mLeaderboards.find(title, statistic);
        // A title may have no board for the statistic yet; the answer is then an empty list, not a
        // refusal.
        const auto entries = board != nullptr ? board->range(start, most) : std::vector<RankIndex::Entry>();
        return {json{{"entries", leaderboardEntries(entries, start)}}, {}};
    });
}

// A player without the statistic is shown with 0, after every player whose value is 0 or more.
Handling AccountService::getLeaderboardAroundPlayer(const Call& call) {
    const std::string statistic = leaderboardStatistic(call.body);
    const auto most =
        static_cast<std::size_t>(whole(call.body, "maxResults", 1, wire::MAX_LEADERBOARD_RESULTS));
    const Session session = *call.session;
    return work([this, statistic, most, session]() -> Outcome {
        // An empty board takes the place of a missing one, so the steps below need no case for it:
        // the caller then stands alone at position 0.
        static const RankIndex NOBODY;
        const RankIndex* found = mLeaderboards.find(session.title, statistic);
        const RankIndex& board = found != nullptr ? *found : NOBODY;
        const auto values = mStore.statistics(session.account);
        const auto own = values.find(statistic);
        const bool isOnBoard = own != values.end();
        // Someone not on the board is placed by a made-up entry with the value 0 and the largest
        // possible account row, which puts it behind the real entries of equal value.
        const RankIndex::Entry player{isOnBoard ? own->second : 0,
                                      isOnBoard ? session.account : std::numeric_limits<std::int64_t>::max()};
        const std::size_t position = board.positionOf(player);
        // A player who is not on the board still takes up a place in the list that is shown.
        const std::size_t size = board.size() + (isOnBoard ? 0 : 1);
        // The player in the middle, unless the board's end is near: the window is filled from the other side.
        std::size_t start = position - std::min(position, (most - 1) / 2);
        // With 100 entries and 5 asked for, position 98 gives a start of 96, which this moves back
        // to 95, so that 95 to 99 are shown. Position 1 starts at 0. If the board is smaller than
        // the window, the inner min keeps the subtraction from going below 0.
        start = std::min(start, size - std::min(size, most));
        if (isOnBoard) return {json{{"entries", leaderboardEntries(board.range(start, most), start)}}, {}};

        // The board lacks the caller, so the list is put together from those before, the caller,
        // and those after. With 10 on the board, 7 of them at 0 or more, and 5 asked for, the
        // start is 5: two entries, the caller at position 7, then two more.
        std::vector<RankIndex::Entry> entries = board.range(start, position - start);
        // The real row is used here and not the made-up one, as leaderboardEntries looks the
        // account up by it.
        entries.push_back({0, session.account});
        // The board's own entry at this position comes right after the caller, so it is read from
        // there without adding 1. The window always includes the caller's place, which keeps the
        // remaining count from going below 0.
        const auto after = board.range(position, most - entries.size());
        entries.insert(entries.end(), after.begin(), after.end());
        return {json{{"entries", leaderboardEntries(entries, start)}}, {}};
    });
}

Handling AccountService::getFriends(const Call& call) {
    const std::int64_t row = call.session->account;
    return work([this, row]() -> Outcome {
        json list = json::array();
        for (const Account& other : mStore.friends(row)) {
            list.push_back({{"playerId", other.playerId},
                            {"displayName", other.displayName},
                            {"profile", profileOf(other)}});
        }
        return {json{{"friends", list}}, {}};
    });
}

Handling AccountService::addFriend(const Call& call) {
    const std::string playerId = otherPlayerId(call.body, "playerId", true);
    const Session session = *call.session;
    // The session knows the player's own id, so this needs no look into the store.
    if (playerId == session.playerId) invalid("a player cannot be his own friend");
    const std::int64_t now = seconds(call.now);
    return work([this, playerId, session, now]() -> Outcome {
        const auto other = mStore.accountByPlayerId(session.title, playerId);
        if (!other) return refused(ErrorCode::AccountNotFound, "there is no such player");
        // Adding a friend again succeeds without a change. This comes before the limit, so a
        // repeated request gets the same answer even when the list is full.
        if (mStore.isFriend(session.account, other->row)) return {json::object(), {}};
        // Checked before adding, hence the equal sign: the last allowed friend fills the list and
        // the next is refused.
        if (mStore.friends(session.account).size() >= wire::MAX_FRIENDS) {
            return refused(ErrorCode::InvalidParams,
                           fmt::format("a player has at most {} friends", wire::MAX_FRIENDS));
        }
        mStore.addFriend(session.account, other->row, now);
        return {json::object(), {}};
    });
}

Handling AccountService::updateDisplayName(const Call& call) {
    const json* name = memberOf(call.body, "displayName");
    if (name == nullptr || !name->is_string()) invalid("\"displayName\" must be a string");
    const std::optional<std::string> kept = keptDisplayName(name->get_ref<const std::string&>());
    // A name that breaks the rules gets an error code of its own, so a client can tell it from a
    // malformed request.
    if (!kept) {
        refuse(ErrorCode::InvalidUsername,
               fmt::format("a display name is 3 to {} characters, no control characters, not only blanks",
                           wire::MAX_DISPLAY_NAME_CHARACTERS));
    }
    const std::int64_t row = call.session->account;
    return work([this, row, stored = *kept]() -> Outcome {
        mStore.setDisplayName(row, stored);
        // The reply carries the name as stored, which is what the client should show, and not the
        // text of the request.
        return {json{{"displayName", stored}}, {}};
    });
}

Handling AccountService::writeEvent(const Call& call) {
    const std::string name = key(call.body, "name");
    const json* body = memberOf(call.body, "body");
    // An event without a body is stored with {}, so the stored text is a JSON object in either
    // case.
    json eventBody = json::object();
    if (body != nullptr) {
        if (!body->is_object() || body->size() > limits::MAX_EVENT_BODY_KEYS) {
            invalid(
                fmt::format("\"body\" must be an object of at most {} keys", limits::MAX_EVENT_BODY_KEYS));
        }
        for (const auto& [entry, value] : body->items()) {
            // Values have to be strings, which also rules out nested objects and lists.
            if (!isPlainName(entry, 1, wire::MAX_KEY_BYTES) || !value.is_string()) {
                invalid("the body's keys must be plain names and its values strings");
            }
        }
        eventBody = *body;
    }
    // The limit is on the serialised text, with its quotes, escapes and braces: {"a":"b"} counts
    // as 9 bytes. That same text is what gets stored.
    std::string text = eventBody.dump();
    if (text.size() > wire::MAX_EVENT_BODY_BYTES) {
        invalid(fmt::format("the body must be at most {} bytes as JSON", wire::MAX_EVENT_BODY_BYTES));
    }
    const std::int64_t row = call.session->account;
    const std::int64_t now = seconds(call.now);
    return work([this, row, name, text = std::move(text), now]() -> Outcome {
        mStore.addEvent(row, name, text, now);
        return {json::object(), {}};
    });
}

// The balance stays between 0 and its bound: a change beyond either stops there.
Handling AccountService::changeCurrency(const Call& call) {
    const json* code = memberOf(call.body, "code");
    if (code == nullptr || !code->is_string() || code->get_ref<const std::string&>() != COINS) {
        invalid(fmt::format(R"("code" must be "{}")", COINS));
    }
    const std::int64_t amount = whole(call.body, "amount", 0, wire::MAX_CURRENCY_CHANGE);
    // Both currency ops share this handler and differ only in the sign. The amount itself can't be
    // negative, so an addition never takes coins away.
    const std::int64_t change = call.op == net::ops::AddCurrency ? amount : -amount;
    const std::int64_t row = call.session->account;
    return work([this, row, change]() -> Outcome {
        // The balance is read in the same piece of work that writes it, so the change applies to
        // the stored value and not to one the client believes in.
        const auto account = mStore.accountByRow(row);
        if (!account) return refused(ErrorCode::AccountNotFound, "the account is gone");
        // Subtracting 80 from 50 coins leaves 0 and still succeeds. The reply gives the resulting
        // balance, from which the client can see that less was taken.
        const std::int64_t balance =
            std::clamp(account->coins + change, std::int64_t{0}, limits::MAX_BALANCE);
        mStore.setCoins(row, balance);
        return {json{{"code", COINS}, {"balance", balance}}, {}};
    });
}

} // namespace rummy::server
