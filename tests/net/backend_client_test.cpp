/*
 * Runs the backend client against a scripted link: a test reads the requests that the client sent,
 * queues the server's answers by hand and moves the clock itself. Results reach the callbacks
 * during update, so a test sends a request, delivers an answer, steps, and then looks at what
 * Answers gathered. The helpers share the fixture's clock and connector and work on the newest
 * link. Beyond plain answers, the tests cover timeouts, lost links, unreadable messages, a session
 * that the server forgot, and a client destroyed during its own update.
 */
#include "net/backend_client.h"
#include "tests/net/fake_link.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace rummy::net {
namespace {

using nlohmann::json;
using testing::FakeConnector;
using testing::LinkScript;

// Every callback that one kind of request got.
template <class T>
struct Answers {
    // Keeps each result rather than the last one, so that a callback made twice shows up in the
    // size.
    std::vector<Result<T>> got;
    Callback<T> callback() {
        // The callback holds a pointer to this object, which therefore has to stay in place for as
        // long as a client may still call it.
        return [this](const Result<T>& result) { got.push_back(result); };
    }
    // An index with no result throws instead of reading past the end, so a missing answer fails
    // the test cleanly.
    int errorCode(std::size_t i = 0) const { return got.at(i).error.code; }
};

const LoginRequest LOGIN{"rummy", "device-0123456789abcdef", true, {}};

// A complete answer that the client accepts. The malformed cases below take a copy and break a
// single place in it, so every part that they break has to be present and valid here.
json loginAnswer(const std::string& ticket) {
    return {{"playerId", "P1"},
            {"ticket", ticket},
            {"newlyCreated", true},
            {"payload",
             {{"profile", {{"playerId", "P1"}, {"displayName", ""}, {"avatarUrl", ""}}},
              {"currencies", {{"CN", 1000}}},
              {"titleData", {{"greeting", "hello"}}},
              {"account", {{"titleDisplayName", ""}}},
              {"userData", {{"avatar", {{"value", "3"}, {"public", true}, {"lastUpdated", 1700000000}}}}},
              {"statistics", json::array({{{"name", "Wins"}, {"value", 2}}})}}}};
}

// The id copied from the request is what ties an answer to its callback; the order of arrival
// plays no part.
json okMessage(const json& request, const json& body) {
    return {{"id", request["id"]}, {"ok", true}, {"body", body}};
}

json errorMessage(const json& request, ErrorCode code) {
    return {{"id", request["id"]},
            {"ok", false},
            {"error", {{"code", static_cast<int>(code)}, {"name", nameOf(code)}, {"message", "no"}}}};
}

class BackendClientTest : public ::testing::Test {
protected:
    FakeConnector connector;
    // Built from the connector and so declared after it: members are constructed in this order and
    // destroyed in reverse, which lets the client go first.
    BackendClient client{connector};
    double now = 1000;

    // Even with no time passing, this runs an update, which is what makes the client read the
    // messages that have arrived.
    void step(double seconds = 0) {
        now += seconds;
        client.update(now);
    }
    // The newest link, which is the one in use after a reconnect. At least one must have been made
    // before this is called.
    LinkScript& link() { return *connector.links.back(); }
    // Refers to whatever was sent last at the moment of the call. A test that needs a request
    // later copies it into a json of its own before anything else is sent.
    const json& lastSent() { return link().sent.back(); }
    // Only queues the text on the link; the client sees it at its next update.
    void deliver(const json& message) { link().arriving.push_back(message.dump()); }
    void answerLast(const json& body) { deliver(okMessage(lastSent(), body)); }

