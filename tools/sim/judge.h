#pragma once

#include "tools/sim/sim.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace rummy {
struct Card;
class GameManager;
struct Player;
class Node;
} // namespace rummy

namespace rummy::testing {
class TestGame;
}

namespace rummy::sim {

/// A player who has left, or must leave, a room is gone from it within this long, in seconds, even if his
/// link stalls as he goes: the server lets a silent link go after 15 s, and a stall may hold what he sent for
/// 25 s.
constexpr double LEAVE_HEARD_MOST = 45;

/// What the rows of a result screen show, read off its labels.
struct ShownResults {
    int winner = 0;                     ///< The seat of the row on the winner's band; 0 when no row has it.
    std::map<int, std::string> amounts; ///< "+$n" or "-$n", by the seat id that each row shows.
};

/// What one game saw of an online hand, for comparison with what the others saw.
struct HandRecord {
    std::string key; ///< The session, the room and the number that the room's master gave the hand.
    std::vector<std::string> deck;
    /// Whose turn each turn of the hand was, by the room's count of turns.
    std::map<int, int> turns;
    bool isSent = false;
    int winner = 0;
    std::map<int, int> points; ///< By seat id.
    std::vector<std::string> pile;
    std::optional<ShownResults> shown;
};

/// Names each way in which two games' records of one hand disagree.
void compareHands(const HandRecord& first, const HandRecord& other,
                  const std::function<void(const std::string& what)>& differs);

/// Judges one game's table while the sim plays it: every card in one place, the seats and their turns, the
/// coins, the prices of the declarations by the rules as a card player reads them, what each result screen
/// shows, and that the nodes on the screen show what the table holds. It reads the game and never touches it.
class Judge {
public:
    using Complaint = std::function<void(const std::string& what)>;

    /// `clock` is the sim's own, in seconds.
    Judge(testing::TestGame& game, Report& report, const double& clock, Complaint complain);

    /// A new hand: what the last one left is forgotten, but the chips that it ended with.
    void startHand();
    /// Checks the table of the hand being played, once a frame. True when its deal has just been seen.
    bool check(const GameManager& table);
    /// The result sequence has run: the losers' prices and the coins that flew.
    void checkResults(const GameManager& table);

    bool isSeen() const { return mHand.isSeen; }
    double lastProgress() const { return mHand.lastProgress; }
    /// The table stood still for so long through no fault of its own (the app ran no frames).
    void excuse(double seconds) { mHand.lastProgress += seconds; }
    /// Coins that came with an achievement, no part of the hand's.
    void addReward(int coins) { mHand.rewards += coins; }
    /// The rows of this hand's result screen, once read.
    const std::optional<ShownResults>& shown() const { return mHand.shown; }

    // The chips from one table or hand to the next.
    /// The hand has ended: the next starts from what the local seat holds now.
    void handEnded(const GameManager& table);
    /// The table has been left: the next starts from what it stored.
    void tableLeft();
    /// The next hand was dealt unseen: nothing is expected of its start.
    void handMissed() { mChipsAtLastEnd.reset(); }
    /// Online, every frame: what the local seat holds, for the comparison at the title.
    void watchTableChips(const GameManager* table);
    /// Back at the title: the table stored what it held last.
    void backAtTitle();

private:
    void seeHand(const GameManager& table);
    void checkCards(const GameManager& table);
    void checkSeats(const GameManager& table);
    void checkCoins(const GameManager& table);
    void watchCoinFlights(const GameManager& table);
    void watchProgress(const GameManager& table);
    void checkLoss(const GameManager& table, const Player& seat);
    void checkRules(const GameManager& table);
    void checkPile(const GameManager& table);
    void checkHandRow(const GameManager& table);
    void checkHandCard(const GameManager& table, const Card& card, std::size_t place);
    void readResultRows(const GameManager& table);
    std::optional<int> readRow(const GameManager& table, const Node& row, ShownResults& shown);
    void checkSeating(const GameManager& table);
    /// Whether a node that should lie at `at` of its parent has stood elsewhere for too long.
    bool isMisplaced(const Node& node, std::size_t key, bool isAtPlace);
    std::int64_t storedChips() const;

    testing::TestGame& mGame;
    Report& mReport;
    const double& mClock;
    Complaint mComplain;
    std::vector<std::string> mDeckTexts;               ///< The table's deck as last read,
    std::vector<std::optional<std::size_t>> mDeckKeys; ///< and each of its cards as a key of the card nodes.
    std::optional<std::int64_t> mChipsAtLastEnd;
    std::optional<std::int64_t> mTableChips; ///< The local seat's chips, as the table last held them.

    struct Still {
        double x = 0;
        double y = 0;
        double since = 0;
    };

    struct Hand {
        bool isSeen = false; ///< Its seats were made.
        int startCoins = 0;
        std::int64_t startChips = 0;
        double lastProgress = 0;
        std::size_t signature = 0;
        int coinsFlown = 0;
        std::set<const Node*> coinsSeen;
        int rewards = 0;             ///< Coins of achievements completed during the hand.
        int credited = 0;            ///< What the local seat's win is worth, by the losers' points.
        std::set<int> firstDeclared; ///< The seats seen declared when the first declaration was seen.
        std::optional<ShownResults> shown;
        std::map<std::size_t, Still> still; ///< Where each card node stood still last, by its key.
        std::set<std::size_t> misplaced;    ///< Cards already reported out of place.
        bool isPileReported = false;
        bool isSeatingChecked = false;
        std::map<int, double> unseatedSince; ///< Players of the room without a seat, since when.
    } mHand;
};

} // namespace rummy::sim
