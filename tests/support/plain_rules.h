#pragma once

#include "rules/card.h"

#include <set>
#include <vector>

/// The rules as a card player reads them, written apart from the game's own: what a group is, whether a
/// declaration wins and what a losing one costs. The game's rules are checked against these, so nothing here
/// may call them; only the card record is shared.
namespace rummy::plain {

/// Whether the card is wild in a hand whose cut card has `wildFace`: that face in every suit, and the printed
/// jokers.
bool isWild(const Card& card, int wildFace);

/// What a card costs in a losing hand: its number, ten for a picture card or an ace. Wild cards cost nothing.
int points(const Card& card, int wildFace);

/// Whether the cards lie on `size` neighbouring places of one suit, each on a place of its own, from the ace
/// low to the ace high (a run does not turn the corner from the king to the two).
bool fitsARun(const Cards& cards, int size);

/// Whether the cards are of one face, each of another suit.
bool fitsASet(const Cards& cards);

/// How a player may read a group. `PureRuns` is no group, but pure runs put together: they may give the hand
/// its pure sequence, though their cards count as loose.
enum class Kind { None, PureRun, Run, Set, PureRuns };

/// Every reading of a group. Some groups have two: one card and wild cards is both a run and a set, and pure
/// runs put together may or may not count for the pure sequence (the game leaves that to its finder).
std::set<Kind> readingsOf(const Cards& group, int wildFace);

/// Whether every card of the group lies in some pure run of three or more.
bool splitsIntoPureRuns(const Cards& group);

/// What a declaration may come to, over every reading of its groups.
struct Verdict {
    std::set<bool> wins; ///< Whether it wins the hand.
    std::set<int> costs; ///< What a losing one costs (0 where it wins).
};

/// The groups win when, read from the first up to the first that is no group, they hold 13 cards or more,
/// two sequences (a pure run of six or more counts as two), one of them pure, and a group of four or more.
/// A losing hand costs 80 without a pure sequence; else the cards of its invalid groups, and of its sets too
/// while it has fewer than two sequences; at most 80.
Verdict judge(const std::vector<Cards>& groups, int wildFace);

} // namespace rummy::plain
