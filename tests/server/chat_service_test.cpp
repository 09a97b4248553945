/*
 * Tests the chat service by sending requests over loopback links and comparing the answers and
 * events as JSON. A player has one link for chat and another for rooms, both used with the same
 * login, because membership of a room decides who may use that room's channel. Events that arrive
 * beside an answer are kept until take() hands them out and empties the list. A test therefore
 * often calls take() just to discard earlier events before it checks that nothing more came.
 */
#include "net/envelope.h"
#include "net/wire.h"
#include "server/chat_service.h"
#include "tests/server/server_test_support.h"
#include "tests/support/server/loopback_server.h"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace rummy::testing {
namespace {

using net::ErrorCode;
using nlohmann::json;
namespace ops = net::ops;

constexpr const char* APP = "rummy-chat-online";

/// One link that speaks the protocol by hand, as another client would.
struct RawLink {
    // The link is made from the connector, so the connector has to be declared, and thereby
    // initialised, first.
    explicit RawLink(LoopbackServer& server) : connector(server.connector()), link(connector->connect()) {}

    /// The answer; the events that came before it are kept.
    net::Answer ask(std::string_view op, const json& body = json::object(), const std::string& ticket = {}) {
        // Ids count up from 1 on each link, so an answer can be matched to the request it belongs
        // to.
        const std::int64_t id = ++lastId;
        link->send(net::writeRequest({id, std::string(op), ticket, body}));
        std::optional<net::Answer> answer;
        // Nothing waits here: the answer has to be there as soon as the request is sent. The loop
        // runs on after finding it, so events behind the answer are kept as well.
        for (const std::string& message : link->receive()) {
            const json parsed = json::parse(message);
            if (parsed.contains("event"))
                events.push_back(parsed);
            else if (auto read = net::readAnswer(message); read && read->id == id)
                answer = read;
        }
        // Without a matching answer the caller gets a default Answer and not an exception, so each
        // caller has to check what he gets.
        return answer.value_or(net::Answer{});
    }

    /// The events since the last call, with those that came with answers.
    std::vector<json> take() {
        for (const std::string& message : link->receive()) events.push_back(json::parse(message));
        // The exchange leaves an empty list behind, so the same event is never handed out twice.
        return std::exchange(events, {});
    }

    std::unique_ptr<net::Connector> connector;
    std::unique_ptr<net::Connection> link;
    std::int64_t lastId = 0;
    std::vector<json> events;
};

/// A logged-in player with a chat link and a room link of his own.
struct ChatPlayer {
    // With `admit` false the account is logged in but the chat link has not connected yet, for
    // tests that try the admission themselves or need a user who is offline.
    ChatPlayer(LoopbackServer& server, int device, bool admit = true)
        : account(server, deviceId(device)), chat(server), room(server) {
        if (admit) {
            // EXPECT and not ASSERT, because a fatal assertion returns from the function, which a
            // constructor does not allow.
            EXPECT_OK(connect());
        }
    }

    // User, token and ticket are passed separately so that a test can pair one player's ids with
    // another's ticket; the form without arguments uses the player's own three.
    net::Answer connect(const std::string& userId, const std::string& token, const std::string& ticket) {
        return chat.ask(ops::ChatConnect,
                        {{"appId", APP},
                         {"appVersion", "1"},
                         {"userId", userId},
                         {"auth", {{"username", "Meera"}, {"Token", token}}}},
                        ticket);
    }
    net::Answer connect() { return connect(id(), id(), account.ticket()); }

    const std::string& id() const { return account.playerId(); }

