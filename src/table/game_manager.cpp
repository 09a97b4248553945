/*
 * Runs the table's life from loading the scene to leaving it, and holds the state that its helpers
 * share: the players, the open pile, the stock card, the joker and the selection. Each helper is
 * built with this object and reaches the others through it. The scene calls load, which finds the
 * nodes; onCreate then claims the one table link and subscribes to events, and onStart runs init,
 * which resets the controls and launches the chosen mode. Delayed work of a hand is tied to
 * mHandSteps, while hints and their fades have scopes of their own.
 */
#include "table/game_manager.h"

#include "engine/scene/fields.h"
#include "engine/scene/tweens.h"
#include "engine/text/unicode.h"
#include "engine/time/scheduler.h"
#include "table/draggable.h"

#include <charconv>

namespace rummy {

namespace {

// NOLINTBEGIN(readability-identifier-naming): the names that the table's code has always used
constexpr std::array<std::string_view, 4> playerNames{"You", "Lily", "Thomas", "Robert"};
// These run in step with playerNames by player index. Index 0 is the local player, who takes the
// picture from mProfileIndex instead.
constexpr std::array<int, 4> picIDs{1, 4, 12, 15};
// NOLINTEND(readability-identifier-naming)
constexpr std::int64_t DEFAULT_CHIPS = 5000;
// The limit itself earns nothing: 80 chips stay 80, while 79 become 5079.
constexpr std::int64_t BONUS_BELOW = 80;
constexpr std::int64_t BONUS = 5000;
constexpr int BOT_IDENTITIES = 3;
// Serves both as the seconds between two steps and as the alpha added in each, so a full fade
// takes about 20 steps, or one second.
constexpr float HINT_FADE_STEP = 0.05f;
constexpr float POINTER_BOB = 12;
constexpr float POINTER_BOB_SECONDS = 0.45f;
/// The loading overlay stands for a second before an interstitial covers the table.
constexpr float INTERSTITIAL_DELAY = 1;
constexpr float NEXT_GAME_AFTER_AD = 0.5f;

} // namespace

// The helpers receive *this while the table is still being built, and members are initialised in
// the order of their declaration, so a helper's constructor must not use members that come later.
GameManager::GameManager(Node& owner, const TableServices& services)
    : Component(owner), mLaunch(services.launch), cards(*this), seats(*this), deal(*this), turns(*this),
      hand(*this), draws(*this), computers(*this), declarations(*this), results(*this), leaving(*this),
      nextHand(*this), onlineLaunch(*this), roomDialogs(*this), quitDialog(*this), mInfoDialog(*this),
      mServices(services), mRandomGen(services.random()) {
    expose("onDeal", [this] { deal.onDeal(); });
    expose("onSort", [this] { hand.onSort(); });
    expose("onGroup", [this] { hand.onGroup(); });
    expose("onShow", [this] { declarations.onShow(); });
    expose("onDeclare", [this] { declarations.onDeclare(); });
    expose("verifyDeclaration", [this] { declarations.verifyDeclaration(); });
    expose("discardPlayerCard", [this] { draws.discardPlayerCard(); });
    expose("onSoundSettingChanged", [this] { onSoundSettingChanged(); });
    expose("onBack", [this] { leaving.onBack(); });
    expose("createNewGame", [this] { nextHand.createNewGame(); });
    expose("quitRoom", [this] { nextHand.createNewGame(); });
    expose("onQuitYes", [this] { quitDialog.onYes(); });
    expose("onQuitNo", [this] { quitDialog.onNo(); });
    expose("onInfoOk", [this] { mInfoDialog.onOk(); });
    expose("closeInfoDialog", [this] { mInfoDialog.close(); });
    // The dialogs register their handlers under this component's names through the callback, which
    // forwards to expose.
    roomDialogs.exposeHandlers(
        [this](std::string name, Handler handler) { expose(std::move(name), std::move(handler)); });
}

// Fields read by node or component are required; those read by an optional call may be null and
// need a test before each use, as init does with mDiscardHand.
void GameManager::load(const Fields& fields) {
    mPlayerTarget = &fields.node("mPlayerTarget");
    mDeck = &fields.node("mDeck");
    mDeckBG = fields.optionalNode("mDeckBG");
    mDiscardArea = &fields.node("mDiscardArea");
    mJokerTarget = &fields.node("mJokerTarget");
    mClosingCardPlace = &fields.node("mClosingCard");
    mDeckHand = &fields.node("mDeckHand");
    mDiscardHand = fields.optionalNode("mDiscardHand");
    mDiscardAreaBtn = fields.optionalNode("mDiscardAreaBtn");
    mDealButton = fields.optionalNode("mDealButton");
    mShowBtn = &fields.node("mShowBtn");
    mSortBtn = &fields.node("mSortBtn");
    mGroupBtn = &fields.node("mGroupBtn");
    mDeclareBtn = &fields.node("mDeclareBtn");
    mHintToast = &fields.component<Toast>("mHintToast");
    mTurnHint = &fields.component<Toast>("mTurnHint");
    mSoundToggle = fields.optionalNode("mSoundToggle");
    mProgressDlg = &fields.node("mProgressDlg");
    progressMsg = &fields.component<Label>("progressMsg");
    mLocalScore = fields.optionalComponent<Label>("mLocalScore");
    mCoinAnimationPrefab = fields.prefab(fields.data().at("mCoinAnimationPrefab"));
    mGroupImgPrefab = fields.prefab(fields.data().at("mGroupImgPrefab"));
    cards.setFactory(fields.component<CardFactory>("cardFactory"));
    roomDialogs.load(fields.optionalNode("mDialogBG"), fields.optionalNode("mPrivateTableDialog"),
                     fields.optionalNode("mChoosePlayerDialog"), fields.optionalNode("mJoinRoomDialog"),
                     fields.optionalNode("mShareDialog"));
    quitDialog.load(fields.optionalNode("mQuitDialog"));
    mInfoDialog.load(fields.optionalNode("mInfoDialog"));

    // The second value is the prefix of the field names: "left" gives "leftSeat", "leftProfile"
    // and "leftNameText". A new seat needs an entry here and fields named in the same way.
    static constexpr std::array<std::pair<Side, std::string_view>, NUM_OF_PLAYERS> PLACES{{
        {Side::Bottom, "local"},
        {Side::Left, "left"},
        {Side::Top, "top"},
        {Side::Right, "right"},
    }};
    for (const auto& [side, name] : PLACES) {
        const std::string prefix(name);
        // Places are stored by the number of their side, not by their order in the list above, so
        // a Side can be used as the index.
        SeatPlace& seat = mPlaces.at(static_cast<std::size_t>(side));
        seat.side = side;
        seat.mSeatPosition = &fields.node(prefix + "Seat");
        seat.mProfile = &fields.node(prefix + "Profile");
        Node* timer = seat.mProfile->find("timer");
        seat.mTimer = timer != nullptr ? timer->get<Timer>() : nullptr;
        seat.mGlow = seat.mProfile->find("turnglow");
        // A profile without its timer or glow stops the loading with an error at that field,
        // rather than leaving a null pointer to be met in the middle of a turn.
        if (seat.mTimer == nullptr || seat.mGlow == nullptr)
            fields.data()
                .at(prefix + "Profile")
                .fail(R"(a seat's profile needs a "timer" with a Timer and a "turnglow")");
        seat.leftTexture = seat.mProfile->find("selected");
        seat.mDeclareIcon = seat.mProfile->find("declared");
        seat.mDeclareText = fields.optionalNode(prefix + "DeclareText");
        seat.mPlayerLeftText = fields.optionalNode(prefix + "LeftText");
        seat.mPlayerNameText = fields.optionalComponent<Label>(prefix + "NameText");
        if (Node* picture = seat.mProfile->find("profileMask/profile")) seat.mPicture = picture->get<Image>();
    }
}

void GameManager::onCreate() {
    // Only one table may hold the link. A second one destroys its node and returns before it
    // subscribes, so no event is handled twice.
    if (mServices.links.table != nullptr) {
        node().destroy();
        return;
    }
    mServices.links.table = this;
    const Scope scope = lifetime();
    mServices.cards.onCardDealAnimComplete.subscribe(
        scope, [this](CardObject& card) { deal.onCardDealComplete(card); });
    mServices.links.onTimerTimeOut.subscribe(scope, [this](int playerID) { turns.onTimedOut(playerID); });
    // mClock adds up the frame times from here on, so it counts the table's own running seconds.
    scheduler().everyFrame(scope, [this](float seconds) { mClock += seconds; });
    mServices.onApplicationPause.subscribe(scope, [this](bool isPaused) { handlePause(isPaused); });
    mServices.sound.onFXToggleEvent.subscribe(scope, [this](bool muted) { onEffectsToggled(muted); });
    // The pointers over the stock and the pile bob, so that a new player sees where to draw from.
    for (Node* pointer : {mDeckHand, mDiscardHand}) {
        if (pointer == nullptr) continue;
        // The resting position is read once, and the loop swings between it and a point 12 units
        // higher, 0.45 seconds each way.
        const Vec2 rest = pointer->anchoredPosition();
        tweenPosition(*pointer, rest, rest + Vec2(0, POINTER_BOB), POINTER_BOB_SECONDS)
            .ease(Ease::InOutSine)
            .loop(Loop::PingPong);
    }
}

void GameManager::onEnable() {
    // This subscription is renewed on each enabling and bound to whileRunning(), unlike those in
    // onCreate, which last for the table's lifetime.
    mServices.ads.onInterstitialClosed.subscribe(whileRunning(), [this] { onInterstitialClosed(); });
}

// If no ad is ready this does nothing at all, so the next game does not start from here. Otherwise
// the ad follows after a second, and its closing leads to startNextGame through
// onInterstitialClosed.
void GameManager::showInterstitial() {
    if (!mServices.ads.interstitialAdReady()) return;
    mServices.dialogBox.ShowLoadingScreen(mServices.game.GetLocTxt(LKeys::PLEASEWAIT));
    scheduler().after(lifetime(), INTERSTITIAL_DELAY, [this] {
        mServices.ads.ShowInterstitial(false);
        mServices.dialogBox.HideLoadingScreen();
    });
}

void GameManager::onInterstitialClosed() {
    log().debug("Interstitial Closed");
    scheduler().after(lifetime(), NEXT_GAME_AFTER_AD, [this] { nextHand.startNextGame(); });
}

void GameManager::onDestroy() {
    // Whoever is still in the room must not wait for a table that has gone.
    if (mServices.links.table == this) leaving.leaveTheRoom();
    // The link is cleared after the room has been left. The test keeps a second table, destroyed
    // in onCreate, from clearing the link of the one that stays.
    if (mServices.links.table == this) mServices.links.table = nullptr;
}

void GameManager::onStart() {
    init();
}

// The wait belongs to mHandSteps and not to the table's lifetime, so ending that scope drops
// actions of the old hand that have not run yet.
void GameManager::after(float seconds, Action action) const {
    scheduler().after(mHandSteps.scope(), seconds, std::move(action));
}

void GameManager::start(Steps steps) const {
    scheduler().start(mHandSteps.scope(), std::move(steps));
}

void GameManager::init() {
    mGameBegun = false;
    getPlayerChips();
    getSoundSettings();
    // The number of players must be set before a launch below, since createPlayers loops up to it.
    mTotalPlayers = mLaunch.mStartingLineup;
    mServices.cards.mSelectable = false;
    getRandomPlayers(BOT_IDENTITIES);
    // The two pile nodes in this list are optional, hence the test for null.
    for (Node* node : {mShowBtn, mSortBtn, mGroupBtn, mDeclareBtn, mDeckHand, mDiscardHand, mDiscardAreaBtn})
        if (node != nullptr) node->setActive(false);
    mProgressDlg->setActive(false);
    mHintToast->node().setActive(false);
    mTurnHint->node().setActive(false);
    if (mLaunch.mGameMode == Constants::OFFLINE) launchOfflineGame();
    if (mLaunch.mGameMode == Constants::MULTIPLAYER) onlineLaunch.launchMultiplayerGame();
    if (mLaunch.mGameMode == Constants::PRIVATE_TABLE) onlineLaunch.launchPrivateTableGame();
}

// Returns the stored chips, topped up when they are low, and also reads the profile picture.
// Nothing is written to the store, so calling it twice, as init and createPlayers do, starts from
// the same stored amount and does not add the bonus twice.
std::int64_t GameManager::getPlayerChips() {
    const std::string text = mServices.store.getString(PREF_CURRENCY, std::to_string(DEFAULT_CHIPS));
    std::int64_t chips = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), chips);
    // The whole text must be a number: "12x" stops before its end and counts as 0, as do an empty
    // text and one too large for 64 bits. The bonus then makes it 5000.
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) chips = 0;
    if (chips < BONUS_BELOW) {
        chips += BONUS;
        startHint("Congratulations, you got a bonus of " + std::to_string(chips) + " chips", 5);
    }
    if (mServices.store.hasKey(PROFILE_PIC)) mProfileIndex = mServices.store.getInt(PROFILE_PIC);
    return chips;
}

