#pragma once

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/scene/component.h"
#include "net/room_client.h"
#include "online/departures.h"
#include "online/hand_protocol.h"
#include "online/matchmaking.h"
#include "online/online_services.h"
#include "online/photon_chat.h"
#include "online/rematch.h"
#include "services/play_fab_records.h"
#include "table/table_launch.h"
#include "table/table_network.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rummy {

class Game;
class GameManager;
struct Player;

/// The online layer of the table scene: the room of a random or private table and the protocol of its hands,
/// on the table's own object. One small helper for each part does the work. Calls from peers are checked
/// against their sender, whom the server names, and against the state of the hand before anything is done.
class PhotonManager final : public Component, public TableNetwork, public net::RoomListener {
public:
    static constexpr int MIN_PLAYERS = 2;
    /// Seconds between two reports of the ping.
    static constexpr float PING_PERIOD = 2;

    PhotonManager(Node& owner, net::RoomClient& client, OnlineServices& services, TableLaunch& launch,
                  Game& game, const Log& log, Random& random, const ChatServices& chatServices);
    ~PhotonManager() override;

    // What the table calls.
    void initPhoton(bool isTesting) override { matchmaking.initPhoton(isTesting); }
    /// The room's work of a master (its computer seats' moves and declarations) ends with the room.
    void leaveRoom() override {
        endMasterSteps();
        matchmaking.leaveRoom();
    }
    void disconnect(const std::string& reason, bool isNewGame) override {
        matchmaking.disconnect(reason, isNewGame);
    }
    void shutDown() override;
    void InitPhotonChat() override { chat.InitPhotonChat(); }
    /// Publishes a line on the room's chat channel; without a chat client, nothing.
    void SendMessageToRoomChat(const std::string& message) { chat.SendMessageToRoomChat(message); }
    /// Sends a text to one player of the chat, by his backend id; without a chat client, nothing.
    void SendPrivateMessage(const std::string& to, const std::string& message) {
        chat.SendPrivateMessage(to, message);
    }
    void UpdatePlayfabFriends() { chat.UpdatePlayfabFriends(); }
    /// The backend friends whose presence the chat follows.
    std::vector<PlayfabFriendData> playfabFriends;

    void setPlayerInfo(int playerId, int picID, const std::string& name,
                       const std::string& avatarUrl) override {
        hand.setPlayerInfo(playerId, picID, name, avatarUrl);
    }
    void onDealComplete() override { hand.onDealComplete(); }
    void onDeckCardTaken(int playerID) override { hand.onDeckCardTaken(playerID); }
    void discardCardTaken(int playerID) override { hand.discardCardTaken(playerID); }
    void onCardDrop(int playerId, const Card& card) override { hand.onCardDrop(playerId, card); }
    void changeTurn(int playerID) override { hand.changeTurn(playerID); }

    void declareShow(int playerID, const Melds& melds) override { departures.declareShow(playerID, melds); }
    void announceAllDeclarations() override { departures.announceAllDeclarations(); }
    void kickPlayerOutOfRoom(const Player& player, const std::string& reason) override {
        departures.kickPlayerOutOfRoom(player, reason);
    }
    void setPlayerAsAi(int playerId, bool pause) override { departures.setPlayerAsAi(playerId, pause); }
    void getCurrentStateOfGame(int playerId) override { departures.getCurrentStateOfGame(playerId); }

    void sendRematchRequest(int playerID) override { rematch.sendRematchRequest(playerID); }
    void sendRematchResponse(bool response, int playerID) override {
        rematch.sendRematchResponse(response, playerID);
    }
    void updateJoinedPlayers() override { rematch.updateJoinedPlayers(); }

    OnlineServices& services() { return mServices; }
    bool isMasterClient() const override { return mClient.isMasterClient(); }
    net::RoomClient& roomClient() override { return mClient; }

