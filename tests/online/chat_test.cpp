#include "engine/toolkit/label.h"
#include "hub/chat_texts.h"
#include "net/chat_client.h"
#include "tests/online/online_players.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace rummy::testing {
namespace {

using nlohmann::json;

constexpr float WAIT = Matchmaking::RANDOM_TIME_OUT;
constexpr const char* APP = "rummy-chat-online";

/// What one game's chat layer raised, as lines.
struct Heard {
    explicit Heard(TestGame& game) {
        Game& hub = game.app().game;
        hub.onMessageRecievedEvent.subscribe(scope.scope(),
                                             [this](const std::string& sender, const std::string& text) {
                                                 lines.push_back(sender + " " + text);
                                             });
        hub.onFriendRequestEvent.subscribe(scope.scope(),
                                           [this](const std::string& text) { requests.push_back(text); });
        hub.onGameNotificationEvent.subscribe(scope.scope(),
                                              [this](const std::string& text) { notes.push_back(text); });
    }

    std::vector<std::string> lines;
    std::vector<std::string> requests;
    std::vector<std::string> notes;
    Lifetime scope;
};

/// Another chat user, who is no game: a login of his own, a display name and a chat client.
struct ChatPeer final : net::ChatListener {
    ChatPeer(LoopbackServer& server, int n, const std::string& name)
        : account(server, fmt::format("chat-peer-device-{:04}", n)), connector(server.connector()),
          client(*this, *connector, [this] { return account.ticket(); }) {
        EXPECT_TRUE(account.call(net::ops::UpdateDisplayName, {{"displayName", name}}).ok);
        net::AuthenticationValues auth;
        auth.AddAuthParameter("username", name);
        auth.AddAuthParameter("Token", id());
        client.connect(APP, "1", id(), auth);
    }

    const std::string& id() const { return account.playerId(); }
    void onPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string& /*channelName*/) override {
        if (sender != id()) received.push_back(sender + " " + message);
    }

    LoopbackPlayer account;
    std::unique_ptr<net::Connector> connector;
    net::ChatClient client;
    std::vector<std::string> received;
};

/// The device of the `i`th game of `OnlinePlayers`.
std::string deviceOf(int i) {
    std::string device = std::string(TestGame::TEST_DEVICE);
    device.back() = static_cast<char>('0' + i);
    return device;
}

bool hasPlayed(const TestGame& game, std::string_view effect) {
    return std::ranges::count(game.audio.played, effect) > 0;
}

/// One game alone at a random table, which falls back to computer players after the wait; its chat was
/// started when it joined the room.
void playAlone(OnlinePlayers& players) {
    players.openTable(0, Constants::MULTIPLAYER, 2);
    ASSERT_TRUE(players.runUntil(
        [&] { return players.table(0).mLaunch.mGameMode == Constants::FAKE_MULTIPLAYER; }, WAIT + 5));
    ASSERT_TRUE(players.runUntil(
        [&] {
            const net::ChatClient* chat = players.photon(0).chat.chatClient();
            return chat != nullptr && chat->canChat();
        },
        2));
}

TEST(TableChat, TwoGamesAtOneTableSeeEachOthersLinesWithTheirSenders) {
    OnlinePlayers players(2);
    Heard first(players[0]);
    Heard second(players[1]);
    players.openTable(0, Constants::MULTIPLAYER, 2);
    players.run(1);
    players.openTable(1, Constants::MULTIPLAYER, 2);
    ASSERT_TRUE(players.runUntil([&] { return players.isSeated(0) && players.isSeated(1); }, 10));
    const server::ChatService& service = players.backend.server.server().chat();
    ASSERT_TRUE(players.runUntil([&] { return service.subscriptionCount() == 2; }, 2));
    EXPECT_EQ(players.photon(1).game().roomName, players.client(0).roomName());

    const std::string line = ChatTexts::chatLine("Player 1", "Good \"luck\", all");
    players.photon(0).SendMessageToRoomChat(line);
    players.photon(1).SendMessageToRoomChat(ChatTexts::chatLine("Player 2", "thanks"));
    ASSERT_TRUE(players.runUntil([&] { return first.lines.size() == 2 && second.lines.size() == 2; }, 2));
    const std::vector<std::string> expected{players[0].app().profile.playFabID + " " + line,
                                            players[1].app().profile.playFabID + " " +
                                                ChatTexts::chatLine("Player 2", "thanks")};
    EXPECT_EQ(first.lines, expected);
    EXPECT_EQ(second.lines, expected);
    EXPECT_TRUE(hasPlayed(players[0], "MessagePing"));
    EXPECT_TRUE(hasPlayed(players[1], "MessagePing"));
}

