// The room client is being written beside the table. Until its own definitions are linked in, the table
// links against these, the answers of a client that has no link; the real ones take their place.

#include "net/room_client.h"

namespace rummy::net {

[[gnu::weak]] bool RoomClient::setLocalPlayerProperties(const nlohmann::json& /*properties*/) {
    return false;
}
[[gnu::weak]] void RoomClient::setLocalCopy(int /*actorNumber*/, const nlohmann::json& /*properties*/) {}
[[gnu::weak]] const RoomPlayer* RoomClient::localPlayer() const {
    return nullptr;
}
[[gnu::weak]] bool RoomClient::inRoom() const {
    return false;
}
[[gnu::weak]] int RoomClient::playerCount() const {
    return 0;
}
[[gnu::weak]] bool RoomClient::isConnected() const {
    return false;
}
[[gnu::weak]] void RoomClient::sendOutgoingCommands() {}
[[gnu::weak]] void RoomClient::setKeepAliveInBackground(double /*seconds*/) {}
[[gnu::weak]] bool RoomClient::isMasterClient() const {
    return false;
}
[[gnu::weak]] bool RoomClient::setMasterClient(int /*actorNumber*/) {
    return false;
}

} // namespace rummy::net
