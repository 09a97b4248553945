/*
 * Judges a declaration by trying everything out, which is slow but easy to follow. `judge` asks
 * `readingsOf` for the kinds that each group may be, walks through every combination of them, and
 * has `read` settle each one: a win costs nothing, and any other is priced. Kinds travel in a
 * vector parallel to the groups, so both must have the same length and order. The functions keep
 * no state between calls.
 */
#include "tests/support/plain_rules.h"

#include <algorithm>
#include <cstdint>

namespace rummy::plain {

namespace {

constexpr int PRINTED_JOKER = -5;
constexpr int SMALLEST_GROUP = 3;
constexpr int LONG_GROUP = 4;
constexpr int DOUBLE_RUN = 6;
constexpr int CARDS_SHOWN = 13;
constexpr int SEQUENCES_TO_WIN = 2;
constexpr int MOST_POINTS = 80;
constexpr int PICTURE_POINTS = 10;

int size(const Cards& cards) {
    return static_cast<int>(cards.size());
}

Cards notWild(const Cards& cards, int wildFace) {
    Cards others;
    for (const Card& card : cards)
        if (!isWild(card, wildFace)) others.push_back(card);
    return others;
}

int sum(const Cards& cards, int wildFace) {
    int total = 0;
    for (const Card& card : cards) total += points(card, wildFace);
    return total;
}

/// Whether the cards, all of one suit, can be laid out as runs of three or more, none left over.
bool layOutAsRuns(Cards cards) {
    if (cards.empty()) return true;
    // The first card must lie in some run, so only its companions are chosen, as the bits of a
    // number, and the rest is laid out the same way. For 3 to 8 of hearts in order, the bits 00011
    // add 4 and 5 to the 3, and 6, 7, 8 are left as a run.
    const Card first = cards.front();
    cards.erase(cards.begin());
    // The choices double with each card, and the shift needs fewer than 32 of them.
    const std::uint32_t choices = 1U << cards.size();
    for (std::uint32_t chosen = 0; chosen < choices; ++chosen) {
        Cards run{first};
        Cards rest;
        for (std::size_t i = 0; i < cards.size(); ++i)
            (((chosen >> i) & 1U) != 0 ? run : rest).push_back(cards[i]);
        if (size(run) >= SMALLEST_GROUP && fitsARun(run, size(run)) && layOutAsRuns(rest)) return true;
    }
    return false;
}

/// One way to read every group of a declaration.
struct Reading {
    bool wins = false;
    int cost = 0;
};

/// The declaration: the groups up to the first that is none.
bool wins(const std::vector<Cards>& groups, const std::vector<Kind>& kinds) {
    int cards = 0;
    int sequences = 0;
    bool hasPure = false;
    bool hasLong = false;
    for (std::size_t i = 0; i < groups.size() && kinds[i] != Kind::None && kinds[i] != Kind::PureRuns; ++i) {
        const int count = size(groups[i]);
        cards += count;
        if (kinds[i] == Kind::PureRun) {
            hasPure = true;
            sequences += count >= DOUBLE_RUN ? 2 : 1;
        }
        // Only a pure run can count twice: six cards that need a wild one are still one sequence.
        if (kinds[i] == Kind::Run) ++sequences;
        if (count >= LONG_GROUP) hasLong = true;
    }
    return cards >= CARDS_SHOWN && sequences >= SEQUENCES_TO_WIN && hasPure && hasLong;
}

/// The price of a losing hand: every group counts, wherever it lies.
int price(const std::vector<Cards>& groups, const std::vector<Kind>& kinds, int wildFace) {
    int sequences = 0;
    bool hasPure = false;
    int loose = 0;
    int sets = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Kind kind = kinds[i];
        const int count = size(groups[i]);
        if (kind == Kind::PureRun || kind == Kind::PureRuns) {
            hasPure = true;
            // `PureRuns` has at least six cards, as `splitsIntoPureRuns` demands, so it brings two
            // sequences while its cards stay loose.
            sequences += count >= DOUBLE_RUN ? 2 : 1;
        }
        if (kind == Kind::Run) ++sequences;
        if (kind == Kind::Set) sets += sum(groups[i], wildFace);
        if (kind == Kind::None || kind == Kind::PureRuns) loose += sum(groups[i], wildFace);
    }
    if (!hasPure) return MOST_POINTS;
    // With loose cards worth 12 and a set of three kings, one sequence costs 42 and two cost 12.
    return std::min(MOST_POINTS, sequences >= SEQUENCES_TO_WIN ? loose : loose + sets);
}

Reading read(const std::vector<Cards>& groups, const std::vector<Kind>& kinds, int wildFace) {
    if (wins(groups, kinds)) return Reading{.wins = true, .cost = 0};
    return Reading{.wins = false, .cost = price(groups, kinds, wildFace)};
}

} // namespace

