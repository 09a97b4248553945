#include "table/computer_seats.h"

#include "rules/computer_player.h"
#include "table/game_manager.h"

namespace rummy {

namespace {

constexpr float OFFLINE_DRAW_WAIT = 0.7f;
constexpr float OFFLINE_SHOW_WAIT = 0.1f;

} // namespace

Steps ComputerSeats::playAiTurn(int playerID) {
    GameManager& table = mTable;
    float wait = table.randomTenths(10, 70);
    const Player* seat = table.playerById(playerID);
    if (seat == nullptr) co_return;
    const ComputerPlayer computer(table.wild(), table.rulesLog());
    const bool useful =
        !table.mOpenPile.empty() && computer.isDiscardCardUseful(seat->mCards, table.mOpenPile.back());
    if (table.mLaunch.mGameMode == Constants::OFFLINE) wait = OFFLINE_DRAW_WAIT;
    co_await seconds(wait);
    // The table may have moved on meanwhile: a show, a quit or the end of the hand.
    seat = table.playerById(playerID);
    if (seat == nullptr || !seat->mIsTurn || seat->mIsCardTaken || table.mShowMode) co_return;
    const bool fromPile = useful && !table.mOpenPile.empty();
    if (fromPile)
        table.draws.addDiscardCardToPlayer(playerID);
    else
        table.draws.addDeckCard(playerID);
    // Online the master plays the seat: the room hears of the draw, and goes on once every client has it.
    if (table.isNetworkPlay()) {
        if (fromPile)
            table.mPhotonMgr->discardCardTaken(playerID);
        else
            table.mPhotonMgr->onDeckCardTaken(playerID);
        co_return;
    }
    co_await seconds(wait);
    discardAICard(playerID);
}

void ComputerSeats::discardAICard(int playerID) {
    mTable.start(showOrDiscardAI(playerID));
}

Steps ComputerSeats::showOrDiscardAI(int playerID) {
    GameManager& table = mTable;
    const float wait = table.randomTenths(10, 50);
    co_await seconds(table.mLaunch.mGameMode == Constants::OFFLINE ? OFFLINE_SHOW_WAIT : wait);
    const Player* seat = table.playerById(playerID);
    if (seat == nullptr || !seat->mIsTurn || table.mShowMode) co_return;
    const ComputerPlayer computer(table.wild(), table.rulesLog());
    if (computer.isShowCorrect(seat->mCards)) {
        closeForShow(*table.playerById(playerID), computer);
        table.declarations.declarePlayerCards(playerID);
        table.turns.stopTimer(playerID);
        co_return;
    }
    // The throw is a step of this sequence, so that it ends with it: online, a master that hands its role
    // on meanwhile throws nothing that the room would never hear of.
    co_await seconds(0.3f);
    if (Player* thrower = table.playerById(playerID); thrower != nullptr && thrower->mIsTurn &&
                                                      !table.mShowMode &&
                                                      thrower->mCards.size() > GameManager::NUM_OF_CARDS)
        discardAICard(*thrower, getAiDiscardCard(*thrower));
    co_await seconds(0.4f);
    table.turns.stopTimer(playerID);
}

// A show is thirteen cards: the seat lays the one that its show can spare face down on the pile, as the
// local player does, rather than declaring all fourteen.
void ComputerSeats::closeForShow(Player& seat, const ComputerPlayer& computer) {
    if (seat.mCards.size() <= GameManager::NUM_OF_CARDS) return;
    for (auto card = seat.mCards.rbegin(); card != seat.mCards.rend(); ++card) {
        Cards rest = seat.mCards;
        rest.erase(std::find(rest.begin(), rest.end(), *card));
        if (!computer.isShowCorrect(rest)) continue;
        const Card closed = *card;
        seat.discardCard(closed, mTable.rulesLog());
        mTable.mOpenPile.push_back(closed);
        if (CardObject* object = mTable.cards.find(closed)) CardFactory::turnFaceDown(*object);
        mTable.draws.closeCard(closed);
        return;
    }
}

// When every card of the hand is in a sequence, the rules name no card to throw: the seat throws the card
// that it drew, which is last in its hand.
std::optional<Card> ComputerSeats::getAiDiscardCard(const Player& player) const {
    const ComputerPlayer computer(mTable.wild(), mTable.rulesLog());
    std::optional<Card> card = computer.getDiscardCard(player.mCards);
    if (!card && !player.mCards.empty()) card = player.mCards.back();
    return card;
}

void ComputerSeats::discardAICard(Player& player, const std::optional<Card>& card) {
    if (!card || !contains(player.mCards, *card)) return;
    player.discardCard(*card, mTable.rulesLog());
    mTable.draws.discardCard(*card, false);
    if (CardObject* object = mTable.cards.find(*card)) CardNodes::setFlags(*object, false, false, true, true);
    player.mIsCardTaken = false;
    player.mIsTurn = false;
    if (mTable.isNetworkPlay())
        mTable.mPhotonMgr->onCardDrop(player.mID, *card);
    else
        mTable.start(mTable.turns.changeTurn(player.mID));
}

} // namespace rummy
