// The chat over the real listener and the game's own WebSocket transport, on 127.0.0.1.

#include "net/chat_client.h"
#include "net/websocket_connector.h"
#include "server/database_worker.h"
#include "server/listener.h"
#include "server/server.h"
#include "tests/server/server_test_support.h"
#include "tests/server/ws_player.h"
#include "tests/support/server/loopback_server.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace rummy::testing {
namespace {

// Puts the different callbacks into one list in the order they arrive, so that a test can count
// and compare mixed traffic.
struct Heard final : net::ChatListener {
    std::vector<std::string> lines;
    void onSubscribed(const std::vector<std::string>& /*channels*/,
                      const std::vector<bool>& /*results*/) override {
        lines.emplace_back("subscribed");
    }
    void onGetMessages(const std::string& /*channelName*/, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override {
        // Senders and messages are parallel lists: the sender at an index belongs to the message
        // at the same index.
        for (std::size_t i = 0; i < messages.size(); ++i) lines.push_back(senders[i] + " " + messages[i]);
    }
    void onPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string& /*channelName*/) override {
        lines.push_back("private " + sender + " " + message);
    }
    void onStatusUpdate(const std::string& user, int status) override {
        lines.push_back(fmt::format("status {} {}", user, status));
    }
};

struct Login {
    std::string ticket;
    std::string playerId;
};

// The player exists only during this call, so the ticket and id are used after the object that
// logged in is gone.
Login logIn(std::uint16_t port, int device) {
    const WsPlayer player(port, device);
    return {player.ticket, player.playerId};
}

// The order of the members matters: login, connector and heard are built before the client that is
// given them, and destroyed after it. The client's lambda holds `this`, so a SocketUser must stay
// at its address.
struct SocketUser {
    SocketUser(std::uint16_t port, int device)
        : login(logIn(port, device)), connector(net::ServerUrl{false, "127.0.0.1", port, "/"}),
          client(heard, connector, [this] { return login.ticket; }) {
        net::AuthenticationValues auth;
        auth.AddAuthParameter("username", "Meera");
        auth.AddAuthParameter("Token", login.playerId);
        // This does not wait until the user is admitted; the test then drives update() until
        // canChat() holds.
        client.connect("rummy-chat-online", "1", login.playerId, auth);
    }
    const std::string& id() const { return login.playerId; }

    Login login;
    net::WebSocketConnector connector;
    Heard heard;
    net::ChatClient client;
};

// The steady clock keeps a change of the system's time from cutting a wait short or drawing it
// out.
double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Drives the clients by hand on the test's own thread. All users are updated before `done` is
// asked, so a wait for one user keeps the others going too. False means that `most` seconds went
// by without success.
bool runUntil(const std::vector<SocketUser*>& users, const std::function<bool()>& done, double most = 10) {
    const double end = seconds() + most;
    while (seconds() < end) {
        for (SocketUser* user : users) user->client.update(seconds());
        if (done()) return true;
        std::this_thread::yield();
    }
    return false;
}

TEST(ChatListener, LinesOfTwoSendersKeepTheirOrderAndTheirSendersAndAGoingUserIsHeard) {
    const TemporaryDatabase database;
    server::Server server(database.path(), LoopbackServer::defaultConfig());
    server::ListenerOptions options;
    // Port 0 lets the system choose a free port; the users get the real one from listener.port()
    // after start().
    options.port = 0;
    server::Listener listener(server.core(), options, {});
    server::DatabaseWorker worker(server.core());
    listener.start();

    std::vector<std::unique_ptr<SocketUser>> owned;
    std::vector<SocketUser*> users;
    // The users are held by pointer because growing the vector would otherwise move them, which
    // would break both the raw pointers in `users` and the `this` in the client's lambda.
    for (int i = 0; i < 3; ++i)
        users.push_back(owned.emplace_back(std::make_unique<SocketUser>(listener.port(), i)).get());
    ASSERT_TRUE(runUntil(users, [&] {
        return std::ranges::all_of(users, [](SocketUser* user) { return user->client.canChat(); });
    }));

    for (SocketUser* user : users) user->client.subscribe({"lobby"});
    users[2]->client.addFriends({users[0]->id()});
    // The third user waits for two lines, his subscription and the status of the first user, whom
    // he added. Leaving before both are in would let a late one spoil the count below.
    ASSERT_TRUE(runUntil(users, [&] {
        return std::ranges::all_of(users, [](SocketUser* user) { return !user->heard.lines.empty(); }) &&
               users[2]->heard.lines.size() == 2;
    }));
    for (SocketUser* user : users) user->heard.lines.clear();

    for (int i = 0; i < 30; ++i) {
        users[0]->client.publishMessage("lobby", fmt::format("a{}", i));
        users[1]->client.publishMessage("lobby", fmt::format("b{}", i));
    }
    users[1]->client.sendPrivateMessage(users[2]->id(), "Bo|FRIENDREQUEST");
    // 30 lines from the first sender, 30 from the second and one private message make 61.
    ASSERT_TRUE(runUntil(users, [&] { return users[2]->heard.lines.size() == 61; }));
    std::vector<std::string> fromFirst;
    std::vector<std::string> fromSecond;
    // The private line starts with "private" and so falls into neither list. How the two senders'
    // lines mix is left open; only the order within one sender is checked.
    for (const std::string& line : users[2]->heard.lines) {
        if (line.starts_with(users[0]->id())) fromFirst.push_back(line);
        if (line.starts_with(users[1]->id())) fromSecond.push_back(line);
    }
    ASSERT_EQ(fromFirst.size(), 30u);
    ASSERT_EQ(fromSecond.size(), 30u);
    for (std::size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(fromFirst[i], fmt::format("{} a{}", users[0]->id(), i));
        EXPECT_EQ(fromSecond[i], fmt::format("{} b{}", users[1]->id(), i));
    }
    EXPECT_EQ(std::ranges::count(users[2]->heard.lines, "private " + users[1]->id() + " Bo|FRIENDREQUEST"),
              1);

    users[2]->heard.lines.clear();
    users[0]->client.disconnect();
    ASSERT_TRUE(runUntil(users, [&] { return !users[2]->heard.lines.empty(); }));
    // Comparing the whole list also shows that nothing else came: a user who goes is reported
    // once, with status 0.
    EXPECT_EQ(users[2]->heard.lines, std::vector<std::string>{fmt::format("status {} 0", users[0]->id())});

    // The worker is stopped between the two steps of the listener, so it ends while the listener
    // is still there.
    listener.stopAccepting();
    worker.stop();
    listener.stop();
}

} // namespace
} // namespace rummy::testing
