#include "rules/validator.h"

#include "rules/sorters.h"

#include <cstdlib>
#include <string>

namespace rummy {
namespace {

constexpr int CARDS_IN_SHOW = 13;
constexpr int LONG_GROUP_SIZE = 4;
constexpr int DOUBLE_SEQUENCE_SIZE = 6;

int count(const Cards& cards) {
    return static_cast<int>(cards.size());
}

Cards sortedByRank(Cards cards) {
    sortList(cards, RankSorter{});
    return cards;
}

/// Whether the jokers fill every gap between `cards`, whose `place` should move by `step` from one to the
/// next.
bool fillsGaps(const Cards& cards, const Cards& jokers, int meldCount, int Card::*place, int step) {
    int gaps = 0;
    for (std::size_t i = 1; i < cards.size(); ++i) {
        const Card& before = cards[i - 1];
        const Card& card = cards[i];
        if (before.mSymbol != card.mSymbol || before.*place == card.*place) return false;
        gaps += std::abs(before.*place + step - card.*place);
    }
    return meldCount == count(cards) + count(jokers) && gaps <= count(jokers);
}

} // namespace

Judgement Validator::judge(const Meld& meld) const {
    Judgement verdict{.mState = isValidMeldGroup(meld)};
    if (verdict.mState == MeldState::IMPURE_SEQ) verdict.mState = judgeImpureSequence(meld);

    verdict.mIsPure = verdict.mState == MeldState::PURE_SEQ || (!meld.mCards.empty() && isPureSequence(meld));
    if (verdict.mIsPure) {
        verdict.mSequences = meld.getCardCount() >= DOUBLE_SEQUENCE_SIZE ? 2 : 1;
    } else if (verdict.mState == MeldState::IMPURE_SEQ) {
        verdict.mSequences = 1;
    }
    return verdict;
}

bool Validator::isShow(const Melds& melds) const {
    int cards = 0;
    int sequences = 0;
    bool hasPureSequence = false;
    bool hasLongGroup = false;
    for (const Meld& meld : melds) {
        const Judgement verdict = judge(meld);
        if (!verdict.isValid()) break;
        cards += meld.getCardCount();
        sequences += verdict.mSequences;
        if (verdict.mIsPure) hasPureSequence = true;
        if (meld.getCardCount() >= LONG_GROUP_SIZE) hasLongGroup = true;
    }
    return cards >= CARDS_IN_SHOW && sequences >= SEQUENCES_NEEDED && hasPureSequence && hasLongGroup;
}

MeldState Validator::isValidMeldGroup(const Meld& meld) const {
    if (meld.getCardCount() < MIN_MELD_SIZE) return MeldState::NONE;

    // The second test reads the cards in the order that the first one leaves.
    Meld sequence = meld;
    if (Rummy::isPureSequence(sequence)) return MeldState::PURE_SEQ;
    if (isSequence(sequence)) return MeldState::IMPURE_SEQ;

    Meld set = meld;
    if (Rummy::isValidSet(set, MIN_MELD_SIZE - 1)) return MeldState::SET;

    Meld others = meld;
    const bool hasJokers = !mRummy.getJokers(others.mCards).empty();
    if (hasJokers && (others.getCardCount() == 1 || Rummy::isValidSet(others, 1)))
        return MeldState::JOKER_MELD;
    return MeldState::NONE;
}

bool Validator::isPureSequence(const Meld& meld) const {
    Cards cards = meld.mCards;
    return countCards(mRummy.getAllSequences(cards)) == meld.getCardCount();
}

bool Validator::isSequence(const Meld& meld) const {
    const bool answer = isJokersAndPartSequences(meld) || isGappedSequence(meld);
    if (mLog) mLog("isValid Sequence? : " + meld.toString() + ", " + (answer ? "true" : "false"));
    return answer;
}

bool Validator::isValidRankSequenceWithJokers(const Cards& cards, const Cards& jokers, int initialMeldCount) {
    return fillsGaps(cards, jokers, initialMeldCount, &Card::mRank, -1);
}

bool Validator::isValidValueSequenceWithJokers(Cards cards, const Cards& jokers, int initialMeldCount) {
    sortList(cards, ValueSorter{});
    return fillsGaps(cards, jokers, initialMeldCount, &Card::mFaceValue, +1);
}

// Whether the jokers join the other cards into one sequence, with the ace high or with the ace low.
bool Validator::isBridged(Cards others, const Cards& jokers) {
    const int size = count(others) + count(jokers);
    sortList(others, RankSorter{});
    return isValidRankSequenceWithJokers(others, jokers, size) ||
           isValidValueSequenceWithJokers(others, jokers, size);
}

// The finder is greedy, so it gets three tries at placing every card that is not a joker.
bool Validator::isJokersAndPartSequences(const Meld& meld) const {
    const auto isWholeGroup = [&](const Cards& jokers, const Melds& parts) {
        return !jokers.empty() && count(jokers) + countCards(parts) == meld.getCardCount();
    };

    Cards cards = meld.mCards;
    const Cards jokers = mRummy.getJokers(cards);
    if (jokers.empty()) return false;
    if (isWholeGroup(jokers, mRummy.getSequenceMelds(cards))) return true;

    // Here a wild card may stand for itself in a half sequence.
    cards = sortedByRank(meld.mCards);
    const Melds halfSequences = Rummy::getHalfSequences(cards);
    if (isWholeGroup(mRummy.getJokers(cards), halfSequences)) return true;

    cards = sortedByRank(meld.mCards);
    mRummy.getJokers(cards);
    return isWholeGroup(jokers, Rummy::getHalfSequences(cards));
}

bool Validator::isGappedSequence(const Meld& meld) const {
    Cards others = meld.mCards;
    const Cards jokers = mRummy.getJokers(others);
    return count(others) >= 2 && isBridged(std::move(others), jokers);
}

// What only looks like a sequence may still be a set: 7-8 of spades, 7-8 of hearts and a joker, eights wild.
MeldState Validator::judgeImpureSequence(const Meld& meld) const {
    Meld others = meld;
    const Cards jokers = mRummy.getJokers(others.mCards);
    if (isBridged(others.mCards, jokers)) return MeldState::IMPURE_SEQ;
    return Rummy::isValidSet(others, 1) ? MeldState::JOKER_MELD : MeldState::NONE;
}

} // namespace rummy
