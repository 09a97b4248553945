/*
 * Sends requests about players' records through LoopbackPlayer::call and compares the answers:
 * user data, statistics, friends, display names, coins and events. Bounds are tried on both sides,
 * and after refusals the tests read the records again to see that nothing was stored. Time stands
 * where server.advance() puts it, so time stamps can be compared exactly. A second login with the
 * same device id shows what the account has kept, and the events are read straight from the
 * database once the server is gone.
 */
#include "tests/server/server_test_support.h"
#include "tests/support/server/loopback_server.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <fmt/core.h>
#include <nlohmann/json.hpp>

namespace rummy::testing {
namespace {

using net::ErrorCode;
using nlohmann::json;
namespace ops = net::ops;

// An empty player id asks for the reader's own entries, and an empty key list for all that the
// reader may see.
json userData(LoopbackPlayer& reader, const std::string& playerId = "", const json& keys = json::array()) {
    const net::Answer answer = reader.call(ops::GetUserData, {{"playerId", playerId}, {"keys", keys}});
    EXPECT_OK(answer);
    return answer.body["data"];
}

TEST(UserData, OthersReadOnlyThePublicEntries) {
    LoopbackServer server;
    LoopbackPlayer owner(server, deviceId(1));
    LoopbackPlayer other(server, deviceId(2));
    ASSERT_OK(owner.call(ops::UpdateUserData, {{"data", {{"guestAvatarID", "3"}}}, {"public", true}}));
    // Five seconds later, so that the entries of the second write carry a time stamp of their own.
    server.advance(5);
    ASSERT_OK(owner.call(ops::UpdateUserData,
                         {{"data", {{"playerXP", "120"}, {"played", "7"}}}, {"public", false}}));

    const json own = userData(owner);
    // The outer parentheses keep the commas within the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(own,
              (json{{"guestAvatarID", {{"value", "3"}, {"public", true}, {"lastUpdated", 1'800'000'000}}},
                    {"playerXP", {{"value", "120"}, {"public", false}, {"lastUpdated", 1'800'000'005}}},
                    {"played", {{"value", "7"}, {"public", false}, {"lastUpdated", 1'800'000'005}}}}));
    EXPECT_EQ(userData(owner, owner.playerId()), own);
    // A key that does not exist is left out of the answer and does not make it fail.
    EXPECT_EQ(userData(owner, "", {"played", "nothing"}), (json{{"played", own["played"]}}));

    // Private entries are missing from another player's view without any error.
    EXPECT_EQ(userData(other, owner.playerId()), (json{{"guestAvatarID", own["guestAvatarID"]}}));
    // Even asked for by name, a private entry looks just like one that does not exist.
    EXPECT_EQ(userData(other, owner.playerId(), {"playerXP"}), json::object());
    // An unknown id and, below, a malformed one get the same refusal.
    EXPECT_REFUSED(other.call(ops::GetUserData, {{"playerId", "0123456789ABCDEF"}}),
                   ErrorCode::AccountNotFound);
    EXPECT_REFUSED(other.call(ops::GetUserData, {{"playerId", "not an id at all"}}),
                   ErrorCode::AccountNotFound);
    // Players of another title are nobody here.
    LoopbackPlayer stranger(server, deviceId(1), "OTHER");
    // The stranger has the owner's device id, but under another title that is a different account.
    EXPECT_REFUSED(stranger.call(ops::GetUserData, {{"playerId", owner.playerId()}}),
                   ErrorCode::AccountNotFound);

    // Writing an entry again sets its permission too; an empty or null value removes it.
    ASSERT_OK(owner.call(ops::UpdateUserData, {{"data", {{"playerXP", "130"}}}, {"public", true}}));
    // Both ways of removing an entry in one request: the empty text and null.
    ASSERT_OK(owner.call(ops::UpdateUserData, {{"data", {{"played", ""}, {"guestAvatarID", nullptr}}}}));
    // The other player can read playerXP now that it was rewritten as public. The clock has not
    // moved since, so the time stamp is the same.
    EXPECT_EQ(userData(other, owner.playerId()),
              (json{{"playerXP", {{"value", "130"}, {"public", true}, {"lastUpdated", 1'800'000'005}}}}));
}

TEST(UserData, WritesNothingOfARequestBeyondTheBounds) {
    LoopbackServer server;
    LoopbackPlayer player(server, deviceId(1));
    // One key more than a request may carry; the batches of ten below are accepted.
    json eleven;
    for (int i = 0; i < 11; ++i) eleven[fmt::format("k{}", i)] = "v";
    // Several bodies pair a good "ok" entry with a broken one, so that a server storing entry by
    // entry would leave "ok" behind. The names and values that are too long exceed their bounds of
    // 64 and 8192 by one.
    const std::vector<json> refused{
        {{"data", json::object()}},
        {{"data", eleven}},
        {{"data", {{"ok", "v"}, {"bad key", "v"}}}},
        {{"data", {{"ok", "v"}, {std::string(65, 'k'), "v"}}}},
        {{"data", {{"ok", "v"}, {"big", std::string(8193, 'x')}}}},
        {{"data", {{"ok", "v"}, {"number", 5}}}},
        {{"data", {{"ok", "v"}}}, {"public", "yes"}},
        {{"data", "ok"}},
    };
    for (const json& body : refused)
        EXPECT_REFUSED(player.call(ops::UpdateUserData, body), ErrorCode::InvalidParams);
    // Not even the good entries were stored.
    EXPECT_EQ(userData(player), json::object());

    // Exactly 8192 characters still fit.
    ASSERT_OK(player.call(ops::UpdateUserData, {{"data", {{"big", std::string(8192, 'x')}}}}));
    for (int batch = 0; batch < 5; ++batch) {
        json ten;
        // Four batches of ten and a last one of nine, k40 to k48, make 49 keys; with "big" that is
        // 50, the most a player may have.
        for (int i = 0; i < 10 && batch * 10 + i < 49; ++i) ten[fmt::format("k{}", batch * 10 + i)] = "v";
        ASSERT_OK(player.call(ops::UpdateUserData, {{"data", ten}}));
    }
    EXPECT_EQ(userData(player).size(), 50u);
    // The 51st key is refused with the rest of its request, while replacing and removing still work.
    EXPECT_REFUSED(player.call(ops::UpdateUserData, {{"data", {{"k0", "changed"}, {"k50", "v"}}}}),
                   ErrorCode::InvalidParams);
    // k0 existed and could have been replaced, but the refused k50 took that change down with it.
    EXPECT_EQ(userData(player, "", {"k0"})["k0"]["value"], "v");
    // Removing one key makes room for the other within the same request: 50 less one plus one is
    // 50.
    ASSERT_OK(player.call(ops::UpdateUserData, {{"data", {{"k0", nullptr}, {"k50", "v"}}}}));
    EXPECT_EQ(userData(player).size(), 50u);
}

TEST(UserData, OfOnePlayerIsBoundedInBytes) {
    LoopbackServer server;
    LoopbackPlayer player(server, deviceId(1));
    // Short enough for a single value, and nine keys are far from 50, so the total size is the one
    // bound that can refuse here.
    const std::string value(8000, 'x');
    json eight;
    for (int i = 0; i < 8; ++i) eight[fmt::format("k{}", i)] = value;
    ASSERT_OK(player.call(ops::UpdateUserData, {{"data", eight}}));
    // Eight values make 64,000 bytes. Another 2000 would make 66,000, which is refused, while 1000
    // more, 65,000, is accepted below.
    EXPECT_REFUSED(player.call(ops::UpdateUserData, {{"data", {{"k8", std::string(2000, 'x')}}}}),
                   ErrorCode::InvalidParams);
    EXPECT_OK(player.call(ops::UpdateUserData, {{"data", {{"k8", std::string(1000, 'x')}}}}));
}

// An empty list of names asks for all statistics of the player.
json statistics(LoopbackPlayer& player, const json& names = json::array()) {
    const net::Answer answer = player.call(ops::GetStatistics, {{"names", names}});
    EXPECT_OK(answer);
    return answer.body["statistics"];
}

// The body of an update with a single statistic; the extra braces make a list that holds one
// object.
json change(std::string_view name, int value) {
    return {{"statistics", {{{"name", name}, {"value", value}}}}};
}

TEST(Statistics, AddUpAndMissingOnesAreAbsent) {
    LoopbackServer server;
    LoopbackPlayer player(server, deviceId(1));
    // A statistic never written is absent and not zero.
    EXPECT_EQ(statistics(player, {"wincount"}), json::array());
    for (int win = 0; win < 3; ++win) ASSERT_OK(player.call(ops::UpdateStatistics, change("wincount", 1)));
    const net::Answer answer = player.call(
        ops::UpdateStatistics,
        {{"statistics", {{{"name", "wincount"}, {"value", 1000}}, {{"name", "losses"}, {"value", -2}}}}});
    ASSERT_OK(answer);
    // The answer gives the new totals, not the changes, in the order of the request: three single
    // wins and 1000 make 1003.
    EXPECT_EQ(answer.body["statistics"],
              (json::array({{{"name", "wincount"}, {"value", 1003}}, {{"name", "losses"}, {"value", -2}}})));
    EXPECT_EQ(statistics(player, {"wincount", "nothing"}),
              (json::array({{{"name", "wincount"}, {"value", 1003}}})));
    // Asked for without names, losses comes before wincount although wincount was created first.
    EXPECT_EQ(statistics(player),
              (json::array({{{"name", "losses"}, {"value", -2}}, {{"name", "wincount"}, {"value", 1003}}})));

    // A change may be 1000 at most in either direction, as above. The rest are a name with a
    // space, a name given twice, a fraction, a missing value, an empty list and an object in place
    // of the list.
    const std::vector<json> refused{
        change("wincount", 1001),
        change("wincount", -1001),
        change("win count", 1),
        {{"statistics", {{{"name", "wincount"}, {"value", 1}}, {{"name", "wincount"}, {"value", 1}}}}},
        {{"statistics", {{{"name", "wincount"}, {"value", 1.5}}}}},
        {{"statistics", {{{"name", "wincount"}}}}},
        {{"statistics", json::array()}},
        {{"statistics", {{"wincount", 1}}}},
    };
    for (const json& body : refused)
        EXPECT_REFUSED(player.call(ops::UpdateStatistics, body), ErrorCode::InvalidParams);
    // The total is still that of the accepted changes, although one refused body held valid single
    // wins.
    EXPECT_EQ(statistics(player, {"wincount"})[0]["value"], 1003);
}

TEST(Statistics, OfOnePlayerAreBoundedInNumber) {
    LoopbackServer server;
    LoopbackPlayer player(server, deviceId(1));
    // Five batches of ten create s0 to s49, which fills the player's room for statistics.
    for (int batch = 0; batch < 5; ++batch) {
        json list = json::array();
        for (int i = 0; i < 10; ++i)
            list.push_back({{"name", fmt::format("s{}", batch * 10 + i)}, {"value", 1}});
        ASSERT_OK(player.call(ops::UpdateStatistics, {{"statistics", list}}));
    }
    // The 51st name is refused, while one that exists can still change.
    EXPECT_REFUSED(player.call(ops::UpdateStatistics, change("s50", 1)), ErrorCode::InvalidParams);
    EXPECT_OK(player.call(ops::UpdateStatistics, change("s49", 1)));
}

TEST(Friends, AreOtherPlayersAddedByIdInTheirOrder) {
    LoopbackServer server;
    LoopbackPlayer player(server, deviceId(1));
    LoopbackPlayer anna(server, deviceId(2));
    LoopbackPlayer bo(server, deviceId(3));
    ASSERT_OK(anna.call(ops::UpdateDisplayName, {{"displayName", "Anna"}}));
    ASSERT_OK(player.call(ops::AddFriend, {{"playerId", bo.playerId()}}));
    ASSERT_OK(player.call(ops::AddFriend, {{"playerId", anna.playerId()}}));
    // Adding a friend again succeeds and must not move him: Bo still comes before Anna in the list
    // below.
    ASSERT_OK(player.call(ops::AddFriend, {{"playerId", bo.playerId()}})); // already a friend: no change
    EXPECT_REFUSED(player.call(ops::AddFriend, {{"playerId", player.playerId()}}), ErrorCode::InvalidParams);
    EXPECT_REFUSED(player.call(ops::AddFriend, {{"playerId", "0123456789ABCDEF"}}),
                   ErrorCode::AccountNotFound);
    EXPECT_REFUSED(player.call(ops::AddFriend, json::object()), ErrorCode::InvalidParams);
    LoopbackPlayer stranger(server, deviceId(4), "OTHER");
    EXPECT_REFUSED(player.call(ops::AddFriend, {{"playerId", stranger.playerId()}}),
                   ErrorCode::AccountNotFound);

    // The entry expected for a friend: id and name stand both at the top and in the nested
    // profile, and the avatar is empty.
    const auto profile = [](const LoopbackPlayer& friendOf, const std::string& name) {
        return json{
            {"playerId", friendOf.playerId()},
            {"displayName", name},
            {"profile", {{"playerId", friendOf.playerId()}, {"displayName", name}, {"avatarUrl", ""}}}};
    };
    // Bo comes first because he was added first; he has set no display name, so his is empty.
    EXPECT_EQ(player.call(ops::GetFriends).body["friends"],
              json::array({profile(bo, ""), profile(anna, "Anna")}));
    // Friendship goes one way.
    EXPECT_EQ(anna.call(ops::GetFriends).body["friends"], json::array());
}

TEST(Friends, AreAtMostTwoHundred) {
    LoopbackServer server;
    LoopbackPlayer player(server, deviceId(0));
    // The player took device id 0, so none of these 201 accounts is his own.
    for (int n = 1; n <= 201; ++n) {
        const LoopbackPlayer other(server, deviceId(n));
        server.advance(1); // the player's rate
        const net::Answer answer = player.call(ops::AddFriend, {{"playerId", other.playerId()}});
        if (n <= 200)
            ASSERT_OK(answer) << n;
        else
            EXPECT_REFUSED(answer, ErrorCode::InvalidParams);
    }
    // The refused friend did not push out an earlier one.
    EXPECT_EQ(player.call(ops::GetFriends).body["friends"].size(), 200u);
}

TEST(DisplayName, FollowsTheRulesOfNamesAndIsKeptTrimmed) {
    LoopbackServer server;
    LoopbackPlayer player(server, deviceId(1));
    // What is asked and what is stored. Three characters suffice and 25 are the most. The no-break
    // and the ideographic space are trimmed like ordinary ones, and a name of four Japanese
    // characters passes by its characters, not its bytes.
    const std::vector<std::pair<std::string, std::string>> kept{
        {"Ann", "Ann"},
        {"  Maya Rose ", "Maya Rose"},
        {std::string(25, 'z'), std::string(25, 'z')},
        {"Zoë Ångström", "Zoë Ångström"},
        {"\u00a0ØÆÅ\u3000", "ØÆÅ"},
        {"名前です", "名前です"},
    };
    for (const auto& [asked, stored] : kept) {
        const net::Answer answer = player.call(ops::UpdateDisplayName, {{"displayName", asked}});
        ASSERT_OK(answer);
        EXPECT_EQ(answer.body["displayName"], stored);
        server.advance(1);
    }
    // The same 26 characters too many as the row of z, but 52 bytes in UTF-8.
    std::string twentySixWide;
    for (int i = 0; i < 26; ++i) twentySixWide += "é";
    // "Al" with blanks around it is six characters long but still refused, because the length
    // counts after trimming. Control characters and invisible direction marks are refused wherever
    // they stand.
    for (const std::string& broken :
         {std::string("Al"), std::string("  Al  "), std::string(26, 'z'), twentySixWide, std::string("     "),
          std::string("Tab\tName"), std::string("New\nline"), std::string("Bell\x07"),
          // NOLINTNEXTLINE(misc-misleading-bidirectional): a right-to-left override
          std::string("\xe2\x80\xae") + "evil",
          // The marks that turn text without embedding it, and what is no character at all.
          std::string("Left\xe2\x80\x8emark"), std::string("Right\xe2\x80\x8fmark"),
          std::string("Arabic\xd8\x9cmark"), std::string("Not\xef\xbf\xbeone"), std::string()}) {
        EXPECT_REFUSED(player.call(ops::UpdateDisplayName, {{"displayName", broken}}),
                       ErrorCode::InvalidUsername)
            << broken;
    }
    // A value that is no text at all is a malformed request and not a bad name, hence the other
    // error.
    EXPECT_REFUSED(player.call(ops::UpdateDisplayName, {{"displayName", 5}}), ErrorCode::InvalidParams);
    // A new login shows the last accepted name, so no refused one was stored.
    EXPECT_EQ(
        LoopbackPlayer(server, deviceId(1)).loginAnswer().body["payload"]["account"]["titleDisplayName"],
        "名前です");
}

TEST(Currency, StaysBetweenZeroAndItsBoundAndTakesOnlyCoins) {
    LoopbackServer server;
    LoopbackPlayer player(server, deviceId(1));
    // Makes one change, checks that it succeeded and returns the new balance.
    const auto balance = [&](std::string_view op, json amount) {
        const net::Answer answer = player.call(op, {{"code", "CN"}, {"amount", amount}});
        EXPECT_OK(answer);
        EXPECT_EQ(answer.body["code"], "CN");
        return answer.body["balance"];
    };
    // The account starts with 1000 coins.
    EXPECT_EQ(balance(ops::AddCurrency, 250), 1250);
    EXPECT_EQ(balance(ops::SubtractCurrency, 50), 1200);
    EXPECT_EQ(balance(ops::AddCurrency, 0), 1200);
    // Taking more than there is succeeds and leaves zero; it is not refused.
    EXPECT_EQ(balance(ops::SubtractCurrency, 1'000'000), 0);
    EXPECT_EQ(balance(ops::SubtractCurrency, 5), 0);
    // From zero, the largest amount of one request reaches exactly the largest balance tried here.
    EXPECT_EQ(balance(ops::AddCurrency, 1'000'000), 1'000'000);
    // Below zero, one above the bound, another currency, no currency, no amount, and an amount
    // given as text.
    for (const json& body :
         {json{{"code", "CN"}, {"amount", -1}}, json{{"code", "CN"}, {"amount", 1'000'001}},
          json{{"code", "GD"}, {"amount", 5}}, json{{"amount", 5}}, json{{"code", "CN"}},
          json{{"code", "CN"}, {"amount", "5"}}}) {
        EXPECT_REFUSED(player.call(ops::AddCurrency, body), ErrorCode::InvalidParams) << body;
        // Both operations must refuse the same bodies, so neither offers a way around the other's
        // checks.
        EXPECT_REFUSED(player.call(ops::SubtractCurrency, body), ErrorCode::InvalidParams) << body;
    }
    // Read through a new login: the last accepted balance, untouched by the refused requests.
    EXPECT_EQ(LoopbackPlayer(server, deviceId(1)).loginAnswer().body["payload"]["currencies"]["CN"],
              1'000'000);

    // Another player's coins are his own.
    LoopbackPlayer other(server, deviceId(2));
    EXPECT_EQ(other.loginAnswer().body["payload"]["currencies"]["CN"], 1000);
}

TEST(Events, AreStoredWithTheirBodyAndBounded) {
    const TemporaryDatabase database;
    {
        // The inner block ends the server before the test opens its database file directly.
        LoopbackServer server(database.path());
        LoopbackPlayer player(server, deviceId(1));
        ASSERT_OK(player.call(ops::WriteEvent, {{"name", "Login"}, {"body", {{"loginType", "Guest"}}}}));
        ASSERT_OK(
            player.call(ops::WriteEvent, {{"name", "GameError"}, {"body", {{"AddFriendError", "no"}}}}));
        // An event without a body is accepted and stored with an empty object.
        ASSERT_OK(player.call(ops::WriteEvent, {{"name", "Bare"}}));
        // A missing name, a value that is no text, a key with a space, a body that is no object, a
        // body that is too long and a name with a space.
        const std::vector<json> refused{
            {{"body", {{"loginType", "Guest"}}}},
            {{"name", "Login"}, {"body", {{"count", 3}}}},
            {{"name", "Login"}, {"body", {{"bad key", "v"}}}},
            {{"name", "Login"}, {"body", "Guest"}},
            {{"name", "Login"}, {"body", {{"long", std::string(2040, 'x')}}}},
            {{"name", "Log in"}},
        };
        for (const json& body : refused)
            EXPECT_REFUSED(player.call(ops::WriteEvent, body), ErrorCode::InvalidParams);
    }
    SQLite::Database db(database.path().string());
    // Ordered by id, so that the rows can be compared with the order of the calls.
    SQLite::Statement query(db, "SELECT name, body FROM events ORDER BY id");
    std::vector<std::pair<std::string, json>> events;
    while (query.executeStep())
        events.emplace_back(query.getColumn(0).getString(), json::parse(query.getColumn(1).getString()));
    // Exactly the three accepted events, so the refused ones left no row. The bodies are compared
    // as parsed JSON, which makes the spacing of the stored text irrelevant.
    EXPECT_EQ(events, (std::vector<std::pair<std::string, json>>{{"Login", {{"loginType", "Guest"}}},
                                                                 {"GameError", {{"AddFriendError", "no"}}},
                                                                 {"Bare", json::object()}}));
}

} // namespace
} // namespace rummy::testing
