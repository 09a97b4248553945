#pragma once

#include "engine/time/steps.h"
#include "rules/meld.h"

namespace rummy {

class GameManager;
struct Player;

/// The show and the declarations that follow it, of the local player and of the other seats.
class Declarations {
public:
    explicit Declarations(GameManager& table) : mTable(table) {}

    void onShow();
    void setShowModeForPlayer();
    void onDeclare();
    bool verifyShow();
    void handleLocalPlayerDeclaration(bool isShowCorrect);
    /// The local declaration at a table with a room: the room hears of it, and a first wrong show either
    /// leaves the room or stays to the end of the hand.
    void handleCurrentPlayerDeclaration(Player& seat, bool isShowCorrect);

    /// Judges the local hand as it lies, as one group, and declares it at a table with a room; a control
    /// may be bound to it.
    void verifyDeclaration();

    /// Seats that have declared in this hand.
    int declaredSeats() const;
    /// The local player has won the hand before declaring, which he no longer does.
    bool hasWonAlready() const;

    /// The local ring ran out during the show.
    void declareOnTimeOut();

    /// Declares a computer seat, or one whose player left, with the groups the finder makes of its hand.
    void declarePlayerCards(int playerId);
    /// Declares a seat of a private table with its whole hand as one group.
    void declarePlayerCardsInPrivateTable(int playerId);
    /// Another player's declaration has come from the room.
    void onPlayerDeclare(int playerID, const Melds& melds);
    /// The groups of a player put out of the room, added to that seat's.
    void setPlayerMelds(int playerID, const Melds& melds);

    /// Declares every computer seat and every seat that dropped out, 0.3 s apart, after `delay`.
    Steps declareFakePlayerMelds(float delay);
    void startDeclareFakePlayerMelds(float delay);

    /// Shows the seat's declared label for a moment, after 0.1 or 0.2 s when `delay` is set.
    Steps showDeclareText(int playerId, bool delay);

    void reset();

    int mNoOfPlayersDeclared = 0;
    int mFirstDeclared = -1;
    bool mAIShowCorrect = false;
    bool mYourShowCorrect = false;

private:
    void markDeclared(Player& player);
    void judgeLocalDeclaration(bool isShowCorrect);
    void layClosingCard(Player& seat, const Melds& melds);
    void handleOthersDeclaration(int playerID, const Melds& melds);
    /// After an automatic declaration at a table with a room: the hand's first one opens the show here, and
    /// the declaration goes to the room from the client that plays the seat.
    void onAutomaticDeclaration(Player& seat);
    /// What a seat declared for the player who is not there pays for its cards.
    int automaticPoints(const Player& seat) const;
    void onFirstWrongShow(Player& seat);
    void handleWrongDeclaration(Player& seat);
    void endLocalHand();
    void hideTableMiddle();
    void onLastDeclaration();

    GameManager& mTable;
};

} // namespace rummy
