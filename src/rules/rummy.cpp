#include "rules/rummy.h"

#include "rules/sorters.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>

namespace rummy {
namespace {

int getRankDifference(const Card& a, const Card& b) {
    return std::abs(a.mRank - b.mRank);
}

int getFaceValueDifference(const Card& a, const Card& b) {
    return std::abs(a.mFaceValue - b.mFaceValue);
}

/// Whether the two are different faces of one suit at most `places` apart, with the ace high or low.
bool isWithinPlaces(const Card& a, const Card& b, int places) {
    if (a.mSymbol != b.mSymbol || a.mFaceValue == b.mFaceValue) return false;
    return getRankDifference(a, b) <= places || getFaceValueDifference(a, b) <= places;
}

bool isHalfSequence(const Card& nextCard, const Card& card) {
    return isWithinPlaces(nextCard, card, 2);
}

/// Whether there are neighbours at all, and `test` holds for every two.
bool allNeighbours(const Cards& cards, auto test) {
    return cards.size() >= 2 && std::ranges::adjacent_find(cards, std::not_fn(test)) == cards.end();
}

bool isTooShort(const Meld& meld) {
    return meld.getCardCount() < MIN_MELD_SIZE;
}

void removeCards(Cards& cards, const Meld& meld) {
    std::erase_if(cards, [&](const Card& card) { return contains(meld.mCards, card); });
}

void append(Melds& melds, Melds more) {
    melds.insert(melds.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

/// Cuts a chain that ran on from the king through the ace back to its high end. The cut is below the jack,
/// so 10-J-Q-K-A loses its ten as well.
void makeProperSequence(Meld& meld) {
    const auto isAce = [](const Card& card) { return card.mFaceValue == ACE; };
    const auto isPicture = [](const Card& card) { return card.mFaceValue >= JACK; };
    if (std::ranges::any_of(meld.mCards, isAce) && std::ranges::any_of(meld.mCards, isPicture)) {
        std::erase_if(meld.mCards, [](const Card& card) { return card.mRank < JACK; });
    }
}

/// The walk that all searches share. It starts a group at each place of the list in turn, and `grow` adds
/// to that group and answers whether to keep it. A kept group leaves the list while the walk goes on to the
/// next place, so the card that slides into the current place never starts a group.
Melds collectGroups(Cards& cards, auto grow) {
    Melds found;
    Meld group;
    for (std::size_t start = 0; start < cards.size(); ++start) {
        group.mCards.assign(1, cards[start]);
        if (!grow(group)) continue;
        removeCards(cards, group);
        found.push_back(group);
    }
    return found;
}

/// One pass over `cards`, adding each card that goes with the card added last.
void chain(Meld& group, const Cards& cards, auto goesWith) {
    for (const Card& card : cards) {
        if (goesWith(group.getLastCard(), card)) group.addCard(card);
    }
}

Melds scanForSequences(Cards& cards, auto sorter) {
    sortList(cards, sorter);
    return collectGroups(cards, [&](Meld& group) {
        chain(group, cards, Rummy::isSequence);
        if (!isTooShort(group)) makeProperSequence(group);
        return !isTooShort(group) && Rummy::isPureSequence(group);
    });
}

/// A chain that takes in both copies of a suit is no set, although a part of it may be.
bool growSet(Meld& group, const Cards& cards, int minSize) {
    chain(group, cards, Rummy::isSet);
    group.sort();
    return Rummy::isValidSet(group, minSize - 1);
}

bool growHalfSequence(Meld& group, const Cards& cards) {
    const Card start = group.getLastCard();
    bool hasGap = false;
    for (const Card& card : cards) {
        if (card == start || !isHalfSequence(group.getLastCard(), card)) continue;
        if (getRankDifference(group.getLastCard(), card) == 2) {
            if (hasGap) continue;
            hasGap = true;
        }
        group.addCard(card);
        group.sort();
    }
    return group.getCardCount() >= 2;
}

/// Breaks up the groups of fewer than three cards, each in turn to the front of `loose`.
void dissolvePairs(Melds& groups, Cards& loose) {
    for (const Meld& group : groups) {
        if (isTooShort(group)) loose.insert(loose.begin(), group.mCards.begin(), group.mCards.end());
    }
    std::erase_if(groups, isTooShort);
}

} // namespace

Melds Rummy::getMelds(Cards& cards) const {
    Melds runs = getAllSequences(cards);
    Melds sets = getSets(cards);
    Cards jokers = getJokers(cards);
    Melds halfRuns = getHalfSequences(cards);
    Melds halfSets = getHalfSets(cards);

    makeMeldWithJokers(halfRuns, jokers);
    makeMeldWithJokers(halfSets, jokers);
    makeMeldWithJokers(sets, jokers);
    giveJokersToSpareRuns(runs, jokers);
    cards.insert(cards.end(), jokers.begin(), jokers.end());

    // A hand must have something to throw, and an unfinished pair is the least to lose.
    if (cards.empty()) {
        dissolvePairs(halfRuns, cards);
        dissolvePairs(halfSets, cards);
        sortList(cards, ValueSorter{});
    }

    Melds melds = std::move(runs);
    append(melds, std::move(sets));
    append(melds, std::move(halfRuns));
    append(melds, std::move(halfSets));
    return melds;
}

Melds Rummy::getSequenceMelds(Cards& cards) const {
    sortList(cards, RankSorter{});
    Melds sequences = getAllSequences(cards);
    Cards jokers = getJokers(cards);
    Melds halfRuns = getHalfSequences(cards);
    makeMeldWithJokers(halfRuns, jokers);
    append(sequences, std::move(halfRuns));
    return sequences;
}

Melds Rummy::getSetMelds(Cards& cards) const {
    Melds sets = getSets(cards);
    Cards jokers = getJokers(cards);
    Melds halfSets = getHalfSets(cards);
    makeMeldWithJokers(halfSets, jokers);
    if (halfSets.size() >= 2) append(sets, std::move(halfSets));
    return sets;
}

Melds Rummy::getAllSequences(Cards& cards) const {
    sortList(cards, ValueSorter{});
    Cards byRank = cards;
    Cards byValue = cards;
    Melds sequences = optimizeSequences(getPureSequences(byRank), getSequences(byValue));
    for (const Meld& sequence : sequences) removeCards(cards, sequence);
    return sequences;
}

Melds Rummy::getPureSequences(Cards& cards) {
    return scanForSequences(cards, RankSorter{});
}

Melds Rummy::getSequences(Cards& cards) {
    return scanForSequences(cards, ValueSorter{});
}

Melds Rummy::getSets(Cards& cards) {
    // The first group starts with the first card of the list as it was given, before any sort.
    return collectGroups(cards, [&](Meld& group) {
        sortList(cards, SymbolSort{});
        return growSet(group, cards, MIN_MELD_SIZE);
    });
}

Melds Rummy::getHalfSequences(Cards& cards) {
    return collectGroups(cards, [&](Meld& group) { return growHalfSequence(group, cards); });
}

Melds Rummy::getHalfSets(Cards& cards) {
    return collectGroups(cards, [&](Meld& group) { return growSet(group, cards, 2); });
}

Cards Rummy::getJokers(Cards& cards) const {
    Cards jokers;
    for (const int faceValue : {mWild.mFaceValue, JOKER_VALUE}) {
        const auto hasFace = [faceValue](const Card& card) { return card.mFaceValue == faceValue; };
        std::ranges::copy_if(cards, std::back_inserter(jokers), hasFace);
        std::erase_if(cards, hasFace);
    }
    return jokers;
}

bool Rummy::isPureSequence(Meld& meld) {
    Cards& cards = meld.mCards;
    if (!isTooShort(meld)) {
        sortList(cards, ValueSorter{});
        sortList(cards, RankSorter{});
        if (!allNeighbours(cards, [](const Card& a, const Card& b) { return a.mSymbol == b.mSymbol; })) {
            return false;
        }
        if (allNeighbours(cards, [](const Card& a, const Card& b) { return getRankDifference(a, b) == 1; })) {
            return true;
        }
    }
    sortList(cards, ValueSorter{});
    return allNeighbours(cards,
                         [](const Card& a, const Card& b) { return getFaceValueDifference(a, b) == 1; });
}

bool Rummy::isValidSet(Meld& meld, int cardCount) {
    if (meld.getCardCount() <= cardCount) return false;
    sortList(meld.mCards, ValueSorter{});
    sortList(meld.mCards, SymbolSort{});
    return allNeighbours(meld.mCards, isSet);
}

bool Rummy::isSequence(const Card& nextCard, const Card& card) {
    return isWithinPlaces(nextCard, card, 1);
}

bool Rummy::isSet(const Card& card, const Card& other) {
    return card.mSymbol != other.mSymbol && card.mFaceValue == other.mFaceValue;
}

// A sequence that has dropped out still takes part in the later comparisons, so none is erased before the
// end.
Melds Rummy::optimizeSequences(Melds rankSequences, Melds valueSequences) const {
    std::vector<bool> isFoundTwice(valueSequences.size());
    for (Meld& byRank : rankSequences) {
        for (std::size_t i = 0; i < valueSequences.size(); ++i) {
            switch (compareMelds(byRank, valueSequences[i])) {
            case Overlap::None: break;
            case Overlap::SameSequence: isFoundTwice[i] = true; break;
            case Overlap::FirstGaveUp: makeProperSequence(byRank); break;
            case Overlap::SecondGaveUp: makeProperSequence(valueSequences[i]); break;
            }
        }
    }
    Melds sequences = std::move(rankSequences);
    for (std::size_t i = 0; i < valueSequences.size(); ++i) {
        if (!isFoundTwice[i]) sequences.push_back(std::move(valueSequences[i]));
    }
    std::erase_if(sequences, isTooShort);
    return sequences;
}

// Of two sequences that overlap, the one with fewer points gives up the shared cards; at equal points, the
// shorter one.
Rummy::Overlap Rummy::compareMelds(Meld& meld1, Meld& meld2) const {
    const auto isIn = [](const Meld& meld) {
        return [&meld](const Card& card) { return ifExists(meld.mCards, card); };
    };
    if (std::ranges::none_of(meld1.mCards, isIn(meld2))) return Overlap::None;

    const std::pair weight1{meld1.getCardSum(mWild), meld1.getCardCount()};
    const std::pair weight2{meld2.getCardSum(mWild), meld2.getCardCount()};
    if (weight1 == weight2) return Overlap::SameSequence;
    if (weight2 < weight1) {
        std::erase_if(meld2.mCards, isIn(meld1));
        return Overlap::SecondGaveUp;
    }
    std::erase_if(meld1.mCards, isIn(meld2));
    return Overlap::FirstGaveUp;
}

// One joker to a group, the groups with the most points first. Without jokers the groups keep their order.
void Rummy::makeMeldWithJokers(Melds& groups, Cards& jokers) const {
    if (jokers.empty()) return;
    sortList(groups, MeldSumComparer{mWild});
    for (Meld& group : groups) {
        if (jokers.empty()) break;
        group.addCard(jokers.front());
        jokers.erase(jokers.begin());
    }
}

// The first run gets no joker, so that the hand keeps a pure sequence; it moves behind the others.
void Rummy::giveJokersToSpareRuns(Melds& runs, Cards& jokers) const {
    if (jokers.empty() || runs.size() < 2) return;
    Meld pureRun = std::move(runs.front());
    runs.erase(runs.begin());
    makeMeldWithJokers(runs, jokers);
    runs.push_back(std::move(pureRun));
}

} // namespace rummy
