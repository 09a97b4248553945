#include "online/departures.h"

#include "online/photon_manager.h"
#include "online/wire_args.h"
#include "table/game_manager.h"

namespace rummy {

namespace {

using net::RpcTarget;
using nlohmann::json;

constexpr const char* REASON = "reason";

std::string reasonOf(const net::RoomPlayer& player) {
    const json& properties = player.customProperties;
    if (!properties.is_object()) return {};
    const auto reason = properties.find(REASON);
    return reason != properties.end() && reason->is_string() ? reason->get<std::string>() : std::string();
}

bool has(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

} // namespace

void Departures::reset() {
    mDeclaredSeats.clear();
    mSentSeats.clear();
    mMeldsReceived.clear();
    mResultsAnnounced = false;
    mFirstShowWrong = false;
}

bool Departures::countDeclaration(int playerID, const Melds& melds) {
    if (!mDeclaredSeats.insert(playerID).second) return false;
    if (mDeclaredSeats.size() == 1) mFirstShowWrong = !mPhoton.table().validator().isShow(melds);
    mPhoton.mNumOfPlayersDeclared = static_cast<int>(mDeclaredSeats.size());
    return true;
}

bool Departures::isComplete() const {
    return static_cast<int>(mDeclaredSeats.size()) >= mPhoton.launch().mStartingLineup;
}

void Departures::declareShow(int playerID, const Melds& melds) {
    PhotonManager& photon = mPhoton;
    if (!countDeclaration(playerID, melds)) {
        photon.log().debug("declareShow: {} has declared already", playerID);
        return;
    }
    const int declared = photon.mNumOfPlayersDeclared;
    photon.log().debug("declareShow: {}, declared: {} of {}", playerID, declared,
                       photon.launch().mStartingLineup);
    // Every client declares a seat whose player has gone for itself, and counts it: it is the master's to
    // send, and the master may be changing hands just then.
    if (playerID != photon.localActor() && !photon.isMasterClient()) {
        if (isComplete()) announceAllDeclarations();
        return;
    }
    const Player* place = photon.seat(playerID);
    const bool isComputer = place != nullptr && place->mIsAI;
    if (isComputer && photon.mNumOfActivePlayers < 2) {
        if (isComplete()) {
            announceAllDeclarations();
        } else {
            startFakeDeclarations();
        }
        return;
    }
    if (photon.mNumOfActivePlayers >= 2) {
        sendDeclaration(playerID, melds);
        if (isComplete()) {
            announceAllDeclarations();
        } else if (photon.isMasterClient()) {
            startFakeDeclarations();
        }
        return;
    }
    if (isComplete()) {
        announceAllDeclarations();
    } else {
        startFakeDeclarations();
    }
}

void Departures::sendDeclaration(int playerID, const Melds& melds) {
    mSentSeats.insert(playerID);
    json args = json::array({playerID});
    wire::MeldPayload::of(melds).appendTo(args);
    args.push_back(mPhoton.mNumOfPlayersDeclared);
    mPhoton.call("declarePlayer", RpcTarget::Others, args);
}

void Departures::startFakeDeclarations() {
    PhotonManager& photon = mPhoton;
    // A new master sends the declarations of gone players' seats that it made while it was not the master:
    // a client that had not seen the show when they went waits for them.
    if (photon.isMasterClient() && photon.mNumOfActivePlayers >= 2)
        for (const int id : mDeclaredSeats) {
            const Player* place = photon.seat(id);
            if (mSentSeats.contains(id) || id == photon.localActor() || place == nullptr) continue;
            if (place->mIsAI || place->mDropped || !photon.inRoom(id))
                sendDeclaration(id, place->mPlayerMelds);
        }
    if (mFakeDeclaring || isComplete()) return;
    mFakeDeclaring = true;
    photon.startAsMaster(fakeDeclarations());
}

Steps Departures::fakeDeclarations() {
    Steps declarations = mPhoton.table().declarations.declareFakePlayerMelds(0);
    co_await declarations;
    mFakeDeclaring = false;
}

std::optional<Melds> Departures::heldMelds(const json& args, const Player& seat, const char* method) {
    const std::optional<wire::MeldPayload> payload = wire::MeldPayload::read(args, 1);
    std::optional<Melds> melds = payload ? payload->rebuild() : std::nullopt;
    if (!melds) {
        mPhoton.log().debug("{} for {}: unsound melds, ignored", method, seat.mID);
        return std::nullopt;
    }
    Cards seen;
    for (const Meld& meld : *melds)
        for (const Card& card : meld.mCards) {
            if (contains(seen, card) || !contains(seat.mCards, card)) {
                mPhoton.log().debug("{} for {}: {} is not the seat's, ignored", method, seat.mID,
                                    card.toString());
                return std::nullopt;
            }
            seen.push_back(card);
        }
    return melds;
}

void Departures::declarePlayer(const net::RoomPlayer& sender, const json& args) {
    PhotonManager& photon = mPhoton;
    const std::optional<int> playerID = wire::intAt(args, 0);
    const Player* place = playerID ? photon.seat(*playerID) : nullptr;
    if (place == nullptr || !wire::intAt(args, 7) || *playerID == photon.localActor()) {
        photon.log().debug("declarePlayer from {}: unsound arguments, ignored", sender.actorNumber);
        return;
    }
    // A computer seat, or one whose player has gone, is declared by the master; every other seat by its own
    // player. A seat that every client declared for itself is counted once.
    const bool fromMaster = sender.sentAsMaster;
    const bool hasGone = place->mDropped || !photon.inRoom(*playerID);
    const bool byMaster = place->mIsAI || hasGone;
    if (byMaster ? !fromMaster : sender.actorNumber != *playerID) {
        photon.log().debug("declarePlayer for {} from {}: not the sender's seat, ignored", *playerID,
                           sender.actorNumber);
        return;
    }
    if (hasDeclared(*playerID)) {
        photon.log().debug("declarePlayer: {} has declared already", *playerID);
        return;
    }
    // The hand's first declaration is a show, made by the seat to move; only a seat whose player has gone
    // may be declared first, by the master, while the player to move is showing.
    if (mDeclaredSeats.empty() && *playerID != photon.table().mCurrentPlayerTurn && !hasGone) {
        photon.log().debug("declarePlayer for {} from {}: the first declaration out of turn, ignored",
                           *playerID, sender.actorNumber);
        return;
    }
    std::optional<Melds> melds = heldMelds(args, *place, "declarePlayer");
    if (!melds) return;
    // A declaration lays down the whole hand: every card, or all but the one a show closes with.
    const int declared = countCards(*melds);
    const int held = static_cast<int>(place->mCards.size());
    const int shown = GameManager::NUM_OF_CARDS;
    if (declared != held && !(held == shown + 1 && declared == shown)) {
        photon.log().debug("declarePlayer for {}: {} of {} cards declared, ignored", *playerID, declared,
                           held);
        return;
    }
    countDeclaration(*playerID, *melds);
    photon.table().declarations.onPlayerDeclare(*playerID, *melds);
    // Declarations that cross on the wire each leave the other client to see the last of them.
    if (isComplete()) announceAllDeclarations();
}

void Departures::announceAllDeclarations() {
    mPhoton.call("announceResults", RpcTarget::All, json::array({mPhoton.hand.mHand}));
}

// Whoever completes the table announces; a peer's announcement counts only when this client has seen the
// hand end too: every seat declared, or a first show that was wrong with one other player left.
void Departures::announceResults(const net::RoomPlayer& sender, const json& args) {
    PhotonManager& photon = mPhoton;
    if (!sender.isLocal) {
        const std::optional<int> handNumber = wire::intAt(args, 0);
        if (!handNumber || *handNumber != photon.hand.mHand) {
            photon.log().debug("announceResults from {} for another hand: ignored", sender.actorNumber);
            return;
        }
        if (photon.seat(sender.actorNumber) == nullptr && !sender.sentAsMaster) {
            photon.log().debug("announceResults from {}, who has no seat: ignored", sender.actorNumber);
            return;
        }
        const bool endedByWrongShow = mFirstShowWrong && photon.table().mTotalPlayers <= 2;
        if (!isComplete() && !endedByWrongShow) {
            photon.log().debug("announceResults from {} with {} of {} declared: ignored", sender.actorNumber,
                               mDeclaredSeats.size(), photon.launch().mStartingLineup);
            return;
        }
    }
    if (mResultsAnnounced) return;
    mResultsAnnounced = true;
    photon.log().debug("announceResults");
    photon.table().results.announceResults();
}

void Departures::kickPlayerOutOfRoom(const Player& player, const std::string& reason) {
    PhotonManager& photon = mPhoton;
    net::RoomClient& client = photon.roomClient();
    const bool isLocal = player.mPhotonPlayer && player.mPhotonPlayer->isLocal;
    if (isLocal) {
        client.setLocalPlayerProperties({{REASON, reason}});
    } else {
        photon.log().debug("kickPlayerOutOfRoom: {} sets his own reason", player.mID);
    }
    json args = json::array({player.mID});
    wire::MeldPayload::of(player.mPlayerMelds).appendTo(args);
    photon.call("setPlayerMelds", RpcTarget::Others, args);
    if (isLocal && client.isMasterClient()) handMasterOn(player);
}

void Departures::handMasterOn(const Player& leaving) {
    PhotonManager& photon = mPhoton;
    net::RoomClient& client = photon.roomClient();
    for (const Player& place : photon.table().mPlayers) {
        if (place.mID == leaving.mID || place.mIsAI || !photon.inRoom(place.mID) ||
            place.mID == client.masterClientId())
            continue;
        photon.log().debug("The master role goes to {}", place.mID);
        if (client.setMasterClient(place.mID)) photon.endMasterSteps();
        return;
    }
}

void Departures::setPlayerMelds(const net::RoomPlayer& sender, const json& args) {
    PhotonManager& photon = mPhoton;
    const std::optional<int> playerID = wire::intAt(args, 0);
    const Player* place = playerID ? photon.seat(*playerID) : nullptr;
    if (place == nullptr || sender.actorNumber != *playerID) {
        photon.log().debug("setPlayerMelds from {}: not the sender's seat, ignored", sender.actorNumber);
        return;
    }
    // The melds come from a player who is being put out, whose reason says so already.
    const std::string reason = reasonOf(sender);
    if (!has(reason, "wrong") && !has(reason, "drop")) {
        photon.log().debug("setPlayerMelds from {}, who is not put out: ignored", sender.actorNumber);
        return;
    }
    // A player is put out once: more melds would be counted against him again.
    if (mMeldsReceived.contains(*playerID)) {
        photon.log().debug("setPlayerMelds: {} has sent his melds already, ignored", *playerID);
        return;
    }
    std::optional<Melds> melds = heldMelds(args, *place, "setPlayerMelds");
    if (!melds) return;
    mMeldsReceived.insert(*playerID);
    photon.table().declarations.setPlayerMelds(*playerID, *melds);
}

void Departures::setPlayerAsAi(int playerId, bool pause) {
    PhotonManager& photon = mPhoton;
    if (!photon.roomClient().isConnected() || photon.mNumOfActivePlayers < 1) return;
    if (Player* place = photon.seat(playerId)) place->mPaused = pause;
    photon.call("changePlayerStatus", RpcTarget::All, json::array({playerId, pause}));
}

void Departures::getCurrentStateOfGame(int playerId) {
    PhotonManager& photon = mPhoton;
    if (!photon.roomClient().isConnected() || photon.mNumOfActivePlayers < 2) return;
    photon.call("changePlayerStatus", RpcTarget::All, json::array({playerId, false}));
}

void Departures::changePlayerStatus(const net::RoomPlayer& sender, const json& args) {
    PhotonManager& photon = mPhoton;
    const std::optional<int> playerId = wire::intAt(args, 0);
    const std::optional<bool> pause = wire::boolAt(args, 1);
    if (!playerId || !pause || sender.actorNumber != *playerId || photon.seat(*playerId) == nullptr) {
        photon.log().debug("changePlayerStatus from {}: not the sender's seat, ignored", sender.actorNumber);
        return;
    }
    photon.seat(*playerId)->mPaused = *pause;
    photon.table().leaving.changePlayerState(*playerId, *pause);
    // A pause lowers the threshold: what waited for the paused player may go on now.
    photon.hand.carryOn();
}

void Departures::onPlayerLeftRoom(const net::RoomPlayer& player) {
    PhotonManager& photon = mPhoton;
    if (!photon.hasTable()) return;
    photon.matchmaking.noteLeave(player);
    GameManager& table = photon.table();
    if (!photon.matchmaking.isWaiting() && !photon.isSeatedHuman(player.actorNumber)) {
        photon.log().debug("OnPlayerLeftRoom: {}, who was not seated", player.actorNumber);
        return;
    }
    if (photon.matchmaking.defersLeave(player)) return;
    --photon.mNumOfActivePlayers;
    const std::string reason = reasonOf(player);
    photon.log().debug("OnPlayerLeftRoom: {}, reason: {}, humans: {}", player.actorNumber, reason,
                       photon.mNumOfActivePlayers);
    // Nobody to play with before the hand, also for those still waiting in a room not yet seated, at either
    // kind of table: computer players take the seats.
    if (photon.matchmaking.isWaiting() || photon.mNumOfActivePlayers <= 0) {
        if (!table.mGameBegun) photon.matchmaking.fallBackToComputers();
        return;
    }
    Player* place = photon.seat(player.actorNumber);
    if (has(reason, "wrong") || has(reason, "drop")) {
        if (!table.mGameBegun) return;
        table.leaving.removePlayer(player.actorNumber, reason);
        photon.hand.carryOn();
        // A private table judges a pending rematch again after any leave.
        if (photon.isPrivateTable() && table.mRematchRequested) photon.rematch.startRematchNow();
        return;
    }
    // The room keeps a player's last reason: "gameover" of an earlier hand says nothing of one that runs.
    // The hand runs until its results, also for a client whose own player has declared already. At a random
    // table a player seated for the next hand, whose deal has not come yet, leaves that hand: his seat is the
    // computer's, as it is for a client that has the deal already. (A private table holds such a leave until
    // the deal.)
    const bool isSeatedForNext = photon.isRandomTable() && !table.mGameBegun && !table.mPlayers.empty();
    const bool handRuns = (table.mGameBegun || isSeatedForNext) && !table.animated;
    if (has(reason, "gameover") && !handRuns) {
        if (table.mRematchRequested) photon.rematch.startRematchNow();
        return;
    }
    if (has(reason, "rematch")) {
        photon.rematch.startRematchNow();
        return;
    }
    if (place != nullptr) goesOn(*place, player);
}

// A player who went while his hand ran: the hand goes on without him.
void Departures::goesOn(Player& place, const net::RoomPlayer& player) {
    PhotonManager& photon = mPhoton;
    GameManager& table = photon.table();
    place.mPaused = false;
    place.mIsAI = true;
    if (!table.mRematchRequested) table.leaving.opponentLeftTable(player);
    if (photon.isPrivateTable()) {
        place.mIsAI = false;
        photon.hand.carryOn();
        if (table.mRematchRequested) photon.rematch.startRematchNow();
    } else if (photon.isRandomTable()) {
        photon.hand.carryOn();
    }
}

} // namespace rummy
