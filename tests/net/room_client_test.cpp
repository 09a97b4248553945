/*
 * Runs several room clients in one process against a loopback server and compares the exact list
 * of reports that each one's listener gets. A test makes requests on the clients, calls frame() to
 * let them take in what the server sent, then takes the recorded lines and checks them. The server
 * and the virtual clock belong to the fixture and are shared by its players, so a timeout of many
 * seconds costs no real waiting. A request reaches the server when it is made, not at the next
 * frame: a player that is updated first still hears in that same frame of what a later one did.
 */
#include "net/room_client.h"
#include "tests/support/server/loopback_server.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rummy::net {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using testing::LoopbackPlayer;
using testing::LoopbackServer;

// The version that connect() uses unless told otherwise. Tests pass another one to get a player
// whose rooms these players must not find.
constexpr const char* VERSION = "v6.0";

/// Writes down every report of the client as a line, in order.
struct Recorder : RoomListener {
    std::vector<std::string> lines;

    // Leaves the list empty, so each check covers just the reports since the last take. With
    // ElementsAre, an extra report fails a test as surely as a missing one.
    std::vector<std::string> take() { return std::exchange(lines, {}); }

    void onConnectedToMaster() override { lines.emplace_back("connected"); }
    void onJoinedLobby() override { lines.emplace_back("lobby"); }
    // The line keeps the code and leaves out the message, so its wording can change without
    // breaking a test.
    void onCreateRoomFailed(int code, const std::string& /*message*/) override {
        lines.push_back(fmt::format("create failed {}", code));
    }
    void onJoinRoomFailed(int code, const std::string& /*message*/) override {
        lines.push_back(fmt::format("join failed {}", code));
    }
    void onJoinRandomFailed(int code, const std::string& /*message*/) override {
        lines.push_back(fmt::format("random failed {}", code));
    }
    void onJoinedRoom() override { lines.emplace_back("joined"); }
    void onLeftRoom() override { lines.emplace_back("left room"); }
    void onPlayerEnteredRoom(const RoomPlayer& player) override {
        lines.push_back(fmt::format("entered {}", player.actorNumber));
    }
    // Includes the properties the player had when he went, so one who set none gives "gone 2 {}".
    void onPlayerLeftRoom(const RoomPlayer& player) override {
        lines.push_back(fmt::format("gone {} {}", player.actorNumber, player.customProperties.dump()));
    }
    void onMasterClientSwitched(const RoomPlayer& player) override {
        lines.push_back(fmt::format("master {}", player.actorNumber));
    }
    // Writes the changed keys, not the whole set. A removed key shows as null, as in properties 2
    // {"reason":"drop","seat":null}, and dump puts the keys in alphabetical order.
    void onPlayerPropertiesUpdate(const RoomPlayer& player, const json& changed) override {
        lines.push_back(fmt::format("properties {} {}", player.actorNumber, changed.dump()));
    }
    void onFailedToConnect(DisconnectCause cause) override {
        lines.push_back(fmt::format("failed to connect {}", nameOf(cause)));
    }
    void onConnectionFail(DisconnectCause cause) override {
        lines.push_back(fmt::format("connection failed {}", nameOf(cause)));
    }
    void onDisconnected(DisconnectCause cause) override {
        lines.push_back(fmt::format("disconnected {}", nameOf(cause)));
    }
    // For example, call("toAll", ..., [1,"a"]) by actor 1 becomes: toAll from 1 [1,"a"].
    void onRpc(const RoomPlayer& sender, const std::string& method, const json& args) override {
        lines.push_back(fmt::format("{} from {} {}", method, sender.actorNumber, args.dump()));
    }
};

/// A game's room client, logged in to the loopback server by a connection of its own.
struct Player {
    // The callback reads the ticket member each time it is called, so a test can replace the
    // ticket and the next login uses the new one. Since client is built before ticket, whatever
    // the order here, the callback must not be called until the constructor is done.
    Player(LoopbackServer& server, int device)
        : account(server, fmt::format("room-test-device-{:04}", device)), connector(server.connector()),
          client(*connector, [this] { return ticket; }), ticket(account.ticket()) {
        client.setListener(&recorder);
    }

    LoopbackPlayer account;
    std::unique_ptr<Connector> connector;
    Recorder recorder;
    // Declared after connector and recorder, which it is given by reference and by pointer, so
    // that it is destroyed before them.
    RoomClient client;
    std::string ticket;
    bool isFrozen = false; ///< Runs no frames.
};

