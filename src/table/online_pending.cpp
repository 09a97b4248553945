// The table's answers to the online layer that are still to be written; each moves to its topic's file.

#include "table/game_manager.h"

namespace rummy {

void Declarations::declarePlayerCardsInPrivateTable(int /*playerId*/) {}
void Declarations::onPlayerDeclare(int /*playerID*/, const Melds& /*melds*/) {}
void Declarations::setPlayerMelds(int /*playerID*/, const Melds& /*melds*/) {}
void Leaving::removePlayer(int /*playerID*/, const std::string& /*reason*/) {}
void Leaving::opponentLeftTable(const net::RoomPlayer& /*photonPlayer*/) {}
void Leaving::changePlayerState(int /*playerId*/, bool /*pause*/) {}
void Leaving::onDisconnectedFromServer(int /*players*/) {}
void NextHand::showRematchRequest(int /*playerID*/) {}
void NextHand::allDeclinedRematch() {}
void NextHand::prepareRematch() {}

} // namespace rummy
