#pragma once

#include "rules/card.h"
#include "rules/meld.h"

namespace rummy {

/// The meld finder. It is greedy, not optimal, and its choices are how the computer plays.
///
/// Each search takes the cards that it groups out of `cards`, and most reorder what is left. Later steps
/// take the first or the last card of such a list, so every order here is part of the rules.
class Rummy {
public:
    explicit Rummy(WildFace wild) : mWild(wild) {}

    /// The whole grouping: runs, sets, half sequences and half sets, in that order, with the jokers handed
    /// out one to a group. `cards` ends as the loose cards, the one to throw last.
    Melds getMelds(Cards& cards) const;

    /// Pure sequences, then half sequences with a joker each. Spare jokers are dropped.
    Melds getSequenceMelds(Cards& cards) const;

    /// Sets, then the half sets with a joker each if there are at least two. Spare jokers are dropped.
    Melds getSetMelds(Cards& cards) const;

    /// Pure sequences from both scans below, no card in more than one.
    Melds getAllSequences(Cards& cards) const;

    /// Pure sequences, scanning down from the high ace.
    static Melds getPureSequences(Cards& cards);

    /// Pure sequences, scanning up from the low ace.
    static Melds getSequences(Cards& cards);

    /// Sets of three or four; leaves `cards` sorted by suit.
    static Melds getSets(Cards& cards);

    /// Two or more close cards of one suit, with at most one gap.
    static Melds getHalfSequences(Cards& cards);

    /// Two or more cards of one face in different suits.
    static Melds getHalfSets(Cards& cards);

    /// The wild cards, then the printed jokers.
    Cards getJokers(Cards& cards) const;

    /// Whether the cards are consecutive in one suit (a pair's suits are not compared). Sorts them: a
    /// sequence is left descending, unless its ace is low.
    static bool isPureSequence(Meld& meld);

    /// Whether the cards are more than `cardCount`, of one face and in different suits. Sorts them by suit.
    static bool isValidSet(Meld& meld, int cardCount);

    /// Whether the two are neighbours in one suit; an ace is next to both the king and the two.
    static bool isSequence(const Card& nextCard, const Card& card);

    /// Whether the two are of one face in different suits.
    static bool isSet(const Card& card, const Card& other);

private:
    enum class Overlap { None = -1, SameSequence = 0, FirstGaveUp = 1, SecondGaveUp = 2 };

    Melds optimizeSequences(Melds rankSequences, Melds valueSequences) const;
    Overlap compareMelds(Meld& meld1, Meld& meld2) const;
    void makeMeldWithJokers(Melds& groups, Cards& jokers) const;
    void giveJokersToSpareRuns(Melds& runs, Cards& jokers) const;

    WildFace mWild;
};

} // namespace rummy