// The room carries its size as the property RUMMY too, so a random join can be tested against
// either. With listed false the property is still set on the room but a random join cannot match
// on it.
RoomOptions tableOf(int size, bool listed = true) {
    RoomOptions options;
    options.maxPlayers = size;
    options.customRoomProperties = {{"RUMMY", size}};
    if (listed) options.propertiesListedInLobby = {"RUMMY"};
    return options;
}

// Several games' room clients on one loopback server, on one virtual clock for all.
class RoomClientTest : public ::testing::Test {
protected:
    // Declared before the players so that it outlives their connections.
    LoopbackServer server;
    // Held by pointer, because connect() and room() hand out references and pointers that must
    // stay valid when the vector grows.
    std::vector<std::unique_ptr<Player>> players;
    // Virtual time in seconds, passed to every update. It moves only in advance(), so a bare
    // frame() takes no time.
    double now = 0;

    /// A player connected and in the lobby.
    Player& connect(const std::string& version = VERSION) {
        // The size is read before the new element is added, so a player's device number equals his
        // index: players[0] is device 0000.
        auto& player =
            *players.emplace_back(std::make_unique<Player>(server, static_cast<int>(players.size())));
        EXPECT_TRUE(player.client.connectUsingSettings(version));
        // One frame is enough for the login and the lobby. It runs the other players too, so their
        // recorders may gain lines here.
        frame();
        EXPECT_THAT(player.recorder.take(), ElementsAre("connected", "lobby"));
        return player;
    }

    /// One frame of every game that runs frames.
    void frame() {
        // Players run in the order they connected. What a later player's update causes therefore
        // reaches an earlier one in the next frame, not in this one.
        for (auto& player : players) {
            if (!player->isFrozen) player->client.update(now);
        }
    }

    /// Time passes on the server and in the games, a frame every `step` seconds.
    void advance(double seconds, double step = 0.5) {
        // The small margin keeps rounding in the summed steps from adding one step too many.
        // advance(13) with the default step makes 26 frames.
        for (double passed = 0; passed < seconds - 1e-9; passed += step) {
            // The server moves on before the games run, so what it sends on reaching this time can
            // be reported in the same step.
            now += step;
            server.advance(step);
            frame();
        }
    }

    /// A player who created the room and those who joined it, in that order, with their reports taken.
    std::vector<Player*> room(int size, int present, const std::string& name = "table") {
        // Players are new on each call, so seated[i] is actor i + 1 of his room, and a test may
        // build several rooms side by side.
        std::vector<Player*> seated;
        for (int i = 0; i < present; ++i) {
            Player& player = connect();
            if (i == 0)
                EXPECT_TRUE(player.client.createRoom(name, tableOf(size)));
            else
                EXPECT_TRUE(player.client.joinRoom(name));
            frame();
            seated.push_back(&player);
        }
        // Taken only once all are seated, since those already in the room get an "entered" line
        // for each one who follows.
        for (Player* player : seated) player->recorder.take();
        return seated;
    }
};

