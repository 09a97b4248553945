#pragma once

#include "tests/support/game/test_game.h"

#include <memory>
#include <string>
#include <vector>

namespace rummy::testing {

/// The online layer as the table sees it, without a room: it keeps what the table sends, and the test
/// plays the room's part by calling the table as the layer would.
class FakeNetwork final : public Component, public TableNetwork {
public:
    explicit FakeNetwork(Node& owner) : Component(owner) {}

    /// Each call, as "name id ...". It outlives the table's scene for a test that holds on to it.
    std::shared_ptr<std::vector<std::string>> record = std::make_shared<std::vector<std::string>>();
    std::vector<std::string>& sent = *record;
    bool isMaster = true;

    bool hasSent(const std::string& call) const {
        return std::find(sent.begin(), sent.end(), call) != sent.end();
    }

    void initPhoton(bool /*isTesting*/) override { sent.emplace_back("initPhoton"); }
    void leaveRoom() override { sent.emplace_back("leaveRoom"); }
    void disconnect(const std::string& reason, bool isNewGame) override {
        sent.push_back("disconnect " + reason + (isNewGame ? " new" : ""));
    }
    void shutDown() override { sent.emplace_back("shutDown"); }
    void InitPhotonChat() override { sent.emplace_back("InitPhotonChat"); }
    void setPlayerInfo(int playerId, int picID, const std::string& name,
                       const std::string& /*avatarUrl*/) override {
        sent.push_back("setPlayerInfo " + std::to_string(playerId) + " " + std::to_string(picID) + " " +
                       name);
    }
    void onDealComplete() override { sent.emplace_back("onDealComplete"); }
    void onDeckCardTaken(int playerID) override {
        sent.push_back("onDeckCardTaken " + std::to_string(playerID));
    }
    void discardCardTaken(int playerID) override {
        sent.push_back("discardCardTaken " + std::to_string(playerID));
    }
    void onCardDrop(int playerId, const Card& card) override {
        sent.push_back("onCardDrop " + std::to_string(playerId) + " " + card.toString());
    }
    void changeTurn(int playerID) override { sent.push_back("changeTurn " + std::to_string(playerID)); }
    void declareShow(int playerID, const Melds& melds) override {
        sent.push_back("declareShow " + std::to_string(playerID) + " " + std::to_string(countCards(melds)));
    }
    void announceAllDeclarations() override { sent.emplace_back("announceAllDeclarations"); }
    void kickPlayerOutOfRoom(const Player& player, const std::string& reason) override {
        sent.push_back("kickPlayerOutOfRoom " + std::to_string(player.mID) + " " + reason);
    }
    void setPlayerAsAi(int playerId, bool pause) override {
        sent.push_back("setPlayerAsAi " + std::to_string(playerId) + (pause ? " true" : " false"));
    }
    void getCurrentStateOfGame(int playerId) override {
        sent.push_back("getCurrentStateOfGame " + std::to_string(playerId));
    }
    void sendRematchRequest(int playerID) override {
        sent.push_back("sendRematchRequest " + std::to_string(playerID));
    }
    void sendRematchResponse(bool response, int playerID) override {
        sent.push_back("sendRematchResponse " + std::string(response ? "yes " : "no ") +
                       std::to_string(playerID));
    }
    void updateJoinedPlayers() override { sent.emplace_back("updateJoinedPlayers"); }
    bool isMasterClient() const override { return isMaster; }
    net::RoomClient& roomClient() override { throw std::logic_error("no room client in this test"); }
    net::RoomClient* roomClientIfAny() override { return nullptr; }
};

/// The players of a room, the one with the local actor number marked local.
inline std::vector<net::RoomPlayer> roomOf(const std::vector<int>& actors, int local) {
    std::vector<net::RoomPlayer> players;
    for (const int actor : actors)
        players.push_back(
            {actor, "Player" + std::to_string(actor), actor == local, nlohmann::json::object()});
    return players;
}

/// Opens a table of this mode and size with the fake online layer on it, as the launch leaves it.
inline GameManager& openOnlineTable(TestGame& game, FakeNetwork*& network, std::int32_t mode, int seats,
                                    std::string code = "") {
    game.app().tableLaunch = TableLaunch{mode, seats, std::move(code)};
    game.engine().scenes.replace("GameScene4P");
    game.engine().scenes.addOnTop("GameSceneHUD");
    game.engine().scenes.step();
    auto& table = dynamic_cast<GameManager&>(*game.app().tableLinks.table);
    network = &table.node().add<FakeNetwork>();
    table.mPhotonMgr = network;
    game.run(1);
    return table;
}

/// Seats the room and deals by the deck order, which is the stock's own order unless given.
inline void seatAndDeal(TestGame& game, GameManager& table, const std::vector<int>& actors, int local,
                        std::vector<int> order = {}) {
    table.onlineLaunch.updateJoinedPlayers(roomOf(actors, local));
    if (order.empty())
        for (int i = 0; i < static_cast<int>(table.mCardsDeck.cardTexts().size()); ++i) order.push_back(i);
    table.onlineLaunch.updateCardIndices(order);
    game.run(5);
}

} // namespace rummy::testing
