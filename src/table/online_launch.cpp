#include "table/online_launch.h"

#include "engine/text/markup.h"
#include "hub/store_links.h"
#include "table/game_manager.h"

#include <algorithm>

namespace rummy {

namespace {

/// The room's record of a player, as the seat keeps it: its properties as texts.
NetworkPlayer recordOf(const net::RoomPlayer& player) {
    NetworkPlayer record;
    record.actorNumber = player.actorNumber;
    record.nickname = player.nickname;
    record.isLocal = player.isLocal;
    return record;
}

} // namespace

void OnlineLaunch::findNetwork() {
    if (mTable.mPhotonMgr == nullptr) mTable.mPhotonMgr = mTable.node().get<TableNetwork>();
}

void OnlineLaunch::launchMultiplayerGame() {
    GameManager& table = mTable;
    table.log().debug("mNumPlayers: {}", table.mTotalPlayers);
    table.createPlayers();
    table.localPlayer().mName = "You";
    table.log().debug("mPlayers.Count: {}", table.mPlayers.size());
    table.hidePlayers();
    if (TableHud* hud = table.hud()) hud->closeGameplayScreen();
    table.showProgress("Waiting for players...");
    table.mCardsDeck.createDeck();
    findNetwork();
    if (table.mPhotonMgr == nullptr) {
        // Nobody can come without a room to come to: the wait ends as one that nobody answers.
        table.after(PLAYER_WAIT, [this] { startFakeMultiPlayerGame(); });
        return;
    }
    table.mPhotonMgr->initPhoton(false);
}

void OnlineLaunch::launchPrivateTableGame() {
    GameManager& table = mTable;
    table.mRematch = false;
    table.mCardsDeck.createDeck();
    if (TableHud* hud = table.hud()) hud->closeGameplayScreen();
    if (table.mLaunch.mJoinRoomCode.empty())
        onCreateRoom();
    else
        joinRoom(table.mLaunch.mJoinRoomCode);
}

void OnlineLaunch::onCreateRoom() {
    GameManager& table = mTable;
    table.hidePlayers();
    table.showProgress("Creating a private table...");
    findNetwork();
    if (table.mPhotonMgr == nullptr) {
        failWithoutNetwork();
        return;
    }
    // A new table gets a new code; an old one would lead the layer back into the last room.
    table.mPhotonMgr->mRoomCode.clear();
    table.mPhotonMgr->initPhoton(false);
}

void OnlineLaunch::joinRoom(const std::string& roomCode) {
    GameManager& table = mTable;
    findNetwork();
    table.showProgress("Joining private table, please wait...");
    if (table.mPhotonMgr == nullptr) {
        failWithoutNetwork();
        return;
    }
    table.mPhotonMgr->mRoomCode = roomCode;
    table.mPhotonMgr->initPhoton(false);
}

void OnlineLaunch::failWithoutNetwork() {
    mTable.after(1, [this] { mTable.leaving.onConnectionFailed("no room service"); });
}

void OnlineLaunch::showPrivateRoomCode(const std::string& roomCode) {
    GameManager& table = mTable;
    table.roomDialogs.hideDimmer();
    table.hideProgress();
    const std::string bodyText = "<align=\"center\"><b>" + escapeMarkup(roomCode) + "</b></align>";
    table.log().debug("bodyText: {}", bodyText);
    table.mLaunch.mJoinRoomCode = roomCode;
    // Without its code nobody could join: a display that is not up yet gets it as soon as it is.
    if (TableHud* hud = table.hud())
        hud->showShareCodeWindow(bodyText);
    else
        table.after(0.1f, [this, roomCode] { showPrivateRoomCode(roomCode); });
}

OnlineLaunch::Invitation OnlineLaunch::invitation(const std::string& title, const std::string& iosAppId,
                                                  const std::string& code) {
    Invitation invitation;
    invitation.subject = "Invitation to play " + title + ".";
    invitation.body =
        "I want to play " + title + " card game with you!\n\nApp link:\nAndroid: " + StoreLinks::android() +
        "\niOS: " + StoreLinks::ios(iosAppId) +
        "\n\nAfter installing the game tap on \"Play with friends\" and select \"Join Room\" and "
        "enter the Room Code \"" +
        code + "\" \n\nThanks!";
    return invitation;
}

void OnlineLaunch::shareRoomCode() {
    GameManager& table = mTable;
    const GameData& data = table.services().skinData.gameSkin().currentGameData();
    const Invitation shared = invitation(data.gameTitleAndroid, data.iosAPPID, table.mLaunch.mJoinRoomCode);
    table.log().debug("Subject: {}", shared.subject);
    table.log().debug("Share Body: {}", shared.body);
    table.services().sharing.share(shared.body);
}

void OnlineLaunch::onChooseCreate() {
    mTable.roomDialogs.mCreateRoom = true;
    mTable.roomDialogs.showChoosePlayerDialog();
}

void OnlineLaunch::onPlayersChosen(int players) {
    GameManager& table = mTable;
    table.mTotalPlayers = table.mLaunch.mStartingLineup = players;
    table.roomDialogs.hideChoosePlayerDialog();
    if (Constants::isNetworkReachable(table.services().device)) onCreateRoom();
}

void OnlineLaunch::onJoinRoom() {
    mTable.log().debug("onJoin room, show dialog and show dialog bg");
    mTable.roomDialogs.showJoinDialog();
}

void OnlineLaunch::closeShareDialog() {
    mTable.roomDialogs.hideDimmer();
    mTable.roomDialogs.hideShareDialog();
}

void OnlineLaunch::onPrivateJoinRoomFailed(bool joinee) {
    GameManager& table = mTable;
    table.hideProgress();
    table.services().dialogBox.Show("ERROR",
                                    joinee ? "Could not start game, did you enter the right room code?"
                                           : "Could not start game, as opponent(s) did not join the game",
                                    "OK", [&table](bool, bool) { table.leaving.onHideInfoDialog(); });
}

// Every client seats the same players under the same ids, each from its own seat onward. Actor numbers
// can have gaps (a player who came and went before the deal); computer seats then take ids above the
// highest of them, so that no id is held twice, and the walk goes round every id, so that every seat
// number up to the table's size is held by exactly one seat.
void OnlineLaunch::updateJoinedPlayers(const std::vector<net::RoomPlayer>& players) {
    clearForLineup(static_cast<int>(players.size()));
    std::vector<Player> joined = humanSeats(players);
    addComputerSeats(joined);
    const bool hasLocal = std::any_of(joined.begin(), joined.end(), [](const Player& player) {
        return player.mPhotonPlayer && player.mPhotonPlayer->isLocal;
    });
    if (!hasLocal) {
        mTable.log().error("updateJoinedPlayers: the local player is not in the room");
        return;
    }
    seatFromLocal(joined);
    mTable.seats.allotSeats();
    mTable.seats.sendPlayerProfile();
}

// The last hand's seats, results and dialogs go; the table takes the size of the room's lineup.
void OnlineLaunch::clearForLineup(int humans) {
    GameManager& table = mTable;
    table.roomDialogs.hideDimmer();
    table.mRematchRequested = false;
    table.log().debug("updateJoinedPlayers: {}", humans);
    TableHud* hud = table.hud();
    if (hud != nullptr) {
        hud->closeShareCodeWindow();
        hud->stopCountdown();
    }
    table.nextHand.hideResultScreen();
    table.hidePlayers();
    table.hideProgress();
    table.mPlayers.clear();
    table.mMaxPlayerID = 0;
    table.declarations.mNoOfPlayersDeclared = 0;
    if (table.mLaunch.mGameMode == Constants::PRIVATE_TABLE) {
        table.mLaunch.mStartingLineup = table.mTotalPlayers = humans;
        table.log().debug("Starting lineup: {}", table.mLaunch.mStartingLineup);
    } else {
        table.mLaunch.mGameMode = Constants::MULTIPLAYER;
    }
    table.mTotalPlayers = std::clamp(std::max(table.mTotalPlayers, humans), 2, GameManager::NUM_OF_PLAYERS);
}

std::vector<Player> OnlineLaunch::humanSeats(const std::vector<net::RoomPlayer>& players) {
    GameManager& table = mTable;
    std::vector<Player> joined;
    for (const net::RoomPlayer& member : players) {
        if (static_cast<int>(joined.size()) >= table.mTotalPlayers) break;
        Player player(false);
        player.mPhotonPlayer = recordOf(member);
        player.mID = member.actorNumber;
        // Every client goes by "You" on the room: another's seat waits for its player's profile under a
        // plainer name, and the local one has no name of its own, so that it reads YOU.
        if (!member.isLocal)
            player.mName = member.nickname.empty() || member.nickname == "You" ? "Player" : member.nickname;
        joined.push_back(player);
        table.mMaxPlayerID = std::max(table.mMaxPlayerID, player.mID);
    }
    table.log().debug("mMaxPlayerID: {}", table.mMaxPlayerID);
    return joined;
}

// The empty seats go to computer players, with ids above the highest actor's, under the identities drawn
// for them.
void OnlineLaunch::addComputerSeats(std::vector<Player>& joined) {
    GameManager& table = mTable;
    const int highestActor = table.mMaxPlayerID;
    table.mHighestActor = highestActor;
    const int fillIns = table.mTotalPlayers - static_cast<int>(joined.size());
    for (int j = 0; j < fillIns; ++j) {
        Player computer(true);
        computer.mID = highestActor + j + 1;
        if (static_cast<std::size_t>(j) < table.mFakePlayers.size()) {
            const Player& identity = table.mFakePlayers.at(static_cast<std::size_t>(j));
            computer.mName = identity.mName;
            computer.mProfPicId = identity.mProfPicId;
            computer.mChips = identity.mChips;
        }
        computer.mPhotonPlayer = NetworkPlayer{computer.mID, computer.mName, false, {}};
        joined.push_back(computer);
        table.mMaxPlayerID = std::max(table.mMaxPlayerID, computer.mID);
    }
}

// From the local seat round the ids, wrapping after the highest.
void OnlineLaunch::seatFromLocal(std::vector<Player>& joined) {
    GameManager& table = mTable;
    std::sort(joined.begin(), joined.end(),
              [](const Player& left, const Player& right) { return left.mID < right.mID; });
    const auto first = std::find_if(joined.begin(), joined.end(), [](const Player& player) {
        return player.mPhotonPlayer && player.mPhotonPlayer->isLocal;
    });
    std::rotate(joined.begin(), first, joined.end());
    int seat = 1;
    for (Player& player : joined) {
        player.mSeatID = seat;
        player.mPhotonPlayer->customProperties["seatId"] = std::to_string(seat);
        if (seat == 1) {
            player.mChips = table.getPlayerChips();
            table.log().debug("mTotalPlayers: {}", table.mTotalPlayers);
            table.log().debug("local player seatiD: {}", player.mSeatID);
        } else {
            table.log().debug("player.mSeatID: {}, id: {}, seatID: {}", player.mSeatID, player.mID, seat);
        }
        table.mPlayers.push_back(player);
        ++seat;
    }
}

void OnlineLaunch::updateCardIndices(const std::vector<int>& inList) {
    GameManager& table = mTable;
    if (table.mPlayers.empty() || table.mDealing) {
        table.log().warning(
            "updateCardIndices: no seats to deal to, or a deal running; the order is ignored");
        return;
    }
    table.mCardsDeck.createDeck();
    if (!table.mCardsDeck.updateDeck(inList)) {
        table.log().warning("updateCardIndices: the deck order is not a whole stock; ignored");
        return;
    }
    if (table.mDealButton != nullptr) table.mDealButton->setActive(false);
    table.hideProgress();
    table.start(table.deal.dealCardsEx());
}

void OnlineLaunch::startFakeMultiPlayerGame() {
    GameManager& table = mTable;
    table.log().debug("start Fake MultiPlayer Game, fetch fake players");
    table.mLaunch.mGameMode = Constants::FAKE_MULTIPLAYER;
    // Nobody else is coming: whoever waits in this room must not wait for this player.
    if (table.mPhotonMgr != nullptr) table.mPhotonMgr->leaveRoom();
    // Nor does the code of a private table lead anywhere now: its window goes with the wait.
    if (TableHud* hud = table.hud()) hud->closeShareCodeWindow();
    table.roomDialogs.hideDimmer();
    table.createDeck();
    table.createPlayers();
    table.seats.updateLocalPlayerInfo();
    table.hideProgress();
    if (table.mPhotonMgr != nullptr) table.mPhotonMgr->InitPhotonChat();
    if (table.mDealButton != nullptr) table.mDealButton->setActive(false);
    table.mMaxPlayerID = static_cast<int>(table.mPlayers.size());
    table.start(table.deal.dealCardsEx());
}

} // namespace rummy
