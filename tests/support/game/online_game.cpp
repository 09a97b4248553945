/*
 * Lets tests play against a server in the same process, by running frames until an answer or a
 * screen arrives. TestBackend gives out the options for a game, and the helpers then sign a player
 * up or read the stored data through that game.
 */
#include "tests/support/game/online_game.h"

#include <gtest/gtest.h>

namespace rummy::testing {

namespace {

/// Long enough for any screen, window or dialog to have come in.
constexpr float SETTLE = 1;

void tapAndSettle(TestGame& game, std::string_view path) {
    game.tap(path);
    game.run(SETTLE);
}

} // namespace

TestGame::Options TestBackend::game(std::string device, std::optional<std::string> stored) {
    // The game gets a bare pointer to the connector, which stays valid as the list grows but not
    // beyond this backend, so the backend must outlive its games.
    mConnectors.push_back(server.connector());
    return {.skin = ONLINE_SKIN,
            .stored = std::move(stored),
            .backend = mConnectors.back().get(),
            .deviceIdentifier = std::move(device)};
}

bool runUntil(TestGame& game, const std::function<bool()>& done) {
    for (float waited = 0; waited < static_cast<float>(net::REQUEST_TIMEOUT_SECONDS) + 1;
         waited += TestGame::FRAME) {
        if (done()) return true;
        game.run();
    }
    // The condition is asked once more, as the last frame may have fulfilled it.
    return done();
}

void signUp(TestGame& game, std::string_view name, int avatar) {
    game.run(TITLE_BOOT + 2);
    // A failed ASSERT leaves only this function; the calling test runs on.
    ASSERT_TRUE(game.node("IntroScene/guestLoginWindow").isShown()) << "not a first run";
    game.tap("IntroScene/guestNameField");
    game.engine().input.typeText(name);
    game.run();
    tapAndSettle(game, fmt::format("IntroScene/avatar{}", avatar));
    tapAndSettle(game, "IntroScene/submitButton");
    runUntil(game, [&game] { return game.app().game.uiState() == UIState::MainMenuScreen; });
}

net::UserData storedUserData(TestGame& game, const std::vector<std::string>& keys) {
    std::optional<net::Result<net::UserData>> answer;
    game.app().backendClient.getUserData(
        "", keys, [&answer](const net::Result<net::UserData>& result) { answer = result; });
    runUntil(game, [&answer] { return answer.has_value(); });
    if (!answer || !answer->ok()) {
        // No answer in time and an answer with an error both end here; only the second has a
        // message to add.
        ADD_FAILURE() << "the server gave no user data"
                      << (answer ? ": " + answer->error.message : std::string());
        return {};
    }
    return *answer->value;
}

} // namespace rummy::testing
