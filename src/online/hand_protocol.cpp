#include "online/hand_protocol.h"

#include "online/photon_manager.h"
#include "online/wire_args.h"
#include "table/game_manager.h"

namespace rummy {

namespace {

using net::RpcTarget;
using nlohmann::json;

/// The cards of the stock, which a deck order must be a permutation of.
std::size_t stockSize() {
    Deck deck;
    deck.createDeck();
    return deck.cardTexts().size();
}

} // namespace

void HandProtocol::reset() {
    mDealAcks.clear();
    mDrawAcks.clear();
    mDiscardAcks.clear();
    mDealAck = mCardAddedAck = mCardDiscarded = 0;
    mDealDone = mDealSettled = mInheritsAfterDeal = mAwaitsDeckOrder = false;
    mFirstTurnHand = mDiscardedTurn = mProcessedTurn = mAiDrawTurn = mAiDiscardTurn = -1;
    mInheritedTurn = mInheritedHand = -1;
}

void HandProtocol::setPlayerInfo(int playerId, int picID, const std::string& name,
                                 const std::string& avatarUrl) {
    if (!mPhoton.roomClient().isConnected()) return;
    mPhoton.call("sendPlayerInfo", RpcTarget::Others, json::array({playerId, picID, name, avatarUrl}));
}

void HandProtocol::sendPlayerInfo(const net::RoomPlayer& sender, const json& args) {
    const std::optional<int> playerId = wire::intAt(args, 0);
    const std::optional<int> picID = wire::intAt(args, 1);
    const std::optional<std::string> name = wire::stringAt(args, 2);
    const std::optional<std::string> avatarUrl = wire::stringAt(args, 3);
    if (!playerId || !picID || !name || !avatarUrl) {
        mPhoton.log().debug("sendPlayerInfo from {}: unsound arguments, ignored", sender.actorNumber);
        return;
    }
    if (mPhoton.seat(*playerId) == nullptr || !maySendFor(sender, *playerId)) return;
    mPhoton.table().seats.updatePlayerInfo(*playerId, *name, *picID, *avatarUrl, true);
}

void HandProtocol::sendCardIndices(const std::vector<int>& indices) {
    mPhoton.call("setCardIndices", RpcTarget::All, json::array({indices, mHand + 1}));
}

void HandProtocol::setCardIndices(const net::RoomPlayer& sender, const json& args) {
    PhotonManager& photon = mPhoton;
    const std::optional<std::vector<int>> indices = wire::intsAt(args, 0);
    if (!indices || !wire::isPermutation(*indices, stockSize())) {
        photon.log().debug("setCardIndices from {}: no permutation of the stock, ignored",
                           sender.actorNumber);
        return;
    }
    const std::optional<int> handNumber = wire::intAt(args, 1);
    photon.dropHeldCalls();
    reset();
    photon.endMasterSteps();
    mHand = handNumber.value_or(mHand + 1);
    photon.mNumOfPlayersDeclared = 0;
    photon.departures.reset();
    photon.table().mCurrentPlayerTurn = -1;
    photon.log().debug("setCardIndices: hand {}", mHand);
    photon.table().onlineLaunch.updateCardIndices(*indices);
    photon.matchmaking.replayLeaves();
}

void HandProtocol::onDealComplete() {
    PhotonManager& photon = mPhoton;
    net::RoomClient& client = photon.roomClient();
    client.setKeepAliveInBackground(Matchmaking::SEATED_KEEP_ALIVE);
    mDealDone = true;
    const net::RoomPlayer* local = client.localPlayer();
    const json record = local != nullptr
                            ? json{{"actorNumber", local->actorNumber}, {"nickname", local->nickname}}
                            : json::object();
    photon.call("dealACK", RpcTarget::MasterClient, json::array({record, mHand}));
}

void HandProtocol::afterDeal() {
    PhotonManager& photon = mPhoton;
    if (!mDealDone || mDealSettled) return;
    mDealSettled = true;
    if (!photon.isMasterClient()) return;
    // The role came while the calls were held: it takes over the turn that they brought.
    if (mInheritsAfterDeal) inherit();
    // A master that came in during the deal had none of the earlier acknowledgements.
    if (mInheritedHand == mHand) carryOn();
}

void HandProtocol::dealACK(const net::RoomPlayer& sender, const json& args) {
    PhotonManager& photon = mPhoton;
    if (!photon.isMasterClient()) return;
    const std::optional<int> handNumber = wire::intAt(args, 1);
    if (handNumber && *handNumber != mHand) {
        photon.log().debug("dealACK from {} for hand {}: late, ignored", sender.actorNumber, *handNumber);
        return;
    }
    mDealAcks.insert(sender.actorNumber);
    mDealAck = static_cast<int>(mDealAcks.size());
    photon.log().debug("dealACK: {} of {}", mDealAck, photon.getAckReqdCount());
    carryOn();
}

void HandProtocol::sendFirstTurn() {
    PhotonManager& photon = mPhoton;
    // A turn that this master gives is its own: every acknowledgement of it comes here.
    mInheritsAfterDeal = false;
    mFirstTurnHand = mHand;
    mDealAcks.clear();
    mDealAck = 0;
    photon.call("setFirstTurn", RpcTarget::All,
                json::array({photon.roomClient().masterClientId(), mTurn + 1}));
}

void HandProtocol::setFirstTurn(const net::RoomPlayer& sender, const json& args) {
    const std::optional<int> playerID = wire::intAt(args, 0);
    if (!playerID || mPhoton.seat(*playerID) == nullptr) {
        mPhoton.log().debug("setFirstTurn from {}: no seat, ignored", sender.actorNumber);
        return;
    }
    const int turn = wire::intAt(args, 1).value_or(mTurn + 1);
    // Every turn is the one after the last, the first of a hand too (see `skipDroppedTurn`).
    if (mHand == 0 || turn != mTurn + 1) {
        mPhoton.log().debug("setFirstTurn {} for turn {}: not the next turn, ignored", *playerID, turn);
        return;
    }
    mFirstTurnHand = mHand;
    applyTurn(*playerID, turn);
}

void HandProtocol::setPlayerTurn(const net::RoomPlayer& sender, const json& args) {
    const std::optional<int> playerID = wire::intAt(args, 0);
    if (!playerID || mPhoton.seat(*playerID) == nullptr) {
        mPhoton.log().debug("setPlayerTurn from {}: no seat, ignored", sender.actorNumber);
        return;
    }
    const int turn = wire::intAt(args, 1).value_or(mTurn + 1);
    // The master numbers the turns one after another: a number that is not the next one is a late call, or
    // one that the master's client sent in another room, and taking it would part this client's count from
    // the master's.
    if (mFirstTurnHand != mHand || turn != mTurn + 1) {
        mPhoton.log().debug("setPlayerTurn {} for turn {}: not the next turn, ignored", *playerID, turn);
        return;
    }
    applyTurn(*playerID, turn);
}

void HandProtocol::skipDroppedTurn(const net::RoomPlayer& sender, const json& args) {
    const std::optional<int> turn = wire::intAt(args, 1);
    if (sender.sentAsMaster && turn && *turn == mTurn + 1) mTurn = *turn;
}

void HandProtocol::applyTurn(int playerID, int turn) {
    PhotonManager& photon = mPhoton;
    mTurn = turn;
    mDrawAcks.clear();
    mDiscardAcks.clear();
    mCardAddedAck = mCardDiscarded = 0;
    photon.table().mCurrentPlayerTurn = playerID;
    photon.log().debug("setPlayerTurn: {}, turn {}", playerID, turn);
    photon.table().turns.setPlayerTurn(playerID);
}

void HandProtocol::onDeckCardTaken(int playerID) {
    if (mPhoton.mNumOfActivePlayers < 1 || !mayMoveFor(playerID, "onNewCardTaken")) return;
    mPhoton.call("onNewCardTaken", RpcTarget::All, json::array({playerID, mTurn}));
}

void HandProtocol::discardCardTaken(int playerID) {
    if (mPhoton.mNumOfActivePlayers < 1 || !mayMoveFor(playerID, "onDiscardCardTaken")) return;
    mPhoton.call("onDiscardCardTaken", RpcTarget::All, json::array({playerID, mTurn}));
}

void HandProtocol::onCardDrop(int playerId, const Card& card) {
    if (mPhoton.mNumOfActivePlayers < 1 || !mayMoveFor(playerId, "onCardDroppedByOtherPlayer")) return;
    json args = wire::cardNumbers(card);
    args.insert(args.begin(), playerId);
    args.push_back(mTurn);
    mPhoton.call("onCardDroppedByOtherPlayer", RpcTarget::All, args);
}

// A computer seat moves on the master alone: a sequence that a client kept while it was the master (and then
// in the background) must not move for it now.
bool HandProtocol::mayMoveFor(int playerID, const char* what) {
    const Player* place = mPhoton.seat(playerID);
    if (place != nullptr && place->mIsAI && !mPhoton.isMasterClient()) {
        mPhoton.log().debug("{} for computer seat {}: not the master, not sent", what, playerID);
        return false;
    }
    return true;
}

bool HandProtocol::maySendFor(const net::RoomPlayer& sender, int playerID) {
    const Player* place = mPhoton.seat(playerID);
    if (place == nullptr) return false;
    const bool fromMaster = sender.sentAsMaster;
    const bool isOwnSeat = sender.actorNumber == playerID;
    // The seat of a player who has gone is the computer's; a move of his that this client held during its
    // deal was made while he sat there.
    const bool wasOwnSeat = isOwnSeat && mPhoton.isReplaying() && mPhoton.isSeatedHuman(playerID);
    const bool allowed = place->mIsAI ? fromMaster || wasOwnSeat : isOwnSeat;
    if (!allowed)
        mPhoton.log().debug("A call for seat {} from {}: not the sender's seat, ignored", playerID,
                            sender.actorNumber);
    return allowed;
}

// Once a seat has declared, or the results are up, nobody draws or throws any more.
bool HandProtocol::isPlaying(int playerID) {
    const bool playing = mPhoton.mNumOfPlayersDeclared == 0 && !mPhoton.table().animated;
    if (!playing) mPhoton.log().debug("A move of {} after the show began, ignored", playerID);
    return playing;
}

bool HandProtocol::isInTurn(int playerID, const json& args, std::size_t turnAt) {
    const std::optional<int> turn = wire::intAt(args, turnAt);
    const bool inTurn = playerID == mPhoton.table().mCurrentPlayerTurn && (!turn || *turn == mTurn);
    if (!inTurn) mPhoton.log().debug("A move of {} out of turn, ignored", playerID);
    return inTurn;
}

void HandProtocol::onCardTaken(const net::RoomPlayer& sender, const json& args, bool fromStock) {
    PhotonManager& photon = mPhoton;
    GameManager& table = photon.table();
    const std::optional<int> playerID = wire::intAt(args, 0);
    Player* place = playerID ? photon.seat(*playerID) : nullptr;
    if (place == nullptr) {
        photon.log().debug("A draw from {} for no seat, ignored", sender.actorNumber);
        return;
    }
    const int id = *playerID;
    if (!sender.isLocal) {
        if (!maySendFor(sender, id) || !isInTurn(id, args, 1) || !isPlaying(id)) return;
        // A turn has one draw, before its discard.
        if (place->mIsCardTaken || place->mCards.size() > GameManager::NUM_OF_CARDS ||
            mDiscardedTurn == mTurn) {
            photon.log().debug("A second draw of {}, ignored", id);
            return;
        }
        if (!fromStock && table.mOpenPile.empty()) {
            photon.log().debug("A draw of {} from an empty pile, ignored", id);
            return;
        }
    }
    if (id == photon.localActor()) return;
    // A draw is made once, by the client that sends it: the master's own for a computer seat. One held
    // during this client's deal may have come from a player whose seat is the computer's by now.
    if (!sender.isLocal) {
        if (fromStock) {
            table.draws.addDeckCard(id);
        } else {
            table.draws.addDiscardCardToPlayer(id);
        }
    }
    photon.call("cardAddedAck", RpcTarget::MasterClient, json::array({id, mTurn}));
}

void HandProtocol::cardAddedAck(const net::RoomPlayer& sender, const json& args) {
    if (countAck(sender, args, mDrawAcks, mCardAddedAck)) carryOn();
}

bool HandProtocol::countAck(const net::RoomPlayer& sender, const json& args, std::set<int>& acks,
                            int& count) {
    PhotonManager& photon = mPhoton;
    if (!photon.isMasterClient()) return false;
    const std::optional<int> playerID = wire::intAt(args, 0);
    if (!playerID) {
        photon.log().debug("An acknowledgement from {} without a seat, ignored", sender.actorNumber);
        return false;
    }
    if (!isInTurn(*playerID, args, 1)) return false;
    acks.insert(sender.actorNumber);
    count = static_cast<int>(acks.size());
    return true;
}

void HandProtocol::onCardDroppedByOtherPlayer(const net::RoomPlayer& sender, const json& args) {
    PhotonManager& photon = mPhoton;
    GameManager& table = photon.table();
    const std::optional<int> playerID = wire::intAt(args, 0);
    const std::optional<int> faceValue = wire::intAt(args, 1);
    const std::optional<int> symbol = wire::intAt(args, 2);
    const std::optional<int> deck = wire::intAt(args, 3);
    const std::optional<Card> card =
        faceValue && symbol && deck ? Card::fromNumbers(*faceValue, *symbol, *deck) : std::nullopt;
    Player* place = playerID ? photon.seat(*playerID) : nullptr;
    if (place == nullptr || !card) {
        photon.log().debug("onCardDroppedByOtherPlayer from {}: unsound arguments, ignored",
                           sender.actorNumber);
        return;
    }
    const int id = *playerID;
    const bool isLocalSeat = id == photon.localActor();
    const bool madeHere = isLocalSeat || sender.isLocal;
    if (!sender.isLocal) {
        if (!maySendFor(sender, id) || !isInTurn(id, args, 4) || !isPlaying(id)) return;
        if (mDiscardedTurn == mTurn) {
            photon.log().debug("A second discard of {}, ignored", id);
            return;
        }
        if (!madeHere &&
            (place->mCards.size() <= GameManager::NUM_OF_CARDS || !contains(place->mCards, *card))) {
            photon.log().debug("A discard of {} that the seat does not hold, ignored", card->toString());
            return;
        }
    }
    mDiscardedTurn = mTurn;
    if (!madeHere) table.draws.dropACard(id, *card);
    photon.call("cardDiscardedAck", RpcTarget::MasterClient, json::array({id, mTurn}));
}

void HandProtocol::cardDiscardedAck(const net::RoomPlayer& sender, const json& args) {
    if (!countAck(sender, args, mDiscardAcks, mCardDiscarded)) return;
    mPhoton.log().debug("cardDiscardedAck: {} of {}", mCardDiscarded, mPhoton.getAckReqdCount());
    carryOn();
}

void HandProtocol::changeTurn(int playerID) {
    mPhoton.call("setNextTurn", RpcTarget::MasterClient, json::array({playerID, mTurn}));
}

void HandProtocol::setNextTurn(const net::RoomPlayer& sender, const json& args) {
    PhotonManager& photon = mPhoton;
    if (!photon.isMasterClient()) return;
    const std::optional<int> playerID = wire::intAt(args, 0);
    if (!playerID || photon.seat(*playerID) == nullptr) {
        photon.log().debug("setNextTurn from {}: no seat, ignored", sender.actorNumber);
        return;
    }
    const bool fromMaster = sender.sentAsMaster;
    if (!fromMaster && sender.actorNumber != *playerID) {
        photon.log().debug("setNextTurn for {} from {}: not the sender's seat, ignored", *playerID,
                           sender.actorNumber);
        return;
    }
    if (!isInTurn(*playerID, args, 1)) return;
    // A turn ends with its discard.
    if (!sender.isLocal && mDiscardedTurn != mTurn) {
        photon.log().debug("setNextTurn for {} before his discard, ignored", *playerID);
        return;
    }
    processTurn(*playerID);
}

void HandProtocol::processTurn(int playerID) {
    PhotonManager& photon = mPhoton;
    GameManager& table = photon.table();
    if (!photon.isMasterClient() || mProcessedTurn == mTurn) return;
    mProcessedTurn = mTurn;
    mInheritsAfterDeal = false;
    const Player& next = table.turns.getNextPlayer(playerID);
    const int nextID = next.mID;
    photon.log().debug("processTurn: {} after {}", nextID, playerID);
    table.mCurrentPlayerTurn = nextID;
    mCardAddedAck = mCardDiscarded = 0;
    photon.call("setPlayerTurn", RpcTarget::All, json::array({nextID, mTurn + 1}));
    carryOn();
}

void HandProtocol::inherit() {
    // The calls that the old master sent before handing the role on wait for the end of this client's
    // deal; the turn in progress is the one they leave.
    mInheritsAfterDeal = mPhoton.table().mDealing;
    if (mInheritsAfterDeal) return;
    mInheritedTurn = mTurn;
    mInheritedHand = mHand;
    // Whatever a former master of this client had started ended when it stopped being the master.
    mAiDrawTurn = mAiDiscardTurn = -1;
}

void HandProtocol::carryOn() {
    PhotonManager& photon = mPhoton;
    GameManager& table = photon.table();
    if (!photon.isMasterClient() || photon.isReplaying()) return;
    if (mAwaitsDeckOrder) {
        // The old master seated the room and went before his deck order went out.
        sendCardIndices(table.getShuffledCardIndices());
        photon.roomClient().setRoomOpen(false);
        photon.roomClient().setRoomVisible(false);
        return;
    }
    if (mHand == 0) return;
    if (photon.mNumOfPlayersDeclared > 0) {
        photon.departures.startFakeDeclarations();
        return;
    }
    if (table.mShowMode) return;
    if (mFirstTurnHand != mHand) {
        if (mDealDone && (mInheritedHand == mHand || photon.covers(mDealAcks))) sendFirstTurn();
        return;
    }
    const Player* place = photon.seat(table.mCurrentPlayerTurn);
    if (place == nullptr) return;
    const int id = place->mID;
    const bool inherited = mInheritedTurn == mTurn;
    if (mDiscardedTurn == mTurn) {
        if (inherited || photon.covers(mDiscardAcks)) processTurn(id);
        return;
    }
    // The player to move has gone, and nobody plays his seat.
    if (place->mDropped || (!place->mIsAI && !photon.inRoom(id))) {
        processTurn(id);
        return;
    }
    if (!place->mIsAI) return;
    if (place->mIsCardTaken) {
        if (inherited || photon.covers(mDrawAcks)) startAiDiscard(id);
    } else {
        startAiTurn(id);
    }
}

void HandProtocol::startAiTurn(int playerID) {
    if (mAiDrawTurn == mTurn) return;
    mAiDrawTurn = mTurn;
    mPhoton.log().debug("playAiTurn: {}", playerID);
    mPhoton.startAsMaster(mPhoton.table().computers.playAiTurn(playerID));
}

void HandProtocol::startAiDiscard(int playerID) {
    if (mAiDiscardTurn == mTurn) return;
    mAiDiscardTurn = mTurn;
    mPhoton.log().debug("discardAICard: {}", playerID);
    // Run here rather than by the table, so that it ends if this client stops being the master.
    mPhoton.startAsMaster(mPhoton.table().computers.showOrDiscardAI(playerID));
}

} // namespace rummy