TEST_F(RoomClientTest, ARandomJoinFindsTheOldestOpenVisibleRoomOfItsSizeAndListedProperty) {
    struct Room {
        std::string name;
        RoomOptions options;
    };
    std::vector<Room> rooms{{"four", tableOf(4)},
                            {"fourToo", tableOf(4)},
                            {"unlisted", tableOf(3, false)},
                            {"hidden", tableOf(2)},
                            {"closed", tableOf(2)}};
    // The indices follow the list above: 3 is "hidden" and 4 is "closed". Both otherwise match a
    // search for size 2.
    rooms[3].options.isVisible = false;
    rooms[4].options.isOpen = false;
    for (const Room& room : rooms) {
        Player& creator = connect();
        ASSERT_TRUE(creator.client.createRoom(room.name, room.options));
        frame();
        EXPECT_THAT(creator.recorder.take(), ElementsAre("joined"));
        EXPECT_TRUE(creator.client.isMasterClient());
    }
    // This room fits the search for size 2 in everything but the version.
    Player& otherVersion = connect("v7.0");
    ASSERT_TRUE(otherVersion.client.createRoom("twoElsewhere", tableOf(2)));
    frame();

    struct Case {
        json expected;
        int maxPlayers;
        std::string room; ///< Empty: no room matches.
    };
    // The cases depend on their order, because each joiner stays in the room he found. The creator
    // of "four" and three joiners make 4, so the fourth search has to go on to "fourToo". RUMMY 4
    // with size 3 finds nothing, as both must match. The last case asks for no property and finds
    // "unlisted", which shows that the size 3 search before it failed because of the property
    // alone.
    const std::vector<Case> cases{
        {{{"RUMMY", 4}}, 4, "four"},     {{{"RUMMY", 4}}, 4, "four"},
        {{{"RUMMY", 4}}, 4, "four"},     {{{"RUMMY", 4}}, 4, "fourToo"}, // "four" is full now
        {{{"RUMMY", 4}}, 3, ""},         {{{"RUMMY", 3}}, 3, ""},        // not listed
        {{{"RUMMY", 2}}, 2, ""}, // hidden, closed, or of another version
        {json::object(), 3, "unlisted"},
    };
    for (const Case& wanted : cases) {
        SCOPED_TRACE(wanted.expected.dump() + " " + std::to_string(wanted.maxPlayers));
        Player& joiner = connect();
        ASSERT_TRUE(joiner.client.joinRandomRoom(wanted.expected, wanted.maxPlayers));
        // A second request while the first is unanswered is turned down by the return value. It
        // must leave no report, which the single expected line below checks.
        EXPECT_FALSE(joiner.client.joinRandomRoom(wanted.expected, wanted.maxPlayers)) << "one at a time";
        frame();
        if (wanted.room.empty()) {
            EXPECT_THAT(joiner.recorder.take(),
                        ElementsAre(fmt::format("random failed {}", int(ErrorCode::NoMatchingRoom))));
            EXPECT_TRUE(joiner.client.inLobby());
        } else {
            EXPECT_THAT(joiner.recorder.take(), ElementsAre("joined"));
            EXPECT_EQ(joiner.client.roomName(), wanted.room);
            EXPECT_FALSE(joiner.client.isMasterClient());
        }
    }
    // players[0] created "four": he is actor 1, and the first three cases brought in actors 2 to
    // 4.
    EXPECT_EQ(players[0]->client.playerCount(), 4);
    EXPECT_EQ(players[0]->client.localPlayer()->actorNumber, 1);
    EXPECT_EQ(players[0]->client.playerList().back().actorNumber, 4);
}

TEST_F(RoomClientTest, CreatingAndJoiningByNameFailWithTheirReasonsAndLeaveThePlayerInTheLobby) {
    // Two seats and two players, so the room has no place left for the attempts below.
    const std::vector<Player*> full = room(2, 2, "full");
    Player& closer = connect();
    ASSERT_TRUE(closer.client.createRoom("closed", tableOf(4)));
    frame();
    closer.client.setRoomOpen(false);
    Player& elsewhere = connect("v7.0");
    ASSERT_TRUE(elsewhere.client.createRoom("elsewhere", tableOf(4)));
    frame();

    Player& player = connect();
    const auto failed = [](const char* what, ErrorCode code) {
        return fmt::format("{} {}", what, int(code));
    };
    struct Case {
        std::function<bool(RoomClient&)> ask;
        std::string report;
    };
    // In each case the client accepts the request and the refusal comes back as a report. A room
    // of another version counts as not found. Join-or-create on a full room fails as a join, since
    // the name is taken and no second room is made.
    const std::vector<Case> cases{
        {[](RoomClient& c) { return c.createRoom("full", tableOf(2)); },
         failed("create failed", ErrorCode::RoomExists)},
        {[](RoomClient& c) { return c.joinRoom("1234"); }, failed("join failed", ErrorCode::RoomNotFound)},
        {[](RoomClient& c) { return c.joinRoom("elsewhere"); },
         failed("join failed", ErrorCode::RoomNotFound)},
        {[](RoomClient& c) { return c.joinRoom("full"); }, failed("join failed", ErrorCode::RoomFull)},
        {[](RoomClient& c) { return c.joinRoom("closed"); }, failed("join failed", ErrorCode::RoomClosed)},
        {[](RoomClient& c) { return c.joinOrCreateRoom("full", tableOf(2)); },
         failed("join failed", ErrorCode::RoomFull)},
        {[](RoomClient& c) { return c.createRoom("no spaces", tableOf(2)); },
         failed("create failed", ErrorCode::InvalidParams)},
    };
    // The same player makes all the attempts, so each failure must leave him in the lobby, able to
    // ask again.
    for (const Case& attempt : cases) {
        SCOPED_TRACE(attempt.report);
        ASSERT_TRUE(attempt.ask(player.client));
        frame();
        EXPECT_THAT(player.recorder.take(), ElementsAre(attempt.report));
        EXPECT_TRUE(player.client.inLobby());
        EXPECT_FALSE(player.client.call("x", RpcTarget::All, json::array())) << "not in a room";
    }
    // Refused attempts are not reported to those inside the room.
    EXPECT_TRUE(full[0]->recorder.take().empty());

    // Join-or-create makes the room that is not there, and joins the one that is.
    ASSERT_TRUE(player.client.joinOrCreateRoom("4321", tableOf(2)));
    frame();
    EXPECT_TRUE(player.client.isMasterClient());
    Player& second = connect();
    ASSERT_TRUE(second.client.joinOrCreateRoom("4321", tableOf(2)));
    frame();
    EXPECT_THAT(second.recorder.take(), ElementsAre("joined"));
    EXPECT_EQ(second.client.masterClientId(), 1);
    // His list was last taken in the loop, so it still holds the "joined" of his own creation,
    // followed by the newcomer. Creating and joining give the same report.
    EXPECT_THAT(player.recorder.take(), ElementsAre("joined", "entered 2"));
}

