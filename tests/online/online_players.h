#pragma once

#include "online/photon_manager.h"
#include "table/game_manager.h"
#include "tests/support/game/online_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rummy::testing {

/// Several whole games on one server, each signed up as a player of its own, stepped together frame by
/// frame with the server's clock.
class OnlinePlayers {
public:
    explicit OnlinePlayers(int count, std::uint32_t seed = 100) {
        for (int i = 0; i < count; ++i) {
            std::string device = std::string(TestGame::TEST_DEVICE);
            device.back() = static_cast<char>('0' + i);
            TestGame::Options options = backend.game(device);
            options.seed = seed + static_cast<std::uint32_t>(i);
            games.push_back(std::make_unique<TestGame>(options));
            signUp(*games.back(), "Player " + std::to_string(i + 1));
        }
    }

    TestGame& operator[](std::size_t i) { return *games.at(i); }
    std::size_t size() const { return games.size(); }

    /// Opens the table of this mode and size on one game, as the menu does.
    void openTable(std::size_t i, std::int32_t mode, int seats, std::string code = "") {
        TestGame& game = (*this)[i];
        game.app().tableLaunch = TableLaunch{mode, seats, std::move(code)};
        game.engine().scenes.replace("GameScene4P");
        game.engine().scenes.addOnTop("GameSceneHUD");
        game.run();
    }

    /// Frames of every game in turn, and of the server's clock, for `seconds`.
    void run(float seconds) {
        for (float passed = 0; passed < seconds; passed += TestGame::FRAME) step();
    }

    /// Frames until `done` holds, for at most `seconds`; whether it came to hold.
    bool runUntil(const std::function<bool()>& done, float seconds) {
        for (float passed = 0; passed < seconds; passed += TestGame::FRAME) {
            if (done()) return true;
            step();
        }
        return done();
    }

    GameManager& table(std::size_t i) {
        return dynamic_cast<GameManager&>(*(*this)[i].app().tableLinks.table);
    }
    PhotonManager& photon(std::size_t i) { return *(*this)[i].app().online.instance; }
    net::RoomClient& client(std::size_t i) { return (*this)[i].app().roomClient; }
    bool isSeated(std::size_t i) { return !photon(i).matchmaking.isWaiting() && !table(i).mPlayers.empty(); }

    /// The game whose client leads the room.
    std::size_t master() {
        for (std::size_t i = 0; i < size(); ++i)
            if (client(i).inRoom() && client(i).isMasterClient()) return i;
        ADD_FAILURE() << "no master";
        return 0;
    }

    TestBackend backend;
    std::vector<std::unique_ptr<TestGame>> games;
    /// Games that run no frames, as an app in the background on a phone: what reaches them waits.
    std::set<std::size_t> frozen;

private:
    void step() {
        for (std::size_t i = 0; i < games.size(); ++i)
            if (!frozen.contains(i)) games[i]->run();
        backend.server.advance(TestGame::FRAME);
    }
};

/// Each seat's cards, by id, sorted, as one client sees them.
inline std::map<int, std::vector<std::string>> handsOf(const GameManager& table) {
    std::map<int, std::vector<std::string>> hands;
    for (const Player& seat : table.mPlayers) {
        std::vector<std::string>& cards = hands[seat.mID];
        for (const Card& card : seat.mCards) cards.push_back(card.toString());
        std::ranges::sort(cards);
    }
    return hands;
}

inline std::vector<std::string> pileOf(const GameManager& table) {
    std::vector<std::string> pile;
    for (const Card& card : table.mOpenPile) pile.push_back(card.toString());
    return pile;
}

/// Every client sees the same hands, the same pile and the same player to move.
inline void expectSameTable(OnlinePlayers& players, const std::vector<std::size_t>& who) {
    for (std::size_t i = 1; i < who.size(); ++i) {
        SCOPED_TRACE("client " + std::to_string(who[i]));
        EXPECT_EQ(handsOf(players.table(who[i])), handsOf(players.table(who[0])));
        EXPECT_EQ(pileOf(players.table(who[i])), pileOf(players.table(who[0])));
        EXPECT_EQ(players.table(who[i]).mCurrentPlayerTurn, players.table(who[0]).mCurrentPlayerTurn);
    }
}

} // namespace rummy::testing