bool isWild(const Card& card, int wildFace) {
    return card.mFaceValue == PRINTED_JOKER || card.mFaceValue == wildFace;
}

int points(const Card& card, int wildFace) {
    if (isWild(card, wildFace)) return 0;
    return card.mFaceValue == ACE || card.mFaceValue > PICTURE_POINTS ? PICTURE_POINTS : card.mFaceValue;
}

bool fitsARun(const Cards& cards, int size) {
    // The place after the king is the ace again, so a run of three may start as high as the queen.
    // When there are fewer cards than `size`, the places left over are for wild cards.
    for (int first = ACE; first + size - 1 <= KING + 1; ++first) {
        std::set<int> freeFaces;
        for (int place = first; place < first + size; ++place) freeFaces.insert(place > KING ? ACE : place);
        const auto findsItsPlace = [&](const Card& card) {
            // Taking the face out makes a second card of that face fail, which is why each start
            // needs a fresh set.
            return card.mSymbol == cards.front().mSymbol && freeFaces.erase(card.mFaceValue) == 1;
        };
        if (std::ranges::all_of(cards, findsItsPlace)) return true;
    }
    return false;
}

bool fitsASet(const Cards& cards) {
    std::set<Constants::CardSymbols> suits;
    return std::ranges::all_of(cards, [&](const Card& card) {
        return card.mFaceValue == cards.front().mFaceValue && suits.insert(card.mSymbol).second;
    });
}

std::set<Kind> readingsOf(const Cards& group, int wildFace) {
    const int count = size(group);
    if (count < SMALLEST_GROUP) return {Kind::None};
    // Tested before wild cards are set aside, since one may stand in its own place: with fives
    // wild, 4-5-6 of hearts is pure.
    if (fitsARun(group, count)) return {Kind::PureRun};
    const Cards others = notWild(group, wildFace);
    if (others.size() == 1) return {Kind::Run, Kind::Set};
    // Three wild cards that make no pure run leave nothing to place, which fits, so they read as a
    // run.
    if (fitsARun(others, count)) return {Kind::Run};
    if (fitsASet(others)) return {Kind::Set};
    if (splitsIntoPureRuns(group)) return {Kind::None, Kind::PureRuns};
    return {Kind::None};
}

bool splitsIntoPureRuns(const Cards& group) {
    if (size(group) < 2 * SMALLEST_GROUP) return false;
    for (const Card& card : group)
        if (card.mFaceValue == PRINTED_JOKER) return false;
    std::set<Constants::CardSymbols> suits;
    for (const Card& card : group) suits.insert(card.mSymbol);
    return std::ranges::all_of(suits, [&](Constants::CardSymbols suit) {
        Cards ofSuit;
        for (const Card& card : group)
            if (card.mSymbol == suit) ofSuit.push_back(card);
        return layOutAsRuns(ofSuit);
    });
}

Verdict judge(const std::vector<Cards>& groups, int wildFace) {
    std::vector<std::vector<Kind>> choices;
    for (const Cards& group : groups) {
        const std::set<Kind> readings = readingsOf(group, wildFace);
        choices.emplace_back(readings.begin(), readings.end());
    }
    Verdict verdict;
    std::vector<std::size_t> pick(groups.size(), 0);
    // Each group has at least one reading, so picking the first is valid. No groups at all still
    // make one round, which loses and costs 80.
    for (;;) {
        std::vector<Kind> kinds;
        for (std::size_t i = 0; i < groups.size(); ++i) kinds.push_back(choices[i][pick[i]]);
        const Reading reading = read(groups, kinds, wildFace);
        verdict.wins.insert(reading.wins);
        verdict.costs.insert(reading.cost);
        // The next combination of readings, like the digits of a counter.
        std::size_t at = 0;
        while (at < pick.size() && ++pick[at] == choices[at].size()) pick[at++] = 0;
        // Every digit has wrapped round to 0, so all combinations were read: groups with two
        // readings and one make two rounds.
        if (at == pick.size()) break;
    }
    return verdict;
}

} // namespace rummy::plain
