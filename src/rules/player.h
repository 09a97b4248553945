#pragma once

#include "rules/card.h"
#include "rules/debug_log.h"
#include "rules/meld.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace rummy {

/// The room's record of a seat's player at an online table: of the room for a human, of this client only
/// for a computer seat. The properties are this client's copy, their values as text ("reason", "seatId").
struct NetworkPlayer {
    int actorNumber = 0;
    std::string nickname;
    bool isLocal = false;
    std::map<std::string, std::string> customProperties;
};

/// One seat at the table: its cards, who sits there, and how the hand stands for it.
struct Player {
    Cards mCards;        ///< The hand; for the local player, in the order on screen.
    Cards mGroupedCards; ///< Those cards of the hand that the local player has grouped.
    Melds mPlayerMelds;  ///< The groups declared or received in this hand.

    int mID = 0;     ///< 1 to n offline; the room's actor number online.
    int mSeatID = 0; ///< The place at the table; 1 is the local seat.
    bool mIsAI = true;
    std::string mName;
    std::string mAvatarUrl;
    int mProfPicId = 0;
    int mGuestProfID = 1;
    std::int64_t mChips = 0;

    bool mIsTurn = false;
    bool mIsCardTaken = false; ///< The seat has drawn in this turn.
    bool mDeclared = false;
    bool mPaused = false;                       ///< The player's game is in the background.
    bool mDropped = false;                      ///< The player has left; turns skip the seat.
    int mRoundPoints = 0;                       ///< The points lost in this hand.
    std::optional<NetworkPlayer> mPhotonPlayer; ///< At an online table only.

    Player() = default;
    explicit Player(bool isAI) : mIsAI(isAI) {}

    /// Clears the cards and the turn for a new hand. Identity, points and presence stay.
    void reset();

    void addCard(const Card& card);

    /// Inserts the card at that place of the hand, or at the nearer end when there is no such place.
    void addCard(int dropDestination, const Card& srcCard);

    /// Takes the card out of the hand. When the hand does not hold it, answers false and takes it out of
    /// the grouped cards instead.
    bool discardCard(const Card& card, const DebugLog& log = {});

    /// Orders the hand for display: clubs, diamonds, spades, hearts, printed jokers, each suit from two to
    /// ace.
    void sort();

    /// The finder's grouping of the hand, without the loose cards.
    Melds getAllMelds(WildFace wild) const;
};

} // namespace rummy
