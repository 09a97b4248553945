/*
 * Runs the table's chat link on the main loop and turns what the chat client reports into game
 * events. InitPhotonChat starts a client or moves the present one to the current room; the
 * per-frame update services it, and the client's callbacks come back into this object. A
 * disconnection leads to a new client at once, to a login renewal or to a timed retry, depending
 * on whether the link had been up and why it ended. The list of friends lives in the layer, and
 * presence reports are matched against it by id.
 */
#include "online/photon_chat.h"

#include "hub/chat_texts.h"
#include "hub/game.h"
#include "online/photon_manager.h"
#include "services/play_fab_manager.h"
#include "services/player_profile.h"
#include "services/sound_manager.h"
#include "ui/skins/game_skins.h"

#include <algorithm>
#include <cctype>

namespace rummy {

namespace {

std::string upperCase(std::string text) {
    // The character goes through unsigned char because std::toupper is undefined for negative
    // values, which bytes outside ASCII can have where char is signed.
    std::ranges::transform(text, text.begin(),
                           [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

// Both references are kept, so the layer and the services must outlive the chat.
PhotonChat::PhotonChat(PhotonManager& layer, const ChatServices& services)
    : mLayer(layer), mServices(services) {}

PhotonChat::~PhotonChat() = default;

void PhotonChat::InitPhotonChat() {
    mLayer.log().debug("InitPhotonChat");
    if (mClient) {
        followRoom();
        UpdatePlayfabFriends();
        return;
    }
    connectNewClient();
}

// A table that moves to another room (its next hand, or another room looked for because this one was
// seated without the player) takes its chat along: the old room's channel is left and the new one's taken,
// even under the same name, as when a private table's room is made anew under its code. A client that is
// still connecting takes the room's channel once it is connected.
void PhotonChat::followRoom() {
    if (!mClient->canChat() || !mLayer.roomClient().inRoom()) return;
    // The stored name is used here, since the game's room name may already be the new room's.
    if (!mRoomChannel.empty()) mClient->unsubscribe({mRoomChannel});
    mRoomChannel = roomChannel();
    mClient->subscribe({mRoomChannel});
}

void PhotonChat::connectNewClient() {
    const GameData& gameData = mServices.skinData.gameSkin().currentGameData();
    if (gameData.photonChatID.empty()) {
        mLayer.log().debug("InitPhotonChat: this skin has no chat");
        return;
    }
    mRetryAt.reset();
    mIsConnected = false;
    // A new client has no subscriptions, so the old channel name must not lead followRoom to
    // unsubscribe from it.
    mRoomChannel.clear();
    mClient = std::make_unique<net::ChatClient>(*this, mServices.connector, mServices.ticket);
    ++mClientsMade;
    const std::string& playerId = mServices.profile.playFabID;
    net::AuthenticationValues auth;
    auth.AddAuthParameter("username", mServices.profile.playerName());
    auth.AddAuthParameter("Token", playerId);
    mClient->connect(gameData.photonChatID, std::to_string(CHAT_APP_VERSION), playerId, auth);
}

// The channel is built from the room name at the moment of sending; without a client the message
// is dropped.
void PhotonChat::SendMessageToRoomChat(const std::string& message) {
    if (mClient) mClient->publishMessage(roomChannel(), message);
}

void PhotonChat::SendPrivateMessage(const std::string& to, const std::string& message) {
    if (mClient) mClient->sendPrivateMessage(to, message);
}

void PhotonChat::UpdatePlayfabFriends() {
    // This has to come before the request: friendIds reads the list that the reply replaces, and
    // the old ids would be lost after that.
    if (mClient && !mLayer.playfabFriends.empty()) mClient->removeFriends(friendIds());
    mServices.playFab.records().GetFriendsList(
        mLayer.lifetime(), [this](bool success, const PlayFabRecords::Friends& friends) {
            if (!success) {
                mLayer.log().debug("GetFriendsList error");
                return;
            }
            if (friends.empty()) return;
            std::vector<PlayfabFriendData> followed;
            for (const net::FriendInfo& info : friends) {
                // The profile's display name wins, and the entry's own one stands in when that is
                // empty. Each friend starts as offline until onStatusUpdate says otherwise.
                const std::string& name =
                    info.profile.displayName.empty() ? info.displayName : info.profile.displayName;
                followed.push_back({info.playerId, name, false});
            }
            mLayer.playfabFriends = std::move(followed);
            // The client may have gone while the list was on its way, so it is tested again.
            if (mClient) mClient->addFriends(friendIds());
        });
}

void PhotonChat::update(float seconds) {
    mClock += seconds;
    if (mClient) mClient->update(mClock);
    // An ended client is destroyed only here, after its own update has returned, because
    // onDisconnected can run inside that update.
    mEnded.reset();
    if (!mClient && mRetryAt && mClock >= *mRetryAt && !didQuitApplication) connectNewClient();
}

void PhotonChat::shutDown() {
    // Set before the disconnect, so that onDisconnected drops the client without starting another.
    didQuitApplication = true;
    mRetryAt.reset();
    // The client has no thread of its own to stop: it is serviced on the main loop.
    if (mClient) mClient->disconnect();
}

std::string PhotonChat::roomChannel() const {
    // For a room named "VZRoom7" this gives "roomChat_VZRoom7".
    return std::string(ROOM_CHANNEL_PREFIX) + mLayer.game().roomName;
}

std::string PhotonChat::friendsChannel() const {
    return std::string(FRIENDS_CHANNEL_PREFIX) +
           std::to_string(mServices.skinData.gameSkin().currentGameData().gameVersion);
}

std::vector<std::string> PhotonChat::friendIds() const {
    std::vector<std::string> ids;
    for (const PlayfabFriendData& friendData : mLayer.playfabFriends) ids.push_back(friendData.playfabID);
    return ids;
}

void PhotonChat::debugReturn(net::DebugLevel /*level*/, const std::string& message) {
    mLayer.log().debug("Chat DebugReturn {}", message);
}

void PhotonChat::onConnected() {
    mIsConnected = true;
    mRetry.connected();
    mTicketRenewed = false;
    std::vector<std::string> channels;
    // Only the first scene takes the friends' channel, and onSubscribed loads the friends when
    // that channel comes back.
    if (mServices.isFirstScene && mServices.isFirstScene()) channels.push_back(friendsChannel());
    if (mLayer.roomClient().inRoom()) {
        mRoomChannel = roomChannel();
        channels.push_back(mRoomChannel);
    }
    if (!channels.empty()) mClient->subscribe(channels);
}

// The client is dropped; a link that had been made is made again at once, one that could not be made later
// and later.
void PhotonChat::onDisconnected() {
    // The cause must be read before the move below, which leaves mClient empty.
    const bool wasRefusedTicket =
        mClient && mClient->disconnectedCause() == net::DisconnectCause::InvalidAuthentication;
    mEnded = std::move(mClient);
    // Offline, no retry is set: the chat stays down until InitPhotonChat is called again.
    if (didQuitApplication || !mLayer.game().isConnectedToInternet()) return;
    // connectNewClient clears this flag, so if the immediate attempt fails as well, the next call
    // goes on to the renewal or the delayed retry instead of looping.
    if (mIsConnected) {
        connectNewClient();
        return;
    }
    // The server forgot the login (it was restarted): once in a row, the login is renewed first.
    const auto& renew = mLayer.services().onTicketRefused;
    if (wasRefusedTicket && renew && !mTicketRenewed) {
        mTicketRenewed = true;
        mLayer.log().debug("Chat: the ticket was refused, the login is renewed");
        renew([this, scope = mRenewal.restart()](bool renewed) {
            // The scope is tested first, before any member is touched. A client may also exist by
            // now, as InitPhotonChat can make one during the renewal, and it must not be replaced.
            if (!scope.isOpen() || didQuitApplication || mClient) return;
            if (renewed) {
                connectNewClient();
            } else {
                retryLater();
            }
        });
        return;
    }
    retryLater();
}

void PhotonChat::retryLater() {
    // The failure is counted before the delay is read. With the clock at 40 and a delay of 5,
    // update connects in the first frame at 45 or later.
    mRetry.failed();
    mRetryAt = mClock + mRetry.seconds();
    mLayer.log().debug("Chat: no link, trying again in {} s", mRetry.seconds());
}

void PhotonChat::onSubscribed(const std::vector<std::string>& channels,
                              const std::vector<bool>& /*results*/) {
    if (!mClient) return;
    mClient->setOnlineStatus(net::ChatUserStatus::Online);
    if (std::ranges::find(channels, friendsChannel()) != channels.end()) UpdatePlayfabFriends();
}

void PhotonChat::onGetMessages(const std::string& /*channelName*/, const std::vector<std::string>& senders,
                               const std::vector<std::string>& messages) {
    // Senders and messages are paired by index up to the shorter list: three messages with two
    // senders raise two events.
    for (std::size_t i = 0; i < messages.size() && i < senders.size(); ++i) {
        mServices.sound.PlayOneShot(AudioClips::MessagePing);
        mLayer.game().onMessageRecievedEvent.raise(senders[i], messages[i]);
    }
}

void PhotonChat::onPrivateMessage(const std::string& sender, const std::string& message,
                                  const std::string& /*channelName*/) {
    // Messages under the player's own id stop here, so a request he sent is not shown to him as
    // one received.
    if (sender == mServices.profile.playFabID) return;
    const std::optional<ChatTexts::PrivateMessage> split = ChatTexts::splitPrivateMessage(message);
    if (!split) return;
    // Tags are compared in upper case, so "Accepted" matches too; an unknown tag is ignored.
    const std::string tag = upperCase(split->tag);
    Game& game = mLayer.game();
    if (tag == "FRIENDREQUEST") {
        game.onFriendRequestEvent.raise(ChatTexts::friendRequest(sender, split->namePart));
    } else if (tag == "ACCEPTED") {
        // The other player accepted, so he is added to this player's backend friends as well.
        mServices.playFab.records().AddFriend(sender);
        game.onGameNotificationEvent.raise(split->namePart);
    } else if (tag == "REJECTED") {
        game.onGameNotificationEvent.raise(split->namePart);
    }
}

void PhotonChat::onStatusUpdate(const std::string& user, int status) {
    const auto found = std::ranges::find(mLayer.playfabFriends, user, &PlayfabFriendData::playfabID);
    if (found == mLayer.playfabFriends.end()) return;
    // Only the Online status counts as online; any other value is announced as having gone
    // offline.
    found->isOnline = status == net::ChatUserStatus::Online;
    Game& game = mLayer.game();
    game.onGameNotificationEvent.raise(
        found->playfabName + " " + game.GetLocTxt(found->isOnline ? LKeys::ISONLINE : LKeys::WENTOFFILINE));
}

} // namespace rummy
