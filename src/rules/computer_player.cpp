/*
 * Decides a turn by running the finder on copies of the hand; the finder takes grouped cards out
 * of its list, so what remains is loose.
 */
#include "rules/computer_player.h"

#include "rules/sorters.h"

namespace rummy {

bool ComputerPlayer::isDiscardCardUseful(const Cards& hand, const Card& openCard) const {
    // ifExists ignores the deck number, so a held card's twin is refused too.
    if (openCard.isJoker(mWild) || ifExists(hand, openCard)) return false;
    Cards ungrouped = hand;
    ungrouped.push_back(openCard);
    sortList(ungrouped, ValueSorter{});
    mRummy.getAllSequences(ungrouped);
    Rummy::getSets(ungrouped);
    return !contains(ungrouped, openCard);
}

bool ComputerPlayer::isShowCorrect(const Cards& hand) const {
    Cards loose = hand;
    if (!mValidator.isShow(mRummy.getMelds(loose))) return false;
    if (mLog) mLog("Show Correct");
    return true;
}

std::optional<Card> ComputerPlayer::getDiscardCard(const Cards& hand) const {
    Cards loose = hand;
    mRummy.getMelds(loose);
    if (!loose.empty()) return loose.back();

    // The first search emptied its list, so this one needs a fresh copy.
    Cards cards = hand;
    const Melds sets = mRummy.getSetMelds(cards);
    if (sets.empty()) return std::nullopt;
    return sets.front().mCards.front();
}

} // namespace rummy
