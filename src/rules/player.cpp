/*
 * Edits one seat's hand; adding and sorting leave the grouped cards alone, while a discard falls
 * back to them.
 */
#include "rules/player.h"

#include "rules/rummy.h"

#include <algorithm>
#include <utility>

namespace rummy {

void Player::reset() {
    mIsCardTaken = false;
    mDeclared = false;
    mIsTurn = false;
    mCards.clear();
    mGroupedCards.clear();
    mPlayerMelds.clear();
}

void Player::addCard(const Card& card) {
    mCards.push_back(card);
}

void Player::addCard(int dropDestination, const Card& srcCard) {
    // With 13 cards, -1 becomes 0 and 20 becomes 13, the end, where insertion still works.
    const int place = std::clamp(dropDestination, 0, static_cast<int>(mCards.size()));
    mCards.insert(mCards.begin() + place, srcCard);
}

bool Player::discardCard(const Card& card, const DebugLog& log) {
    // `card` may be an element of either list, which erasing would overwrite.
    const Card discarded = card;
    if (std::erase(mCards, discarded) > 0) return true;
    if (log) log("mCards doesn't contain game object");
    std::erase(mGroupedCards, discarded);
    return false;
}

void Player::sort() {
    // The ace of clubs, (0, 14), precedes the two of diamonds, (1, 2).
    std::ranges::stable_sort(mCards, {},
                             [](const Card& card) { return std::pair(card.mSymbol, card.mRank); });
}

Melds Player::getAllMelds(WildFace wild) const {
    // getMelds takes grouped cards out of its list, so it gets a copy.
    Cards cards = mCards;
    return Rummy(wild).getMelds(cards);
}

} // namespace rummy
