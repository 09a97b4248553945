#pragma once

#include "engine/time/steps.h"

namespace rummy {

class GameManager;
struct Player;

/// Who has the turn, the rings that time it, and what happens when the local player's ring fills.
class Turns {
public:
    explicit Turns(GameManager& table) : mTable(table) {}

    void setPlayerTurn(int playerID);
    /// Asks the room to pass the turn on from the local player.
    void changePlayerTurn();
    /// Gives the turn to this seat at once, without the checks of a turn's start.
    void setTurnForPlayer(int playerID);

    /// The seat that moves after `playerId`: ids ascending, wrapping to the lowest, skipping seats that
    /// have dropped out unless the deal is running.
    Player& getNextPlayer(int playerId);

    /// Hands the turn on after a discard at a table without network play.
    Steps changeTurn(int player);

    void startTimer(int playerID);
    void stopTimer(int playerID);
    void stopAllTimers();

    /// For a show: every seat that still has to declare gets a running ring.
    void startAllTimers();

    void onTimedOut(int playerID);
    void makeDiscardAndDeckCardsDraggable(bool state);
    void enableDiscardBtns(bool state, bool discard);

private:
    Steps playYourTurnonTimeOut();

    GameManager& mTable;
};

} // namespace rummy
