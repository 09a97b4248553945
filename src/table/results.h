#pragma once

#include "engine/time/steps.h"
#include "rules/meld.h"

namespace rummy {

class GameManager;
struct Player;

/// The end of a hand: the coins that fly from the losers to the winner, and the hand-over to the result
/// table.
class Results {
public:
    explicit Results(GameManager& table) : mTable(table) {}

    void announceResults();
    Steps animateWinnings();
    void declareResults();

    /// Ends the hand with this seat as the winner, its loose cards as one more group.
    void emergencyDeclaration(int winner);
    Steps declareWinner(int playerID, float delay);

    /// A turn would start with no card left to draw: nobody wins, and nobody pays.
    void onStockExhausted();

private:
    void hideTable();
    void flyCoin(const Player& from, const Player& to, int points);

    GameManager& mTable;
};

} // namespace rummy