// The next hand, as the interstitial's close starts it, moves a table to another room: at a random table a
// new one, at a private table the room of its code made anew. The chat goes along, and the two players who
// meet there hear each other.
TEST(TableChat, TwoPlayersMovedToAnotherRoomStillHearEachOther) {
    struct Case {
        std::int32_t mode;
        const char* name;
    };
    for (const Case test :
         {Case{Constants::MULTIPLAYER, "random"}, Case{Constants::PRIVATE_TABLE, "private"}}) {
        SCOPED_TRACE(test.name);
        OnlinePlayers players(2);
        players.openTable(0, test.mode, 2);
        ASSERT_TRUE(players.runUntil([&] { return players.client(0).inRoom(); }, 5));
        players.openTable(1, test.mode, 2,
                          test.mode == Constants::PRIVATE_TABLE ? players.photon(0).mRoomCode : "");
        ASSERT_TRUE(players.runUntil([&] { return players.isSeated(0) && players.isSeated(1); }, 10));
        const std::string before = players.client(0).roomName();
        const server::ChatService& service = players.backend.server.server().chat();
        ASSERT_TRUE(players.runUntil([&] { return service.subscriptionCount() == 2; }, 2));

        // At a random table one closes the ad first, and the other finds the room that he went to; a
        // private room, closed once seated, is made anew once both have left it.
        players.table(0).nextHand.startNextGame();
        if (test.mode == Constants::MULTIPLAYER) {
            ASSERT_TRUE(players.runUntil([&] { return players.client(0).inRoom(); }, 10));
        }
        players.table(1).nextHand.startNextGame();
        ASSERT_TRUE(players.runUntil(
            [&] {
                return players.client(1).inRoom() && players.isSeated(0) && players.isSeated(1) &&
                       players.table(1).mCurrentPlayerTurn > 0;
            },
            20));
        ASSERT_EQ(players.client(1).roomName(), players.client(0).roomName());
        if (test.mode == Constants::MULTIPLAYER) {
            EXPECT_NE(players.client(0).roomName(), before);
        }

        Heard first(players[0]);
        Heard second(players[1]);
        players.photon(0).SendMessageToRoomChat(ChatTexts::chatLine("Player 1", "still here"));
        players.photon(1).SendMessageToRoomChat(ChatTexts::chatLine("Player 2", "me too"));
        ASSERT_TRUE(players.runUntil([&] { return first.lines.size() == 2 && second.lines.size() == 2; }, 2));
        EXPECT_EQ(first.lines, second.lines);
        EXPECT_EQ(service.subscriptionCount(), 2u) << "the old room's channel is left";
        for (std::size_t i : {0U, 1U}) {
            EXPECT_FALSE(players[i].hasLogged("ChatPublish refused")) << i;
        }
    }
}

// As players do it: one opens the chat window during the hand, types a line and sends it; the other's window,
// closed, lights its mark and holds the line under the sender's name.
TEST(TableChat, TwoPlayersAtOneTableTypeAndReadEachOthersLines) {
    OnlinePlayers players(2);
    players.openTable(0, Constants::MULTIPLAYER, 2);
    players.run(1);
    players.openTable(1, Constants::MULTIPLAYER, 2);
    ASSERT_TRUE(players.runUntil([&] { return players.table(1).mCurrentPlayerTurn > 0; }, 20));
    const server::ChatService& service = players.backend.server.server().chat();
    ASSERT_TRUE(players.runUntil([&] { return service.subscriptionCount() == 2; }, 2));

    TestGame& writer = players[1];
    ASSERT_TRUE(players.runUntil([&] { return writer.node("GameSceneHUD/mTableChatButton").isShown(); }, 10));
    writer.tap("GameSceneHUD/mTableChatButton");
    players.run(1);
    writer.tap("GameSceneHUD/chatField");
    writer.engine().input.typeText("well played, \"partner\"");
    writer.run();
    writer.tap("GameSceneHUD/sendButton");
    players.run(1);

    const auto linesOf = [](TestGame& game) {
        std::vector<std::string> all;
        for (const auto& row : game.node("GameSceneHUD/chatLines").children()) {
            const Node* name = row->find("name");
            all.push_back((name != nullptr ? name->get<Label>()->text() : "") + "|" +
                          row->find("line")->get<Label>()->text());
        }
        return all;
    };
    EXPECT_EQ(linesOf(writer), std::vector<std::string>{"|well played, \"partner\""});
    EXPECT_EQ(linesOf(players[0]),
              std::vector<std::string>{writer.app().profile.playerName() + "|well played, \"partner\""});
    EXPECT_TRUE(players[0].node("GameSceneHUD/unreadMark").isShown());
}

