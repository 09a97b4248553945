#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rummy {

// The numbers of both enumerations are fixed: suits travel between peers as these numbers.
namespace Constants {
enum class CardSymbols : std::int32_t { Club = 0, Diamond = 1, Spade = 2, Heart = 3, None = 4 };
enum class FaceCards : std::int32_t {
    Two = 2,
    Three,
    Four,
    Five,
    Six,
    Seven,
    Eight,
    Nine,
    Ten,
    Jack,
    Queen,
    King,
    Ace,
    None
};
} // namespace Constants

inline constexpr int NUM_OF_DECK = 2;

// Face values, with the ace low.
inline constexpr int ACE = 1;
inline constexpr int JACK = 11;
inline constexpr int QUEEN = 12;
inline constexpr int KING = 13;

/// The face value, rank and points of a printed joker.
inline constexpr int JOKER_VALUE = -5;

struct Card;

/// The face whose cards are jokers in this hand.
struct WildFace {
    int mFaceValue;

    /// The face of the card cut after the deal, or the two when that card is a printed joker.
    static WildFace ofCutCard(const Card& cut);
};

/// One physical card. Face value, suit and deck identify it; the other fields follow from those.
struct Card {
    Constants::CardSymbols mSymbol;
    Constants::FaceCards mFaceCard;
    int mDeck;
    int mValue;     ///< Points: the number, or 10 for a picture card or an ace.
    int mFaceValue; ///< Order with the ace low, 1 to 13.
    int mRank;      ///< Order with the ace high, 2 to 14.

    /// The card that travels as these three numbers; nothing when the stock holds no such card.
    static std::optional<Card> fromNumbers(int faceValue, int symbol, int deck);

    /// Reads the deck form ("q,s, 1", "0,0,1") or the numeric form ("12,s, 1", "-5,n, 1");
    /// nothing when the text is malformed or names no card of the stock.
    static std::optional<Card> parse(std::string_view text);

    bool isPrintedJoker() const { return mFaceValue == JOKER_VALUE; }
    bool isJoker(WildFace wild) const { return isPrintedJoker() || mFaceValue == wild.mFaceValue; }

    /// True for this card and for its copy in the other deck.
    bool hasFaceAndSuitOf(const Card& other) const {
        return mFaceValue == other.mFaceValue && mSymbol == other.mSymbol;
    }

    bool operator==(const Card& other) const { return hasFaceAndSuitOf(other) && mDeck == other.mDeck; }

    /// Suit and face value, such as "S12".
    std::string shortName() const;

    /// The card's name in logs and scenes, such as "S12, 1".
    std::string toString() const;
};

using Cards = std::vector<Card>;

bool contains(const Cards& cards, const Card& card);

/// Whether `cards` holds either deck's copy of `card`.
bool ifExists(const Cards& cards, const Card& card);

} // namespace rummy