    LoopbackPlayer account;
    RawLink chat;
    RawLink room;
};

// Senders and messages are lists in the event, so a single line is expected as two lists of one
// element.
json lines(const std::string& channel, const std::string& sender, const std::string& message) {
    return {{"event", "ChatMessages"},
            {"body", {{"channel", channel}, {"senders", {sender}}, {"messages", {message}}}}};
}

json status(const std::string& user, int value) {
    return {{"event", "ChatStatus"}, {"body", {{"user", user}, {"status", value}}}};
}

TEST(ChatService, AdmitsOnlyTheUserWhoseLoginTheTicketIs) {
    LoopbackServer server;
    ChatPlayer owner(server, 1);
    ChatPlayer other(server, 2, false);
    // Being logged in is not enough: the link itself has to be admitted by ChatConnect before
    // other chat requests are taken.
    EXPECT_REFUSED(other.chat.ask(ops::ChatSubscribe, {{"channels", {"lobby"}}}), ErrorCode::NotAdmitted);
    // The ids are public: claiming another's, as the user or as the token, is refused.
    EXPECT_REFUSED(other.connect(owner.id(), owner.id(), other.account.ticket()),
                   ErrorCode::NotAuthenticated);
    // The user is right here and only the token is another's, so both are held against the login
    // of the ticket.
    EXPECT_REFUSED(other.connect(other.id(), owner.id(), other.account.ticket()),
                   ErrorCode::NotAuthenticated);
    EXPECT_REFUSED(other.connect(owner.id(), owner.id(), ""), ErrorCode::NotAuthenticated);
    EXPECT_REFUSED(other.connect(owner.id(), owner.id(), "0123456789ABCDEF0123456789ABCDEF"),
                   ErrorCode::NotAuthenticated);
    // Only the owner counts; the four refused attempts left no client behind.
    EXPECT_EQ(server.server().chat().clientCount(), 1u);
    const net::Answer admitted = other.connect();
    ASSERT_OK(admitted);
    EXPECT_EQ(admitted.body.dump(), R"({"silenceSeconds":30})");
    // A link can be admitted once. The second attempt is refused, and the count below stays at 2.
    EXPECT_REFUSED(other.connect(), ErrorCode::InvalidParams);
    EXPECT_EQ(server.server().chat().clientCount(), 2u);
    // Closing the link takes the client off at once, with no further request needed.
    other.chat.link->close();
    EXPECT_EQ(server.server().chat().clientCount(), 1u);
}

TEST(ChatService, ALineReachesEveryoneOnTheChannelWithItsRealSender) {
    LoopbackServer server;
    ChatPlayer first(server, 1);
    ChatPlayer second(server, 2);
    ChatPlayer elsewhere(server, 3);
    for (ChatPlayer* player : {&first, &second}) {
        const net::Answer answer = player->chat.ask(ops::ChatSubscribe, {{"channels", {"lobby", "news"}}});
        ASSERT_OK(answer);
        EXPECT_EQ(answer.body, json({{"channels", {"lobby", "news"}}, {"results", {true, true}}}));
    }
    // He is admitted but never subscribed, and publishing needs the subscription just as reading
    // does.
    EXPECT_REFUSED(elsewhere.chat.ask(ops::ChatPublish, {{"channel", "lobby"}, {"message", "hi"}}),
                   ErrorCode::NotSubscribed);

    // A sender named in the request changes nothing; the sender gets his own line back.
    ASSERT_OK(second.chat.ask(
        ops::ChatPublish,
        {{"channel", "lobby"}, {"message", "{ name : B,message :\"hi\"}"}, {"sender", first.id()}}));
    // The message looks like a record with a sender of its own. It has to come back unchanged, and
    // the sender beside it has to be the one who was admitted.
    const json line = lines("lobby", second.id(), "{ name : B,message :\"hi\"}");
    EXPECT_EQ(first.chat.take(), std::vector<json>{line});
    // The sender's own copy may come in together with the answer to his request; ask() has kept it
    // for this call.
    EXPECT_EQ(second.chat.take(), std::vector<json>{line});
    EXPECT_TRUE(elsewhere.chat.take().empty());

    ASSERT_OK(first.chat.ask(ops::ChatUnsubscribe, {{"channels", {"lobby"}}}));
    ASSERT_OK(second.chat.ask(ops::ChatPublish, {{"channel", "lobby"}, {"message", "again"}}));
    // The second player's line was accepted, so the silence comes from the unsubscribing alone.
    EXPECT_TRUE(first.chat.take().empty());
    EXPECT_REFUSED(first.chat.ask(ops::ChatPublish, {{"channel", "lobby"}, {"message", "x"}}),
                   ErrorCode::NotSubscribed);
}

TEST(ChatService, OnlyTheRoomsPlayersReadOrWriteItsChannel) {
    LoopbackServer server;
    ChatPlayer host(server, 1);
    ChatPlayer guest(server, 2);
    ChatPlayer stranger(server, 3);
    for (ChatPlayer* player : {&host, &guest, &stranger})
        ASSERT_OK(player->room.ask(ops::RoomConnect, {{"gameVersion", "v6.0"}}, player->account.ticket()));
    ASSERT_OK(host.room.ask(ops::RoomCreate, {{"name", "4821"}}));
    ASSERT_OK(guest.room.ask(ops::RoomJoin, {{"name", "4821"}}));
    // The stranger is in a room too, so what keeps him out is that it is another room.
    ASSERT_OK(stranger.room.ask(ops::RoomCreate, {{"name", "other"}}));

    const json channels{{"channels", {"roomChat_4821"}}};
    EXPECT_EQ(host.chat.ask(ops::ChatSubscribe, channels).body["results"], json({true}));
    EXPECT_EQ(guest.chat.ask(ops::ChatSubscribe, channels).body["results"], json({true}));
    // A channel that is not allowed does not fail the request: the answer is still given, with
    // false at that channel's place in the results.
    EXPECT_EQ(stranger.chat.ask(ops::ChatSubscribe, channels).body["results"], json({false}));
    EXPECT_REFUSED(stranger.chat.ask(ops::ChatPublish, {{"channel", "roomChat_4821"}, {"message", "x"}}),
                   ErrorCode::NotSubscribed);

    ASSERT_OK(host.chat.ask(ops::ChatPublish, {{"channel", "roomChat_4821"}, {"message", "deal"}}));
    EXPECT_EQ(guest.chat.take(), std::vector<json>{lines("roomChat_4821", host.id(), "deal")});
    EXPECT_TRUE(stranger.chat.take().empty());

    // A room of the same name under another game version shares the channel's name, never its lines.
    host.chat.take();
    ChatPlayer impostor(server, 4);
    ASSERT_OK(impostor.room.ask(ops::RoomConnect, {{"gameVersion", "v7.0"}}, impostor.account.ticket()));
    ASSERT_OK(impostor.room.ask(ops::RoomCreate, {{"name", "4821"}}));
    // He is a member of a room called 4821, if under v7.0, so his subscription is granted although
    // the name is the same.
    EXPECT_EQ(impostor.chat.ask(ops::ChatSubscribe, channels).body["results"], json({true}));
    ASSERT_OK(host.chat.ask(ops::ChatPublish, {{"channel", "roomChat_4821"}, {"message", "ours"}}));
    ASSERT_OK(impostor.chat.ask(ops::ChatPublish, {{"channel", "roomChat_4821"}, {"message", "theirs"}}));
    // Two lines went to the same channel name, and each player gets exactly one: the host and the
    // guest "ours", the impostor "theirs".
    EXPECT_EQ(impostor.chat.take(), std::vector<json>{lines("roomChat_4821", impostor.id(), "theirs")});
    EXPECT_EQ(guest.chat.take(), std::vector<json>{lines("roomChat_4821", host.id(), "ours")});
    EXPECT_EQ(host.chat.take(), std::vector<json>{lines("roomChat_4821", host.id(), "ours")});

    // One who left the room keeps his subscription, but reads and writes the table no more.
    ASSERT_OK(guest.room.ask(ops::RoomLeave));
    host.chat.take();
    ASSERT_OK(host.chat.ask(ops::ChatPublish, {{"channel", "roomChat_4821"}, {"message", "gone?"}}));
    EXPECT_TRUE(guest.chat.take().empty());
    // The host's own copy proves that the line was published, so the guest's empty list means that
    // he was left out.
    EXPECT_EQ(host.chat.take().size(), 1u);
    // NotMember and not NotSubscribed: the subscription still stands, and membership is checked
    // again when he publishes.
    EXPECT_REFUSED(guest.chat.ask(ops::ChatPublish, {{"channel", "roomChat_4821"}, {"message", "x"}}),
                   ErrorCode::NotMember);
}

TEST(ChatService, FollowersHearAUsersStatusAndPrivateMessagesCarryTheRealSender) {
    LoopbackServer server;
    ChatPlayer follower(server, 1);
    ChatPlayer friendly(server, 2, false);
    ChatPlayer other(server, 3);
    // Offline users say nothing when they are added; they start offline.
    ASSERT_OK(follower.chat.ask(ops::ChatAddFriends, {{"users", {friendly.id()}}}));
    EXPECT_TRUE(follower.chat.take().empty());

    ASSERT_OK(friendly.connect());
    ASSERT_OK(friendly.chat.ask(ops::ChatSetStatus, {{"status", 2}}));
    ASSERT_OK(friendly.chat.ask(ops::ChatSetStatus, {{"status", 3}}));
    // Connecting and setting 2 give one event for 2 between them, not two. An admitted user has
    // status 2 without setting it, as the follower's entry further down shows.
    EXPECT_EQ(follower.chat.take(), (std::vector<json>{status(friendly.id(), 2), status(friendly.id(), 3)}));
    EXPECT_TRUE(other.chat.take().empty());
    // One who adds an online user hears his status at once.
    ASSERT_OK(other.chat.ask(ops::ChatAddFriends, {{"users", {friendly.id(), follower.id()}}}));
    // One event for each online user, in the order of the list, and with the latest status: 3 for
    // the one who changed it, 2 for the one who never did.
    EXPECT_EQ(other.chat.take(), (std::vector<json>{status(friendly.id(), 3), status(follower.id(), 2)}));

    // The request names a third player as sender; both copies must still carry the one who sent
    // it.
    ASSERT_OK(friendly.chat.ask(
        ops::ChatPrivate,
        {{"to", follower.id()}, {"message", "Asha|FRIENDREQUEST"}, {"sender", other.id()}}));
    const json message{
        {"event", "ChatPrivateMessage"},
        {"body", {{"sender", friendly.id()}, {"to", follower.id()}, {"message", "Asha|FRIENDREQUEST"}}}};
    EXPECT_EQ(follower.chat.take(), std::vector<json>{message});
    EXPECT_EQ(friendly.chat.take(), std::vector<json>{message}) << "the sender's own copy";
    EXPECT_TRUE(other.chat.take().empty());

    // The removal comes before the link is closed, so that only the remaining follower may hear
    // the status 0.
    ASSERT_OK(other.chat.ask(ops::ChatRemoveFriends, {{"users", {friendly.id()}}}));
    friendly.chat.link->close();
    EXPECT_EQ(follower.chat.take(), std::vector<json>{status(friendly.id(), 0)});
    EXPECT_TRUE(other.chat.take().empty());
    const net::Answer lost = follower.chat.ask(ops::ChatPrivate, {{"to", friendly.id()}, {"message", "x|y"}});
    // Writing to a user who is gone is no error; the answer tells the sender that nothing was
    // delivered.
    ASSERT_OK(lost);
    EXPECT_EQ(lost.body, json({{"delivered", false}}));
}

TEST(ChatService, RefusesWhatIsBeyondItsBoundsAndChangesNothing) {
    LoopbackServer server;
    ChatPlayer player(server, 1);
    ChatPlayer watcher(server, 2);
    ASSERT_OK(player.chat.ask(ops::ChatSubscribe, {{"channels", {"lobby"}}}));
    ASSERT_OK(watcher.chat.ask(ops::ChatSubscribe, {{"channels", {"lobby"}}}));
    ASSERT_OK(watcher.chat.ask(ops::ChatAddFriends, {{"users", {player.id()}}}));
    // Discards the status that came with adding the player, or the check for silence below would
    // find it.
    watcher.chat.take();

    std::vector<std::string> manyUsers;
    // The loop includes 500, so the list holds 501 names, user0 to user500.
    for (int i = 0; i <= 500; ++i) manyUsers.push_back(fmt::format("user{}", i));
    struct Case {
        std::string_view op;
        json body;
    };
    // The bodies cover texts, lists and numbers that are too large, values of the wrong type,
    // names with a space and an empty list. One bad element, such as the 5 beside "a", is enough
    // to refuse the whole list.
    const std::vector<Case> cases{
        {ops::ChatPublish, {{"channel", "lobby"}, {"message", std::string(2049, 'a')}}},
        {ops::ChatPublish, {{"channel", "lobby"}, {"message", 7}}},
        {ops::ChatPublish, {{"channel", "lob by"}, {"message", "x"}}},
        {ops::ChatPrivate, {{"to", watcher.id()}, {"message", std::string(2049, 'a')}}},
        {ops::ChatPrivate, {{"to", "some one"}, {"message", "x"}}},
        {ops::ChatSubscribe, {{"channels", json(std::vector<std::string>(11, "c"))}}},
        {ops::ChatSubscribe, {{"channels", {std::string(101, 'c')}}}},
        {ops::ChatSubscribe, {{"channels", "lobby"}}},
        {ops::ChatSubscribe, {{"channels", json::array()}}},
        {ops::ChatAddFriends, {{"users", manyUsers}}},
        {ops::ChatAddFriends, {{"users", {"a", 5}}}},
        {ops::ChatSetStatus, {{"status", 16}}},
        {ops::ChatSetStatus, {{"status", "online"}}},
    };
    // The player is admitted and subscribed to the lobby, so a refusal here comes from the body
    // and not from a missing right.
    for (const Case& bad : cases) {
        // Cut to 80 characters, as some bodies hold thousands.
        SCOPED_TRACE(fmt::format("{} {}", bad.op, bad.body.dump().substr(0, 80)));
        EXPECT_REFUSED(player.chat.ask(bad.op, bad.body), ErrorCode::InvalidParams);
    }
    // The watcher is on the lobby, follows the player and is the addressee of a private message
    // above, so a line, message or status that slipped through would show here.
    EXPECT_TRUE(watcher.chat.take().empty());

    // Left unadmitted, so that the one link can try again after each refusal; once admitted, it
    // would be refused for that reason instead.
    ChatPlayer late(server, 3, false);
    const std::vector<json> connects{
        {{"appId", ""}, {"appVersion", "1"}, {"userId", late.id()}, {"auth", {{"Token", late.id()}}}},
        {{"appId", APP},
         {"appVersion", std::string(33, '1')},
         {"userId", late.id()},
         {"auth", {{"Token", late.id()}}}},
        {{"appId", APP},
         {"appVersion", "1"},
         {"userId", late.id()},
         {"auth", {{"username", std::string(129, 'n')}, {"Token", late.id()}}}},
        {{"appId", APP}, {"userId", late.id()}, {"auth", {{"username", "n"}, {"Token", late.id()}}}},
        {{"appId", APP}, {"appVersion", "1"}, {"userId", late.id()}, {"auth", {{"Token", late.id()}}}},
    };
    // The user, token and ticket are all his own in these bodies, so only their form is at fault
    // and the answer is InvalidParams.
    for (const json& body : connects) {
        SCOPED_TRACE(body.dump().substr(0, 80));
        EXPECT_REFUSED(late.chat.ask(ops::ChatConnect, body, late.account.ticket()),
                       ErrorCode::InvalidParams);
    }
    // Whatever is wrong with who the user is, he is not the login's.
    const std::vector<json> strangers{
        {{"appId", APP}, {"appVersion", "1"}, {"userId", late.id()}},
        {{"appId", APP}, {"appVersion", "1"}, {"userId", late.id()}, {"auth", {{"username", "n"}}}},
        {{"appId", APP},
         {"appVersion", "1"},
         {"userId", late.id()},
         {"auth", {{"username", "n"}, {"Token", 7}}}},
        {{"appId", APP}, {"appVersion", "1"}, {"auth", {{"username", "n"}, {"Token", late.id()}}}},
    };
    // A missing or mistyped user or token counts as a wrong identity. The first body lacks a
    // username too, which alone would be InvalidParams, so who the user is takes precedence over
    // the form.
    for (const json& body : strangers) {
        SCOPED_TRACE(body.dump().substr(0, 80));
        EXPECT_REFUSED(late.chat.ask(ops::ChatConnect, body, late.account.ticket()),
                       ErrorCode::NotAuthenticated);
    }
    // Still only the player and the watcher: none of the nine refused connects counted.
    EXPECT_EQ(server.server().chat().clientCount(), 2u);
}

} // namespace
} // namespace rummy::testing
