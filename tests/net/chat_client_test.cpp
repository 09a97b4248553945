/*
 * Checks what ChatClient tells its listener, and in which order, against a LoopbackServer, and how
 * RetryDelay spaces its waits. Each Player bundles an account, a connector and a client whose
 * reports a Recorder turns into text lines. A test calls a client, lets `frame` update all players
 * once, and then compares the lines that `take` hands over and clears. The comparison is exact, so
 * a report left over from an earlier step fails the next check.
 */
#include "net/chat_client.h"
#include "tests/support/server/loopback_server.h"

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rummy::net {
namespace {

using ::testing::ElementsAre;
using testing::LoopbackPlayer;
using testing::LoopbackServer;

constexpr const char* APP = "rummy-chat-online";

std::string_view nameOf(ChatState state) {
    switch (state) {
    case ChatState::Uninitialized: return "Uninitialized";
    case ChatState::Connecting: return "Connecting";
    case ChatState::Connected: return "Connected";
    case ChatState::Disconnected: return "Disconnected";
    }
    return "?";
}

/// Writes down every report of the client as a line, in order; ids read as the player's name.
struct Recorder : ChatListener {
    std::vector<std::string> lines;
    std::map<std::string, std::string> names;

    std::vector<std::string> take() { return std::exchange(lines, {}); }
    std::string name(const std::string& id) const { return names.contains(id) ? names.at(id) : id; }

    void onConnected() override { lines.emplace_back("connected"); }
    void onDisconnected() override { lines.emplace_back("disconnected"); }
    void onChatStateChange(ChatState state) override {
        lines.push_back(fmt::format("state {}", nameOf(state)));
    }
    void onSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override {
        lines.push_back(fmt::format("subscribed {} {}", fmt::join(channels, ","), fmt::join(results, ",")));
    }
    void onUnsubscribed(const std::vector<std::string>& channels) override {
        lines.push_back(fmt::format("unsubscribed {}", fmt::join(channels, ",")));
    }
    void onGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override {
        std::vector<std::string> from;
        for (const std::string& sender : senders) from.push_back(name(sender));
        lines.push_back(fmt::format("{}: {} {}", channel, fmt::join(from, ","), fmt::join(messages, ",")));
    }
    void onPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string& channel) override {
        lines.push_back(fmt::format("private from {} with {}: {}", name(sender), name(channel), message));
    }
    void onStatusUpdate(const std::string& user, int status) override {
        lines.push_back(fmt::format("status {} {}", name(user), status));
    }
    void debugReturn(DebugLevel /*level*/, const std::string& message) override {
        lines.push_back("debug " + message);
    }
};

struct Player {
    // Members are built in the order of their declaration, so the recorder and connector exist
    // before the client that takes them. `ticket` is filled after the client, which works because
    // the callback reads it only when called; the client must not ask for it while being
    // constructed.
    Player(LoopbackServer& server, int device, std::map<std::string, std::string>& names)
        : account(server, fmt::format("chat-test-device-{:04}", device)), connector(server.connector()),
          client(recorder, *connector, [this] { return ticket; }), ticket(account.ticket()) {
        names[account.playerId()] = fmt::format("P{}", device);
    }

    bool connect() {
        AuthenticationValues auth;
        auth.AddAuthParameter("username", "Meera");
        auth.AddAuthParameter("Token", account.playerId());
        // True means only that an attempt has begun; whether it succeeds comes later through the
        // recorder.
        return client.connect(APP, "1", account.playerId(), auth);
    }
    const std::string& id() const { return account.playerId(); }

    LoopbackPlayer account;
    std::unique_ptr<Connector> connector;
    Recorder recorder;
    ChatClient client;
    std::string ticket;
};

class ChatClientTest : public ::testing::Test {
protected:
    LoopbackServer server;
    // A client is given a reference to its recorder, and its callback points to the Player itself,
    // so a Player must stay where it is; the unique_ptr sees to that as the vector grows, and
    // references from `add` stay valid.
    std::vector<std::unique_ptr<Player>> players;
    std::map<std::string, std::string> names;
    double now = 0;

    Player& add() {
        // The size is read before the new element goes in, so the first player is device 1 and
        // reads as P1.
        auto& player = *players.emplace_back(
            std::make_unique<Player>(server, static_cast<int>(players.size()) + 1, names));
        player.recorder.names = names;
        // Recorders hold copies of the map, so without this the earlier ones would show the
        // newcomer's raw id.
        for (auto& other : players) other->recorder.names = names;
        return player;
    }
    Player& connected() {
        Player& player = add();
        EXPECT_TRUE(player.connect());
        frame();
        EXPECT_THAT(player.recorder.take(), ElementsAre("state Connecting", "state Connected", "connected"));
        return player;
    }
    void frame() {
        for (auto& player : players) player->client.update(now);
    }
    void advance(double seconds, double step = 0.5) {
        // The small margin keeps rounding from adding a step: ten steps of 0.1 sum to just under
        // 1, which would otherwise call for an eleventh.
        for (double passed = 0; passed < seconds - 1e-9; passed += step) {
            now += step;
            server.advance(step);
            frame();
        }
    }
};

TEST_F(ChatClientTest, LinesComeAsOneBatchWithTheirSendersAndPrivateMessagesWithTheirConversation) {
    Player& first = connected();
    Player& second = connected();
    ASSERT_TRUE(first.client.subscribe({"lobby"}));
    ASSERT_TRUE(second.client.subscribe({"lobby", "roomChat_nowhere"}));
    frame();
    EXPECT_THAT(first.recorder.take(), ElementsAre("subscribed lobby true"));
    // The unknown channel fails alone; the results stand in the order of the channels asked for.
    EXPECT_THAT(second.recorder.take(), ElementsAre("subscribed lobby,roomChat_nowhere true,false"));

    ASSERT_TRUE(first.client.publishMessage("lobby", "one"));
    ASSERT_TRUE(second.client.publishMessage("lobby", "two"));
    ASSERT_TRUE(first.client.publishMessage("lobby", "three"));
    // One byte over the limit is refused by the call itself, so the batch below has three lines,
    // not four.
    EXPECT_FALSE(first.client.publishMessage("lobby", std::string(limits::MAX_CHAT_MESSAGE_BYTES + 1, 'x')));
    frame();
    // What was published between two updates arrives as a single report, senders and texts in
    // matching order, and the publishers get their own lines too.
    EXPECT_THAT(second.recorder.take(), ElementsAre("lobby: P1,P2,P1 one,two,three"));
    EXPECT_THAT(first.recorder.take(), ElementsAre("lobby: P1,P2,P1 one,two,three"));

    ASSERT_TRUE(first.client.sendPrivateMessage(second.id(), "Meera|FRIENDREQUEST"));
    frame();
    EXPECT_THAT(second.recorder.take(), ElementsAre("private from P1 with P1: Meera|FRIENDREQUEST"));
    // The last name is the other side of the conversation, so the sender's own copy says P2 while
    // the receiver's says P1.
    EXPECT_THAT(first.recorder.take(), ElementsAre("private from P1 with P2: Meera|FRIENDREQUEST"));

    // A refusal is only reported as debug output.
    ASSERT_TRUE(second.client.unsubscribe({"lobby"}));
    // Still true, because the client does send the line; the refusal comes back from the server
    // with the next frame.
    ASSERT_TRUE(second.client.publishMessage("lobby", "late"));
    frame();
    EXPECT_THAT(second.recorder.take(),
                ElementsAre("unsubscribed lobby", "debug ChatPublish refused: NotSubscribed subscribe to the "
                                                  "channel first"));
    EXPECT_TRUE(first.recorder.take().empty());
}

TEST_F(ChatClientTest, AFollowedUserReportsHisStatusUntilHeGoes) {
    Player& watcher = connected();
    Player& followed = add();
    ASSERT_TRUE(watcher.client.addFriends({followed.id()}));
    frame();
    EXPECT_TRUE(watcher.recorder.take().empty());
    ASSERT_TRUE(followed.connect());
    frame();
    followed.recorder.take();
    // The watcher is updated first in each frame, so a status caused by the other player's update
    // reaches him one frame later.
    frame();
    EXPECT_THAT(watcher.recorder.take(), ElementsAre("status P2 2"));
    ASSERT_TRUE(followed.client.setOnlineStatus(ChatUserStatus::Away));
    frame();
    EXPECT_THAT(watcher.recorder.take(), ElementsAre("status P2 3"));

    followed.client.disconnect();
    EXPECT_FALSE(followed.client.setOnlineStatus(ChatUserStatus::Online));
    frame();
    EXPECT_THAT(followed.recorder.take(), ElementsAre("state Disconnected", "disconnected"));
    EXPECT_EQ(followed.client.disconnectedCause(), DisconnectCause::DisconnectByClient);
    EXPECT_THAT(watcher.recorder.take(), ElementsAre("status P2 0"));
}

TEST_F(ChatClientTest, TheLinkEndsWithItsCauseAndHeartbeatsKeepIt) {
    Player& kept = connected();
    advance(120);
    EXPECT_TRUE(kept.client.canChat()) << "the heartbeats keep the server's silence limit away";
    EXPECT_TRUE(kept.recorder.take().empty());

    Player& stale = add();
    // Replaced before connecting, so the callback hands over a ticket that the server does not
    // accept.
    stale.ticket = "0123456789ABCDEF0123456789ABCDEF";
    ASSERT_TRUE(stale.connect());
    EXPECT_FALSE(stale.client.connect(APP, "1", stale.id(), {})) << "one link for each client";
    frame();
    // A single Connecting also shows that the refused second call left the running attempt alone.
    EXPECT_THAT(stale.recorder.take(), ElementsAre("state Connecting", "state Disconnected", "disconnected"));
    EXPECT_EQ(stale.client.disconnectedCause(), DisconnectCause::InvalidAuthentication);

    server.closeConnections();
    frame();
    EXPECT_THAT(kept.recorder.take(), ElementsAre("state Disconnected", "disconnected"));
    EXPECT_EQ(kept.client.disconnectedCause(), DisconnectCause::DisconnectByServer);

    server.down();
    Player& early = add();
    // Even with the server down the call returns true; the failure shows up in the next update as
    // ExceptionOnConnect.
    ASSERT_TRUE(early.connect());
    frame();
    EXPECT_EQ(early.client.disconnectedCause(), DisconnectCause::ExceptionOnConnect);

    // A link that carries nothing back: the silence ends it.
    struct Silent final : Connector {
        // Says it is open and never delivers anything, so only the client's own measure of the
        // silence can end the link.
        struct Link final : Connection {
            State state() const override { return State::Open; }
            std::string closeReason() const override { return {}; }
            void send(std::string /*message*/) override {}
            std::vector<std::string> receive() override { return {}; }
            void close() override {}
        };
        std::unique_ptr<Connection> connect() override { return std::make_unique<Link>(); }
    } silent;
    Recorder recorder;
    ChatClient mute(recorder, silent, [] { return std::string("ticket"); });
    ASSERT_TRUE(mute.connect(APP, "1", "someone", {}));
    // The updates from 0 to 25 seconds have to span the client's silence limit; in a run too short
    // for it the last report would still be Connecting.
    for (int second = 0; second <= 25; ++second) mute.update(second);
    EXPECT_THAT(recorder.take(), ElementsAre("state Connecting", "state Disconnected", "disconnected"));
    EXPECT_EQ(mute.disconnectedCause(), DisconnectCause::ServerTimeout);
}

TEST(RetryDelay, DoublesWithEachFailureUpToItsLongestAndEndsWithALink) {
    RetryDelay delay;
    std::vector<double> waits;
    for (int i = 0; i < 9; ++i) {
        delay.failed();
        waits.push_back(delay.seconds());
    }
    // After 32 the doubling would give 64, which the cap turns into 60, and further failures stay
    // there.
    EXPECT_THAT(waits, ElementsAre(1, 2, 4, 8, 16, 32, 60, 60, 60));
    delay.connected();
    // A link clears the earlier failures, so no wait is left.
    EXPECT_EQ(delay.seconds(), 0);
}

} // namespace
} // namespace rummy::net