TEST_F(RoomClientTest, ActorNumbersAreNeverGivenTwiceAndTheLastOneOutRemovesTheRoom) {
    std::vector<Player*> seated = room(4, 3);
    // The client is out of the room as soon as the call returns, while the report waits for the
    // next update.
    ASSERT_TRUE(seated[1]->client.leaveRoom());
    EXPECT_FALSE(seated[1]->client.inRoom());
    frame();
    EXPECT_THAT(seated[1]->recorder.take(), ElementsAre("left room"));
    EXPECT_TRUE(seated[1]->client.inLobby());
    EXPECT_THAT(seated[0]->recorder.take(), ElementsAre("gone 2 {}"));
    // Back in the same room, as a new actor.
    ASSERT_TRUE(seated[1]->client.joinRoom("table"));
    frame();
    std::vector<int> actors;
    for (const RoomPlayer& player : seated[1]->client.playerList()) actors.push_back(player.actorNumber);
    // Number 2 went with the player who left. Coming back he gets 4, the next unused number, so an
    // old number cannot be mistaken for a new player.
    EXPECT_THAT(actors, ElementsAre(1, 3, 4));
    EXPECT_TRUE(seated[1]->client.localPlayer()->isLocal);
    EXPECT_EQ(seated[1]->client.localPlayer()->actorNumber, 4);
    EXPECT_THAT(seated[2]->recorder.take(), ElementsAre("gone 2 {}", "entered 4"));

    // With the last player gone the room no longer exists, so its name is free again and the
    // numbering of the new room starts at 1.
    for (Player* player : seated) player->client.leaveRoom();
    frame();
    EXPECT_EQ(server.server().rooms().roomCount(), 0u);
    ASSERT_TRUE(seated[2]->client.createRoom("table", tableOf(4)));
    frame();
    EXPECT_EQ(seated[2]->client.localPlayer()->actorNumber, 1);

    // A leave followed at once by a join: what the old room said in between is not reported.
    ASSERT_TRUE(seated[0]->client.joinRoom("table"));
    frame();
    seated[0]->recorder.take();
    // This call is already on its way to seated[0] when he leaves. It belongs to the room he left,
    // so no "late" line may appear between "left room" and "joined".
    seated[2]->client.call("late", RpcTarget::Others, json::array());
    ASSERT_TRUE(seated[0]->client.leaveRoom());
    ASSERT_TRUE(seated[0]->client.createRoom("another", tableOf(2)));
    frame();
    EXPECT_THAT(seated[0]->recorder.take(), ElementsAre("left room", "joined"));
}

