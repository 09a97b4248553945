#pragma once

#include "rules/card.h"
#include "rules/meld.h"
#include "rules/player.h"

#include <string>

namespace rummy::net {
class RoomClient;
}

namespace rummy {

/// The table's online layer, as the table sees it: the room of a random or private table and the protocol
/// of its hands. There is none at a table without network. It is a component of the table's own object,
/// which the table finds there; the fields are the counters that the table reads and resets.
class TableNetwork {
public:
    virtual ~TableNetwork() = default;

    // Counters and settings that the table reads and writes.
    int mNumOfActivePlayers = 0;   ///< Humans in the room.
    int mNumOfPlayersDeclared = 0; ///< Declarations of this hand, as the room counts them.
    int mTimer = 0;                ///< Seconds the master of a random table has waited for players.
    bool mIsTimeout = false;       ///< The wait for players ran out.
    std::string mRoomCode;         ///< A private table's code; empty: a new one is to be made.

    // Matchmaking.
    virtual void initPhoton(bool isTesting) = 0;
    virtual void leaveRoom() = 0;
    virtual void disconnect(const std::string& reason, bool isNewGame) = 0;
    /// Ends the room link and the chat at once, as when the app quits.
    virtual void shutDown() = 0;
    virtual void InitPhotonChat() = 0;

    // The hand.
    virtual void setPlayerInfo(int playerId, int picID, const std::string& name,
                               const std::string& avatarUrl) = 0;
    virtual void onDealComplete() = 0;
    virtual void onDeckCardTaken(int playerID) = 0;
    virtual void discardCardTaken(int playerID) = 0;
    virtual void onCardDrop(int playerId, const Card& card) = 0;
    virtual void changeTurn(int playerID) = 0;

    // Declarations, leaving and pause.
    virtual void declareShow(int playerID, const Melds& melds) = 0;
    virtual void announceAllDeclarations() = 0;
    virtual void kickPlayerOutOfRoom(const Player& player, const std::string& reason) = 0;
    virtual void setPlayerAsAi(int playerId, bool pause) = 0;
    virtual void getCurrentStateOfGame(int playerId) = 0;

    // The rematch.
    virtual void sendRematchRequest(int playerID) = 0;
    virtual void sendRematchResponse(bool response, int playerID) = 0;
    /// The master re-seats the room's players for the next hand, on every client.
    virtual void updateJoinedPlayers() = 0;

    /// Whether this client leads the room.
    virtual bool isMasterClient() const = 0;
    /// The room client under the layer, for the player properties, the master role, the keep-alive
    /// time-out and sending at once.
    virtual net::RoomClient& roomClient() = 0;
    /// The same, or null while there is no room client to ask (as for a stand-in of the layer).
    virtual net::RoomClient* roomClientIfAny() { return &roomClient(); }
};

} // namespace rummy
