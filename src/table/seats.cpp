/*
 * Gives the seats their places on the screen and fills in the names and pictures there. allotSeats
 * must run first, because it writes mPlaceOfSeat and switches the profiles off; setAllProfiles and
 * the updates then switch them on as their data is known. Offline, the seat's own data is shown
 * directly. Online, the master settles the computer players' pictures and sends them to the room,
 * and the local player's profile is sent from its own device.
 */
#include "table/seats.h"

#include "engine/text/unicode.h"
#include "table/game_manager.h"

namespace rummy {

namespace {

constexpr float OPPONENT_CARD_SCALE = 0.5f;
constexpr float TOP_SEAT_DROP = 50;
constexpr std::size_t LONGEST_NAME = 15;

/// Names over 15 characters keep their first 14 and an ellipsis; a character is a letter with its accents,
/// never a byte, so that a name is never cut inside a letter.
std::string displayName(const std::string& name) {
    if (unicode::length(name) <= LONGEST_NAME) return name;
    // A name of 16 letters becomes 14 and three dots, 17 characters in all. Cutting that result
    // again gives the same text, so names already shortened may pass through here once more.
    return std::string(unicode::prefix(name, LONGEST_NAME - 1)) + "...";
}

} // namespace

void Seats::allotSeats() {
    // The row is the number of players less two, the column the seat's number less one. With three
    // players, seats 1, 2 and 3 go to the bottom, the left and the right. The spare columns hold
    // Bottom as filler and are not read. Fewer than two or more than four players make the at
    // below throw.
    static constexpr std::array<std::array<Side, 4>, 3> PLACES{{
        {Side::Bottom, Side::Top, Side::Bottom, Side::Bottom},
        {Side::Bottom, Side::Left, Side::Right, Side::Bottom},
        {Side::Bottom, Side::Left, Side::Top, Side::Right},
    }};
    const int seats = mTable.mTotalPlayers;
    const auto& sides = PLACES.at(static_cast<std::size_t>(seats - 2));
    mTable.mPlaceOfSeat.fill(nullptr);
    for (int k = 0; k < seats; ++k) {
        // The value of Side is the index, so mPlaces must keep the order of the enum: bottom,
        // left, top, right.
        SeatPlace& place = mTable.mPlaces.at(static_cast<std::size_t>(sides.at(static_cast<std::size_t>(k))));
        // Indexed by seat number, which starts at 1; entry 0 stays null.
        mTable.mPlaceOfSeat.at(static_cast<std::size_t>(k + 1)) = &place;
        for (Player& player : mTable.mPlayers)
            if (player.mSeatID == k + 1) place.mTimer->mId = player.mID;
        place.mProfile->setActive(false);
        if (place.leftTexture != nullptr) place.leftTexture->setActive(false);
        if (place.mPlayerLeftText != nullptr) place.mPlayerLeftText->setActive(false);
        if (place.mDeclareIcon != nullptr) place.mDeclareIcon->setActive(false);
        if (place.mDeclareText != nullptr) place.mDeclareText->setActive(false);
        place.mTimer->stop();
        place.mGlow->setActive(false);
    }
    for (SeatPlace& place : mTable.mPlaces) {
        const bool isUsed = std::find(mTable.mPlaceOfSeat.begin(), mTable.mPlaceOfSeat.end(), &place) !=
                            mTable.mPlaceOfSeat.end();
        // With two players the bottom and the top are taken, so the left and the right are
        // switched off. The bottom is spared in every case.
        if (isUsed || place.side == Side::Bottom) continue;
        place.mSeatPosition->setActive(false);
        mTable.log().debug("Set active false of playerTransform: {}", place.mSeatPosition->name());
    }
}

void Seats::flyToSeat(CardObject& card, const Player& player, float duration) {
    SeatPlace& place = mTable.placeOf(player);
    const Vec2 to(0, place.side == Side::Top ? -TOP_SEAT_DROP : 0);
    const float degrees = place.side == Side::Left ? -90.0f : place.side == Side::Right ? 90.0f : 0.0f;
    Ref<CardObject> ref(&card);
    // The card may be gone before the slide ends, so the callback holds a Ref and checks it. On
    // arrival the card itself is hidden.
    mTable.cards.slide(card, *place.mSeatPosition, to, duration, [ref] {
        if (CardObject* arrived = ref.get()) {
            arrived->node().setActive(false);
            CardFactory::turnFaceDown(*arrived);
            arrived->onOpponentMoveComplete();
        }
    });
    mTable.cards.turnAndScale(card, degrees, OPPONENT_CARD_SCALE, duration);
}

void Seats::setAllProfiles() {
    Player& local = mTable.localPlayer();
    // The callback may come when the seats have changed, so it keeps the player's id and looks the
    // seat up again instead of holding a reference to it.
    mTable.services().profile.GetLocalPlayerProfileImage(mTable.lifetime(),
                                                         [this, id = local.mID](const PictureRef& picture) {
                                                             Player* seat = mTable.playerById(id);
                                                             if (seat == nullptr || !picture) return;
                                                             SeatPlace& place = mTable.placeOf(*seat);
                                                             if (place.mPicture != nullptr)
                                                                 place.mPicture->setPicture(picture);
                                                             place.mProfile->setActive(true);
                                                         });
    updateLocalPlayerInfo();
    if (!mTable.isOnlineTable()) {
        for (Player& player : mTable.mPlayers)
            if (!mTable.isLocal(player)) updatePlayerInfo(player.mID, player.mName, player.mProfPicId);
        return;
    }
    sendPlayerProfile(local);
    // The humans' profiles come from the room; until then a seat shows its player's name on the room.
    for (Player& player : mTable.mPlayers) {
        if (mTable.isLocal(player)) continue;
        if (player.mIsAI) {
            // With fromPhoton false only the master goes on to set the picture and show the
            // profile. On the other devices the seat gets its name, and its profile waits for an
            // update from the room.
            updatePlayerInfo(player.mID, player.mName, player.mProfPicId, player.mAvatarUrl, false);
        } else if (!mTable.placeOf(player).mProfile->isActive()) {
            showName(player, player.mName);
            setPlayerPic(player, player.mProfPicId);
            mTable.placeOf(player).mProfile->setActive(true);
        }
    }
}

void Seats::showName(const Player& player, const std::string& name) {
    if (Label* label = mTable.placeOf(player).mPlayerNameText)
        label->setText(unicode::toUpper(displayName(name)));
}

void Seats::updatePlayerInfo(int playerID, const std::string& name, int picID, const std::string& avtarUrl,
                             bool fromPhoton) {
    GameManager& table = mTable;
    const std::string shown = displayName(name);
    table.log().debug(" picID: {}, resName: {}", picID, shown);
    int key = picID;
    // A negative id asks for a picture from 1 to 15, drawn at random. When the master does this
    // for a computer player, the drawn key is what it sends, so the others need no draw of their
    // own.
    if (picID < 0) key = std::uniform_int_distribution<int>(1, 15)(table.random());
    Player* seat = table.playerById(playerID);
    if (seat == nullptr) {
        table.log().debug("updatePlayerInfo: no seat has the id {}", playerID);
        return;
    }
    SeatPlace& place = table.placeOf(*seat);
    if (shown.empty()) {
        // Without a name the seat takes the one that belongs to the picture key.
        updateRandomProfile(*seat, key);
    } else {
        seat->mName = shown;
        showName(*seat, shown);
    }
    // No picture address is ever written: every seat wears a stock picture.
    if (!avtarUrl.empty()) table.log().debug("updatePlayerInfo: picture address ignored");
    // The local seat is left out, as its picture comes from the profile service. For other seats
    // online, the picture is taken here only when the update came from the room.
    if (!table.isLocal(*seat) && (fromPhoton || !table.isOnlineTable())) {
        seat->mProfPicId = key;
        setPlayerPic(*seat, key);
        place.mProfile->setActive(true);
    }
    if (table.isOnlineTable() && table.isMasterClient() && seat->mIsAI && !table.isLocal(*seat)) {
        table.log().debug("Here i get my gender players and their pics : {}, profID: {}", avtarUrl, key);
        // Stored before sending, because sendPlayerProfile reads the picture id and the name from
        // the seat.
        seat->mProfPicId = key;
        setPlayerPic(*seat, key);
        place.mProfile->setActive(true);
        sendPlayerProfile(*seat);
    }
}

void Seats::updateRandomProfile(Player& player, int profId) {
    const int last = static_cast<int>(Constants::PROFILE_TO_NAME_MAP.size()) - 1;
    // Nothing is drawn here: the same id gives the same name, and an id past the end takes the
    // last one, so 20 in a list of 16 becomes 15. The list needs at least one entry, or the upper
    // bound would fall below the lower.
    const int key = std::clamp(profId, 0, last);
    const std::string name(Constants::PROFILE_TO_NAME_MAP.at(static_cast<std::size_t>(key)));
    showName(player, name);
    player.mName = name;
}

void Seats::sendPlayerProfile() {
    // Only the master speaks for the computer players; otherwise every device would send its own
    // version of them.
    if (mTable.mPhotonMgr == nullptr || !mTable.isMasterClient()) return;
    for (const Player& player : mTable.mPlayers)
        if (player.mIsAI && !mTable.isLocal(player)) sendPlayerProfile(player);
}

void Seats::sendPlayerProfile(const Player& player) {
    TableNetwork* network = mTable.mPhotonMgr;
    if (network == nullptr) return;
    if (mTable.isLocal(player)) {
        // The local profile is read fresh from the profile service, while other players are sent
        // as their seats hold them.
        const PlayerProfileCC profile = mTable.services().profile.GetProfileCC();
        network->setPlayerInfo(player.mID, profile.avatarID(), profile.playerName(), profile.avatarURL());
        return;
    }
    network->setPlayerInfo(player.mID, player.mProfPicId, player.mName, player.mAvatarUrl);
}

void Seats::updatePlayerInfo(int playerID, const std::string& name, int picID) {
    Player* player = mTable.playerById(playerID);
    if (player == nullptr) return;
    const std::string shown = displayName(name);
    mTable.log().debug(" picID: {}, resName: {}", picID, shown);
    SeatPlace& place = mTable.placeOf(*player);
    // The seat keeps the full name and just the label is shortened, whereas the overload with
    // fromPhoton stores the shortened one.
    player->mName = name;
    if (place.mPlayerNameText != nullptr) place.mPlayerNameText->setText(unicode::toUpper(shown));
    player->mProfPicId = picID;
    setPlayerPic(*player, picID);
    place.mProfile->setActive(true);
}

void Seats::updateLocalPlayerInfo() {
    Player& local = mTable.localPlayer();
    SeatPlace& place = mTable.placeOf(local);
    // Without a name of its own the label keeps its translated "YOU".
    if (place.mPlayerNameText != nullptr && !local.mName.empty())
        place.mPlayerNameText->setText(unicode::toUpper(displayName(local.mName)));
    if (mTable.mLocalScore != nullptr) mTable.mLocalScore->setText("$ " + std::to_string(local.mChips));
    place.mProfile->setActive(true);
}

void Seats::setPlayerPic(const Player& player, int picID) {
    SeatPlace& place = mTable.placeOf(player);
    if (place.mPicture == nullptr) return;
    const auto& avatars = mTable.services().skinData.gameSkin().currentGameData().guestAvatars;
    // Without avatars there is nothing to show, and the remainder below would divide by zero.
    if (avatars.empty()) return;
    // The remainder keeps any id within the list: 17 with 12 avatars gives 5. A negative id turns
    // into a large unsigned number first, so it too lands on a valid entry.
    place.mPicture->setPicture(avatars.at(static_cast<std::size_t>(picID) % avatars.size()));
}

} // namespace rummy