    void logIn(const std::string& ticket) {
        Answers<LoginResult> login;
        client.login(LOGIN, login.callback());
        answerLast(loginAnswer(ticket));
        step();
        // A failed ASSERT ends this helper but not the test that called it, so the test would
        // carry on without a session.
        ASSERT_EQ(login.got.size(), 1u);
        ASSERT_TRUE(login.got[0].ok());
    }
};

TEST_F(BackendClientTest, RequestsCarryIdsAndTheTicketExceptTheLogin) {
    Answers<LoginResult> login;
    client.login(LOGIN, login.callback());
    const json request = lastSent();
    EXPECT_EQ(request["op"], "Login");
    EXPECT_FALSE(request.contains("ticket"));
    EXPECT_EQ(request["body"]["customId"], LOGIN.customId);
    EXPECT_EQ(request["body"]["titleId"], LOGIN.titleId);
    deliver(okMessage(request, loginAnswer("T1")));
    EXPECT_TRUE(login.got.empty()) << "answers wait for update";
    step();
    ASSERT_EQ(login.got.size(), 1u);
    ASSERT_TRUE(login.got[0].ok());
    EXPECT_TRUE(client.isLoggedIn());
    const LoginResult& result = *login.got[0].value;
    EXPECT_EQ(result.playerId, "P1");
    EXPECT_TRUE(result.newlyCreated);
    EXPECT_EQ(result.payload.currencies->at("CN"), 1000);
    EXPECT_EQ(result.payload.titleData->at("greeting"), "hello");
    EXPECT_EQ(result.payload.userData->at("avatar").lastUpdated, 1700000000);
    EXPECT_TRUE(result.payload.userData->at("avatar").isPublic);
    EXPECT_EQ(result.payload.statistics->at(0).value, 2);

    client.getFriends({});
    client.addCurrency("CN", 5, {});
    // The byte \xff is not valid UTF-8, and the JSON library by default throws when asked to write
    // it. The request must go out all the same: it is the fourth of those counted below.
    client.updateDisplayName("not utf-8 \xff", {});
    const auto& sent = link().sent;
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[1]["ticket"], "T1");
    EXPECT_EQ(sent[2]["ticket"], "T1");
    EXPECT_EQ(sent[2]["body"], json({{"code", "CN"}, {"amount", 5}}));
    EXPECT_NE(sent[0]["id"], sent[1]["id"]);
    EXPECT_NE(sent[1]["id"], sent[2]["id"]);
    // The login and the three later requests all share one link.
    EXPECT_EQ(connector.links.size(), 1u);
}

TEST_F(BackendClientTest, AnswersInAnyOrderReachTheirOwnCallbacksOnce) {
    logIn("T1");
    Answers<int> add;
    Answers<std::string> rename;
    Answers<std::vector<StatisticValue>> statistics;
    client.addCurrency("CN", 10, add.callback());
    const json addRequest = lastSent();
    client.updateDisplayName("Ann", rename.callback());
    const json renameRequest = lastSent();
    client.getStatistics({"Wins"}, statistics.callback());
    const json statisticsRequest = lastSent();

    // The answers come in another order than the requests: statistics and balance in one update,
    // the refused name in the next.
    deliver(okMessage(statisticsRequest, {{"statistics", json::array({{{"name", "Wins"}, {"value", 7}}})}}));
    deliver(okMessage(addRequest, {{"balance", 1010}}));
    step();
    deliver(errorMessage(renameRequest, ErrorCode::InvalidUsername));
    deliver(okMessage(addRequest, {{"balance", 1}})); // A second answer to the same id is not waited for.
    step();
    // Well past the timeout, so a request wrongly kept as waiting after its answer would now
    // report a second result.
    step(60);

    ASSERT_EQ(add.got.size(), 1u);
    EXPECT_EQ(add.got[0].value, 1010);
    ASSERT_EQ(statistics.got.size(), 1u);
    EXPECT_EQ(statistics.got[0].value->at(0).value, 7);
    ASSERT_EQ(rename.got.size(), 1u);
    EXPECT_EQ(rename.errorCode(), 1007);
    EXPECT_EQ(rename.got[0].error.name, "InvalidUsername");
    // errorMessage sends no HTTP status, so the client has to supply the 400 itself.
    EXPECT_EQ(rename.got[0].error.httpStatus, 400);
}

TEST_F(BackendClientTest, ARequestWithNoAnswerTimesOutOnceTenSecondsAfterTheUpdateThatSawIt) {
    Answers<Empty> event;
    client.writeEvent("Login", {{"kind", "guest"}}, event.callback());
    step(500); // However long before the first update, the request's time starts there.
    EXPECT_TRUE(event.got.empty());
    const json request = lastSent();
    // A hundredth of a second short of the limit nothing happens yet; the step after it reaches
    // the limit and fails the request.
    step(REQUEST_TIMEOUT_SECONDS - 0.01);
    EXPECT_TRUE(event.got.empty());
    step(0.01);
    ASSERT_EQ(event.got.size(), 1u);
    EXPECT_EQ(event.errorCode(), 1124);
    EXPECT_EQ(event.got[0].error.name, "RequestTimedOut");

    deliver(okMessage(request, json::object())); // Too late: nobody waits for it.
    step(1);
    EXPECT_EQ(event.got.size(), 1u);
}