// Every lost link makes a new client at once; a computer table's client, made outside any room, follows no
// channel. After the shutdown nothing comes back.
TEST(TableChat, ALostLinkMakesAFreshClientUntilTheShutdown) {
    OnlinePlayers players(1);
    playAlone(players);
    const server::ChatService& service = players.backend.server.server().chat();
    PhotonChat& chat = players.photon(0).chat;
    EXPECT_EQ(chat.clientsMade(), 1);
    EXPECT_EQ(service.subscriptionCount(), 1u) << "the room's channel, which nobody leaves";

    for (int lost = 1; lost <= 2; ++lost) {
        SCOPED_TRACE(lost);
        const net::ChatClient* before = chat.chatClient();
        players.backend.server.closeConnections();
        ASSERT_TRUE(players.runUntil(
            [&] {
                return chat.clientsMade() == 1 + lost && chat.chatClient() != nullptr &&
                       chat.chatClient()->canChat();
            },
            2));
        EXPECT_NE(chat.chatClient(), before);
    }
    EXPECT_EQ(service.subscriptionCount(), 0u);
    EXPECT_EQ(service.clientCount(), 2u) << "the table's, and the run's presence";

    players.photon(0).shutDown();
    EXPECT_TRUE(chat.didQuitApplication);
    players.run(3);
    EXPECT_EQ(chat.chatClient(), nullptr);
    EXPECT_EQ(chat.clientsMade(), 3);
    EXPECT_EQ(service.clientCount(), 1u) << "the run's presence, until the run ends";
    players[0].app().engine.quit();
    players.run(1);
    EXPECT_EQ(service.clientCount(), 0u);
}

// A server that is down is tried again later and later, not every frame; once it is back (having forgotten
// every login) the chat renews the login and comes back.
TEST(TableChat, AChatThatCannotConnectWaitsLongerBetweenTries) {
    OnlinePlayers players(1);
    playAlone(players);
    PhotonChat& chat = players.photon(0).chat;
    players.backend.server.down();
    players.run(125);
    // Tries after 1, 2, 4, 8, 16, 32 and 60 seconds.
    EXPECT_LE(chat.clientsMade(), 10);
    EXPECT_GE(chat.clientsMade(), 6);
    players.backend.server.up();
    ASSERT_TRUE(
        players.runUntil([&] { return chat.chatClient() != nullptr && chat.chatClient()->canChat(); }, 65));
    EXPECT_TRUE(players[0].hasLogged("Chat: the ticket was refused, the login is renewed"));
}