TEST_F(RoomClientTest, CallsArriveInTheServersOrderStampedWithTheirSenderAndTheOwnCopyRunsAtOnce) {
    std::vector<Player*> seated = room(4, 3);
    RoomClient& master = seated[0]->client;
    RoomClient& second = seated[1]->client;

    // With All, the sender's copy runs inside call, before any frame. The server's copies go to
    // the others, so the sender must not see the call twice.
    ASSERT_TRUE(master.call("toAll", RpcTarget::All, json::array({1, "a"})));
    EXPECT_THAT(seated[0]->recorder.take(), ElementsAre(R"(toAll from 1 [1,"a"])")) << "inside call";
    ASSERT_TRUE(second.call("toOthers", RpcTarget::Others, json::array({2})));
    ASSERT_TRUE(second.call("toMaster", RpcTarget::MasterClient, json::array({3})));
    // The master's call to the master runs on the spot and goes to nobody else, so it is missing
    // from all the lists after the frame.
    ASSERT_TRUE(master.call("masterToMaster", RpcTarget::MasterClient, json::array({4})));
    EXPECT_THAT(seated[0]->recorder.take(), ElementsAre("masterToMaster from 1 [4]"));
    ASSERT_TRUE(second.call("toAll", RpcTarget::All, json::array({5})));
    EXPECT_THAT(seated[1]->recorder.take(), ElementsAre("toAll from 2 [5]"));
    // Arguments must be a JSON array. Anything else is refused by the return value and reaches no
    // one, as the lists below confirm.
    EXPECT_FALSE(second.call("notAnArray", RpcTarget::All, json::object()));
    frame();

    EXPECT_THAT(seated[0]->recorder.take(),
                ElementsAre("toOthers from 2 [2]", "toMaster from 2 [3]", "toAll from 2 [5]"));
    // His own "toAll" was taken above, so only the master's call is left, although it was made
    // before his.
    EXPECT_THAT(seated[1]->recorder.take(), ElementsAre(R"(toAll from 1 [1,"a"])"));
    EXPECT_THAT(seated[2]->recorder.take(),
                ElementsAre(R"(toAll from 1 [1,"a"])", "toOthers from 2 [2]", "toAll from 2 [5]"));

    // A call that the sender's own copy makes runs after it, on every client.
    struct Chain final : Recorder {
        RoomClient* client = nullptr;
        void onRpc(const RoomPlayer& sender, const std::string& method, const json& args) override {
            // Recorded before the follow-up call is made, so the order of the lines is the order
            // in which the calls ran.
            Recorder::onRpc(sender, method, args);
            // The test on the name ends the chain, because "second" runs this method again from
            // inside call. The test on the role keeps a client that is not the master from sending
            // a second one.
            if (method == "first" && client->isMasterClient())
                client->call("second", RpcTarget::All, json::array());
        }
    } chain;
    chain.client = &master;
    master.setListener(&chain);
    master.call("first", RpcTarget::All, json::array());
    EXPECT_THAT(chain.take(), ElementsAre("first from 1 []", "second from 1 []"));
    frame();
    // The others can see this order only if "first" goes out before the sender runs his own copy.
    // Otherwise "second", sent from within that copy, would overtake it.
    EXPECT_THAT(seated[2]->recorder.take(), ElementsAre("first from 1 []", "second from 1 []"));
    // chain is gone when this test body ends, while the client lives on in the fixture, so the
    // client must not keep a pointer to it.
    master.setListener(&seated[0]->recorder);
}