void GameManager::launchOfflineGame() {
    mCardsDeck.createDeck();
    for (Node* node : {mDeckBG, mDeck, mDiscardArea, mJokerTarget, mPlayerTarget})
        if (node != nullptr) node->setActive(true);
    // The deck must exist first, because the shuffled indices are made from its card texts. The
    // players follow, and the deal waits 0.3 seconds in the hand's scope.
    [[maybe_unused]] const bool isShuffled = mCardsDeck.updateDeck(getShuffledCardIndices());
    createPlayers();
    after(0.3f, [this] { deal.onDeal(); });
}

void GameManager::createDeck() {
    mCardsDeck.createDeck();
    [[maybe_unused]] const bool isShuffled = mCardsDeck.updateDeck(getShuffledCardIndices());
}

// Only returns an order of indices; the deck itself changes when the caller passes them to
// updateDeck.
std::vector<int> GameManager::getShuffledCardIndices() {
    return Deck::shuffleIndices(mCardsDeck.cardTexts(), mRandomGen);
}

void GameManager::createPlayers() {
    // Clearing the list invalidates pointers that playerById gave out earlier.
    mPlayers.clear();
    for (int i = 0; i < mTotalPlayers; ++i) {
        const auto index = static_cast<std::size_t>(i);
        Player player(i != 0);
        // IDs and seats count from 1, so the local player at index 0 has ID 1.
        player.mID = i + 1;
        player.mSeatID = i + 1;
        if (i == 0) {
            player.mProfPicId = mProfileIndex;
            player.mChips = getPlayerChips();
        } else if (mLaunch.mGameMode == Constants::FAKE_MULTIPLAYER && index - 1 < mFakePlayers.size()) {
            // The identities leave out the local player, so player 1 takes identity 0. When there
            // are too few of them, the fixed names and pictures below fill in.
            const Player& identity = mFakePlayers.at(index - 1);
            player.mName = unicode::toUpper(identity.mName);
            player.mProfPicId = identity.mProfPicId;
            player.mChips = identity.mChips;
        } else {
            player.mName = unicode::toUpper(playerNames.at(index));
            player.mProfPicId = picIDs.at(index);
        }
        mPlayers.push_back(player);
    }
    // Seats are allotted once the list is complete, since a push_back may move the players in
    // memory.
    seats.allotSeats();
}

