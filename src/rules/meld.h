#pragma once

#include "rules/card.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace rummy {

enum class MeldState : std::int32_t {
    PURE_SEQ = 0,   ///< Three or more consecutive cards of one suit, each standing for itself.
    IMPURE_SEQ = 1, ///< A sequence with jokers.
    SET = 2,        ///< Three or four cards of one face in different suits.
    HALF_SET = 3,   ///< An unfinished set; no validator answers this.
    HALF_RUMMY = 4, ///< An unfinished sequence; no validator answers this.
    JOKER_MELD = 5, ///< A set with jokers, or jokers with one other card.
    NONE = 6,
};

/// The fewest cards that make a sequence or a set.
inline constexpr int MIN_MELD_SIZE = 3;

/// Cards that were put together, whether or not they make a valid group.
struct Meld {
    Cards mCards;

    Meld() = default;
    explicit Meld(Cards cards) : mCards(std::move(cards)) {}

    /// Appends the card unless the group already holds it.
    void addCard(const Card& card);
    void addCardList(const Cards& cards);
    void clear() { mCards.clear(); }

    /// Sorts by face value, ace low.
    void sort();

    const Card& getLastCard() const;
    int getCardCount() const { return static_cast<int>(mCards.size()); }

    /// The points of the cards that are not jokers.
    int getCardSum(WildFace wild) const;

    /// A text for the log, such as "H1 H2 H3 ".
    std::string toString() const;

    bool operator==(const Meld&) const = default;
};

using Melds = std::vector<Meld>;

int countCards(const Melds& melds);

} // namespace rummy
