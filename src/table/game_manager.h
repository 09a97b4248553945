#pragma once

#include "engine/core/random.h"
#include "engine/platform/device.h"
#include "engine/platform/sharing.h"
#include "engine/platform/wall_clock.h"
#include "engine/scene/scenes.h"
#include "engine/store/key_value_store.h"
#include "hub/game.h"
#include "rules/deck.h"
#include "rules/player.h"
#include "rules/validator.h"
#include "services/achievements_manager.h"
#include "services/ads_manager.h"
#include "services/player_profile.h"
#include "services/sound_manager.h"
#include "table/card_nodes.h"
#include "table/computer_seats.h"
#include "table/deal.h"
#include "table/declarations.h"
#include "table/draws.h"
#include "table/leaving.h"
#include "table/local_hand.h"
#include "table/next_hand.h"
#include "table/older_dialogs.h"
#include "table/online_launch.h"
#include "table/results.h"
#include "table/room_dialogs.h"
#include "table/seat_place.h"
#include "table/seats.h"
#include "table/table_hud.h"
#include "table/table_launch.h"
#include "table/table_network.h"
#include "table/turns.h"
#include "ui/dialogs/dialog_box.h"
#include "ui/dialogs/toast.h"

#include <array>
#include <optional>
#include <vector>

namespace rummy {

/// What the table takes from the run that it is part of.
struct TableServices {
    Game& game;
    TableLaunch& launch;
    TableLinks& links;
    PlayerProfile& profile;
    const GameSkinData& skinData;
    SoundManager& sound;
    KeyValueStore& store;
    DialogBox& dialogBox;
    Scenes& scenes;
    SharedCardState& cards;
    Random& random;
    const Log& log;
    Event<bool>& onApplicationPause;
    AchievementsManager& achievements;
    Device& device;
    Sharing& sharing;
    const WallClock& clock;
    AdsManager& ads;
};

/// The table: one match from its launch to its results, hand after hand. It keeps the state of the table,
/// and one helper for each part of a hand does the work. Cards are values in the seats, the stock and the
/// open pile; their nodes only show where they are.
class GameManager final : public Component, public TableControls {
public:
    static constexpr int NUM_OF_CARDS = 13;
    static constexpr int CARD_DISTANCE = 75;
    static constexpr int NUM_OF_PLAYERS = 4;
    static constexpr std::string_view PREF_CURRENCY = "chips";
    static constexpr std::string_view PROFILE_PIC = "profile";
    static constexpr std::string_view PREFERENCE_SOUND = "sound";
    static constexpr std::string_view PREFERENCE_TURN = "turn";
    static constexpr std::string_view PREFERENCE_NUM_OF_GAMES = "games";
    static constexpr std::string_view PREF_IS_FIRST_GAME = "firstgame";

    // The group bars' colours, by the kind of group, under the names that the table's code has always used.
    // NOLINTBEGIN(readability-identifier-naming)
    static constexpr Color mNonMeldColor = Color::ofBytes(249, 15, 15);
    static constexpr Color mPureSequenceColor = Color::ofBytes(15, 125, 0);
    static constexpr Color mImpureSeqColor = Color::ofBytes(137, 137, 41);
    static constexpr Color mSetColor = Color::ofBytes(250, 100, 0);
    static constexpr Color mJokerMeldColor = Color::ofBytes(250, 100, 0);
    // NOLINTEND(readability-identifier-naming)

    GameManager(Node& owner, const TableServices& services);

    void load(const Fields& fields) override;

    // Launch.
    void init();
    std::int64_t getPlayerChips();
    void launchOfflineGame() override;
    void createDeck();
    std::vector<int> getShuffledCardIndices();
    void createPlayers();
    void showProgress(const std::string& message) override;
    void hideProgress();
    void hidePlayers();
    void playSound(AudioClips clip) const { mServices.sound.PlayOneShot(clip); }

    // Hints, the sound switch and what the table stores.
    Steps showHint(std::string hintText, float duration);
    void startHint(const std::string& hintText, float duration);
    void hideHint();
    void setTurnHint(const std::string& text);
    void onSoundSettingChanged();
    void setChips() { savePlayerPreferences(); }
    void savePlayerPreferences();

    // What the heads-up display asks.
    void resetUIForNextGame() override { nextHand.resetUIForNextGame(); }
    void startRematch() override { nextHand.startRematch(); }
    void sendRematchRequest() override { nextHand.sendRematchRequest(); }
    void quitApp() override { leaving.quitApp(); }
    void leaveRoom() override { leaving.leaveTheRoom(); }
    void handlePause(bool isPaused) override { leaving.handlePause(isPaused); }
    void shareRoomCode() override { onlineLaunch.shareRoomCode(); }
    bool isMasterClient() const override { return mPhotonMgr == nullptr || mPhotonMgr->isMasterClient(); }
    void showInterstitial() override;
    /// The banner ad, as the table shows it with each new hand.
    void showAds() { mServices.ads.ShowBanner(); }

    // What the table needs of the room client itself; each does nothing without one.
    net::RoomClient* roomClient() const;
    void setLocalReason(const std::string& reason);
    /// Forgets the local copy of the player's own reason; the room keeps the last value.
    void clearLocalReasonCopy();
    /// Players in the room, this one with them; 0 without a room.
    int roomPlayerCount() const;
    void sendRoomNow();
    void setRoomKeepAlive(double seconds);
    void handMasterTo(int actorNumber);