// Draws keys from 1 to 15 and repeats a draw that hits a used one. mRandomIds is not cleared here,
// so keys stay unique across calls, and all calls together can ask for 15 at most. Chips follow
// from the key: key 7 gives 3500.
void GameManager::getRandomPlayers(int reqCount) {
    for (int n = 0; n < reqCount; ++n) {
        int key = 0;
        do {
            key = std::uniform_int_distribution<int>(1, 15)(mRandomGen);
        } while (std::find(mRandomIds.begin(), mRandomIds.end(), key) != mRandomIds.end());
        log().debug("profID: {}", key);
        mRandomIds.push_back(key);
        Player identity;
        identity.mName = std::string(Constants::PROFILE_TO_NAME_MAP.at(static_cast<std::size_t>(key)));
        identity.mChips = 500 * key;
        identity.mProfPicId = key;
        mFakePlayers.push_back(identity);
    }
}

void GameManager::showProgress(const std::string& message) {
    // Every message is the table's own: the label has no text of the sheet that could come back over it.
    mProgressDlg->setActive(true);
    progressMsg->setText(message);
}

void GameManager::hideProgress() {
    mProgressDlg->setActive(false);
}

void GameManager::hidePlayers() {
    for (SeatPlace& place : mPlaces) place.mProfile->setActive(false);
}

