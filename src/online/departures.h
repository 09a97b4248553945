#pragma once

#include "engine/time/steps.h"
#include "net/room_client.h"
#include "rules/meld.h"

#include <set>
#include <string>

namespace rummy {

class PhotonManager;
struct Player;

/// The end of a hand and the players who stop playing: declarations and the results, a player put out of
/// the table, a player who leaves the room, and the pause of a player whose game is in the background.
class Departures {
public:
    explicit Departures(PhotonManager& photon) : mPhoton(photon) {}

    // What the table calls.
    void declareShow(int playerID, const Melds& melds);
    void announceAllDeclarations();
    void kickPlayerOutOfRoom(const Player& player, const std::string& reason);
    void setPlayerAsAi(int playerId, bool pause);
    void getCurrentStateOfGame(int playerId);

    void onPlayerLeftRoom(const net::RoomPlayer& player);

    /// The master declares the computer and dropped seats that have not declared, one after another, unless
    /// it does so already.
    void startFakeDeclarations();
    void onMasterStepsEnded() { mFakeDeclaring = false; }

    /// A new hand: nobody has declared.
    void reset();
    bool hasDeclared(int playerID) const { return mDeclaredSeats.contains(playerID); }

    // Calls from the room.
    void declarePlayer(const net::RoomPlayer& sender, const nlohmann::json& args);
    void announceResults(const net::RoomPlayer& sender, const nlohmann::json& args);
    void setPlayerMelds(const net::RoomPlayer& sender, const nlohmann::json& args);
    void changePlayerStatus(const net::RoomPlayer& sender, const nlohmann::json& args);

private:
    void goesOn(Player& place, const net::RoomPlayer& player);
    /// Counts the seat's declaration; false when it had declared already.
    bool countDeclaration(int playerID, const Melds& melds);
    bool isComplete() const;
    /// The seat's declaration, to the others.
    void sendDeclaration(int playerID, const Melds& melds);
    Steps fakeDeclarations();
    /// The melds of a peer's call, when they are sound and the seat holds every card of them.
    std::optional<Melds> heldMelds(const nlohmann::json& args, const Player& seat, const char* method);
    void handMasterOn(const Player& leaving);

    PhotonManager& mPhoton;
    std::set<int> mDeclaredSeats; ///< The seats that have declared in this hand.
    std::set<int> mSentSeats;     ///< The seats whose declaration this client has sent in this hand.
    std::set<int> mMeldsReceived; ///< The seats put out whose melds have come in this hand.
    bool mResultsAnnounced = false;
    bool mFirstShowWrong = false; ///< The hand's first declaration was no show.
    bool mFakeDeclaring = false;
};

} // namespace rummy