TEST_F(RoomClientTest, OnlyTheMasterHandsTheRoleOnAndANewMasterIsNamedBeforeTheOldOneLeaves) {
    std::vector<Player*> seated = room(4, 3);
    EXPECT_FALSE(seated[1]->client.setMasterClient(3)) << "not the master";
    ASSERT_TRUE(seated[0]->client.setMasterClient(3));
    // The old master's calls to the master go to the new one from now on, never to itself.
    ASSERT_TRUE(seated[0]->client.call("toMaster", RpcTarget::MasterClient, json::array()));
    // The role is let go inside setMasterClient, before the server has answered, so the call above
    // did not run here.
    EXPECT_TRUE(seated[0]->recorder.take().empty());
    frame();
    for (Player* player : seated) EXPECT_EQ(player->client.masterClientId(), 3);
    EXPECT_THAT(seated[0]->recorder.take(), ElementsAre("master 3"));
    EXPECT_THAT(seated[2]->recorder.take(), ElementsAre("master 3", "toMaster from 1 []"));
    EXPECT_TRUE(seated[2]->client.isMasterClient());

    seated[1]->recorder.take();
    seated[2]->client.disconnect();
    frame();
    EXPECT_THAT(seated[2]->recorder.take(), ElementsAre("disconnected DisconnectByClient"));
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}}) {
        // The new master is named first, so whoever handles the departure already knows who is in
        // charge. Of actors 1 and 2, who remain, 1 gets the role.
        EXPECT_THAT(seated[i]->recorder.take(), ElementsAre("master 1", "gone 3 {}"));
        EXPECT_EQ(seated[i]->client.masterClientId(), 1);
    }

    // A call that reached the server after the master went goes to the new master, and a master who gets
    // the role while its call is on the way gets the call back.
    std::vector<Player*> table = room(4, 3, "second");
    // Call [1] reaches the server while actor 1 is still master, and is lost with him. Call [2] is
    // made after he went but before this client has heard of it. The server sends it to the new
    // master, who is the caller himself, so it comes back to him.
    table[1]->client.call("toMaster", RpcTarget::MasterClient, json::array({1}));
    table[0]->client.disconnect();
    table[1]->client.call("toMaster", RpcTarget::MasterClient, json::array({2}));
    frame();
    EXPECT_THAT(table[1]->recorder.take(), ElementsAre("master 2", "gone 1 {}", "toMaster from 2 [2]"));
    EXPECT_THAT(table[2]->recorder.take(), ElementsAre("master 2", "gone 1 {}"));

    // A hand-over to a player who left meanwhile is refused: the master that let the role go hears that it
    // has it again, so that it carries on; the others heard of no change and hear of none.
    std::vector<Player*> third = room(4, 3, "third");
    // No frame runs before the hand-over below, so third[0] still counts actor 3 as present and
    // his client lets the request through.
    third[2]->client.disconnect();
    ASSERT_TRUE(third[0]->client.setMasterClient(3));
    EXPECT_FALSE(third[0]->client.isMasterClient());
    frame();
    // He gave up the role locally, so "master 1" is needed to hand it back. Without it the room
    // would have no client acting as master.
    EXPECT_THAT(third[0]->recorder.take(), ElementsAre("gone 3 {}", "master 1"));
    EXPECT_TRUE(third[0]->client.isMasterClient());
    EXPECT_THAT(third[1]->recorder.take(), ElementsAre("gone 3 {}"));
}

TEST_F(RoomClientTest, EveryoneSeesAPlayersOwnPropertiesAndTheLastOnesWhenHeLeaves) {
    std::vector<Player*> seated = room(4, 3);
    ASSERT_TRUE(seated[1]->client.setLocalPlayerProperties({{"reason", "switchtoai"}, {"seat", 2}}));
    // The player's own copy changes at once, but his report comes through the server in the frame,
    // as it does for the others.
    EXPECT_EQ(seated[1]->client.localPlayer()->customProperties["reason"], "switchtoai");
    frame();
    for (Player* player : seated) {
        EXPECT_THAT(player->recorder.take(), ElementsAre(R"(properties 2 {"reason":"switchtoai","seat":2})"));
        EXPECT_EQ(player->client.player(2)->customProperties["seat"], 2);
    }
    // Only this game's copy changes.
    seated[1]->client.setLocalCopy(2, {{"reason", nullptr}});
    EXPECT_FALSE(seated[1]->client.localPlayer()->customProperties.contains("reason"));
    // The server and the other clients still have the old value, so the next change builds on that
    // and not on the local copy.
    EXPECT_EQ(seated[0]->client.player(2)->customProperties["reason"], "switchtoai");

    // Null removes a key. The others first get the change with "seat":null, then the departure
    // with what is left, {"reason":"drop"}. The leave follows directly and must not swallow the
    // change.
    seated[1]->client.setLocalPlayerProperties({{"reason", "drop"}, {"seat", nullptr}});
    seated[1]->client.leaveRoom();
    frame();
    // A newcomer sees what was set before he came.
    Player& late = connect();
    late.client.joinRoom("table");
    frame();
    EXPECT_TRUE(late.client.player(1)->customProperties.empty());
    for (Player* player : {seated[0], seated[2]}) {
        EXPECT_THAT(player->recorder.take(), ElementsAre(R"(properties 2 {"reason":"drop","seat":null})",
                                                         R"(gone 2 {"reason":"drop"})", "entered 4"));
    }
}

