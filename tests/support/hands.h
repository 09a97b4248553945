#pragma once

#include "rules/card.h"
#include "rules/meld.h"
#include "tools/rules/notation.h"

#include <iosfwd>
#include <random>
#include <vector>

namespace rummy {

using notation::readCard;
using notation::readCards;
using notation::readGroups;
using notation::write;

/// The wild face of most examples.
inline constexpr WildFace FIVES{5};

struct Hand {
    Cards mCards;
    WildFace mWild;
};

/// A computer's position at the start of its turn.
struct Turn {
    Hand mHand;
    Card mOpenCard;
    Card mStockCard;
};

/// All 106 cards, shuffled.
Cards shuffledStock(std::mt19937& random);

/// Up to `size` cards from a few neighbouring faces of a few suits, and some jokers. Runs, sets, doubles and
/// near misses, which are rare in a fair deal, are the rule here.
Hand crowdedHand(std::mt19937& random, std::size_t size);

/// Every turn of a hand that two computers play until one declares or the stock runs out.
std::vector<Turn> playHand(std::mt19937& random);

// Failed tests print cards as they are typed.
std::ostream& operator<<(std::ostream& out, const Card& card);
std::ostream& operator<<(std::ostream& out, const Meld& meld);
std::ostream& operator<<(std::ostream& out, MeldState state);
std::ostream& operator<<(std::ostream& out, const Hand& hand);

} // namespace rummy