TEST_F(BackendClientTest, ALinkThatClosesFailsWhatWaitsOnItAndTheNextRequestMakesANewOne) {
    Answers<Empty> first;
    Answers<Empty> second;
    // Opens the link before there is a request to carry, and the two requests below must use it
    // rather than open a second.
    client.connectEarly();
    ASSERT_EQ(connector.links.size(), 1u);
    client.addFriend("P2", first.callback());
    client.addFriend("P3", second.callback());
    EXPECT_EQ(link().sent.size(), 2u) << "the early link carries the first requests";
    link().closeFromServer("the server went away");
    // The loss of the link is held back until update as well, so no callback runs from within the
    // link's own close.
    EXPECT_TRUE(first.got.empty());
    step();
    ASSERT_EQ(first.got.size(), 1u);
    ASSERT_EQ(second.got.size(), 1u);
    EXPECT_EQ(first.errorCode(), 1123);
    EXPECT_EQ(first.got[0].error.httpStatus, 503);
    EXPECT_NE(first.got[0].error.message.find("the server went away"), std::string::npos);

    Answers<Empty> third;
    client.addFriend("P4", third.callback());
    // The new link is made by the request itself, before any update.
    ASSERT_EQ(connector.links.size(), 2u);
    answerLast(json::object());
    step();
    ASSERT_EQ(third.got.size(), 1u);
    EXPECT_TRUE(third.got[0].ok());
}

TEST_F(BackendClientTest, AnUnreachableServerFailsEachBurstWithOneAttemptAtALink) {
    connector.refuse = true;
    Answers<Empty> burst;
    for (int i = 0; i < 5; ++i) client.updateStatistics({{"Wins", 1}}, burst.callback());
    // The connector counts refused attempts too. The first request of the burst makes the attempt
    // and the other four share its failure, instead of each trying again.
    EXPECT_EQ(connector.links.size(), 1u);
    EXPECT_TRUE(burst.got.empty()) << "failures wait for update too";
    step();
    ASSERT_EQ(burst.got.size(), 5u);
    for (const auto& result : burst.got) EXPECT_EQ(result.error.code, 1123);

    client.updateStatistics({{"Wins", 1}}, burst.callback());
    // Once the update has reported the failure, the next request is free to try again.
    EXPECT_EQ(connector.links.size(), 2u);
    step();
    EXPECT_EQ(burst.got.size(), 6u);
}

