/*
 * Keeps one chat link open for the logged-in player and uses its status reports to maintain the
 * set of followed players who are online. The regular update call drives it: it drops the link of
 * a former login, runs the client, and opens a new link when the conditions and the retry time
 * allow. The client reports back through onConnected, onDisconnected and onStatusUpdate, and
 * listeners hear of changes through onPresenceChanged.
 */
#include "online/friends_presence.h"

#include "hub/game.h"
#include "online/online_services.h"
#include "online/photon_chat.h"
#include "services/play_fab_manager.h"
#include "services/play_fab_records.h"
#include "services/player_profile.h"
#include "ui/skins/game_skins.h"

namespace rummy {

FriendsPresence::FriendsPresence(const PresenceServices& services) : mServices(services) {}

FriendsPresence::~FriendsPresence() = default;

void FriendsPresence::update(double now) {
    mClock = now;
    // Another login of the run (after a logout) is another player, with other friends.
    if (mClient && mClient->userId() != mServices.profile.playFabID) {
        mClient.reset();
        // Ends the former player's requests, so that a late friends list is not followed for the
        // new one.
        mRequests.end();
        mFollowed.clear();
        forgetPresence();
        mRetry.connected();
        mRetryAt.reset();
    }
    if (mClient) mClient->update(now);
    // A client that reported its own end was parked here by onDisconnected; its update has
    // returned by now, so it can be destroyed.
    mEnded.reset();
    if (!mClient && mayConnect() && (!mRetryAt || now >= *mRetryAt)) connect();
}

bool FriendsPresence::mayConnect() const {
    // These conditions gate a new link; losing one of them does not close a link that is open.
    return !mHasQuit && !mIsRenewing && mServices.login.loggedInToCurrentSession &&
           !mServices.profile.playFabID.empty() && mServices.game.isConnectedToInternet() &&
           !mServices.skinData.gameSkin().currentGameData().photonChatID.empty();
}

void FriendsPresence::connect() {
    mRetryAt.reset();
    mIsConnected = false;
    mClient = std::make_unique<net::ChatClient>(*this, mServices.connector, mServices.ticket);
    const std::string& playerId = mServices.profile.playFabID;
    net::AuthenticationValues auth;
    auth.AddAuthParameter("username", mServices.profile.playerName());
    auth.AddAuthParameter("Token", playerId);
    mClient->connect(mServices.skinData.gameSkin().currentGameData().photonChatID,
                     std::to_string(PhotonChat::CHAT_APP_VERSION), playerId, auth);
}

void FriendsPresence::follow(const std::vector<std::string>& playerIds) {
    std::vector<std::string> added;
    // An id followed while there is no link stays in mFollowed, and onConnected sends it later.
    for (const std::string& id : playerIds)
        if (!id.empty() && mFollowed.insert(id).second) added.push_back(id);
    if (mClient && mClient->canChat() && !added.empty()) mClient->addFriends(added);
}

bool FriendsPresence::isOnline(const std::string& playerId) const {
    return mOnline.contains(playerId);
}

void FriendsPresence::shutDown() {
    mHasQuit = true;
    mRequests.end();
    mClient.reset();
    forgetPresence();
}

// The friends known so far are followed on the new link at once; the backend's list adds those made since.
void FriendsPresence::onConnected() {
    mIsConnected = true;
    mRetry.connected();
    mTicketRenewed = false;
    if (!mFollowed.empty()) mClient->addFriends({mFollowed.begin(), mFollowed.end()});
    mServices.records.GetFriendsList(mRequests.scope(),
                                     [this](bool success, const PlayFabRecords::Friends& friends) {
                                         if (!success) return;
                                         std::vector<std::string> ids;
                                         for (const net::FriendInfo& each : friends)
                                             ids.push_back(each.playerId);
                                         follow(ids);
                                     });
}

// What the lost link reported is known no more: the next link reports again whoever is online.
void FriendsPresence::onDisconnected() {
    // The cause is read before the move below, which leaves mClient null.
    const bool wasRefusedTicket =
        mClient && mClient->disconnectedCause() == net::DisconnectCause::InvalidAuthentication;
    mEnded = std::move(mClient);
    forgetPresence();
    // A link that had been up sets no wait: mRetryAt is still empty from connect, so update may
    // reconnect at once.
    if (mHasQuit || mIsConnected) return;
    // The server forgot the login (it was restarted): once in a row, the login is renewed first.
    const auto& renew = mServices.online.onTicketRefused;
    if (wasRefusedTicket && renew && !mTicketRenewed) {
        // Stays set until a link succeeds, so a second refusal in a row falls through to
        // retryLater.
        mTicketRenewed = true;
        mIsRenewing = true;
        mServices.log.debug("Presence: the ticket was refused, the login is renewed");
        renew([this, scope = mRequests.scope()](bool renewed) {
            if (!scope.isOpen()) return;
            mIsRenewing = false;
            if (!renewed) retryLater();
        });
        return;
    }
    retryLater();
}

void FriendsPresence::forgetPresence() {
    if (mOnline.empty()) return;
    mOnline.clear();
    onPresenceChanged.raise();
}

void FriendsPresence::retryLater() {
    mRetry.failed();
    // Counts from the last update: with mClock at 100 and a wait of 5, the update at 105 or later
    // connects.
    mRetryAt = mClock + mRetry.seconds();
    mServices.log.debug("Presence: no link, trying again in {} s", mRetry.seconds());
}

void FriendsPresence::onStatusUpdate(const std::string& user, int status) {
    if (!mFollowed.contains(user)) return;
    // Any status but Online counts as offline, and a repeated status changes nothing, so it raises
    // no event.
    const bool changed =
        status == net::ChatUserStatus::Online ? mOnline.insert(user).second : mOnline.erase(user) > 0;
    if (changed) onPresenceChanged.raise();
}

} // namespace rummy
