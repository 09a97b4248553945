// The table's answers to the online layer that are still to be written; each moves to its topic's file.

#include "table/game_manager.h"

namespace rummy {

void NextHand::showRematchRequest(int /*playerID*/) {}
void NextHand::allDeclinedRematch() {}
void NextHand::prepareRematch() {}

} // namespace rummy
