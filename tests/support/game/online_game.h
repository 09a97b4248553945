#pragma once

#include "tests/support/game/test_game.h"
#include "tests/support/server/loopback_server.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rummy::testing {

/// The online skin's place in the skin set.
inline constexpr int ONLINE_SKIN = 0;

/// The game backend of one test: the real server on a database in memory, which any number of games share,
/// each over a connector of its own, as devices at different addresses.
class TestBackend {
public:
    /// A game of the online skin that reaches this server, as this device, with what its store held.
    TestGame::Options game(std::string device = std::string(TestGame::TEST_DEVICE),
                           std::optional<std::string> stored = std::nullopt);

    LoopbackServer server;

private:
    std::vector<std::unique_ptr<net::Connector>> mConnectors;
};

/// From the start of the run, on through the splash, until the title takes its next step.
inline constexpr float TITLE_BOOT = 0.5f + 2 + 1;

/// Frames until `done` holds, for at most the backend client's time-out; whether it came to hold.
bool runUntil(TestGame& game, const std::function<bool()>& done);

/// A first run through the title as a new player would make it: the splash, the window for a name and a
/// picture, then the login. It ends when the login has led to the main menu, or not within the time-out.
void signUp(TestGame& game, std::string_view name = "Meera Kapoor", int avatar = 2);

/// The player's own entries as the server keeps them, read through the game's own client.
net::UserData storedUserData(TestGame& game, const std::vector<std::string>& keys);

} // namespace rummy::testing
