#pragma once

#include "net/room_client.h"
#include "rules/card.h"

#include <set>
#include <string>
#include <vector>

namespace rummy {

class PhotonManager;

/// The hand between the deck order and the show: the deal, the turns, draws and discards and their
/// acknowledgements. The master runs the hand; every move is made once, whoever is master.
///
/// The master numbers each hand and each turn, and sends the number after the named arguments of the calls
/// that start them; moves and acknowledgements carry the turn's number back, so that a late one (from a
/// player back from the background, or one sent to a master who has gone) counts for nothing.
class HandProtocol {
public:
    explicit HandProtocol(PhotonManager& photon) : mPhoton(photon) {}

    // What the table calls.
    void setPlayerInfo(int playerId, int picID, const std::string& name, const std::string& avatarUrl);
    void onDealComplete();
    void onDeckCardTaken(int playerID);
    void discardCardTaken(int playerID);
    void onCardDrop(int playerId, const Card& card);
    void changeTurn(int playerID);

    /// The master's deck order for a new hand, to all.
    void sendCardIndices(const std::vector<int>& indices);
    /// The room's players are seated: the master's deck order comes next.
    void awaitDeckOrder() { mAwaitsDeckOrder = true; }

    /// The master does whatever the hand waits for and has not been done: the first turn once every deal
    /// is acknowledged, the next turn once a discard is, a computer seat's draw or discard, the turn of a
    /// seat whose player has gone. Runs after every acknowledgement, leave, pause and change of master;
    /// while the calls held during this client's deal are applied, once they all are.
    void carryOn();

    /// This client has just become the master: what was sent to the old master is lost, so the move in
    /// progress goes on without its acknowledgements.
    void inherit();

    /// This client's deal has ended and the calls held meanwhile have been applied.
    void afterDeal();

    /// A new room: nothing of the last one's hands counts.
    void reset();

    // Calls from the room.
    void setCardIndices(const net::RoomPlayer& sender, const nlohmann::json& args);
    void dealACK(const net::RoomPlayer& sender, const nlohmann::json& args);
    void setFirstTurn(const net::RoomPlayer& sender, const nlohmann::json& args);
    void setPlayerTurn(const net::RoomPlayer& sender, const nlohmann::json& args);
    void onCardTaken(const net::RoomPlayer& sender, const nlohmann::json& args, bool fromStock);
    void cardAddedAck(const net::RoomPlayer& sender, const nlohmann::json& args);
    void onCardDroppedByOtherPlayer(const net::RoomPlayer& sender, const nlohmann::json& args);
    void cardDiscardedAck(const net::RoomPlayer& sender, const nlohmann::json& args);
    void setNextTurn(const net::RoomPlayer& sender, const nlohmann::json& args);
    void sendPlayerInfo(const net::RoomPlayer& sender, const nlohmann::json& args);

    int mDealAck = 0;       ///< Deal acknowledgements of this hand, on the master.
    int mCardAddedAck = 0;  ///< Draw acknowledgements of this turn.
    int mCardDiscarded = 0; ///< Discard acknowledgements of this turn.
    int mHand = 0;          ///< The number of the hand being played.
    int mTurn = 0;          ///< The number of the turn in progress.

private:
    /// Who may make a move for this seat: its own player, or the master for a computer seat.
    bool maySendFor(const net::RoomPlayer& sender, int playerID);
    /// The move names the seat to move and the turn in progress.
    bool isInTurn(int playerID, const nlohmann::json& args, std::size_t turnAt);
    /// The hand is still being played: no seat has declared, no results are up.
    bool isPlaying(int playerID);
    /// On the master, an acknowledgement of the move in progress: its sender counts once among `acks`, and
    /// `count` becomes their number. Whether it counted.
    bool countAck(const net::RoomPlayer& sender, const nlohmann::json& args, std::set<int>& acks, int& count);
    void applyTurn(int playerID, int turn);
    void sendFirstTurn();
    void processTurn(int playerID);
    void startAiTurn(int playerID);
    void startAiDiscard(int playerID);
    bool mayMoveFor(int playerID, const char* what);

    PhotonManager& mPhoton;
    std::set<int> mDealAcks, mDrawAcks, mDiscardAcks; ///< Who acknowledged, by actor number.
    bool mDealDone = false;                           ///< This client's deal of the hand has ended.
    bool mAwaitsDeckOrder = false;                    ///< Seated, and no deck order has come since.
    bool mDealSettled = false;                        ///< And the calls held during it have been applied.
    bool mInheritsAfterDeal = false;                  ///< The master role came during the deal.
    int mFirstTurnHand = -1;                          ///< The hand whose first turn has come.
    int mDiscardedTurn = -1;                          ///< The turn whose discard has been made.
    int mProcessedTurn = -1;                          ///< The turn that the master has passed on.
    int mAiDrawTurn = -1;    ///< The turn in which a computer seat's draw was started here.
    int mAiDiscardTurn = -1; ///< The turn in which a computer seat's discard was started here.
    int mInheritedTurn = -1; ///< The turn in progress when this client became the master.
    int mInheritedHand = -1; ///< The hand being dealt when it did.
};

} // namespace rummy