TEST_F(RoomClientTest, TheServerDropsAGameThatFallsSilentWithin15Seconds) {
    std::vector<Player*> seated = room(4, 2);
    // A frozen game sends no heartbeats, while its socket stays open, so the server can tell only
    // by the silence.
    seated[1]->isFrozen = true;
    advance(13);
    EXPECT_EQ(seated[0]->client.playerCount(), 2);
    // 13 seconds of silence are allowed and 15 are not. The two checks bracket the limit without
    // fixing the exact moment.
    advance(2);
    EXPECT_EQ(seated[0]->client.playerCount(), 1);
    EXPECT_THAT(seated[0]->recorder.take(), ElementsAre("gone 2 {}"));
    EXPECT_TRUE(seated[0]->client.isConnected()) << "the heartbeats kept it";
    // The default step is 0.5 seconds, hence 500 milliseconds.
    EXPECT_EQ(seated[0]->client.ping(), 500) << "a heartbeat's answer, a frame later";

    // The game learns that it was dropped when it runs again. The 20 seconds show that it reports
    // this once.
    seated[1]->isFrozen = false;
    advance(20);
    EXPECT_THAT(seated[1]->recorder.take(),
                ElementsAre("connection failed DisconnectByServer", "disconnected DisconnectByServer"));
    EXPECT_FALSE(seated[1]->client.isConnected());
}

TEST_F(RoomClientTest, AGameInTheBackgroundIsKeptForItsAllowanceAndGetsWhatItMissed) {
    std::vector<Player*> seated = room(4, 2);
    Player& away = *seated[1];
    // The allowance and the pause must be told to the server before the game freezes, since
    // afterwards it sends nothing by itself.
    away.client.setKeepAliveInBackground(30);
    away.client.setApplicationPaused(true);
    away.isFrozen = true;
    // Five rounds of 5 seconds make 25: beyond the usual 15 seconds of silence but within the
    // allowance of 30.
    for (int i = 0; i < 5; ++i) {
        advance(5);
        seated[0]->client.call("move", RpcTarget::Others, json::array({i}));
    }
    EXPECT_EQ(seated[0]->client.playerCount(), 2);
    away.isFrozen = false;
    away.client.setApplicationPaused(false);
    // A single frame delivers all the calls that piled up, in the order they were made.
    frame();
    EXPECT_THAT(away.recorder.take(), ElementsAre("move from 1 [0]", "move from 1 [1]", "move from 1 [2]",
                                                  "move from 1 [3]", "move from 1 [4]"));
    // Back, it is held to the usual silence again.
    advance(20);
    EXPECT_EQ(seated[0]->client.playerCount(), 2);

    // Without a limit.
    away.client.setKeepAliveInBackground(-1);
    away.client.setApplicationPaused(true);
    away.isFrozen = true;
    // Steps of 5 seconds save frames and still let seated[0] send his heartbeats often enough to
    // stay connected.
    advance(120, 5);
    EXPECT_EQ(seated[0]->client.playerCount(), 2);
    // A new allowance while in the background counts from when it is given.
    away.client.setKeepAliveInBackground(20);
    // 19 seconds are within the new allowance of 20, and 3 more make 22. Counted from the start of
    // the pause, 120 seconds earlier, it would have run out at once.
    advance(19);
    EXPECT_EQ(seated[0]->client.playerCount(), 2);
    advance(3);
    EXPECT_EQ(seated[0]->client.playerCount(), 1);
    away.isFrozen = false;
    away.client.setApplicationPaused(false);
    advance(1);
    EXPECT_THAT(away.recorder.take(),
                ElementsAre("connection failed DisconnectByServer", "disconnected DisconnectByServer"));
    advance(20);
    EXPECT_TRUE(away.recorder.take().empty());
}

TEST_F(RoomClientTest, ACallThatTheRoomRefusedEndsTheLinkRatherThanLeaveTheOthersWaiting) {
    std::vector<Player*> seated = room(4, 2);
    // Far beyond the rate at once.
    for (int i = 0; i < 60; ++i) seated[1]->client.call("move", RpcTarget::Others, json::array({i}));
    frame();
    // seated[0] runs first in each frame, so what follows from seated[1]'s own update reaches him
    // only in a second one.
    frame();
    EXPECT_THAT(seated[1]->recorder.take(),
                ElementsAre("connection failed DisconnectByServer", "disconnected DisconnectByServer"));
    // How many calls got through before the refusal is left open. What matters is that they start
    // with the first and that the departure comes last.
    const std::vector<std::string> seen = seated[0]->recorder.take();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "gone 2 {}");
    EXPECT_EQ(seen.front(), "move from 2 [0]");
}

