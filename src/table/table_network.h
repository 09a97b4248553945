#pragma once

#include "rules/card.h"
#include "rules/meld.h"

namespace rummy {

/// What the table reports to the room at an online table. There is none at a table without network.
class TableNetwork {
public:
    virtual ~TableNetwork() = default;

    virtual void onDeckCardTaken(int playerID) = 0;
    virtual void discardCardTaken(int playerID) = 0;
    virtual void onCardDrop(int playerId, const Card& card) = 0;
    virtual void onDealComplete() = 0;
    virtual void declareShow(int playerID, const Melds& melds) = 0;
    virtual int mNumOfPlayersDeclared() const = 0;
    virtual int mNumOfActivePlayers() const = 0;
    virtual bool isMasterClient() const = 0;
    virtual void disconnect(const std::string& reason, bool isNewGame) = 0;
};

} // namespace rummy