    // Lookups.
    Player* playerById(int id);
    Player& localPlayer() { return mPlayers.front(); }
    bool isLocal(const Player& player) const { return &player == &mPlayers.front(); }
    bool isOnlineTable() const {
        return mLaunch.mGameMode == Constants::MULTIPLAYER || mLaunch.mGameMode == Constants::PRIVATE_TABLE;
    }
    bool isNetworkPlay() const { return isOnlineTable() && mPhotonMgr != nullptr; }
    WildFace wild() const { return mJokerCard ? WildFace::ofCutCard(*mJokerCard) : WildFace{0}; }
    Validator validator() const { return Validator(wild(), rulesLog()); }

    /// The rules' lines go to the debug log.
    DebugLog rulesLog() const {
        return [&log = mServices.log](std::string_view line) { log.debug("{}", line); };
    }
    TableHud* hud() const { return mServices.links.hud; }
    SeatPlace& placeOf(const Player& player) {
        return *mPlaceOfSeat.at(static_cast<std::size_t>(player.mSeatID));
    }

    const TableServices& services() const { return mServices; }
    const Log& log() const { return mServices.log; }
    Random& random() { return mRandomGen; }

    /// A random wait in whole tenths of a second: an integer of [from, to) over 10.
    float randomTenths(int from, int to);

    /// Where every card is: each card of the two decks is in exactly one of these places.
    std::vector<Card> cardsOnTable() const;

    // The state of the table.
    TableLaunch& mLaunch;
    int mTotalPlayers = 4;
    int mRoundWinner = 0;
    int mRoundWinnings = 0;
    int mMaxPlayerID = 0;
    /// The highest actor number of the humans seated online; the computer seats' ids are above it.
    int mHighestActor = 0;
    int mCurrentPlayerTurn = -1;
    int mProfileIndex = 0;
    std::vector<Player> mPlayers; ///< The local player first.
    std::vector<Player> mFakePlayers;
    std::vector<int> mRandomIds;
    Deck mCardsDeck;
    std::optional<Card> mTopCard;     ///< The next stock card, drawn ahead.
    std::vector<Card> mOpenPile;      ///< The open pile, its top card last.
    std::optional<Card> mJokerCard;   ///< The cut card.
    std::optional<Card> mClosingCard; ///< The card that the local show laid face down on the pile.
    std::vector<Card> mSelectedCards;
    TableNetwork* mPhotonMgr = nullptr;

    bool mRematchRequested = false; ///< A rematch request is pending at this table.
    bool mRematch = false;          ///< The private table is being set up again under its code.
    int mNoOfRematchAccepted = 0;   ///< Acceptances that this client counted.
    bool mGameBegun = false;
    bool mDealing = false;
    bool mGameFinished = false;
    bool mShowMode = false;
    bool animated = false;
    bool mPlayerTimeOut = false;
    bool mIsSoundEnabled = true;
    int mHand = 0;
    int mNumOfGames = 0;
    int mIsLaunchGame = 0;

    double mClock = 0; ///< Seconds since the table started.

    /// A delayed call or a timed sequence of the hand: leaving the table or clearing it for the next hand
    /// ends whatever of it is still waiting.
    void after(float seconds, Action action) const;
    void start(Steps steps) const;

    int mDiscardCount() const { return static_cast<int>(mOpenPile.size()); }

    // The table's objects.
    Node* mPlayerTarget = nullptr;
    Node* mDeck = nullptr;
    Node* mDeckBG = nullptr;
    Node* mDiscardArea = nullptr;
    Node* mJokerTarget = nullptr;
    Node* mClosingCardPlace = nullptr;
    Node* mDeckHand = nullptr;
    Node* mDiscardHand = nullptr;
    Node* mDiscardAreaBtn = nullptr;
    Node* mDealButton = nullptr;
    Node* mShowBtn = nullptr;
    Node* mSortBtn = nullptr;
    Node* mGroupBtn = nullptr;
    Node* mDeclareBtn = nullptr;
    Toast* mHintToast = nullptr;
    Toast* mTurnHint = nullptr;
    Node* mSoundToggle = nullptr;
    Node* mProgressDlg = nullptr;
    Label* progressMsg = nullptr;
    Label* mLocalScore = nullptr;
    Prefab mCoinAnimationPrefab;
    Prefab mGroupImgPrefab;
    std::array<SeatPlace, NUM_OF_PLAYERS> mPlaces;             ///< Bottom, left, top, right.
    std::array<SeatPlace*, NUM_OF_PLAYERS + 1> mPlaceOfSeat{}; ///< By seat number.

    // The parts of a hand.
    CardNodes cards;
    Seats seats;
    Deal deal;
    Turns turns;
    LocalHand hand;
    Draws draws;
    ComputerSeats computers;
    Declarations declarations;
    Results results;
    Leaving leaving;
    NextHand nextHand;
    OnlineLaunch onlineLaunch;
    RoomDialogs roomDialogs;
    QuitDialog quitDialog;
    ResultDialog mInfoDialog;

private:
    void onCreate() override;
    void onEnable() override;
    void onStart() override;
    void onDestroy() override;
    /// An interstitial has closed, whoever showed it: the older road's next hand follows.
    void onInterstitialClosed();

    friend class NextHand;

    void getSoundSettings();
    void setSoundToggle();
    void saveSoundPreferences();
    void onEffectsToggled(bool muted);
    void getRandomPlayers(int reqCount);

    TableServices mServices;
    Random mRandomGen;
    Lifetime mHandSteps;
    Lifetime mHint;
    Lifetime mHintFadeIn;
    Lifetime mHintFadeOut;
};

} // namespace rummy
