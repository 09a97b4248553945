/*
 * Turns the seats of a finished hand into rows of names, amounts and small cards and, when the
 * local seat won, books the win. setPlayers works out the row order, then has fillRow write each
 * row and setCards lay out its groups; both read the hand's info, so it is stored before the first
 * row is made. mIsShowing goes up in setPlayers and down in hide, which also destroys the rows, so
 * one hand must be hidden before the next can be shown. load has to run before the rest, since it
 * sets the nodes they use.
 */
#include "screens/hud/result_screen.h"

#include "engine/scene/fields.h"
#include "engine/text/unicode.h"
#include "engine/toolkit/image.h"
#include "engine/toolkit/label.h"

#include <algorithm>

namespace rummy {

namespace {

// The cards of a row: each shows this much of itself, and a group stands this far from the one before.
constexpr float CARD_SCALE = 0.6f;
constexpr float CARD_STEP = 40;
constexpr float MELD_GAP = 72;
constexpr float CARD_DROP = -40;
/// How far the cards may reach from the row's first card place: a hand of many groups closes its gaps.
constexpr float CARDS_REACH = 830;
constexpr float HALF_CARD = 39;

/// The winner's coins, dark on the winner's band.
constexpr Color WINNER_COINS = Color::ofBytes(79, 14, 14);
constexpr Color LOSER_POINTS = Color::ofBytes(255, 255, 255);

/// The local seat's name, in the player's language as at the table.
constexpr std::string_view LOCAL_NAME = "YOU";

// Throws when the node or its component is missing, so a row prefab that lacks a part stops at the
// first row filled instead of showing a blank.
template <class T>
T& partOf(const Node& row, std::string_view path) {
    Node* found = row.find(path);
    T* part = found != nullptr ? found->get<T>() : nullptr;
    if (part == nullptr) throw std::logic_error(fmt::format("a result row lacks \"{}\"", path));
    return *part;
}

} // namespace

// The dots come on top of the cut: a name of 16 characters ends as 14 characters and three dots,
// 17 in all, while one of 15 stays whole.
std::string ResultScreen::displayName(std::string_view name) {
    std::string shown(name);
    if (unicode::length(name) > LONGEST_NAME)
        shown = std::string(unicode::prefix(name, LONGEST_NAME - 1)) + "...";
    return unicode::toUpper(shown);
}

void ResultScreen::load(const Fields& fields) {
    mResultScreen = &fields.node("mResultScreen");
    mPlayersView = &fields.node("mPlayersView");
    mRowPrefab = fields.prefab(fields.data().at("mRowPrefab"));
    mFactory = &fields.component<CardFactory>("cardFactory");
}

void ResultScreen::onCreate() {
    mResultScreen->setActive(false);
}

void ResultScreen::setPlayers(std::vector<Player>& players, const ResultInfo& info) {
    // The table asks only while nothing shows; a second call would credit the win twice.
    if (mIsShowing) {
        mLog.debug("ResultScreen: already showing");
        return;
    }
    mLog.debug("Calling hide banner");
    mAds.HideBanner();
    mResultScreen->setActive(true);
    mIsShowing = true;
    mPlayers.clear();
    // Kept after hide as well, so localSeatWon still answers once the rows are gone.
    mInfo = info;

    // Winner, then the local seat, then the others in the table's order.
    std::vector<std::size_t> order;
    // Gives no value when nobody at the table has the id; the row order and the booking below both
    // allow for that.
    const auto seatOf = [&players](int id) {
        for (std::size_t seat = 0; seat < players.size(); ++seat)
            if (players[seat].mID == id) return std::optional(seat);
        return std::optional<std::size_t>();
    };
    const std::optional<std::size_t> winner = seatOf(info.mRoundWinner);
    const std::optional<std::size_t> local = seatOf(info.mLocalId);
    if (winner) order.push_back(*winner);
    if (local && local != winner) order.push_back(*local);
    // An empty optional is unequal to every seat number, so a winner or local seat that was not
    // found leaves nobody out. With four seats, winner 2 and local seat 0, the rows come as 2, 0,
    // 1, 3.
    for (std::size_t seat = 0; seat < players.size(); ++seat)
        if (seat != winner && seat != local) order.push_back(seat);

    for (const std::size_t seat : order) {
        const Player& player = players[seat];
        mPlayers.push_back(player);
        Node& row = mRowPrefab.instantiate(*mPlayersView);
        row.setName(fmt::format("row{}", mPlayerRows.size()));
        // Pictures are matched by the seat's place in players, not by the row's, and the list may
        // be shorter than the seats.
        fillRow(row, player, seat < info.mPictures.size() ? info.mPictures[seat] : nullptr);
        row.setActive(true);
        setCards(player, row);
        mPlayerRows.push_back(&row);
    }

    // Two empty optionals compare equal, so the test that local has a value must stay. The chips
    // are added in the caller's own list, after the copies in mPlayers were taken.
    if (local && local == winner) {
        players[*local].mChips += info.mRoundWinnings;
        mProfile.AddCoins(info.mRoundWinnings);
        mProfile.setWins(mProfile.wins() + 1);
        mRecords.SubmitStatistic(std::string(Game::PLAYERDATA_WINS), 1);
        unlockAchievements();
    }
}

// A win counts as a game played too, though the first deal has completed that one already.
void ResultScreen::unlockAchievements() {
    for (const std::string_view id : {"play1game", "win1game", "win5games", "win10games", "win20games"})
        mAchievements.IncrementAchievement(id);
}

void ResultScreen::fillRow(Node& row, const Player& player, const PictureRef& picture) const {
    const bool isWinner = player.mID == mInfo->mRoundWinner;
    const bool isLocal = player.mID == mInfo->mLocalId;
    partOf<Label>(row, "localPlayer/namebg/NAME")
        .setText(displayName(isLocal ? mGame.GetLocTxt(LOCAL_NAME) : player.mName));
    // Without a picture the row keeps what its prefab came with.
    if (picture) partOf<Image>(row, "localPlayer/profileMask/profile").setPicture(picture);
    partOf<Label>(row, "points").setText(std::to_string(player.mID));

    auto& chips = partOf<Label>(row, "chipsInfo/chips");
    Node* band = row.find("winnerBg");
    if (band != nullptr) band->setActive(isWinner);
    if (isWinner) {
        chips.setText(fmt::format("+${}", mInfo->mRoundWinnings));
        chips.setColor(WINNER_COINS);
    } else {
        // With 35 round points, a seat that dropped without declaring shows -$80, and one that
        // declared or never dropped shows -$35.
        const bool paysForDropping = player.mDropped && !player.mDeclared;
        chips.setText(fmt::format("-${}", paysForDropping ? DROPPED_POINTS : player.mRoundPoints));
        chips.setColor(LOSER_POINTS);
    }
}

// Shares what the cards leave of CARDS_REACH among the gaps, never above MELD_GAP nor below zero.
// For 13 cards, 830 - 13 * 40 - 39 leaves 271: four groups would get 90.3 each and are held to 72,
// six groups get 54.2. Empty groups are not counted, just as setCards skips them.
float ResultScreen::meldGap(const std::vector<Meld>& melds) {
    int groups = 0;
    std::size_t cards = 0;
    for (const Meld& meld : melds) {
        if (meld.mCards.empty()) continue;
        ++groups;
        cards += meld.mCards.size();
    }
    if (groups < 2) return MELD_GAP;
    const float room = CARDS_REACH - static_cast<float>(cards) * CARD_STEP - HALF_CARD;
    return std::clamp(room / static_cast<float>(groups - 1), 0.0f, MELD_GAP);
}

void ResultScreen::setCards(const Player& player, Node& row) const {
    Node* target = row.find("cardsTarget");
    if (target == nullptr) throw std::logic_error("a result row lacks \"cardsTarget\"");
    // The flag belongs to state shared with other users of the cards, so it is up only while this
    // row is built. It ends lowered, whatever it was before.
    mCards.mSelectable = true;
    const float gap = meldGap(player.mPlayerMelds);
    float x = 0;
    bool isFirst = true;
    for (const Meld& meld : player.mPlayerMelds) {
        if (meld.mCards.empty()) {
            mLog.debug("cardObjects are null");
            continue;
        }
        // The gap comes on top of the usual step. Groups of three and four cards with a gap of 72
        // stand at 40, 80, 120 and then 232, 272, 312, 352.
        if (!isFirst) x += gap;
        isFirst = false;
        for (const Card& card : meld.mCards) {
            CardObject& object = mFactory->makeCard(card, *target);
            Node& shown = object.node();
            shown.setScale(Vec2(CARD_SCALE));
            shown.setEulerAngles(Vec3(0));
            x += CARD_STEP;
            shown.setAnchoredPosition({x, CARD_DROP});
            shown.setActive(true);
            CardFactory::turnFaceUp(object);
            object.setSelected(false, false);
            object.mIsDraggable = false;
            // Only the face value is compared, so cards of that value get the icon in whatever
            // suit; a printed joker is left without it.
            if (!card.isPrintedJoker() && card.mFaceValue == mInfo->mWild.mFaceValue) object.showJokerIcon();
        }
    }
    mCards.mSelectable = false;
}

void ResultScreen::hide() {
    mIsShowing = false;
    for (Node* row : mPlayerRows) row->destroy();
    // The pointers must go with their nodes, or the next hide would destroy the same rows again.
    mPlayerRows.clear();
    mResultScreen->setActive(false);
    mAds.ShowBanner();
}

} // namespace rummy
