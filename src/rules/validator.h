#pragma once

#include "rules/card.h"
#include "rules/debug_log.h"
#include "rules/meld.h"
#include "rules/rummy.h"

#include <utility>

namespace rummy {

/// The sequences that a hand needs to win, or to have its sets cost nothing.
inline constexpr int SEQUENCES_NEEDED = 2;

/// The verdict on one group.
struct Judgement {
    MeldState mState = MeldState::NONE;

    /// The group gives the hand its pure sequence. It need not be valid for that: two runs put together in
    /// one group are pure, yet they cost their points and stop a declaration.
    bool mIsPure = false;

    /// How many sequences the group counts as: two for a long pure one.
    int mSequences = 0;

    bool isValid() const { return mState != MeldState::NONE; }
    bool isSet() const { return mState == MeldState::SET || mState == MeldState::JOKER_MELD; }
};

/// Judges groups and declarations.
class Validator {
public:
    explicit Validator(WildFace wild, DebugLog log = {}) : mWild(wild), mRummy(wild), mLog(std::move(log)) {}

    WildFace wild() const { return mWild; }

    /// What a group is worth. Shows, points and whatever tells the player about a group all ask this, so
    /// that they cannot disagree.
    Judgement judge(const Meld& meld) const;

    /// Whether the groups win the hand. They are read up to the first invalid one, and must by then hold 13
    /// cards, two sequences of which one is pure, and a group of four or more.
    bool isShow(const Melds& melds) const;

    // The tests that `judge` builds on. They are rougher than it, so no verdict should rest on them alone.

    /// The kind of a group. It takes scattered parts of sequences with a joker for an `IMPURE_SEQ`.
    MeldState isValidMeldGroup(const Meld& meld) const;

    /// Whether the finder puts every card into some pure sequence, which it does not for 10-J-Q-K-A.
    bool isPureSequence(const Meld& meld) const;

    /// Whether the group is jokers and parts of sequences, or one sequence whose gaps the jokers can fill.
    bool isSequence(const Meld& meld) const;

    /// Whether `cards`, given highest rank first, and `jokers` make one sequence of `initialMeldCount` cards.
    static bool isValidRankSequenceWithJokers(const Cards& cards, const Cards& jokers, int initialMeldCount);

private:
    static bool isValidValueSequenceWithJokers(Cards cards, const Cards& jokers, int initialMeldCount);
    static bool isBridged(Cards others, const Cards& jokers);

    bool isJokersAndPartSequences(const Meld& meld) const;
    bool isGappedSequence(const Meld& meld) const;
    MeldState judgeImpureSequence(const Meld& meld) const;

    WildFace mWild;
    Rummy mRummy;
    DebugLog mLog;
};

} // namespace rummy