// The fades step by themselves beside the waits of the hint, so that a short hint fades out before it has
// fully come in, and the last alpha written wins.
Steps GameManager::showHint(std::string hintText, float duration) {
    Node& hint = mHintToast->node();
    hint.setActive(true);
    mHintToast->setText(hintText);
    hint.setAlpha(0);
    // The lambda's reference names the node itself and not a variable of the coroutine, so a fade
    // can go on after the steps of the hint have ended.
    scheduler().repeat(mHintFadeIn.restart(), HINT_FADE_STEP, HINT_FADE_STEP, [this, &hint] {
        hint.setAlpha(std::min(1.0f, hint.alpha() + HINT_FADE_STEP));
        if (hint.alpha() >= 1) mHintFadeIn.end();
    });
    co_await seconds(duration);
    // The fade out starts from full alpha, even if the fade in has not got that far.
    hint.setAlpha(1);
    scheduler().repeat(mHintFadeOut.restart(), HINT_FADE_STEP, HINT_FADE_STEP, [this, &hint] {
        hint.setAlpha(std::max(0.0f, hint.alpha() - HINT_FADE_STEP));
        if (hint.alpha() <= 0) mHintFadeOut.end();
    });
    // The same wait runs a second time, so the node is active for twice the duration: with 5
    // seconds it fades in during the first, starts to fade out at 5, is invisible at about 6 and
    // is switched off at 10.
    co_await seconds(duration);
    hint.setActive(false);
}

