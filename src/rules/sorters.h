#pragma once

#include "rules/card.h"
#include "rules/meld.h"

#include <compare>
#include <utility>
#include <vector>

namespace rummy {

/// Printed jokers, then ace to king.
struct ValueSorter {
    auto operator()(const Card& a, const Card& b) const { return a.mFaceValue <=> b.mFaceValue; }
};

/// Ace, king and down to two, then printed jokers.
struct RankSorter {
    auto operator()(const Card& a, const Card& b) const { return b.mRank <=> a.mRank; }
};

/// Printed jokers, hearts, spades, diamonds, clubs.
struct SymbolSort {
    auto operator()(const Card& a, const Card& b) const { return b.mSymbol <=> a.mSymbol; }
};

/// The group with the most points first.
struct MeldSumComparer {
    WildFace mWild;

    auto operator()(const Meld& a, const Meld& b) const {
        return b.getCardSum(mWild) <=> a.getCardSum(mWild);
    }
};

/// The one sort of the finder and the validators. The order in which it leaves equal items decides which
/// group gets a joker and which card the computer throws, so no standard sort can take its place: it is
/// stable, except that in a list of exactly three the first and the last item may trade places.
template <typename Item, typename Comparer>
void sortList(std::vector<Item>& items, Comparer compare) {
    const auto swapIfGreater = [&](std::size_t first, std::size_t second) {
        const bool isGreater = std::is_gt(compare(items[first], items[second]));
        if (isGreater) std::swap(items[first], items[second]);
        return isGreater;
    };
    if (items.size() == 3) {
        swapIfGreater(0, 1);
        swapIfGreater(0, 2);
        swapIfGreater(1, 2);
        return;
    }
    for (std::size_t next = 1; next < items.size(); ++next) {
        std::size_t place = next;
        while (place > 0 && swapIfGreater(place - 1, place)) --place;
    }
}

} // namespace rummy
