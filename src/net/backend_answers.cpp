/*
 * Turns the backend's JSON answers into typed values and refuses what is missing, of the wrong
 * type or out of bounds. `readEnvelope` comes first: it bounds and parses the raw message, finds
 * the request's id and separates a body from an error. The body then goes to the `read` overload
 * for the expected type, or to `readLogin`, and these build on the small readers at the top. They
 * report failure by returning false, and may have filled part of the output by then, so the output
 * counts only after true.
 */
#include "net/backend_answers.h"

#include "net/envelope.h"

#include <limits>

namespace rummy::net::answers {

namespace {

using nlohmann::json;

// Bounds of what the server may send back, beyond those of the requests: whatever passes them fits the
// game's lists and labels without harm.
constexpr std::uint64_t MAX_REQUEST_ID = std::uint64_t{1} << 53;
// Display names are limited in characters but checked here in bytes, so the bound is the largest
// size that a name of permitted length can have.
constexpr std::size_t MAX_NAME_BYTES = 4 * limits::MAX_DISPLAY_NAME_CHARACTERS; // UTF-8, 4 bytes at most each
constexpr std::size_t MAX_URL_BYTES = 2048;
constexpr std::size_t MAX_TEXT_BYTES = limits::MAX_ANSWER_BYTES;
constexpr std::size_t MAX_STATISTICS = 1000;
constexpr std::size_t MAX_CURRENCIES = 100;
constexpr std::size_t MAX_TITLE_DATA_KEYS = 1000;

// Leaves `out` untouched on failure. The text is reached by reference, so an oversized one is
// refused without being copied.
bool readString(const json& object, const char* key, std::string& out, std::size_t maxBytes) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_string()) return false;
    const auto& text = found->get_ref<const std::string&>();
    if (text.size() > maxBytes) return false;
    out = text;
    return true;
}

bool readInt64(const json& value, std::int64_t& out) {
    // Unsigned numbers are handled first because `is_number_integer` is true for them too, and one
    // above the signed maximum, such as 2^63, would turn negative in the conversion below. A
    // number with a fraction part, even 5.0, is of neither kind and is refused.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
        out = static_cast<std::int64_t>(number);
        return true;
    }
    if (!value.is_number_integer()) return false;
    out = value.get<std::int64_t>();
    return true;
}

bool readInt(const json& value, int& out) {
    std::int64_t wide = 0;
    // The range is checked on the wide value, before the cast could cut it: 3000000000 is refused
    // rather than wrapped.
    if (!readInt64(value, wide) || wide < std::numeric_limits<int>::min() ||
        wide > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(wide);
    return true;
}

bool readInt(const json& object, const char* key, int& out) {
    const auto found = object.find(key);
    return found != object.end() && readInt(*found, out);
}

bool readBool(const json& object, const char* key, bool& out) {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_boolean()) return false;
    out = found->get<bool>();
    return true;
}

// The member `key` as an array or object of at most `maxItems` items.
const json* findContainer(const json& object, const char* key, json::value_t type, std::size_t maxItems) {
    const auto found = object.find(key);
    // The type is compared before the size, since `size` also gives 1 for a plain number or
    // string.
    if (found == object.end() || found->type() != type || found->size() > maxItems) return nullptr;
    return &*found;
}

// All three strings must be present, though each may be empty.
bool readProfile(const json& value, PlayerProfileModel& out) {
    return value.is_object() && readString(value, "playerId", out.playerId, limits::MAX_ID_BYTES) &&
           readString(value, "displayName", out.displayName, MAX_NAME_BYTES) &&
           readString(value, "avatarUrl", out.avatarUrl, MAX_URL_BYTES);
}

// One bad record fails the whole set, so a caller never takes part of a player's data for all of
// it.
bool readUserDataRecords(const json& records, UserData& out) {
    if (!records.is_object() || records.size() > limits::MAX_KEYS_PER_PLAYER) return false;
    out.clear();
    for (const auto& [key, value] : records.items()) {
        UserDataRecord record;
        const auto updated = value.is_object() ? value.find("lastUpdated") : value.end();
        // The order of the tests matters: `value` must be known to be an object before its members
        // are read, and `updated` must be compared with the end before it is dereferenced.
        if (key.empty() || key.size() > limits::MAX_KEY_BYTES || !value.is_object() ||
            !readString(value, "value", record.value, limits::MAX_VALUE_BYTES) ||
            !readBool(value, "public", record.isPublic) || updated == value.end() ||
            !readInt64(*updated, record.lastUpdated) || record.lastUpdated < 0)
            return false;
        out.emplace(key, std::move(record));
    }
    return true;
}