void GameManager::startHint(const std::string& hintText, float duration) {
    // Restarting the scope ends an earlier hint, whose last step would otherwise switch the toast
    // off under the new text. showHint takes its text by value, so the coroutine keeps a copy
    // after the caller's string has gone.
    scheduler().start(mHint.restart(), showHint(hintText, duration));
}

// All three scopes must end: a fade left running would write the alpha again after it is set to 0
// here.
void GameManager::hideHint() {
    mHint.end();
    mHintFadeIn.end();
    mHintFadeOut.end();
    mHintToast->node().setAlpha(0);
    mHintToast->node().setActive(false);
}

void GameManager::setTurnHint(const std::string& text) {
    mTurnHint->node().setActive(true);
    mTurnHint->setText(text);
}

// The table's switch is the effects switch of the settings and the pause screen, shown at the table: a
// store that holds a different "sound" from an older run follows the effects.
void GameManager::getSoundSettings() {
    mIsSoundEnabled = mServices.sound.isFXEnabled();
    setSoundToggle();
}

void GameManager::onEffectsToggled(bool muted) {
    // The event reports muting, the table keeps the opposite.
    mIsSoundEnabled = !muted;
    setSoundToggle();
    saveSoundPreferences();
}

void GameManager::setSoundToggle() {
    if (mSoundToggle == nullptr) return;
    if (Node* on = mSoundToggle->find("sound")) on->setActive(mIsSoundEnabled);
    if (Node* off = mSoundToggle->find("mute")) off->setActive(!mIsSoundEnabled);
}

