#pragma once

#include "rules/card.h"
#include "rules/meld.h"
#include "rules/player.h"
#include "rules/validator.h"

namespace rummy {

/// The most that a hand can cost, and the price of a wrong show.
inline constexpr int MAX_LOSING_POINTS = 80;

/// What the seat's declared melds cost it: the most without a pure sequence; otherwise the points of the
/// invalid groups, and of the sets too while there is no second sequence.
int getLosingPoints(const Player& player, const Validator& validator);

/// What one group costs when it counts against its seat. Jokers cost nothing.
int getMeldSum(const Meld& meld, WildFace wild);

/// The cards of the seat's hand that are in none of its melds, in hand order.
Meld getUnmeldedCards(const Player& player);

} // namespace rummy