bool readStatisticList(const json& list, std::vector<StatisticValue>& out) {
    if (!list.is_array() || list.size() > MAX_STATISTICS) return false;
    out.clear();
    for (const auto& item : list) {
        StatisticValue statistic;
        if (!item.is_object() || !readString(item, "name", statistic.name, limits::MAX_KEY_BYTES) ||
            statistic.name.empty() || !readInt(item, "value", statistic.value))
            return false;
        out.push_back(std::move(statistic));
    }
    return true;
}

// Adds to `out` without clearing it, which suits `readPart`, as that passes a fresh map. A
// negative balance fails the whole part.
bool readCurrencies(const json& object, std::map<std::string, int>& out) {
    if (!object.is_object() || object.size() > MAX_CURRENCIES) return false;
    for (const auto& [code, balance] : object.items()) {
        int amount = 0;
        if (code.empty() || code.size() > limits::MAX_KEY_BYTES || !readInt(balance, amount) || amount < 0)
            return false;
        out.emplace(code, amount);
    }
    return true;
}

bool readTitleData(const json& object, std::map<std::string, std::string>& out) {
    if (!object.is_object() || object.size() > MAX_TITLE_DATA_KEYS) return false;
    for (const auto& [key, value] : object.items()) {
        // The type is tested before `get_ref`, which throws when the value is not a string.
        if (key.empty() || key.size() > limits::MAX_KEY_BYTES || !value.is_string() ||
            value.get_ref<const std::string&>().size() > MAX_TEXT_BYTES)
            return false;
        out.emplace(key, value.get<std::string>());
    }
    return true;
}

// One part of the payload: absent is fine unless it was asked for; present, it must read.
template <class T, class Reader>
bool readPart(const json& payload, const char* key, bool asked, std::optional<T>& out, Reader reader) {
    // A part that was not asked for but came anyway is still checked, and can fail the login. A
    // part sent as null counts as present, so its reader refuses it.
    const auto found = payload.find(key);
    if (found == payload.end()) return !asked;
    // Read into a local value first, so `out` stays empty unless the whole part was good.
    T value{};
    if (!reader(*found, value)) return false;
    out = std::move(value);
    return true;
}

bool readPayload(const json& payload, const LoginInfoRequest& asked, LoginPayload& out) {
    if (!payload.is_object()) return false;
    // Of the account only the display name is taken, so this part yields a plain string.
    const auto readAccount = [](const json& account, std::string& name) {
        return account.is_object() && readString(account, "titleDisplayName", name, MAX_NAME_BYTES);
    };
    // Reading stops at the first bad part, which leaves the earlier ones filled in `out`.
    return readPart(payload, "profile", asked.profile, out.profile, readProfile) &&
           readPart(payload, "currencies", asked.currencies, out.currencies, readCurrencies) &&
           readPart(payload, "titleData", asked.titleData, out.titleData, readTitleData) &&
           readPart(payload, "account", asked.account, out.titleDisplayName, readAccount) &&
           readPart(payload, "userData", asked.userData, out.userData, readUserDataRecords) &&
           readPart(payload, "statistics", asked.statistics, out.statistics, readStatisticList);
}

bool readEntry(const json& item, LeaderboardEntry& entry) {
    // The profile is looked up ahead of the checks, so for an item that is no object the iterator
    // is simply the end, and `is_object` fails before it matters.
    const auto profile = item.is_object() ? item.find("profile") : item.end();
    return item.is_object() && readInt(item, "position", entry.position) && entry.position >= 0 &&
           readInt(item, "statValue", entry.statValue) &&
           readString(item, "playerId", entry.playerId, limits::MAX_ID_BYTES) &&
           readString(item, "displayName", entry.displayName, MAX_NAME_BYTES) && profile != item.end() &&
           readProfile(*profile, entry.profile);
}

bool readFriend(const json& item, FriendInfo& info) {
    const auto profile = item.is_object() ? item.find("profile") : item.end();
    return item.is_object() && readString(item, "playerId", info.playerId, limits::MAX_ID_BYTES) &&
           readString(item, "displayName", info.displayName, MAX_NAME_BYTES) && profile != item.end() &&
           readProfile(*profile, info.profile);
}

bool readError(const json& answer, BackendError& out) {
    const auto error = answer.find("error");
    if (error == answer.end() || !error->is_object() || !readInt(*error, "code", out.code) ||
        !readString(*error, "name", out.name, limits::MAX_KEY_BYTES))
        return false;
    // The message may be absent, but if it is there it must be a string within the bound.
    if (error->contains("message") && !readString(*error, "message", out.message, MAX_TEXT_BYTES))
        return false;
    // The status is derived from the code and not read from the answer, so the two cannot
    // disagree.
    out.httpStatus = httpStatusOf(out.code);
    return true;
}

} // namespace