TEST(TableChat, FriendsPresenceRequestsAndAnswers) {
    OnlinePlayers players(1);
    Heard heard(players[0]);
    playAlone(players);
    PhotonManager& photon = players.photon(0);
    LoopbackServer& server = players.backend.server;
    LoopbackPlayer self(server, deviceOf(0));
    ASSERT_EQ(self.playerId(), players[0].app().profile.playFabID);

    ChatPeer asha(server, 1, "Asha");
    asha.client.disconnect();
    ASSERT_TRUE(self.call(net::ops::AddFriend, {{"playerId", asha.id()}}).ok);
    photon.InitPhotonChat(); // with a client, it follows the backend's friends anew
    ASSERT_TRUE(players.runUntil([&] { return photon.playfabFriends.size() == 1; }, 2));
    EXPECT_EQ(photon.playfabFriends[0].playfabName, "Asha");
    EXPECT_FALSE(photon.playfabFriends[0].isOnline);
    EXPECT_TRUE(heard.notes.empty());

    // She comes online, asks in lower case, then goes.
    ChatPeer online(server, 1, "Asha");
    const auto step = [&](const std::function<bool()>& done) {
        return players.runUntil(
            [&] {
                online.client.update(server.now());
                return done();
            },
            2);
    };
    const Game& hub = players[0].app().game;
    ASSERT_TRUE(step([&] { return heard.notes.size() == 1; }));
    EXPECT_EQ(heard.notes[0], "Asha " + hub.GetLocTxt(LKeys::ISONLINE));
    EXPECT_TRUE(photon.playfabFriends[0].isOnline);
    ASSERT_TRUE(online.client.sendPrivateMessage(self.playerId(), "Asha, \"the\" best|friendrequest"));
    ASSERT_TRUE(step([&] { return heard.requests.size() == 1; }));
    EXPECT_EQ(ChatTexts::readLenient(heard.requests[0]),
              (std::map<std::string, std::string, std::less<>>{{"sender", online.id()},
                                                               {"senderName", "Asha, \"the\" best"}}));

    // His own request to her comes back to him as well, and is nobody's request to him.
    photon.SendPrivateMessage(online.id(), ChatTexts::privateMessage("Player 1", "FRIENDREQUEST"));
    ASSERT_TRUE(step([&] { return online.received.size() == 1; }));
    EXPECT_EQ(online.received[0], self.playerId() + " Player 1|FRIENDREQUEST");
    players.run(0.5f);
    EXPECT_EQ(heard.requests.size(), 1u);

    online.client.disconnect();
    ASSERT_TRUE(step([&] { return heard.notes.size() == 2; }));
    EXPECT_EQ(heard.notes[1], "Asha " + hub.GetLocTxt(LKeys::WENTOFFILINE));
    EXPECT_FALSE(photon.playfabFriends[0].isOnline);
    photon.chat.onStatusUpdate("someone-else", net::ChatUserStatus::Online);
    EXPECT_EQ(heard.notes.size(), 2u) << "only friends are read out";

    // An acceptance from another user makes him a backend friend; a refusal only reads out.
    ChatPeer chen(server, 2, "Chen");
    const auto chenSteps = [&](const std::function<bool()>& done) {
        return players.runUntil(
            [&] {
                chen.client.update(server.now());
                return done();
            },
            2);
    };
    ASSERT_TRUE(chenSteps([&] { return chen.client.canChat(); }));
    chen.client.sendPrivateMessage(self.playerId(), "Chen accepted|ACCEPTED");
    ASSERT_TRUE(chenSteps([&] { return heard.notes.size() == 3; }));
    EXPECT_EQ(heard.notes[2], "Chen accepted");
    chen.client.sendPrivateMessage(self.playerId(), "Chen declined|REJECTED|more");
    chen.client.sendPrivateMessage(self.playerId(), "no bar at all");
    chen.client.sendPrivateMessage(self.playerId(), "Chen|SOMETHINGELSE");
    ASSERT_TRUE(chenSteps([&] { return heard.notes.size() == 4; }));
    players.run(0.5f);
    EXPECT_EQ(heard.notes,
              (std::vector<std::string>{heard.notes[0], heard.notes[1], "Chen accepted", "Chen declined"}));
    EXPECT_EQ(heard.requests.size(), 1u);
    const net::Answer friends = self.call(net::ops::GetFriends);
    ASSERT_TRUE(friends.ok);
    std::vector<std::string> ids;
    for (const json& entry : friends.body["friends"]) ids.push_back(entry["playerId"].get<std::string>());
    EXPECT_EQ(ids, (std::vector<std::string>{asha.id(), chen.id()}));
}

// As a player meets it: a request from another chat client slides in, and his Accept answers the sender and
// makes her a friend at the backend.
TEST(TableChat, AFriendRequestFromAnotherChatClientPopsUpAndAcceptingMakesAFriend) {
    OnlinePlayers players(1);
    playAlone(players);
    LoopbackServer& server = players.backend.server;
    LoopbackPlayer self(server, deviceOf(0));
    ChatPeer asha(server, 1, "Asha");
    const auto step = [&](const std::function<bool()>& done) {
        return players.runUntil(
            [&] {
                asha.client.update(server.now());
                return done();
            },
            3);
    };
    ASSERT_TRUE(step([&] { return asha.client.canChat(); }));
    ASSERT_TRUE(
        asha.client.sendPrivateMessage(self.playerId(), ChatTexts::privateMessage("Asha", "FRIENDREQUEST")));
    TestGame& game = players[0];
    const Game& hub = game.app().game;
    const auto shown = [&] {
        return game.node("GameSceneHUD/friendRequestText").get<Label>()->text() ==
               "Asha " + hub.GetLocTxt(LKeys::SENDINGFREIENDREQUEST);
    };
    ASSERT_TRUE(step(shown));
    players.run(1);
    game.tap("GameSceneHUD/acceptButton");
    ASSERT_TRUE(step([&] { return asha.received.size() == 1; }));
    EXPECT_EQ(asha.received[0], self.playerId() + " " + game.app().profile.playerName() + " " +
                                    hub.GetLocTxt(LKeys::ACCEPTEDREQUEST) + "|ACCEPTED");
    const net::Answer friends = self.call(net::ops::GetFriends);
    ASSERT_TRUE(friends.ok);
    ASSERT_EQ(friends.body["friends"].size(), 1u);
    EXPECT_EQ(friends.body["friends"][0]["playerId"], asha.id());
}

} // namespace
} // namespace rummy::testing
