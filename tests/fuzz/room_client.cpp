// What the game's room client reads from the server: answers to its requests and the events of its room,
// between the requests that the game makes of it.
//
// The input is lines. "m..." is a message from the server; "tN" lets N tenths of a second pass and updates
// the client; "x" closes the link from the server's side; "aN" has the game ask something (N from 0 to 9:
// connect, join a random room, create one, join one, leave, set the local properties, call the others, hand
// the master role to the next player, pause or carry on, disconnect). Whatever comes, what the client sends
// must be JSON, the players that it reports must be those that it holds, and nothing that it hands on may
// nest deeper than a message may. The corpus holds messages nested some 200,000 levels deep.

#include "net/room_client.h"

#include "net/envelope.h"
#include "tests/fuzz/client_script.h"

#include <string>

namespace rummy::fuzz {
namespace {

using nlohmann::json;

/// Looks at what each report hands over, as the game does.
struct Listener final : net::RoomListener {
    explicit Listener(net::RoomClient& theClient) : client(theClient) {}

    void onJoinedRoom() override {
        for (const net::RoomPlayer& player : client.playerList())
            require(client.player(player.actorNumber) != nullptr, "a listed player is unknown");
        require(client.inRoom(), "joined, yet not in a room");
    }
    void onPlayerLeftRoom(const net::RoomPlayer& player) override {
        require(client.player(player.actorNumber) == nullptr, "a player who left is still there");
    }
    void onMasterClientSwitched(const net::RoomPlayer& master) override {
        require(client.player(master.actorNumber) != nullptr, "the new master is no player of the room");
    }
    void onPlayerPropertiesUpdate(const net::RoomPlayer& player, const json& changed) override {
        require(changed.is_object(), "changed properties that are no object");
        require(net::depthOf(changed) < net::limits::MAX_MESSAGE_DEPTH, "properties nested too deep");
        require(player.customProperties.is_object(), "properties that are no object");
    }
    void onRpc(const net::RoomPlayer& sender, const std::string& method, const json& args) override {
        require(args.is_array(), "a call's arguments are no list");
        require(net::depthOf(args) < net::limits::MAX_MESSAGE_DEPTH, "a call nested too deep");
        // The game answers some calls at once.
        if (method == "dealACK" && client.isMasterClient())
            client.call("setFirstTurn", net::RpcTarget::All, {sender.actorNumber});
    }

    net::RoomClient& client;
};

void ask(net::RoomClient& client, int what, int& step) {
    const net::RoomOptions options{3, true, true, {{"RUMMY", 4}}, {"RUMMY"}, true};
    switch (what) {
    case 0: client.connectUsingSettings("v6.0"); break;
    case 1: client.joinRandomRoom({{"RUMMY", 4}}, 3); break;
    case 2: client.createRoom("VZRoom" + std::to_string(step), options); break;
    case 3: client.joinRoom("4821"); break;
    case 4: client.leaveRoom(); break;
    case 5: client.setLocalPlayerProperties({{"reason", "drop"}, {"old", nullptr}}); break;
    case 6: client.call("setPlayerTurn", net::RpcTarget::MasterClient, {step, "x"}); break;
    case 7: {
        const auto players = client.playerList();
        if (!players.empty()) client.setMasterClient(players.back().actorNumber);
        break;
    }
    case 8: client.setApplicationPaused(step % 2 == 0); break;
    default: client.disconnect(); break;
    }
    ++step;
}

} // namespace
} // namespace rummy::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rummy;
    using namespace rummy::fuzz;
    net::testing::FakeConnector connector;
    net::RoomClient client(connector, [] { return std::string("0B6F0B6F0B6F0B6F0B6F0B6F0B6F0B6F"); });
    Listener listener(client);
    client.setListener(&listener);
    client.setNickName("You");
    client.connectUsingSettings("v6.0");
    int step = 0;
    playClientScript(
        data, size, client, connector, 9, [&](int what) { ask(client, what, step); },
        [&client] { require(!client.isMasterClient() || client.inRoom(), "master outside a room"); });
    return 0;
}
