/*
 * Prices a seat's declared melds through the validator's verdicts and, separately, finds the cards
 * that no meld holds. The price covers declared groups only, so a card outside every meld adds
 * nothing to it.
 */
#include "rules/scoring.h"

#include <algorithm>

namespace rummy {

int getLosingPoints(const Player& player, const Validator& validator) {
    bool hasPureSequence = false;
    int sequences = 0;
    int setPoints = 0;
    int loosePoints = 0;
    for (const Meld& meld : player.mPlayerMelds) {
        const Judgement verdict = validator.judge(meld);
        if (verdict.mIsPure) hasPureSequence = true;
        sequences += verdict.mSequences;
        if (verdict.isSet()) setPoints += getMeldSum(meld, validator.wild());
        if (!verdict.isValid()) loosePoints += getMeldSum(meld, validator.wild());
    }
    if (!hasPureSequence) return MAX_LOSING_POINTS;
    // With an invalid group of 15 points and a set of 24, a hand pays 39 on one sequence but 15 on
    // two.
    const int points = sequences >= SEQUENCES_NEEDED ? loosePoints : loosePoints + setPoints;
    return std::min(points, MAX_LOSING_POINTS);
}

int getMeldSum(const Meld& meld, WildFace wild) {
    return meld.getCardSum(wild);
}

Meld getUnmeldedCards(const Player& player) {
    Meld unmelded;
    for (const Card& card : player.mCards) {
        const auto holdsCard = [&](const Meld& meld) { return contains(meld.mCards, card); };
        if (std::ranges::none_of(player.mPlayerMelds, holdsCard)) unmelded.addCard(card);
    }
    return unmelded;
}

} // namespace rummy