    // What the room reports.
    void onConnectedToMaster() override { matchmaking.onConnectedToMaster(); }
    void onJoinedLobby() override { matchmaking.onJoinedLobby(); }
    void onCreateRoomFailed(int code, const std::string& message) override {
        matchmaking.onCreateRoomFailed(code, message);
    }
    void onJoinRoomFailed(int code, const std::string& message) override {
        matchmaking.onJoinRoomFailed(code, message);
    }
    void onJoinRandomFailed(int code, const std::string& message) override {
        matchmaking.onJoinRandomFailed(code, message);
    }
    void onJoinedRoom() override { matchmaking.onJoinedRoom(); }
    void onLeftRoom() override { matchmaking.onLeftRoom(); }
    void onPlayerEnteredRoom(const net::RoomPlayer& player) override {
        matchmaking.onPlayerEnteredRoom(player);
    }
    void onPlayerLeftRoom(const net::RoomPlayer& player) override { departures.onPlayerLeftRoom(player); }
    void onMasterClientSwitched(const net::RoomPlayer& newMaster) override;
    void onFailedToConnect(net::DisconnectCause cause) override { matchmaking.onFailedToConnect(cause); }
    void onConnectionFail(net::DisconnectCause cause) override { matchmaking.onConnectionFail(cause); }
    void onDisconnected(net::DisconnectCause cause) override { matchmaking.onDisconnected(cause); }
    void onRpc(const net::RoomPlayer& sender, const std::string& method, const nlohmann::json& args) override;

    // For the helpers.

    /// Sends a call; a call to all (or to the master, on the master) runs here at once.
    void call(const std::string& method, net::RpcTarget target, const nlohmann::json& args);
    GameManager& table() { return *mGameComp; }
    bool hasTable() const { return mGameComp != nullptr; }
    TableLaunch& launch() { return mLaunch; }
    Game& game() { return mGame; }
    const Log& log() const { return mLog; }
    /// Draws the room codes and names; seeded from the run's generator when first used.
    Random& random();
    int gameMode() const { return mLaunch.mGameMode; }
    bool isRandomTable() const;
    bool isPrivateTable() const;
    int localActor() const;

    /// The seat of that id, or null; a call that names no seat is ignored by its caller.
    Player* seat(int playerID);
    /// Whether the player was seated with the room's humans: one who joined as they were named (his actor
    /// number is above theirs, and may be a computer seat's id) has no seat.
    bool isSeatedHuman(int actorNumber);
    /// Whether the player is in the room now.
    bool inRoom(int actorNumber) const;
    /// The humans whose acknowledgement a move waits for: in the room, seated, neither paused nor dropped.
    std::vector<int> ackingHumans();
    /// The acknowledgement threshold: how many they are.
    int getAckReqdCount() { return static_cast<int>(ackingHumans().size()); }
    /// Whether every one of them is among `acks`.
    bool covers(const std::set<int>& acks);

    /// A delayed call or a step sequence that ends with the scene.
    void after(float seconds, Action action);
    /// A step sequence of the master's (a computer seat's move, the automatic declarations): it ends with
    /// the scene, and when this client stops being the master.
    void startAsMaster(Steps steps);
    void endMasterSteps();
    /// A new deck order: the moves held back from the last hand's deal count for nothing.
    void dropHeldCalls();
    /// The calls held during this client's deal are being applied.
    bool isReplaying() const { return mIsReplaying; }

    Matchmaking matchmaking;
    HandProtocol hand;
    Departures departures;
    Rematch rematch;
    PhotonChat chat;

private:
    void onCreate() override;
    void onDestroy() override;

    using Receiver = std::function<void(const net::RoomPlayer&, const nlohmann::json&)>;
    void defineCalls();
    static bool isMoveOfTheHand(std::string_view method);
    void replayHeldCalls();

    /// A call that came while this client was still dealing.
    struct HeldCall {
        net::RoomPlayer sender;
        std::string method;
        nlohmann::json args;
    };

    net::RoomClient& mClient;
    OnlineServices& mServices;
    TableLaunch& mLaunch;
    Game& mGame;
    const Log& mLog;
    Random& mRunRandom;
    std::optional<Random> mRandomGen;
    GameManager* mGameComp = nullptr;
    std::map<std::string, Receiver, std::less<>> mReceivers;
    std::vector<HeldCall> mHeldCalls;
    Lifetime mMasterSteps;
    bool mIsListening = false;
    bool mIsReplaying = false;
    bool mWasMaster = false;
};

} // namespace rummy
