#pragma once

namespace rummy {

class GameManager;

/// The launch of the tables that look online: the wait for other players, and the computer players who
/// take the seats that nobody came for.
class OnlineLaunch {
public:
    /// How long a random table waits for players.
    static constexpr float PLAYER_WAIT = 20;

    explicit OnlineLaunch(GameManager& table) : mTable(table) {}

    void launchMultiplayerGame();
    void launchPrivateTableGame();

    /// Computer players in the look of online players take every other seat.
    void startFakeMultiPlayerGame();

    /// The room could not be reached: the player is told, and goes back to the title.
    void onConnectionFailed(const char* disconnectionCause);

private:
    GameManager& mTable;
};

} // namespace rummy