// The effects switch tells the table back, through its event, so that the icon and "sound" follow.
void GameManager::onSoundSettingChanged() {
    mServices.sound.ToggleFX();
}

void GameManager::saveSoundPreferences() {
    mServices.store.setInt(PREFERENCE_SOUND, mIsSoundEnabled ? 1 : 0);
    mServices.store.flush();
}

void GameManager::savePlayerPreferences() {
    KeyValueStore& store = mServices.store;
    store.setInt(PREFERENCE_TURN, mHand);
    store.setInt(PREFERENCE_NUM_OF_GAMES, mNumOfGames);
    store.setInt(PREF_IS_FIRST_GAME, mIsLaunchGame);
    // Without players there is no local player to read, and the stored chips stay as they were.
    // They are written as decimal text, which getPlayerChips parses back.
    if (!mPlayers.empty()) store.setString(PREF_CURRENCY, std::to_string(localPlayer().mChips));
    store.flush();
}

// The pointer leads into mPlayers and holds only until that list is rebuilt or grows. An unknown
// id gives null, which callers must test.
Player* GameManager::playerById(int id) {
    for (Player& player : mPlayers)
        if (player.mID == id) return &player;
    return nullptr;
}

// The upper end is left out: from 5 to 20 gives 0.5 up to 1.9. `from` must be less than `to`, as
// the distribution needs a range that is not empty.
float GameManager::randomTenths(int from, int to) {
    return static_cast<float>(std::uniform_int_distribution<int>(from, to - 1)(mRandomGen)) / 10;
}

// Collects the hands, the pile, the stock card and the joker, in that order. Cards still in the
// deck are not included, and an empty stock or joker slot adds nothing.
std::vector<Card> GameManager::cardsOnTable() const {
    std::vector<Card> all;
    for (const Player& player : mPlayers) all.insert(all.end(), player.mCards.begin(), player.mCards.end());
    all.insert(all.end(), mOpenPile.begin(), mOpenPile.end());
    for (const std::optional<Card>& single : {mTopCard, mJokerCard})
        if (single) all.push_back(*single);
    return all;
}

// Null without a manager, and also when the manager has no client, so each caller tests the
// result.
net::RoomClient* GameManager::roomClient() const {
    return mPhotonMgr != nullptr ? mPhotonMgr->roomClientIfAny() : nullptr;
}

void GameManager::setLocalReason(const std::string& reason) {
    if (net::RoomClient* client = roomClient()) client->setLocalPlayerProperties({{"reason", reason}});
}

void GameManager::clearLocalReasonCopy() {
    net::RoomClient* client = roomClient();
    if (client == nullptr || client->localPlayer() == nullptr) return;
    // A null value clears "reason" for the local actor through setLocalCopy, not through the
    // property call that setLocalReason uses.
    client->setLocalCopy(client->localPlayer()->actorNumber, {{"reason", nullptr}});
}

int GameManager::roomPlayerCount() const {
    // A client outside a room counts as 0 players. The manager's own count is used only when there
    // is no client.
    if (net::RoomClient* client = roomClient()) return client->inRoom() ? client->playerCount() : 0;
    return mPhotonMgr != nullptr ? mPhotonMgr->mNumOfActivePlayers : 0;
}

void GameManager::sendRoomNow() {
    if (net::RoomClient* client = roomClient(); client != nullptr && client->isConnected())
        client->sendOutgoingCommands();
}

void GameManager::setRoomKeepAlive(double seconds) {
    log().debug("keep-alive in the background: {}", seconds);
    if (net::RoomClient* client = roomClient()) client->setKeepAliveInBackground(seconds);
}

void GameManager::handMasterTo(int actorNumber) {
    // Only the current master may pass the role on; on other clients the call does nothing.
    if (net::RoomClient* client = roomClient(); client != nullptr && client->isMasterClient())
        client->setMasterClient(actorNumber);
}

} // namespace rummy