TEST_F(RoomClientTest, ALostLinkIsReportedOnceAndADisconnectOnlyAsSuch) {
    std::vector<Player*> seated = room(4, 2);
    server.closeConnections(*seated[1]->connector);
    // Long enough for a second report, from a timeout for instance, to show up if there were one.
    advance(30);
    EXPECT_THAT(seated[1]->recorder.take(),
                ElementsAre("connection failed DisconnectByServer", "disconnected DisconnectByServer"));
    EXPECT_FALSE(seated[1]->client.inRoom());
    EXPECT_THAT(seated[0]->recorder.take(), ElementsAre("gone 2 {}"));

    // A server that falls silent, while its socket stays.
    Player& listening = connect();
    struct Silent final : Connector {
        // Open from the start, it takes every message and answers none, so a timeout in the client
        // is the one thing that can end the attempt.
        struct Link final : Connection {
            State state() const override { return State::Open; }
            std::string closeReason() const override { return {}; }
            void send(std::string /*message*/) override {}
            std::vector<std::string> receive() override { return {}; }
            void close() override {}
        };
        std::unique_ptr<Connection> connect() override { return std::make_unique<Link>(); }
    } silent;
    RoomClient mute(silent, [] { return std::string("ticket"); });
    Recorder muteRecorder;
    mute.setListener(&muteRecorder);
    mute.connectUsingSettings(VERSION);
    // The client is not among the players, so it is updated by hand, one second at a time up to
    // now + 39. The shared clock stays where it is.
    for (int i = 0; i < 40; ++i) mute.update(now + i);
    // The login was never completed, so this is a failure to connect and not a lost connection.
    EXPECT_THAT(muteRecorder.take(),
                ElementsAre("failed to connect ServerTimeout", "disconnected ServerTimeout"));
    listening.recorder.take();

    // A ticket that the server does not know, and a server that is down.
    seated[1]->ticket = "0123456789ABCDEF0123456789ABCDEF";
    ASSERT_TRUE(seated[1]->client.connectUsingSettings(VERSION));
    advance(1);
    EXPECT_THAT(seated[1]->recorder.take(),
                ElementsAre("failed to connect InvalidAuthentication", "disconnected InvalidAuthentication"));
    server.down();
    advance(1);
    for (Player* player : {seated[0], &listening}) {
        EXPECT_THAT(player->recorder.take(),
                    ElementsAre("connection failed DisconnectByServer", "disconnected DisconnectByServer"));
    }
    // The request is accepted although the server is down. The failure comes as a report, with a
    // cause of its own.
    ASSERT_TRUE(seated[0]->client.connectUsingSettings(VERSION));
    advance(1);
    EXPECT_THAT(seated[0]->recorder.take(),
                ElementsAre("failed to connect ExceptionOnConnect", "disconnected ExceptionOnConnect"));

    // A restart has forgotten the rooms and the tickets.
    server.up();
    EXPECT_EQ(server.server().rooms().roomCount(), 0u);
    ASSERT_TRUE(seated[0]->client.connectUsingSettings(VERSION));
    advance(1);
    EXPECT_THAT(seated[0]->recorder.take(),
                ElementsAre("failed to connect InvalidAuthentication", "disconnected InvalidAuthentication"));
    // Logs in again as the device of players[0], because the restarted server knows only the
    // tickets it has given out since.
    seated[0]->ticket = LoopbackPlayer(server, "room-test-device-0000").ticket();
    ASSERT_TRUE(seated[0]->client.connectUsingSettings(VERSION));
    advance(1);
    EXPECT_THAT(seated[0]->recorder.take(), ElementsAre("connected", "lobby"));
    seated[0]->client.disconnect();
    EXPECT_FALSE(seated[0]->client.isConnected());
    EXPECT_TRUE(seated[0]->recorder.take().empty()) << "reports come from update";
    // Runs on well past the silence limit to show that the disconnect is reported once and that no
    // timeout follows it.
    advance(20);
    EXPECT_THAT(seated[0]->recorder.take(), ElementsAre("disconnected DisconnectByClient"));
}

} // namespace
} // namespace rummy::net
