#pragma once

#include "engine/time/steps.h"
#include "rules/card.h"

#include <optional>

namespace rummy {

class ComputerPlayer;
class GameManager;
struct Player;

/// Plays the seats of the computer: the draw, then either a show or a discard, with waits that look human.
class ComputerSeats {
public:
    explicit ComputerSeats(GameManager& table) : mTable(table) {}

    Steps playAiTurn(int playerID);
    void discardAICard(int playerID);
    Steps showOrDiscardAI(int playerID);
    std::optional<Card> getAiDiscardCard(const Player& player) const;
    void discardAICard(Player& player, const std::optional<Card>& card);

private:
    void closeForShow(Player& seat, const ComputerPlayer& computer);

    GameManager& mTable;
};

} // namespace rummy