// Each answer is broken in one way, and fails its request alone: the link stays and the next request works.
TEST_F(BackendClientTest, AnswersThatCannotBeReadFailAsMalformed) {
    struct Case {
        const char* what;
        // Sends one request and reports its outcome as a null pointer for success or a pointer to
        // the error. This hides the result type, so that logins, balances and lists fit into one
        // table.
        std::function<void(BackendClient&, std::function<void(const BackendError*)>)> ask;
        json body; ///< The answer's body, or a whole answer when `whole`.
        bool whole = false;
    };
    const auto login = [](BackendClient& c, const std::function<void(const BackendError*)>& done) {
        c.login(LOGIN, [done](const Result<LoginResult>& r) { done(r.ok() ? nullptr : &r.error); });
    };
    const auto balance = [](BackendClient& c, const std::function<void(const BackendError*)>& done) {
        c.addCurrency("CN", 1, [done](const Result<int>& r) { done(r.ok() ? nullptr : &r.error); });
    };
    const auto board = [](BackendClient& c, const std::function<void(const BackendError*)>& done) {
        c.getLeaderboard("Wins", 0, 10, [done](const auto& r) { done(r.ok() ? nullptr : &r.error); });
    };
    const auto friends = [](BackendClient& c, const std::function<void(const BackendError*)>& done) {
        c.getFriends([done](const auto& r) { done(r.ok() ? nullptr : &r.error); });
    };
    const auto userData = [](BackendClient& c, const std::function<void(const BackendError*)>& done) {
        c.getUserData("", {}, [done](const auto& r) { done(r.ok() ? nullptr : &r.error); });
    };
    const auto withLogin = [](const char* pointer, json value) {
        json answer = loginAnswer("T1");
        // A discarded value asks for the place to be removed. For "/payload/statistics/0/name" the
        // parent is the first statistic, and its key "name" is erased; any other value is written
        // over the old one.
        if (value.is_discarded()) {
            const json::json_pointer path(pointer);
            answer[path.parent_pointer()].erase(path.back());
        } else {
            answer[json::json_pointer(pointer)] = std::move(value);
        }
        return answer;
    };
    // Serves as the mark for removal because it differs from null, which one case below puts in as
    // a real value.
    const json removed(json::value_t::discarded);
    const json profile = {{"playerId", "P2"}, {"displayName", "Bo"}, {"avatarUrl", ""}};
    const json entry = {
        {"position", 0}, {"statValue", 5}, {"playerId", "P2"}, {"displayName", "Bo"}, {"profile", profile}};
    json negative = entry;
    negative["position"] = -1;
    json tooManyFriends = json::array();
    // The loop includes the limit itself, so the list is one friend longer than allowed.
    for (int i = 0; i <= static_cast<int>(limits::MAX_FRIENDS); ++i)
        tooManyFriends.push_back({{"playerId", "P2"}, {"displayName", "Bo"}, {"profile", profile}});

    // Most cases give only a body, which is wrapped in a good answer further down. Those marked
    // true at the end replace the answer around it as well, to break the ok flag, the type of the
    // body or the error.
    const std::vector<Case> cases = {
        {"ok is not a boolean", balance, {{"ok", 1}, {"body", {{"balance", 1}}}}, true},
        {"body is not an object", balance, {{"ok", true}, {"body", json::array()}}, true},
        {"an error without a code", balance, {{"ok", false}, {"error", {{"name", "X"}}}}, true},
        {"an error code that is text",
         balance,
         {{"ok", false}, {"error", {{"code", "1000"}, {"name", "X"}}}},
         true},
        {"no balance", balance, json::object()},
        {"a balance in text", balance, {{"balance", "7"}}},
        {"a balance below zero", balance, {{"balance", -1}}},
        {"a balance beyond an int", balance, {{"balance", 1e12}}},
        {"a fractional balance", balance, {{"balance", 1.5}}},
        {"no ticket", login, withLogin("/ticket", removed)},
        {"an empty player id", login, withLogin("/playerId", "")},
        {"a ticket too long", login, withLogin("/ticket", std::string(65, 't'))},
        {"newlyCreated as a number", login, withLogin("/newlyCreated", 1)},
        {"no payload", login, withLogin("/payload", removed)},
        {"the profile asked for but missing", login, withLogin("/payload/profile", removed)},
        {"a profile of the wrong shape", login, withLogin("/payload/profile", json::array())},
        {"an avatar url that is null", login, withLogin("/payload/profile/avatarUrl", nullptr)},
        {"currencies as a list", login, withLogin("/payload/currencies", json::array({1000}))},
        {"a currency below zero", login, withLogin("/payload/currencies/CO", -5)},
        {"title data that is not text", login, withLogin("/payload/titleData/greeting", 3)},
        {"user data without its flag", login, withLogin("/payload/userData/avatar/public", removed)},
        {"user data updated before 1970", login, withLogin("/payload/userData/avatar/lastUpdated", -1)},
        {"a user-data value too long", login,
         withLogin("/payload/userData/avatar/value", std::string(limits::MAX_VALUE_BYTES + 1, 'v'))},
        {"a statistic without a name", login, withLogin("/payload/statistics/0/name", removed)},
        {"a statistic that is not a number", login, withLogin("/payload/statistics/0/value", "2")},
        {"statistics as an object", login, withLogin("/payload/statistics", json::object())},
        {"the account as text", login, withLogin("/payload/account", "Ann")},
        {"a display name too long", login,
         withLogin("/payload/account/titleDisplayName", std::string(101, 'n'))},
        {"a leaderboard that is not a list", board, {{"entries", entry}}},
        {"a negative position", board, {{"entries", json::array({negative})}}},
        {"a leaderboard entry without its profile",
         board,
         {{"entries",
           json::array({{{"position", 0}, {"statValue", 5}, {"playerId", "P2"}, {"displayName", ""}}})}}},
        {"more friends than a player may have", friends, {{"friends", tooManyFriends}}},
        {"user data as a list", userData, {{"data", json::array()}}},
    };

    logIn("T1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::optional<BackendError>> outcomes;
        c.ask(client, [&](const BackendError* error) {
            // The pointer leads into a result that belongs to the callback, so the error is copied
            // here for the checks after the update.
            outcomes.push_back(error != nullptr ? std::optional(*error) : std::nullopt);
        });
        json answer = c.whole ? c.body : json{{"ok", true}, {"body", c.body}};
        // The id is set in both kinds of case, so that the client can still tell which request the
        // broken answer belongs to. Without it the whole link would fail, as in the next test.
        answer["id"] = lastSent()["id"];
        deliver(answer);
        step();
        ASSERT_EQ(outcomes.size(), 1u);
        ASSERT_TRUE(outcomes[0].has_value()) << "the answer was taken as good";
        EXPECT_EQ(outcomes[0]->code, 1125);
        EXPECT_EQ(outcomes[0]->name, "MalformedAnswer");
    }
    EXPECT_EQ(connector.links.size(), 1u);
}

