#pragma once

#include <random>

namespace rummy {

/// Chance comes from a seed that is given to the game, so that a run can be replayed.
using Random = std::mt19937;

inline float randomBetween(Random& random, float first, float second) {
    return first + (second - first) * std::uniform_real_distribution<float>(0, 1)(random);
}

} // namespace rummy
