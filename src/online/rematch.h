#pragma once

#include "net/room_client.h"

#include <set>

namespace rummy {

class PhotonManager;

/// One more hand with the room's players: the request, the answers and the re-seat. The master counts and
/// starts it; every client counts the answers itself.
class Rematch {
public:
    static constexpr float START_DELAY = 2;

    explicit Rematch(PhotonManager& photon) : mPhoton(photon) {}

    void sendRematchRequest(int playerID);
    void sendRematchResponse(bool response, int playerID);
    /// The master re-seats the room's players, has the others do the same, and sends a new deck order.
    void updateJoinedPlayers();
    /// Judges the answers again after a player left.
    void startRematchNow();
    /// A request of this player's that no broadcast has answered yet may have gone with the old master: it
    /// goes to the new one, or out from here when this client leads the room now.
    void onMasterChanged(bool isLocal);

    // Calls from the room.
    void rematchRequest(const net::RoomPlayer& sender, const nlohmann::json& args);
    void broadcastRematchRequest(const net::RoomPlayer& sender, const nlohmann::json& args);
    void rematchResponse(const net::RoomPlayer& sender, const nlohmann::json& args);
    void updateAllPlayers(const net::RoomPlayer& sender, const nlohmann::json& args);

    int mNoOfResponsesReceived = 0;
    int mNoOfRematchAccepted = 0;

private:
    void startRematchLater();
    void clear();

    PhotonManager& mPhoton;
    std::set<int> mAnswered;       ///< Who has answered the pending request, the requester included.
    bool mIsOwnRequestOut = false; ///< This player asked, and no request has been broadcast since.
};

} // namespace rummy