// A message that cannot say which request it answers leaves the link meaningless: all that waits on it fails.
TEST_F(BackendClientTest, AMessageWithoutAReadableIdFailsTheLinkAsMalformed) {
    // The last message is well-formed and has a usable id, but its padding alone is as long as the
    // largest allowed answer, so the whole text exceeds the limit.
    const std::vector<std::string> messages = {
        "not json",
        "[1, 2]",
        R"({"ok": true, "body": {}})",
        R"({"id": "1", "ok": true})",
        R"({"id": -1, "ok": true})",
        R"({"id": 1.5, "ok": true})",
        R"({"id": 1, "ok": true, "body": {"balance": 1}, "pad": ")" +
            std::string(limits::MAX_ANSWER_BYTES, ' ') + "\"}",
    };
    for (const std::string& message : messages) {
        SCOPED_TRACE(message.substr(0, 40));
        Answers<int> waiting;
        client.addCurrency("CN", 1, waiting.callback());
        client.subtractCurrency("CN", 1, waiting.callback());
        const std::size_t linksBefore = connector.links.size();
        // Put on the link as raw text, because deliver takes a json value and could not express a
        // message that is not JSON.
        link().arriving.push_back(message);
        step();
        // Both waiting requests fail although one message was bad, since nothing tells which of
        // them it was meant for.
        ASSERT_EQ(waiting.got.size(), 2u);
        EXPECT_EQ(waiting.errorCode(0), 1125);
        EXPECT_EQ(waiting.errorCode(1), 1125);
        EXPECT_TRUE(link().closedByClient);
        client.addCurrency("CN", 1, {});
        // The closed link is not used again: the next request opens exactly one new link.
        EXPECT_EQ(connector.links.size(), linksBefore + 1);
        step();
    }
}

// The server was restarted and forgot the session: the client logs in again with the same request, once,
// and sends what was refused again with the new ticket.
TEST_F(BackendClientTest, ALostSessionIsLoggedInToAgainAndTheRequestResent) {
    logIn("T1");
    Answers<UserData> data;
    client.getUserData("", {"avatar"}, data.callback());
    const json refused = lastSent();
    client.addCurrency("CN", 1, {}); // Sent with the old ticket too; refused after the new login.
    const json alsoRefused = lastSent();
    deliver(errorMessage(refused, ErrorCode::NotAuthenticated));
    step();
    // The refusal is not passed on to the caller while the client can still try to renew the
    // session.
    EXPECT_TRUE(data.got.empty());
    const json relogin = lastSent();
    ASSERT_EQ(relogin["op"], "Login");
    EXPECT_EQ(relogin["body"]["customId"], LOGIN.customId);
    EXPECT_FALSE(relogin.contains("ticket"));

    deliver(okMessage(relogin, loginAnswer("T2")));
    step();
    const json resent = lastSent();
    EXPECT_EQ(resent["op"], "GetUserData");
    EXPECT_EQ(resent["ticket"], "T2");
    EXPECT_EQ(resent["body"], refused["body"]);
    // The repeated request counts as a new one, with the same body but an id of its own.
    EXPECT_NE(resent["id"], refused["id"]);

    // The second refusal arrives when T2 is already held, yet it concerns a request sent with T1.
    // Another login would be pointless, so exactly one message may follow: the same request with
    // the new ticket.
    const std::size_t sentBefore = link().sent.size();
    deliver(errorMessage(alsoRefused, ErrorCode::NotAuthenticated));
    step();
    ASSERT_EQ(link().sent.size(), sentBefore + 1) << "resent under the new session, with no login";
    EXPECT_EQ(lastSent()["op"], "AddCurrency");
    EXPECT_EQ(lastSent()["ticket"], "T2");

    deliver(
        okMessage(resent, {{"data", {{"avatar", {{"value", "4"}, {"public", true}, {"lastUpdated", 9}}}}}}));
    step();
    ASSERT_EQ(data.got.size(), 1u);
    ASSERT_TRUE(data.got[0].ok());
    EXPECT_EQ(data.got[0].value->at("avatar").value, "4");
    EXPECT_TRUE(client.isLoggedIn());
}

