#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace rummy::sim {

/// Reads the room's calls as they cross the simulated network, game by game, and judges the master's side of
/// the hand: it gives the first turn only once every player that it waits for has acknowledged the deal, and
/// passes a turn on only once each of them has acknowledged the turn's discard. It waits for every player of
/// the room who was seated for the hand, save those whose app is in the background; turns in which somebody
/// came, went, paused or came back, or whose player asked the master to go on, are not judged. It knows the
/// game only by what the game sends and is sent.
class WireJudge {
public:
    using Complaint = std::function<void(const std::string& what)>;

    /// `clock` is the network's time, at which messages are handed over.
    WireJudge(const double& clock, Complaint complain) : mClock(clock), mComplain(std::move(complain)) {}

    /// A message that game `game` hands its link, and one that its link hands it.
    void sent(int game, const std::string& message);
    void received(int game, const std::string& message);

    /// Turns and first turns whose acknowledgements were counted.
    int turnsChecked() const { return mTurnsChecked; }

private:
    /// One game's view of its room, as the calls tell it.
    struct Room {
        int actor = 0;
        int master = 0;
        std::set<int> players;
        std::set<int> paused;
        std::set<int> seated;            ///< The players of the room when the hand's deck order came.
        std::map<int, double> enteredAt; ///< When each player's entry was handed to the game.
        std::set<int> lineup;            ///< The players that the master named last, and when.
        double lineupAt = -1;
        int hand = 0;
        int turn = 0;
        int masterSinceHand = -1; ///< The hand, and the turn, in which this game became the master.
        int masterSinceTurn = -1;
        std::set<int> discarded;                  ///< Turns whose discard was made.
        std::set<int> asked;                      ///< Turns whose player asked the master to go on.
        std::map<int, std::set<int>> discardAcks; ///< By turn, who acknowledged its discard.
        std::map<int, std::set<int>> dealAcks;    ///< By hand, who acknowledged its deal.
        /// Turns and hands during which a player came, went, paused or came back, or the master changed: the
        /// table repairs those in ways of its own, which are left to the other checks.
        std::set<int> disturbed;
        std::set<int> disturbedHands;
    };

    void onCall(Room& room, int sender, const std::string& method, const nlohmann::json& args) const;
    std::set<int> seatedNow(const Room& room) const;
    static void onMove(Room& room, int sender, const std::string& method, const nlohmann::json& args);
    static void disturb(Room& room);
    void checkPassed(int game, Room& room, const std::string& what, const std::set<int>& acks);

    const double& mClock;
    Complaint mComplain;
    std::map<int, Room> mRooms;
    int mTurnsChecked = 0;
};

} // namespace rummy::sim