// There are three outcomes. Without a usable id the result is nothing, as the answer cannot be
// matched to a request. With an id but a bad remainder, the envelope comes back before
// `wellFormed` is set, so the request it names can still be failed. Otherwise `wellFormed` is
// true. For example, `{"ok":true}` gives nothing, `{"id":7,"ok":true,"body":[]}` gives only the id
// and `ok`, and `{"id":7,"ok":true}` is complete.
std::optional<Envelope> readEnvelope(std::string_view message) {
    // The size is checked before parsing, so an oversized message costs no parsing work.
    if (message.size() > limits::MAX_ANSWER_BYTES) return std::nullopt;
    const json answer = parseMessage(message);
    if (!answer.is_object()) return std::nullopt;
    const auto id = answer.find("id");
    // The type test must precede `get`, which throws on a string. A negative id is not unsigned
    // and is refused as well.
    if (id == answer.end() || !id->is_number_unsigned() || id->get<std::uint64_t>() > MAX_REQUEST_ID)
        return std::nullopt;

    Envelope envelope;
    envelope.id = id->get<std::uint64_t>();
    if (!readBool(answer, "ok", envelope.ok)) return envelope;
    if (envelope.ok) {
        const auto body = answer.find("body");
        if (body != answer.end() && !body->is_object()) return envelope;
        // A missing body becomes an empty object, so an answer with nothing to tell still passes
        // for `Empty`, while the other readers find their member missing and fail.
        envelope.body = body == answer.end() ? json::object() : *body;
    } else if (!readError(answer, envelope.error)) {
        return envelope;
    }
    envelope.wellFormed = true;
    return envelope;
}

int httpStatusOf(int code) {
    switch (static_cast<ErrorCode>(code)) {
    case ErrorCode::NotAuthenticated: return 401;
    case ErrorCode::TooManyRequests: return 429;
    case ErrorCode::ServiceUnavailable: return 503;
    case ErrorCode::RequestTimedOut: return 408;
    case ErrorCode::MalformedAnswer: return 502;
    // Codes without a case of their own, including numbers that the enum does not name, count as a
    // bad request.
    default: return 400;
    }
}

// Gives errors raised on this side the same shape as those that `readError` takes from an answer.
BackendError errorOf(ErrorCode code, std::string message) {
    return {static_cast<int>(code), std::string(nameOf(code)), std::move(message),
            httpStatusOf(static_cast<int>(code))};
}

bool read(const json& /*body*/, Empty& /*value*/) {
    return true;
}

bool read(const json& body, UserData& out) {
    const auto data = body.find("data");
    return data != body.end() && readUserDataRecords(*data, out);
}

bool read(const json& body, std::vector<StatisticValue>& out) {
    const auto statistics = body.find("statistics");
    return statistics != body.end() && readStatisticList(*statistics, out);
}

bool read(const json& body, std::vector<LeaderboardEntry>& out) {
    const json* list = findContainer(body, "entries", json::value_t::array,
                                     static_cast<std::size_t>(limits::MAX_LEADERBOARD_RESULTS));
    if (list == nullptr) return false;
    // The list is sized first and each entry is filled in place. After a failure the entries from
    // the bad one on are incomplete or blank.
    out.assign(list->size(), {});
    for (std::size_t i = 0; i < list->size(); ++i)
        if (!readEntry((*list)[i], out[i])) return false;
    return true;
}

bool read(const json& body, std::vector<FriendInfo>& out) {
    const json* list = findContainer(body, "friends", json::value_t::array, limits::MAX_FRIENDS);
    if (list == nullptr) return false;
    out.assign(list->size(), {});
    for (std::size_t i = 0; i < list->size(); ++i)
        if (!readFriend((*list)[i], out[i])) return false;
    return true;
}

bool read(const json& body, std::string& out) {
    return readString(body, "displayName", out, MAX_NAME_BYTES);
}

bool read(const json& body, int& out) {
    // A negative balance has already been written to `out` when the result turns false.
    return readInt(body, "balance", out) && out >= 0;
}

// The player id and the ticket must not be empty. The payload must be present even if no part was
// asked for, in which case `{}` is enough. The ticket is returned apart from `out`, so the login
// result does not carry it.
bool readLogin(const json& body, const LoginInfoRequest& asked, LoginResult& out, std::string& ticket) {
    const auto payload = body.find("payload");
    return readString(body, "playerId", out.playerId, limits::MAX_ID_BYTES) && !out.playerId.empty() &&
           readString(body, "ticket", ticket, limits::MAX_ID_BYTES) && !ticket.empty() &&
           readBool(body, "newlyCreated", out.newlyCreated) && payload != body.end() &&
           readPayload(*payload, asked, out.payload);
}

} // namespace rummy::net::answers