TEST_F(BackendClientTest, ALostSessionIsReportedWhenLoggingInAgainDoesNotHelp) {
    using Outcome = std::function<void(BackendClient&, const json& relogin)>;
    struct Case {
        const char* what;
        bool loggedInFirst;
        Outcome reloginOutcome;
        int expected;
        bool stillLoggedIn;
    };
    // The caller gets the error of the step that failed last: 1001 when the login is refused, 1124
    // when it times out, 1123 when the link drops. Of the failed logins, only the refused one ends
    // the session; after a timeout or a lost link the client still counts as logged in.
    const std::vector<Case> cases = {
        {"before any login", false, nullptr, 1074, false},
        {"the login is refused", true,
         [&](BackendClient&, const json& relogin) {
             deliver(errorMessage(relogin, ErrorCode::AccountNotFound));
         },
         1001, false},
        {"the login goes unanswered", true,
         [&](BackendClient& other, const json&) { other.update(now += REQUEST_TIMEOUT_SECONDS); }, 1124,
         true},
        {"the link drops during the login", true,
         [&](BackendClient&, const json&) { link().closeFromServer("gone"); }, 1123, true},
        {"the new session is refused as well", true,
         [&](BackendClient& other, const json& relogin) {
             // The login succeeds here, but the request is refused again under T2. The client then
             // reports 1074 instead of logging in once more, which keeps it from going round in
             // circles.
             deliver(okMessage(relogin, loginAnswer("T2")));
             other.update(now);
             ASSERT_EQ(lastSent()["ticket"], "T2");
             deliver(errorMessage(lastSent(), ErrorCode::NotAuthenticated));
         },
         1074, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a client of its own, so no session carries over. It shares the fixture's
        // connector and opens a new link there, which makes link() and lastSent() refer to this
        // client and not to the fixture's.
        BackendClient other(connector);
        Answers<Empty> update;
        if (c.loggedInFirst) {
            other.login(LOGIN, {});
            answerLast(loginAnswer("T1"));
            other.update(now);
        }
        other.updateUserData({{"k", "v"}}, false, update.callback());
        deliver(errorMessage(lastSent(), ErrorCode::NotAuthenticated));
        other.update(now);
        // Without an earlier login there is no login request to repeat, so the refusal has already
        // gone to the caller and the first case has nothing to do here.
        if (c.reloginOutcome) {
            ASSERT_EQ(lastSent()["op"], "Login");
            c.reloginOutcome(other, lastSent());
        }
        other.update(now += 0.1);
        other.update(now += REQUEST_TIMEOUT_SECONDS); // Nothing more comes, whatever the clock does.
        // Exactly one result, even after the extra updates: neither the old request nor the
        // repeated one may report again.
        ASSERT_EQ(update.got.size(), 1u);
        EXPECT_EQ(update.errorCode(), c.expected);
        EXPECT_EQ(other.isLoggedIn(), c.stillLoggedIn);
    }
}

TEST_F(BackendClientTest, NothingIsCalledBackOnceTheClientIsGone) {
    Answers<Empty> late;
    {
        BackendClient doomed(connector);
        doomed.addFriend("P2", late.callback());
        doomed.update(now);
        // The answer is queued but not read, as no update follows before the client is destroyed
        // at the end of the block.
        deliver(okMessage(lastSent(), json::object()));
    }
    EXPECT_TRUE(link().closedByClient);

    // A callback that destroys its client stops the rest of the update.
    auto owned = std::make_unique<BackendClient>(connector);
    int calls = 0;
    owned->addFriend("P2", [&](const Result<Empty>&) {
        ++calls;
        // Destroys the client while its update is still running, so after this callback returns,
        // update may not touch any member of the client.
        owned.reset();
    });
    const json first = lastSent();
    owned->addFriend("P3", [&](const Result<Empty>&) { ++calls; });
    const json second = lastSent();
    deliver(okMessage(first, json::object()));
    deliver(okMessage(second, json::object()));
    owned->update(now);
    // The second answer was already waiting on the link, but the client that would have read it is
    // gone, so the count stays at 1.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(owned, nullptr);
    EXPECT_TRUE(late.got.empty());
}

} // namespace
} // namespace rummy::net
