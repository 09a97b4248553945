#include "table/declarations.h"

#include "rules/scoring.h"
#include "table/game_manager.h"

namespace rummy {

namespace {

constexpr float DECLARED_LABEL_SECONDS = 2.2f;
constexpr float SHOW_FLIGHT = 0.4f;

} // namespace

void Declarations::onShow() {
    GameManager& table = mTable;
    Player& local = table.localPlayer();
    if (table.mSelectedCards.empty()) {
        table.startHint("You must select a card and hit show", 2.5f);
        return;
    }
    if (!local.mIsTurn || !local.mIsCardTaken || local.mCards.size() <= GameManager::NUM_OF_CARDS ||
        table.mShowMode)
        return;
    const Card card = table.mSelectedCards.front();
    table.hand.deselectAll();
    local.discardCard(card, table.rulesLog());
    // The card lies on the pile, as a computer seat's does and as the other clients lay it when the
    // declaration reaches them.
    table.mOpenPile.push_back(card);
    table.mClosingCard = card;
    if (CardObject* object = table.cards.find(card)) {
        CardNodes::setFlags(*object, false, false, true, false);
        CardFactory::turnFaceDown(*object);
        object->node().setParent(*table.mClosingCardPlace->parent());
        // It ends up on the pile, and goes with it when the table's middle is put away.
        Ref<CardObject> ref(object);
        table.cards.slide(*object, *table.mClosingCardPlace, Vec2(0), SHOW_FLIGHT, [&table, ref] {
            if (CardObject* arrived = ref.get()) arrived->node().setParent(*table.mDiscardArea);
        });
        table.cards.turnAndScale(*object, 0, 1, SHOW_FLIGHT);
    }
    table.playSound(AudioClips::CardDrop);
    table.start(table.hand.sortAndSwapCardPositions());
    table.hand.makeCardsDraggable(false);
    table.turns.makeDiscardAndDeckCardsDraggable(false);

    table.mShowBtn->setActive(false);
    table.mGroupBtn->setActive(true);
    table.mHintToast->node().setActive(false);
    table.mSortBtn->setActive(false);
    if (table.mDeckBG != nullptr) table.mDeckBG->setActive(false);
    table.mShowMode = true;
    table.services().cards.mSelectable = true;
    table.mSelectedCards.clear();
    table.turns.stopTimer(local.mID);
    table.turns.startTimer(local.mID);
    table.turns.enableDiscardBtns(false, false);
    table.mDeckHand->setActive(false);
}

void Declarations::setShowModeForPlayer() {
    GameManager& table = mTable;
    if (table.localPlayer().mDeclared) return;
    table.mShowMode = true;
    table.mSortBtn->setActive(false);
    table.mShowBtn->setActive(false);
    table.mDeclareBtn->setActive(false);
    table.mGroupBtn->setActive(true);
    hideTableMiddle();
    if (table.mDeckBG != nullptr) table.mDeckBG->setActive(false);
    table.services().cards.mSelectable = true;
    table.hand.deselectAll();
    table.turns.enableDiscardBtns(false, false);
    table.mDeckHand->setActive(false);
    table.setTurnHint("Group your cards and hit declare");
    table.hand.makeCardsDraggable(false);
    table.turns.makeDiscardAndDeckCardsDraggable(false);
}

void Declarations::hideTableMiddle() {
    GameManager& table = mTable;
    for (Node* place : {table.mDeck, table.mDiscardArea, table.mJokerTarget})
        if (place != nullptr) place->setActive(false);
}

void Declarations::onDeclare() {
    GameManager& table = mTable;
    Player& local = table.localPlayer();
    // Once the results are under way the hand is settled: a late declaration would charge the player
    // after the others have seen him pay nothing.
    if (local.mDeclared || !table.mShowMode || table.animated || hasWonAlready()) return;
    endLocalHand();
    const bool correct = verifyShow();
    judgeLocalDeclaration(correct);
}

void Declarations::judgeLocalDeclaration(bool isShowCorrect) {
    if (mTable.isNetworkPlay())
        handleCurrentPlayerDeclaration(mTable.localPlayer(), isShowCorrect);
    else
        handleLocalPlayerDeclaration(isShowCorrect);
}

// The whole hand is the only group: added to groups made before, its cards would be declared twice, and the
// others would refuse the declaration. As with the Declare button, a player declares once, during a show and
// before the results.
void Declarations::verifyDeclaration() {
    GameManager& table = mTable;
    Player& local = table.localPlayer();
    if (!table.isNetworkPlay() || local.mDeclared || !table.mShowMode || table.animated || hasWonAlready())
        return;
    if (!local.mCards.empty()) {
        local.mPlayerMelds.clear();
        local.mPlayerMelds.emplace_back(local.mCards);
    }
    handleCurrentPlayerDeclaration(local, table.validator().isShow(local.mPlayerMelds));
}

// The player won before he declared: the others went, or the other seat's first show was wrong.
bool Declarations::hasWonAlready() const {
    const Player& local = mTable.localPlayer();
    return !local.mDeclared && mTable.mRoundWinner == local.mID;
}

int Declarations::declaredSeats() const {
    return static_cast<int>(std::count_if(mTable.mPlayers.begin(), mTable.mPlayers.end(),
                                          [](const Player& seat) { return seat.mDeclared; }));
}

void Declarations::handleCurrentPlayerDeclaration(Player& seat, bool isShowCorrect) {
    GameManager& table = mTable;
    markDeclared(seat);
    mNoOfPlayersDeclared = declaredSeats();
    const bool isFirst = mNoOfPlayersDeclared == 1;
    std::string hint;
    if (isShowCorrect) {
        if (isFirst) table.mRoundWinner = seat.mID;
        hint = isFirst ? "Show Correct" : "Game draw, you lose nothing";
        seat.mRoundPoints = 0;
    } else {
        const int points = isFirst ? MAX_LOSING_POINTS : getLosingPoints(seat, table.validator());
        hint = "Oops! You lose $" + std::to_string(points);
        seat.mRoundPoints = points;
        seat.mChips -= points;
        table.services().profile.SubtractCoins(points);
        table.setChips();
        if (isFirst) {
            onFirstWrongShow(seat);
            return;
        }
    }
    hideTableMiddle();
    table.start(showDeclareText(seat.mID, false));
    table.startHint(hint, 2.5f);
    table.mPhotonMgr->declareShow(seat.mID, seat.mPlayerMelds);
    if (mNoOfPlayersDeclared != table.mLaunch.mStartingLineup) {
        table.setTurnHint("Waiting for opponents to declare...");
        if (isFirst) table.turns.startAllTimers();
    }
}

// Whether the player of a first wrong show leaves the room or plays the hand out depends on who else is
// left to finish it. Where the table of cases leads nowhere the player stays, so that the declaration is
// reported and the hand can end.
void Declarations::onFirstWrongShow(Player& seat) {
    GameManager& table = mTable;
    int computers = 0;
    int dropped = 0;
    for (const Player& player : table.mPlayers) {
        computers += player.mIsAI ? 1 : 0;
        dropped += player.mDropped ? 1 : 0;
    }
    const int active = table.mPhotonMgr->mNumOfActivePlayers;
    const int lineup = table.mLaunch.mStartingLineup;
    const bool isRandom = table.mLaunch.mGameMode == Constants::MULTIPLAYER;
    bool leaves = false;
    if (lineup < 2)
        leaves = false;
    else if (active > 2)
        leaves = true;
    else if (isRandom && lineup == 4)
        leaves = computers >= 2 || (computers == 1 && dropped <= 1);
    else if (isRandom && lineup == 3)
        leaves = computers >= 2 || (computers == 1 && dropped == 0);
    table.log().debug("first wrong show: computers {}, dropped {}, active {}, leaves {}", computers, dropped,
                      active, leaves);
    if (!leaves) {
        handleWrongDeclaration(seat);
        return;
    }
    table.leaving.showOpponentLeftDialog("WRONG SHOW", "You declared a wrong show, you lose $80");
    table.mPhotonMgr->kickPlayerOutOfRoom(seat, "wrongshow");
    table.after(1, [&table] {
        if (table.mPhotonMgr != nullptr) table.mPhotonMgr->disconnect("wrongshow", false);
    });
}

void Declarations::handleWrongDeclaration(Player& seat) {
    GameManager& table = mTable;
    hideTableMiddle();
    table.start(showDeclareText(seat.mID, false));
    table.startHint("Oops! Wrong show, you lose $80", 2.2f);
    const Player* other = nullptr;
    for (const Player& player : table.mPlayers)
        if (!table.isLocal(player) && !player.mDropped && other == nullptr) other = &player;
    const int otherId = other != nullptr ? other->mID : 0;
    const int active = table.mPhotonMgr->mNumOfActivePlayers;
    if (active >= 3) {
        table.mPhotonMgr->declareShow(seat.mID, seat.mPlayerMelds);
        return;
    }
    if (active == 2) {
        table.mRoundWinner = otherId;
        table.mPhotonMgr->declareShow(seat.mID, seat.mPlayerMelds);
        return;
    }
    const int computers = static_cast<int>(std::count_if(table.mPlayers.begin(), table.mPlayers.end(),
                                                         [](const Player& player) { return player.mIsAI; }));
    float wait = 2.25f;
    if (computers >= 2) {
        startDeclareFakePlayerMelds(0);
        wait = 1;
    } else {
        table.mRoundWinner = otherId;
    }
    table.after(wait, [&table, otherId] {
        table.mRoundWinner = otherId;
        table.results.emergencyDeclaration(otherId);
    });
}

void Declarations::onPlayerDeclare(int playerID, const Melds& melds) {
    GameManager& table = mTable;
    const Player* seat = table.playerById(playerID);
    if (seat == nullptr || seat->mDeclared || table.isLocal(*seat)) {
        table.log().debug("onPlayerDeclare: {} cannot declare now; ignored", playerID);
        return;
    }
    handleOthersDeclaration(playerID, melds);
    table.startHint(table.playerById(playerID)->mName + " declared", 2.5f);
}

// A show declares thirteen cards: a seat that still holds fourteen here laid the one that its melds leave
// out face down on the pile before it declared, and every client lays it there too.
void Declarations::layClosingCard(Player& seat, const Melds& melds) {
    GameManager& table = mTable;
    if (seat.mCards.size() <= GameManager::NUM_OF_CARDS) return;
    Cards left = seat.mCards;
    for (const Meld& meld : melds)
        for (const Card& card : meld.mCards)
            if (const auto found = std::find(left.begin(), left.end(), card); found != left.end())
                left.erase(found);
    if (left.size() != 1) {
        table.log().debug("declaration of {} leaves {} cards out; no card is closed", seat.mID, left.size());
        return;
    }
    const Card closed = left.front();
    seat.discardCard(closed, table.rulesLog());
    table.mOpenPile.push_back(closed);
    if (CardObject* object = table.cards.find(closed)) CardFactory::turnFaceDown(*object);
    table.draws.closeCard(closed);
}

void Declarations::handleOthersDeclaration(int playerID, const Melds& melds) {
    GameManager& table = mTable;
    Player& seat = *table.playerById(playerID);
    layClosingCard(seat, melds);
    seat.mPlayerMelds = melds;
    const bool isValid = table.validator().isShow(seat.mPlayerMelds);
    markDeclared(seat);
    mNoOfPlayersDeclared = declaredSeats();
    table.turns.stopTimer(playerID);
    table.start(showDeclareText(playerID, false));
    if (isValid) {
        seat.mRoundPoints = 0;
        if (mNoOfPlayersDeclared > 1) return;
        table.turns.startAllTimers();
        table.mRoundWinner = playerID;
        Player& local = table.localPlayer();
        if (local.mIsAI)
            declarePlayerCards(local.mID);
        else
            setShowModeForPlayer();
        return;
    }
    if (mNoOfPlayersDeclared > 1) {
        seat.mRoundPoints = seat.mDropped ? MAX_LOSING_POINTS : getLosingPoints(seat, table.validator());
        return;
    }
    // A first wrong show costs its player 80 whatever the hand holds.
    seat.mRoundPoints = MAX_LOSING_POINTS;
    if (table.mTotalPlayers == 2) {
        table.mRoundWinner = table.localPlayer().mID;
        table.start(table.results.declareWinner(table.localPlayer().mID, 2));
        if (table.mPhotonMgr != nullptr) table.mPhotonMgr->announceAllDeclarations();
    }
}

void Declarations::setPlayerMelds(int playerID, const Melds& melds) {
    Player* seat = mTable.playerById(playerID);
    if (seat == nullptr) return;
    // A player who declared, or whose groups came already, and then quits sends the same cards again: they
    // would show, and count, twice.
    if (seat->mDeclared || !seat->mPlayerMelds.empty()) {
        mTable.log().debug("setPlayerMelds: {} has its groups already", playerID);
        return;
    }
    // The melds of a player put out after a wrong show: his show laid its card on the pile first.
    layClosingCard(*seat, melds);
    seat->mPlayerMelds.insert(seat->mPlayerMelds.end(), melds.begin(), melds.end());
}

void Declarations::declarePlayerCardsInPrivateTable(int playerId) {
    GameManager& table = mTable;
    Player* seat = table.playerById(playerId);
    // Each seat declares once: a second declaration would reach the room twice.
    if (seat == nullptr || seat->mDeclared) return;
    seat->mPlayerMelds.clear();
    seat->mPlayerMelds.emplace_back(seat->mCards);
    seat->mDeclared = true;
    table.start(showDeclareText(playerId, seat->mIsAI));
    table.turns.stopTimer(playerId);
    seat->mRoundPoints = automaticPoints(*seat);
    if (table.isNetworkPlay()) onAutomaticDeclaration(*seat);
}

// The other seat of a wrong first show has won the hand already: when its player goes before the results,
// its seat is declared all the same, and pays nothing. A player who dropped out has paid 80 already,
// whatever his hand holds.
int Declarations::automaticPoints(const Player& seat) const {
    if (seat.mID == mTable.mRoundWinner) return 0;
    return seat.mDropped ? MAX_LOSING_POINTS : getLosingPoints(seat, mTable.validator());
}

void Declarations::onAutomaticDeclaration(Player& seat) {
    GameManager& table = mTable;
    mNoOfPlayersDeclared = declaredSeats();
    if (mNoOfPlayersDeclared <= 1) {
        setShowModeForPlayer();
        // Only a correct show wins: a leaver's cards declared as they lie, while a show is under way,
        // pay what they cost.
        if (table.validator().isShow(seat.mPlayerMelds)) {
            table.mRoundWinner = seat.mID;
            seat.mRoundPoints = 0;
        }
    }
    table.turns.startAllTimers();
    table.turns.stopTimer(seat.mID);
    // Every client declares a leaver's seat for itself and counts it; the room hears of it once, from the
    // master.
    table.mPhotonMgr->declareShow(seat.mID, seat.mPlayerMelds);
}

// The local player is done with the hand: the rings stop, and the controls of a show go.
void Declarations::endLocalHand() {
    GameManager& table = mTable;
    table.turns.stopAllTimers();
    table.mDeclareBtn->setActive(false);
    table.mGroupBtn->setActive(false);
    table.mSortBtn->setActive(false);
    table.services().cards.mSelectable = false;
    table.hand.deselectAll();
    table.mGameFinished = true;
    table.mTurnHint->node().setActive(false);
}

bool Declarations::verifyShow() {
    Player& local = mTable.localPlayer();
    const std::vector<Card> loose = mTable.hand.ungroupedCards();
    if (!loose.empty()) local.mPlayerMelds.emplace_back(loose);
    return mTable.validator().isShow(local.mPlayerMelds);
}

void Declarations::markDeclared(Player& player) {
    player.mDeclared = true;
    if (Node* icon = mTable.placeOf(player).mDeclareIcon) icon->setActive(true);
}

void Declarations::handleLocalPlayerDeclaration(bool isShowCorrect) {
    GameManager& table = mTable;
    Player& local = table.localPlayer();
    markDeclared(local);
    const int before = mNoOfPlayersDeclared;
    if (isShowCorrect && before == 0) {
        mYourShowCorrect = true;
        table.mRoundWinner = local.mID;
        hideTableMiddle();
        table.start(showDeclareText(local.mID, false));
        ++mNoOfPlayersDeclared;
        table.turns.startAllTimers();
        table.turns.stopTimer(local.mID);
        table.startHint("Show Correct", 2.5f);
        table.setTurnHint("Waiting for opponents to declare...");
        startDeclareFakePlayerMelds(0.75f);
        return;
    }
    if (isShowCorrect) {
        table.turns.stopTimer(local.mID);
        table.start(showDeclareText(local.mID, false));
        table.startHint("Game draw, you lose nothing", 7);
        ++mNoOfPlayersDeclared;
        if (table.mLaunch.mGameMode == Constants::FAKE_MULTIPLAYER) startDeclareFakePlayerMelds(0.5f);
        if (mNoOfPlayersDeclared >= table.mTotalPlayers) table.results.announceResults();
        return;
    }
    const int points = before == 0 ? MAX_LOSING_POINTS : getLosingPoints(local, table.validator());
    local.mRoundPoints = points;
    local.mChips -= points;
    table.services().profile.SubtractCoins(points);
    table.turns.stopTimer(local.mID);
    table.setChips();
    if (before == 0) {
        table.leaving.showOpponentLeftDialog("WRONG SHOW", "You declared a wrong show, you lose $80");
        return;
    }
    table.start(showDeclareText(local.mID, false));
    ++mNoOfPlayersDeclared;
    table.startHint("You lose $" + std::to_string(points), 7);
    if (mNoOfPlayersDeclared >= table.mTotalPlayers)
        table.results.announceResults();
    else
        startDeclareFakePlayerMelds(0.5f);
}

void Declarations::declareOnTimeOut() {
    GameManager& table = mTable;
    Player& local = table.localPlayer();
    if (local.mDeclared || table.animated || hasWonAlready()) return;
    const bool nothingGrouped = local.mGroupedCards.empty();
    if (!nothingGrouped) {
        onDeclare();
        return;
    }
    endLocalHand();
    for (const Meld& meld : local.getAllMelds(table.wild())) local.mPlayerMelds.push_back(meld);
    const Meld loose = getUnmeldedCards(local);
    if (!loose.mCards.empty()) local.mPlayerMelds.push_back(loose);
    judgeLocalDeclaration(table.validator().isShow(local.mPlayerMelds));
}

void Declarations::declarePlayerCards(int playerId) {
    GameManager& table = mTable;
    Player* seat = table.playerById(playerId);
    if (seat == nullptr || seat->mDeclared) return;
    if (seat->mPlayerMelds.empty()) {
        Melds melds = seat->getAllMelds(table.wild());
        std::erase_if(melds, [](const Meld& meld) { return meld.getCardCount() < MIN_MELD_SIZE; });
        for (const Meld& meld : melds) seat->mPlayerMelds.push_back(meld);
        if (countCards(seat->mPlayerMelds) <= 12) {
            const Meld loose = getUnmeldedCards(*seat);
            if (!loose.mCards.empty()) seat->mPlayerMelds.push_back(loose);
        }
        seat->mRoundPoints = automaticPoints(*seat);
    }
    // The card that the melds leave out of fourteen goes on the pile, here as on the clients that the
    // declaration reaches.
    layClosingCard(*seat, seat->mPlayerMelds);
    markDeclared(*seat);
    if (table.isNetworkPlay()) {
        table.start(showDeclareText(playerId, seat->mIsAI));
        onAutomaticDeclaration(*seat);
        return;
    }
    table.turns.startAllTimers();
    ++mNoOfPlayersDeclared;
    const bool isFirst = mNoOfPlayersDeclared == 1;
    if (isFirst) {
        mAIShowCorrect = true;
        mFirstDeclared = playerId;
        table.mRoundWinner = playerId;
        seat->mRoundPoints = 0;
        table.start(showDeclareText(playerId, false));
        setShowModeForPlayer();
        table.turns.stopTimer(playerId);
        startDeclareFakePlayerMelds(0.7f);
    } else {
        table.turns.stopTimer(playerId);
        table.start(showDeclareText(playerId, true));
    }
    if (mNoOfPlayersDeclared >= table.mTotalPlayers) table.results.announceResults();
}

void Declarations::startDeclareFakePlayerMelds(float delay) {
    mTable.start(declareFakePlayerMelds(delay));
}

Steps Declarations::declareFakePlayerMelds(float delay) {
    GameManager& table = mTable;
    co_await seconds(delay);
    std::vector<int> seats;
    for (const Player& player : table.mPlayers)
        if (player.mIsAI) seats.push_back(player.mID);
    for (const Player& player : table.mPlayers)
        if (player.mDropped) seats.push_back(player.mID);
    for (const int id : seats) {
        const Player* seat = table.playerById(id);
        if (seat == nullptr || seat->mDeclared) continue;
        co_await seconds(0.3f);
        if (table.animated) co_return;
        if (table.mLaunch.mGameMode == Constants::PRIVATE_TABLE)
            declarePlayerCardsInPrivateTable(id);
        else
            declarePlayerCards(id);
    }
}

Steps Declarations::showDeclareText(int playerId, bool delay) {
    GameManager& table = mTable;
    if (delay) co_await seconds(table.randomTenths(1, 3));
    const Player* seat = table.playerById(playerId);
    if (seat == nullptr) co_return;
    Node* label = table.placeOf(*seat).mDeclareText;
    if (label == nullptr) co_return;
    label->setActive(true);
    co_await seconds(DECLARED_LABEL_SECONDS);
    label->setActive(false);
}

void Declarations::reset() {
    // A new hand has no winner until one of its declarations makes one.
    mTable.mRoundWinner = 0;
    mNoOfPlayersDeclared = 0;
    mFirstDeclared = -1;
    mAIShowCorrect = false;
    mYourShowCorrect = false;
}

} // namespace rummy
