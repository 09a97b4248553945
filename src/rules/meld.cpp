/*
 * Builds, orders and sums up groups of cards without judging whether they are valid.
 */
#include "rules/meld.h"

#include "rules/sorters.h"

#include <cassert>

namespace rummy {

void Meld::addCard(const Card& card) {
    if (!contains(mCards, card)) mCards.push_back(card);
}

void Meld::addCardList(const Cards& cards) {
    // Unlike addCard this keeps duplicates, and `cards` must not be this meld's own list, whose
    // iterators the insertion would invalidate.
    mCards.insert(mCards.end(), cards.begin(), cards.end());
}

void Meld::sort() {
    sortList(mCards, ValueSorter{});
}

const Card& Meld::getLastCard() const {
    assert(!mCards.empty());
    return mCards.back();
}

int Meld::getCardSum(WildFace wild) const {
    int sum = 0;
    for (const Card& card : mCards) {
        // With sevens wild, 7, 8 and K add up to 0 + 8 + 10 = 18.
        if (!card.isJoker(wild)) sum += card.mValue;
    }
    return sum;
}

std::string Meld::toString() const {
    std::string text;
    for (const Card& card : mCards) text += card.shortName() + ' ';
    return text;
}

int countCards(const Melds& melds) {
    int count = 0;
    for (const Meld& meld : melds) count += meld.getCardCount();
    return count;
}

} // namespace rummy
