#include "tools/sim/sim.h"

#include "engine/toolkit/text_field.h"
#include "hub/chat_texts.h"
#include "online/photon_manager.h"
#include "rules/computer_player.h"
#include "screens/hud/game_scene_ui_controller.h"
#include "tests/support/game/test_game.h"
#include "tests/support/server/loopback_server.h"
#include "tools/sim/fiber.h"
#include "tools/sim/judge.h"
#include "tools/sim/sim_network.h"
#include "tools/sim/wire_judge.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <thread>

namespace rummy::sim {

namespace {

using testing::TestGame;

constexpr float FRAME = TestGame::FRAME;
constexpr int OFFLINE_SKIN = 1;
constexpr int MINIMUM_STAKE = 80;
constexpr std::array<std::string_view, 3> SEAT_BUTTONS{"twoPlayers", "threePlayers", "fourPlayers"};
constexpr double STUCK_SECONDS = 150;
/// Online a turn may last its whole ring (about 95 s, begun again after a pause), and a long pause or stall
/// on top.
constexpr double ONLINE_STUCK_SECONDS = 240;
constexpr int CARDS = 106;
/// The server lets a silent link go after 15 s; with the delays in flight, what a game made of a hand within
/// this long before it was let go may never have reached the room.
constexpr double LET_GO_WINDOW = 20;
constexpr int ONLINE_SKIN = 0;
/// How often a hostile peer sends something, per second of the run.
constexpr double HOSTILE_PER_SECOND = 0.01;

/// The reaction of a player who is in no hurry, in seconds.
constexpr float THINK_FROM = 0.25f;
constexpr float THINK_TO = 0.8f;
/// How long a player lets a full-screen ad run before closing it: some at once, some past its reward.
constexpr float AD_WATCH_FROM = 0.5f;
constexpr float AD_WATCH_TO = 7;
constexpr float AD_CLOSE_SETTLE = 0.5f;
constexpr float AD_CLOSE_MOST = 5;
/// Online, while the others play, a player says something about once in this many looks at the table.
constexpr int CHAT_EVERY = 160;
/// How many rewarded videos a player down to his last coins watches before he gives up.
constexpr int FREE_COIN_VIDEOS = 5;
/// A rewarded video runs this long at most before its reward, and its window comes this fast.
constexpr float REWARD_VIDEO_MOST = 10;
constexpr float VIDEO_OPENS = 3;
constexpr float CHAT_OPEN = 0.6f;
constexpr float CHAT_READ = 1.5f;
/// The window's own lines that show without scrolling it.
constexpr std::array<std::string_view, 5> CHAT_PRESETS{"hello", "goodLuck", "wellPlayed", "niceMove",
                                                       "hurry"};

/// Where a finger tries a node, as fractions of its bounds: a card of the hand shows only its left part
/// under the next one.
constexpr std::array<Vec2, 6> TAP_POINTS{
    {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.15f, 0.75f}, {0.15f, 0.25f}, {0.75f, 0.5f}, {0.4f, 0.85f}}};
/// The longest delays of a session's links, in seconds, one drawn for each game.
constexpr std::array<double, 5> LINK_DELAYS{0, 0.05, 0.3, 1, 2};

/// What the faults do, and how often: per hand, per turn or per decision of the player.
struct FaultRates {
    double wrongShowPerHand = 0.08;
    double quitPerHand = 0.04;
    double timeOutPerTurn = 0.06;
    double doubleTapPerTurn = 0.15;
    double tapInFlightPerDiscard = 0.2;
    double dragInDealPerHand = 0.3;
    double strayPerDecision = 0.004;
    double backPerDecision = 0.002;
    double pausePerDecision = 0.002;
    double wrongDeclarePerShow = 0.2;
    // Drawn from a stream of their own, so that they leave the other choices as they were.
    double heldDragPerTimeOutWait = 0.05;
    double heldDragPerWait = 0.004;
    double leaveStalledPerQuit = 0.3;
};

/// How long a finger that holds a card waits at most, in seconds.
constexpr float HELD_DRAG_MOST = 40;

bool isBelow(const Node* hit, const Node& node) {
    for (; hit != nullptr; hit = hit->parent())
        if (hit == &node) return true;
    return false;
}

Node* findShown(Node& root, std::string_view name) {
    Node* found = nullptr;
    root.visit([&found, name](const Node& node) {
        if (found == nullptr && node.isShown() && node.name() == name) found = const_cast<Node*>(&node);
    });
    return found;
}

/// A way to finish a hand: the card laid face down and the groups, in the order that they are made.
struct ShowPlan {
    Card closing;
    std::vector<Cards> groups;
};

/// The finder's groups of a hand of 13, the loose cards as one more when there are three or more.
std::vector<Cards> groupsOf(const Cards& hand, WildFace wild, Cards* leftOver = nullptr) {
    Player seat;
    seat.mCards = hand;
    std::vector<Cards> groups;
    Cards grouped;
    for (const Meld& meld : seat.getAllMelds(wild)) {
        if (meld.getCardCount() < MIN_MELD_SIZE) continue;
        groups.push_back(meld.mCards);
        grouped.insert(grouped.end(), meld.mCards.begin(), meld.mCards.end());
    }
    Cards loose;
    for (const Card& card : hand)
        if (!contains(grouped, card)) loose.push_back(card);
    if (loose.size() >= MIN_MELD_SIZE)
        groups.push_back(loose);
    else if (leftOver != nullptr)
        *leftOver = loose;
    return groups;
}

/// The first card of a hand of 14 whose laying down leaves a winning declaration, with its groups.
std::optional<ShowPlan> findShow(const Cards& hand, WildFace wild) {
    const Validator validator(wild);
    for (const Card& closing : hand) {
        Cards rest = hand;
        std::erase(rest, closing);
        Cards loose;
        std::vector<Cards> groups = groupsOf(rest, wild, &loose);
        if (!loose.empty()) continue;
        // The table lists the newest group first.
        Melds melds;
        for (std::size_t group = groups.size(); group-- > 0;) melds.emplace_back(groups[group]);
        if (validator.isShow(melds)) return ShowPlan{closing, groups};
    }
    return std::nullopt;
}

class OnlineRun;

class Simulation {
public:
    explicit Simulation(const Options& options)
        : mOptions(options), mReport(mOwnReport), mGame(gameOptions(options)), mJudge(judgeOf(*this)),
          mRandom(options.seed * 2654435761U + 1) {}

    /// One of the games of an online run, as device `index`, whose links go through `connector`.
    Simulation(const Options& options, OnlineRun& run, int index, net::Connector& connector,
               const WallClock& clock, DataCache& dataCache)
        : mOptions(options), mRun(&run), mIndex(index), mReport(mOwnReport),
          mGame(onlineGameOptions(options, index, connector, clock, dataCache)), mJudge(judgeOf(*this)),
          mRandom((options.seed + 7919U * static_cast<std::uint32_t>(index)) * 2654435761U + 1),
          mChatRandom(options.seed * 69069U + static_cast<std::uint32_t>(index)),
          mFaultRandom(options.seed * 1103515245U + 12345U * static_cast<std::uint32_t>(index + 1)) {
        mGame.app().game.onMessageRecievedEvent.subscribe(
            mSubscriptions.scope(),
            [this](const std::string& sender, const std::string& text) { onChatLine(sender, text); });
        // The coins of an achievement are no part of the hand's.
        mGame.app().achievements.onAchievementComplete.subscribe(
            mSubscriptions.scope(),
            [this](const Achievement& done) { mJudge.addReward(done.completionReward); });
    }

    Report play();

    // Online: the line of play of one game, and what its run reads of it.
    void playOnline();
    void checkOnline();
    TestGame& game() { return mGame; }
    GameManager* table() { return dynamic_cast<GameManager*>(mGame.app().tableLinks.table); }
    int index() const { return mIndex; }
    /// The hand now played, as its record names it (empty before its seats are seen).
    const std::string& handKey() const { return mRecord.key; }
    bool isAtTitle() { return table() == nullptr && !mIsOpening; }
    bool isPaused() const { return mIsPaused; }
    /// The table waits, as it may for ever: friends who have not come, or a rematch not answered.
    bool isInUnlimitedWait();
    const Report& report() const { return mReport; }
    bool hasAnswered() const { return mHasAnswered; }
    int session = 0;        ///< The last session of the run that this game went to a table for.
    int tablesOpened = 0;   ///< The online tables that this game went to, one after another.
    bool mustLeave = false; ///< The run ends this game's wait.

private:
    static Judge judgeOf(Simulation& sim) {
        return {sim.mGame, sim.mReport, sim.mClock, [&sim](const std::string& what) { sim.violation(what); }};
    }

    static TestGame::Options gameOptions(const Options& options) {
        TestGame::Options game;
        game.seed = options.seed;
        game.skin = OFFLINE_SKIN;
        game.stored = returningPlayer();
        game.keepsLog = false;
        game.ads = ads::TestAdsMode::Normal;
        return game;
    }

    static TestGame::Options onlineGameOptions(const Options& options, int index, net::Connector& connector,
                                               const WallClock& clock, DataCache& dataCache) {
        TestGame::Options game;
        game.wallClock = &clock;
        game.seed = options.seed * 31 + static_cast<std::uint32_t>(index);
        game.skin = ONLINE_SKIN;
        game.keepsLog = std::getenv("RUMMY_SIM_LOG") != nullptr;
        game.backend = &connector;
        game.deviceIdentifier = fmt::format("{:08x}{:024x}", options.seed, index + 1);
        // The run steps the online games' engines itself, and draws only the pictures it saves.
        game.draws = false;
        game.dataCache = &dataCache;
        game.ads = ads::TestAdsMode::Normal;
        return game;
    }

    /// The store of a player who has been here before, so that the title goes straight to the menu.
    static std::optional<std::string> returningPlayer() {
        TestGame first({.skin = OFFLINE_SKIN});
        first.app().preferences.setPlayerName("Simon");
        first.app().preferences.setLoggedIn(true);
        first.engine().store.flush();
        return first.store.contents;
    }

    /// Runs frames until the node is shown and can be tapped, for at most `seconds`.
    Node* waitFor(std::string_view path, float seconds = 10);
    bool tapWhenShown(std::string_view path);
    bool isBroke();
    bool earnFreeCoins();

    // The clock and the checks.
    void frame();
    void wait(float seconds);
    void waitFrames(int frames);
    float frameSeconds() const;
    double stuckSeconds() const { return mRun != nullptr ? ONLINE_STUCK_SECONDS : STUCK_SECONDS; }
    void think() { wait(uniform(THINK_FROM, THINK_TO)); }
    void check();
    void violation(const std::string& what);
    void saveScreen();

    // The finger.
    std::optional<Vec2> pointOn(const Node& node);
    bool tap(const Node& node);
    bool tapCard(const Card& card);
    void tapAt(Vec2 point);
    void drag(Vec2 from, Vec2 to, int moves);
    bool dragCard(const Card& card, Vec2 to);
    Vec2 handSlotPoint(int slot);
    Vec2 tableMiddle();

    // The player.
    void openTable();
    void resetHand();
    void newHand();
    void decide();
    void answerDialog();
    bool decideAwayFromHand(GameManager* table);
    void waitForSeats(GameManager& table);
    void reportStuckHand(GameManager& table);
    void afterResults();
    void decideInHand(GameManager& table);
    void waitForTurn();
    void waitForTimeOut(GameManager& table);
    bool closeAd();
    void backAtTitle();
    void playTurn(GameManager& table);
    void draw(GameManager& table);
    void discard(GameManager& table, const Card& card);
    void startShow(GameManager& table, const ShowPlan& plan);
    void playShow(GameManager& table);
    void handEnded(const std::string& how);
    void playAgain();
    void quitTable(GameManager& table);
    /// Taps the yes of the quit question; whether the question was answered.
    bool answerQuit(Node& yes);
    bool askToQuit();
    void leaveTable();

    // Online.
    void signUp();
    void waitForLogin();
    void openOnlineTable();
    bool chooseOnlineTable();
    void readRoomCode();
    bool typeRoomCode(const std::string& code);
    bool tapOnTitle(std::string_view path);
    void backToMenu();
    std::optional<std::string> shownRoomCode();
    void nextOnlineHand();
    void askForRematch();
    void closeWindow();
    bool answerRematch();
    void pauseApp(double seconds);
    void chat();
    bool closeChatWindow();
    void onChatLine(const std::string& sender, const std::string& text);
    void recordHand(const GameManager& table);
    bool isOnlineResults(const GameManager& table);

    // Faults.
    bool chance(double probability) { return mOptions.faults && uniform(0, 1) < probability; }
    void fault(const std::string& kind) {
        ++mReport.faults[kind];
        mGame.app().engine.log.debug("sim: {:.2f} s: fault {}", mClock, kind);
    }
    void strayInput(GameManager& table);
    void tapInFlight(GameManager& table);
    void dragInDeal(GameManager& table);
    bool lateChance(double probability) {
        return mOptions.faults && std::uniform_real_distribution<double>(0, 1)(mFaultRandom) < probability;
    }
    void holdDrag(GameManager& table, const Card& card, const std::function<bool()>& isOver);
    void watchTitleRoom();
    std::optional<ShowPlan> wrongShow(const GameManager& table);
    std::vector<Cards> wrongGroups(const Cards& hand);

    float uniform(double from, double to) {
        return static_cast<float>(std::uniform_real_distribution<double>(from, to)(mRandom));
    }
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(mRandom); }

    Options mOptions;
    OnlineRun* mRun = nullptr;
    int mIndex = 0;
    Report mOwnReport;
    Report& mReport;
    TestGame mGame;
    Judge mJudge;
    std::mt19937 mRandom;
    FaultRates mRates;
    double mClock = 0;
    bool mShouldStop = false;

    // The hand now played.
    struct Hand {
        const GameManager* table = nullptr;
        bool isWrongShowPlanned = false;
        double quitAt = -1;
        bool isDragInDealDone = false;
        bool wasTurn = false;
        bool isTimingOut = false;
        bool wasShowMode = false;
        bool hasReordered = false;
        bool isSameInstant = false;
        std::vector<Cards> plan;
        std::size_t planned = 0;
        std::optional<ShowPlan> showing; ///< The show begun in this turn.
    } mHand;

    // Online.
    bool mIsOpening = false;
    bool mIsLeaving = false;   ///< The table is on its way out (a declined rematch).
    bool mIsHandStale = false; ///< A new hand was dealt while the player still played the last one.
    bool mIsPaused = false;
    int mHandsAtTable = 0;
    int mBudget = 0; ///< Hands to play at this table before leaving by the continue button.
    HandRecord mRecord;
    bool mHasAnswered = false; ///< This game asked for the rematch of this hand, or answered the question.
    int mHandsAlone = 0;       ///< Hands against computer seats only, never counted again.
    Lifetime mSubscriptions;
    std::set<std::string> mScreensSaved;
    double mTitleSince = -1;
    double mDialogSince = -1;
    double mAdCloseAt = -1; ///< When the sim closes the full-screen ad that shows.
    int mAdsSeen = 0;
    /// The chat's own chances, so that it leaves the run's other choices as they were.
    std::mt19937 mChatRandom;
    /// The chances of the faults added last, so that they leave the run's other choices as they were.
    std::mt19937 mFaultRandom;
    double mAtTitleInRoomSince = -1;
    int mChatsSent = 0;
    double mUnseenSince = -1;
};

/// Several whole games and one server on one virtual clock, over a simulated network. Each game plays on a
/// fiber of its own, which the run resumes when the game's wait is over; between those, the run steps the
/// network, every game and the checks, frame by frame.
class OnlineRun {
public:
    explicit OnlineRun(const Options& options)
        : mOptions(options), mNetwork(mServer, options.seed), mRandom(options.seed * 40503U + 11),
          mWireJudge(mNow, [this](const std::string& what) { violation(what); }),
          mHostileRandom(options.seed * 22695477U + 3) {
        mNetwork.watch = [this](int game, bool isSent, const std::string& message) {
            if (!isSent) {
                mWireJudge.received(game, message);
                return;
            }
            // What the hostile peer sends through a game's link is none of that game's doing.
            if (!mPeerSends) mWireJudge.sent(game, message);
            if (mOptions.faults) keepCall(game, message);
        };
    }

    Report play();

    // For the games' lines of play.
    void yield(const Simulation& game, int frames) {
        Seat& seat = *mSeats.at(static_cast<std::size_t>(game.index()));
        seat.wakeAt = mNow + (frames - 0.5) * mOptions.frame;
        seat.fiber->yield();
    }
    double now() const { return mNow; }
    const Options& options() const { return mOptions; }
    int session() const { return mSession; }
    bool isOver() const { return mIsOver; }
    bool isCreator(const Simulation& game) const { return game.index() == mCreator; }
    int budget() const { return mBudget; }
    std::optional<std::string> roomCode; ///< The private table's code, once its creator has read it.
    /// Every chat line that a game's player sent, by the backend id of his login.
    std::set<std::pair<std::string, std::string>> chatLines;
    DataCache dataCache; ///< The games read the same assets.

    /// The room that a game's table is in, empty when none.
    static std::string roomOf(Simulation& game) {
        GameManager* table = game.table();
        if (table == nullptr || !table->isNetworkPlay()) return {};
        return table->mPhotonMgr->roomClient().roomName();
    }

    /// Where a game's calls go: its table, its room and its actor number in it.
    static std::string sentFrom(Simulation& game) {
        return fmt::format("{}/{}/{}", game.tablesOpened, roomOf(game), actorOf(game));
    }

    /// The actor number of a game in its room, 0 when it is in none.
    static int actorOf(Simulation& game) {
        GameManager* table = game.table();
        if (table == nullptr || !table->isNetworkPlay()) return 0;
        const net::RoomPlayer* local = table->mPhotonMgr->roomClient().localPlayer();
        return local != nullptr && table->mPhotonMgr->roomClient().inRoom() ? local->actorNumber : 0;
    }

    /// Whether another game is in the room as `game` sees it (a game in the background may not know yet
    /// that the room let it go).
    static bool isInRoomOf(Simulation& game, Simulation& other) {
        const std::string room = roomOf(game);
        const int actor = actorOf(other);
        if (room.empty() || actor == 0 || roomOf(other) != room) return false;
        return game.table()->mPhotonMgr->roomClient().player(actor) != nullptr;
    }

    /// Whether `game` is the one of its room that asks for the rematch: the one of the lowest actor number.
    bool isRequester(Simulation& game) {
        const int actor = actorOf(game);
        if (actor == 0) return false;
        for (const std::unique_ptr<Seat>& seat : mSeats)
            if (seat->game.get() != &game && isInRoomOf(game, *seat->game) && actorOf(*seat->game) < actor)
                return false;
        return true;
    }

    /// Whether another game at the same room has neither asked for the rematch nor answered.
    bool isRematchUnanswered(Simulation& game) {
        for (const std::unique_ptr<Seat>& seat : mSeats)
            if (seat->game.get() != &game && isInRoomOf(game, *seat->game) && !seat->game->hasAnswered())
                return true;
        return false;
    }

    /// A game's record of an online hand that reached its results: it must agree with every other game's.
    void compare(const Simulation& game, const HandRecord& record);

    /// Nothing passes on the game's links for so long.
    void stall(const Simulation& game, double seconds) {
        Seat& seat = *mSeats.at(static_cast<std::size_t>(game.index()));
        if (seat.connector != nullptr && !seat.ownConnector) seat.connector->stall(seconds);
    }

private:
    struct Seat {
        SimNetwork::Connector* connector = nullptr;
        std::unique_ptr<net::Connector> ownConnector; ///< A link of the caller's, in place of the network.
        std::unique_ptr<Simulation> game;
        std::unique_ptr<Fiber> fiber; ///< After the game, so that it ends first.
        double wakeAt = 0;
        double aloneSince = -1; ///< Since when the others have all gone, while this game waits for them.
        int timesLetGo = 0;     ///< As last seen of its connector.
        std::string letGoKey;   ///< The hand that the game played when the room last let it go.
        std::string firstKey;   ///< The hand of which this game's record came first, and when.
        double firstAt = -1;
    };

    void step(std::chrono::steady_clock::time_point start);
    void watchSessions();
    bool isLeftAlone(const Seat& seat) const;
    int violations() const;
    void startSession();
    void strikeNetwork();
    void watchLetGo(Seat& seat);
    void keepCall(int game, const std::string& message);
    Seat& target();
    bool chance(double probability) {
        return std::uniform_real_distribution<double>(0, 1)(mRandom) < probability;
    }
    double uniform(double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(mRandom);
    }
    void fault(const std::string& kind) { ++mReport.faults[kind]; }
    void violation(const std::string& what) {
        ++mReport.violations;
        mReport.messages.push_back(fmt::format("seed {}, {:.2f} s: {}", mOptions.seed, mNow, what));
    }

    Options mOptions;
    Report mReport;
    testing::LoopbackServer mServer;
    SimNetwork mNetwork;
    std::mt19937 mRandom;
    WireJudge mWireJudge;
    /// The run's time as the games' machines keep it: it goes on while a game is in the background.
    testing::VirtualClock mWallClock;
    std::vector<std::unique_ptr<Seat>> mSeats;
    double mNow = 0;
    bool mIsOver = false;
    int mSession = 0;
    int mCreator = 0;
    int mBudget = 1;
    double mAllAtTitleSince = -1;
    double mLastHandAt = 0;
    double mDoneAt = -1;
    std::map<std::string, std::pair<int, HandRecord>> mHands; ///< The first record of each hand, by its key.

    // The network's faults of this session, per second.
    double mStallRate = 0;
    double mCutRate = 0;
    double mRestartAt = -1;

    // A hostile peer: one of the games sends the room what no game of ours sends, now and then.
    void actHostile();
    std::optional<std::pair<std::string, nlohmann::json>> madeUpMove(const Player& seat, int turn);
    bool isMastersMove(Simulation& game, int seat);
    std::mt19937 mHostileRandom;
    bool mPeerSends = false; ///< While the peer's call goes out on a game's link.
    /// The calls that each game sent last in its room, for a peer that sends them again later.
    struct SentCalls {
        std::string room; ///< The table, the room and the game's actor number in it.
        std::vector<std::pair<std::string, nlohmann::json>> calls;
    };
    std::map<int, SentCalls> mSentCalls;
};

Report Simulation::play() {
    const auto start = std::chrono::steady_clock::now();
    // As for a player who lingers at the menu: the ads start, and their interstitials come with the quits.
    mGame.app().ads.StartAdManager();
    openTable();
    while (mReport.hands < mOptions.hands && !mShouldStop) decide();
    mReport.virtualSeconds = mClock;
    mReport.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return mReport;
}

// The clock and the checks.

void Simulation::frame() {
    if (mRun != nullptr) {
        waitFrames(1);
        return;
    }
    mGame.run(FRAME);
    mClock += FRAME;
    if (mOptions.onFrame) mOptions.onFrame(mGame.app());
    check();
}

void Simulation::wait(float seconds) {
    if (mRun != nullptr) {
        waitFrames(std::max(1, static_cast<int>(std::lround(seconds / frameSeconds()))));
        return;
    }
    const int frames = std::max(1, static_cast<int>(seconds / FRAME));
    for (int n = 0; n < frames && !mShouldStop; ++n) frame();
}

void Simulation::violation(const std::string& what) {
    ++mReport.violations;
    mGame.app().engine.log.debug("sim: violation at {:.2f} s: {}", mClock, what);
    if (mRun != nullptr)
        mReport.messages.push_back(
            fmt::format("seed {}, game {}, {:.2f} s: {}", mOptions.seed, mIndex, mClock, what));
    else
        mReport.messages.push_back(fmt::format("hand {}, {:.2f} s: {}", mReport.hands + 1, mClock, what));
    if (mReport.violations >= mOptions.maxViolations) mShouldStop = true;
}

void Simulation::check() {
    if (mOptions.screens) saveScreen();
    const GameManager* table = this->table();
    if (table == nullptr || table != mHand.table)
        return; // A table that the sim has not yet opened a hand at.
    if (mJudge.check(*table)) mHasAnswered = false;
}

void Simulation::saveScreen() {
    const GameManager* table = this->table();
    std::string key = "title";
    if (table != nullptr) {
        key = "table";
        if (table->mDealing) key += "-deal";
        if (table->mShowMode) key += "-show";
        if (table->animated) key += "-results";
        if (!table->mPlayers.empty() && table->mPlayers.front().mDeclared) key += "-declared";
    }
    if (mGame.app().ui.dialogBox.showingDialog()) key += "-dialog";
    if (!mScreensSaved.insert(key).second) return;
    const std::string name = mRun != nullptr ? fmt::format("game{}-{}", mIndex, key) : key;
    mGame.savePng(*mOptions.screens / (name + ".png"));
}

// The finger.

std::optional<Vec2> Simulation::pointOn(const Node& node) {
    if (!node.isShown()) return std::nullopt;
    mGame.engine().stage.layOut();
    const Rect bounds = node.worldBounds();
    for (const Vec2 fraction : TAP_POINTS) {
        const Vec2 point = bounds.min + (bounds.max - bounds.min) * fraction;
        if (isBelow(mGame.engine().input.nodeAt(point), node)) return point;
    }
    return std::nullopt;
}

void Simulation::tapAt(Vec2 point) {
    mGame.engine().input.pointerDown(point);
    frame();
    mGame.engine().input.pointerUp(point);
    frame();
}

bool Simulation::tap(const Node& node) {
    const std::optional<Vec2> point = pointOn(node);
    if (!point) return false;
    tapAt(*point);
    return true;
}

bool Simulation::tapCard(const Card& card) {
    const GameManager* table = this->table();
    const CardObject* object = table != nullptr ? table->cards.find(card) : nullptr;
    return object != nullptr && tap(object->node());
}

void Simulation::drag(Vec2 from, Vec2 to, int moves) {
    Input& input = mGame.engine().input;
    input.pointerDown(from);
    frame();
    for (int move = 1; move <= moves; ++move) {
        input.pointerMove(from + (to - from) * (static_cast<float>(move) / static_cast<float>(moves)));
        frame();
    }
    input.pointerUp(to);
    frame();
}

bool Simulation::dragCard(const Card& card, Vec2 to) {
    const GameManager* table = this->table();
    const CardObject* object = table != nullptr ? table->cards.find(card) : nullptr;
    if (object == nullptr) return false;
    const std::optional<Vec2> from = pointOn(object->node());
    if (!from) return false;
    drag(*from, to, 4 + pick(8));
    return true;
}

Vec2 Simulation::handSlotPoint(int slot) {
    const GameManager& table = *this->table();
    mGame.engine().stage.layOut();
    return table.mPlayerTarget->toWorld().point(table.hand.slot(slot));
}

Vec2 Simulation::tableMiddle() {
    mGame.engine().stage.layOut();
    return table()->mDiscardArea->worldBounds().centre() + Vec2(uniform(-150, 150), uniform(-60, 40));
}

// The player.

// From the title's menu, by its buttons: the game against the computer, and the number of seats. The title
// may ask something first (to rate the game), as it does before an online table.
void Simulation::openTable() {
    resetHand();
    if (isBroke()) return;
    const bool isChosen = tapOnTitle("IntroScene/vsComputer") &&
                          tapOnTitle(SEAT_BUTTONS.at(static_cast<std::size_t>(mOptions.seats - 2)));
    if (!isChosen) {
        violation("the title's menu does not open a table");
        mShouldStop = true;
        return;
    }
    for (int n = 0; n < 120 && table() == nullptr; ++n) frame();
    newHand();
    mTitleSince = -1;
}

// Online, a player down to his last coins takes the free ones: a rewarded video of the menu, watched to its
// reward, as often as it takes.
bool Simulation::earnFreeCoins() {
    const auto isShort = [this] { return mGame.app().profile.totalCoins() <= MINIMUM_STAKE; };
    for (int video = 0; video < FREE_COIN_VIDEOS && isShort() && !mShouldStop; ++video) {
        if (!tapOnTitle("IntroScene/freeCoinsButton")) break;
        // The question slides in before its buttons can be pressed.
        Node* view = waitFor("yesButton", VIDEO_OPENS);
        wait(0.5f);
        if (view == nullptr || !tap(*view)) continue;
        float waited = 0;
        for (; waited < VIDEO_OPENS && !mGame.find("overlays/testAds/fullScreen")->isShown(); waited += FRAME)
            frame();
        for (waited = 0; waited < REWARD_VIDEO_MOST && !mGame.find("overlays/testAds/earnedText")->isShown();
             waited += FRAME)
            frame();
        if (Node* close = mGame.find("overlays/testAds/fullScreen/closeButton");
            close != nullptr && tap(*close))
            wait(AD_CLOSE_SETTLE);
        if (Node* ok = waitFor("okButton", VIDEO_OPENS)) {
            wait(0.5f);
            tap(*ok);
        }
        mGame.app().engine.log.debug("sim: {:.2f} s: has {} coins after a video", mClock,
                                     mGame.app().profile.totalCoins());
        wait(THINK_TO);
    }
    return !isShort();
}

// A table takes more than 80 coins: a player who cannot get more ends the run there.
bool Simulation::isBroke() {
    if (mGame.app().profile.totalCoins() > MINIMUM_STAKE) return false;
    mReport.broke = true;
    mShouldStop = true;
    return true;
}

Node* Simulation::waitFor(std::string_view path, float seconds) {
    for (float waited = 0; waited < seconds && !mShouldStop; waited += FRAME) {
        if (closeAd()) continue;
        Node* node = mGame.find(path);
        if (node != nullptr && pointOn(*node)) return node;
        frame();
    }
    return nullptr;
}

bool Simulation::tapWhenShown(std::string_view path) {
    Node* node = waitFor(path);
    if (node == nullptr) return false;
    // A button that has just appeared still pops in.
    wait(0.5f);
    return tap(*node);
}

void Simulation::resetHand() {
    mHand = Hand{};
    mJudge.startHand();
}

void Simulation::newHand() {
    resetHand();
    mHand.table = table();
    if (chance(mRates.wrongShowPerHand)) mHand.isWrongShowPlanned = true;
    if (chance(mRates.quitPerHand)) mHand.quitAt = mClock + uniform(2, 90);
    if (mRun != nullptr) {
        mHand.isSameInstant = chance(0.5);
        mRecord = HandRecord{};
    }
}

// The result table's button deals the next hand.
void Simulation::playAgain() {
    if (isBroke()) return;
    if (!tapWhenShown("GameSceneHUD/playAgainButton")) {
        violation("the result table has no way to play again");
        return;
    }
    // The button answers a moment after the tap.
    for (int n = 0; n < 60; ++n) {
        const GameManager* now = table();
        if (now == nullptr || !now->animated) return;
        frame();
    }
    violation("play again leaves the results up");
}

void Simulation::handEnded(const std::string& how) {
    ++mReport.hands;
    if (const GameManager* table = this->table()) mJudge.handEnded(*table);
    mGame.app().engine.log.debug("sim: hand {} ended: {}", mReport.hands, how);
    if (mOptions.onHandEnded) mOptions.onHandEnded(mReport.hands, mGame.app());
}

bool Simulation::answerQuit(Node& yes) {
    // Now and then the link stalls just as the player leaves: he is on the menu before the room hears of it.
    if (mRun != nullptr && lateChance(mRates.leaveStalledPerQuit)) {
        fault("leave_stalled");
        mRun->stall(*this, uniform(5, 25));
    }
    // A yes that the button moved away from under the finger (the banner went as the results came) answers
    // nothing: the question is still up once its answer would have slid it away.
    if (!tap(yes)) return false;
    wait(0.6f);
    return table() == nullptr || !mGame.app().ui.dialogBox.showingDialog();
}

// Pause, quit, and yes: the title opens, and its menu a new table.
void Simulation::quitTable(GameManager& table) {
    fault("quit");
    handEnded("quit");
    // The table empties as it is left: nothing of it is checked any more.
    resetHand();
    // The seating takes a question down unanswered, the quit's too: a player who is dealt a hand instead of
    // leaving asks again.
    for (int round = 0; round < 3 && this->table() == &table; ++round) {
        if (!askToQuit()) return;
        for (int n = 0; n < 240 && this->table() == &table; ++n) frame();
    }
    if (this->table() == &table) {
        violation("the table stays, however often its quit is answered");
        mShouldStop = true;
        return;
    }
    mJudge.tableLeft();
    if (mRun == nullptr) openTable();
}

// As a player would: the yes of the quit question, the pause screen's quit, the pause button, whichever
// shows; else the back key, which closes a window, pauses or asks. False when nothing answers.
bool Simulation::askToQuit() {
    const auto shown = [this](std::string_view path) {
        Node* node = mGame.find(path);
        return node != nullptr && node->isShown() && pointOn(*node) ? node : nullptr;
    };
    for (int attempt = 0; attempt < 8; ++attempt) {
        wait(0.6f);
        while (closeAd()) {
        }
        // The table may have ended meanwhile (a room that was gone): the back key now would ask to quit
        // the whole game.
        if (table() == nullptr) return true;
        if (Node* yes = shown("yesButton")) {
            if (answerQuit(*yes)) return true;
        } else if (Node* quit = shown("GameSceneHUD/quitButton")) {
            tap(*quit);
        } else if (Node* pause = shown("GameSceneHUD/pauseButton")) {
            tap(*pause);
        } else {
            mGame.engine().input.pressBack();
            frame();
            mGame.engine().input.releaseBack();
        }
    }
    violation(fmt::format("the table cannot be quit (screen {}, dialog {}, loading {})",
                          static_cast<int>(mGame.app().game.uiState()),
                          mGame.app().ui.dialogBox.showingDialog(),
                          mGame.app().ui.dialogBox.showingLoadingScreen()));
    mShouldStop = true;
    return false;
}

void Simulation::decide() {
    if (closeAd()) return;
    if (mGame.app().ui.dialogBox.showingDialog()) {
        answerDialog();
        return;
    }
    mDialogSince = -1;
    GameManager* table = this->table();
    if (mRun != nullptr && decideAwayFromHand(table)) return;
    if (table == nullptr || table != mHand.table) {
        // The title scene, after a wrong show: a moment there, then a new table.
        if (mTitleSince < 0) mTitleSince = mClock;
        if (mClock - mTitleSince > 1) openTable();
        frame();
        return;
    }
    if (table->mPlayers.empty() || !mJudge.isSeen()) {
        waitForSeats(*table);
        return;
    }
    mUnseenSince = -1;
    if (mClock - mJudge.lastProgress() > stuckSeconds()) {
        reportStuckHand(*table);
        quitTable(*table);
        return;
    }
    if (table->animated && !table->mPlaces.front().mProfile->isActive()) {
        mJudge.checkResults(*table);
        afterResults();
        return;
    }
    if (mHand.quitAt >= 0 && mClock > mHand.quitAt) {
        quitTable(*table);
        return;
    }
    if (mRun != nullptr && closeChatWindow()) return;
    if (mOptions.faults) strayInput(*table);
    if (this->table() != table) return;
    decideInHand(*table);
}

void Simulation::answerDialog() {
    if (mDialogSince < 0) mDialogSince = mClock;
    if (mClock - mDialogSince > stuckSeconds()) {
        ++mReport.stuck;
        violation(fmt::format("stuck: a dialog stayed up for {} s", stuckSeconds()));
        mShouldStop = true;
        return;
    }
    think();
    if (mRun != nullptr && answerRematch()) return;
    // A question (the quit of the back key) is answered no: the sim quits by its own plan. A message has
    // only its OK; the wrong first show's ends the table.
    if (Node* no = findShown(mGame.engine().stage.root(), "noButton")) {
        tap(*no);
        return;
    }
    Node* ok = findShown(mGame.engine().stage.root(), "okButton");
    if (ok == nullptr) return;
    const Node* title = findShown(mGame.engine().stage.root(), "dialogTitle");
    const Label* label = title != nullptr ? title->get<Label>() : nullptr;
    GameManager* table = this->table();
    if (label != nullptr && label->text() == "WRONG SHOW" && table != nullptr && table == mHand.table &&
        mJudge.isSeen()) {
        handEnded("wrong show");
        mHand.table = nullptr;
    }
    tap(*ok);
}

bool Simulation::decideAwayFromHand(GameManager* table) {
    if (table == nullptr) {
        // Back at the title: the run says when to go to a table again.
        watchTitleRoom();
        backAtTitle();
        wait(0.25f);
        return true;
    }
    if (mIsHandStale) {
        mIsHandStale = false;
        mJudge.handMissed();
        newHand();
        return true;
    }
    if (mIsLeaving) {
        wait(0.1f);
        return true;
    }
    if (mustLeave) {
        mustLeave = false;
        leaveTable();
        return true;
    }
    if (table != mHand.table) {
        newHand();
        return true;
    }
    if (mOptions.table == TableKind::Private && mHandsAtTable > 0 && !mHasAnswered && !mJudge.isSeen() &&
        table->mGameFinished && mRun->isRequester(*this)) {
        // The one who was to ask for the rematch has gone before his question came: the next one asks.
        askForRematch();
        return true;
    }
    return false;
}

void Simulation::waitForSeats(GameManager& table) {
    if (mUnseenSince < 0 || (mRun != nullptr && isInUnlimitedWait())) mUnseenSince = mClock;
    if (mClock - mUnseenSince > stuckSeconds()) {
        ++mReport.stuck;
        violation(fmt::format("stuck: no new hand began for {} s", stuckSeconds()));
        if (mRun == nullptr) {
            mShouldStop = true;
        } else {
            mUnseenSince = -1;
            quitTable(table);
            return;
        }
    }
    if (mRun != nullptr) {
        wait(0.25f);
        return;
    }
    frame();
}

void Simulation::reportStuckHand(GameManager& table) {
    ++mReport.stuck;
    const Timer& ring = *table.placeOf(table.localPlayer()).mTimer;
    violation(
        fmt::format("stuck: nothing moved for {} s (turn {}, show mode {}, declared {}, results {}, "
                    "this seat declared {}, waiting for its time-out {}, its ring {}{} for seat {} at {} s)",
                    stuckSeconds(), table.mCurrentPlayerTurn, table.mShowMode,
                    table.declarations.mNoOfPlayersDeclared, table.animated, table.localPlayer().mDeclared,
                    mHand.isTimingOut, ring.coolingDown() ? "runs" : "stands",
                    ring.node().isActive() ? "" : " hidden", ring.mId, ring.totalSecs()));
}

void Simulation::afterResults() {
    handEnded("results");
    if (mRun != nullptr) {
        nextOnlineHand();
        return;
    }
    if (mReport.hands >= mOptions.hands) return;
    think();
    // The seats are those of the last hand until the next deal, which the checks wait for.
    newHand();
    playAgain();
    frame();
}

// The hand is on and the local seat is in it: the deal, the others' turns, the show, or its own turn.
void Simulation::decideInHand(GameManager& table) {
    const Player& local = table.localPlayer();
    if (table.mDealing || !table.mGameBegun) {
        if (table.mDealing && !mHand.isDragInDealDone && chance(mRates.dragInDealPerHand)) dragInDeal(table);
        mHand.isDragInDealDone = true;
        if (mRun != nullptr) {
            wait(0.25f);
            return;
        }
        frame();
        return;
    }
    if (local.mDeclared || table.animated) {
        wait(0.2f);
        return;
    }
    if (table.mShowMode) {
        playShow(table);
        return;
    }
    if (!local.mIsTurn) {
        waitForTurn();
        return;
    }
    if (!mHand.wasTurn) {
        mHand.wasTurn = true;
        mHand.isTimingOut = chance(mRates.timeOutPerTurn);
        if (mHand.isTimingOut) fault("time_out");
        think();
        return;
    }
    if (mHand.isTimingOut) {
        waitForTimeOut(table);
        return;
    }
    playTurn(table);
}

// The player lets his turn run out. Now and then his finger holds a card meanwhile, and lets go after.
void Simulation::waitForTimeOut(GameManager& table) {
    const Player& local = table.localPlayer();
    if (!local.mCards.empty() && lateChance(mRates.heldDragPerTimeOutWait)) {
        // A finger that holds a card while the turn runs out, and lets go after.
        fault("held_drag_time_out");
        // Half the time the player draws first, and holds the card that the time-out throws.
        if (!local.mIsCardTaken && table.mTopCard &&
            std::uniform_int_distribution<int>(0, 1)(mFaultRandom) == 0) {
            tapCard(*table.mTopCard);
            wait(0.5f);
        }
        if (this->table() != &table) return;
        const Cards& cards = table.localPlayer().mCards;
        if (cards.empty()) return;
        const Card card = cards.size() > GameManager::NUM_OF_CARDS
                              ? cards.back()
                              : cards.at(static_cast<std::size_t>(pick(static_cast<int>(cards.size()))));
        holdDrag(table, card,
                 [this, &table] { return this->table() != &table || !table.localPlayer().mIsTurn; });
        return;
    }
    wait(0.5f);
}

void Simulation::waitForTurn() {
    mHand.wasTurn = false;
    mHand.showing.reset();
    // Online, a player looks up now and then while the others play: a game resumed less often runs
    // faster. Now and then he says something.
    if (mRun != nullptr && std::uniform_int_distribution<int>(1, CHAT_EVERY)(mChatRandom) == 1) {
        chat();
        return;
    }
    GameManager* table = this->table();
    if (table != nullptr && lateChance(mRates.heldDragPerWait)) {
        // A finger that holds a card of the hand, or the pile's, while another seat moves.
        const Cards& cards = table->localPlayer().mCards;
        const bool isPile = !table->mOpenPile.empty() && uniform(0, 1) < 0.4f;
        if (isPile || !cards.empty()) {
            fault("held_drag_other_move");
            const Card card = isPile
                                  ? table->mOpenPile.back()
                                  : cards.at(static_cast<std::size_t>(pick(static_cast<int>(cards.size()))));
            const int turn = table->mCurrentPlayerTurn;
            const std::size_t pile = table->mOpenPile.size();
            holdDrag(*table, card, [this, table, turn, pile] {
                return this->table() != table || table->mCurrentPlayerTurn != turn ||
                       table->mOpenPile.size() != pile;
            });
            return;
        }
    }
    wait(mRun != nullptr ? 0.25f : 0.1f);
}

// The finger takes the card and holds it until something happens at the table (or for long), moving a little,
// then lets go over the hand or over the table.
void Simulation::holdDrag(GameManager& table, const Card& card, const std::function<bool()>& isOver) {
    const CardObject* object = table.cards.find(card);
    const std::optional<Vec2> from = object != nullptr ? pointOn(object->node()) : std::nullopt;
    if (!from) {
        wait(0.25f);
        return;
    }
    // Where the finger goes is read while the table is there: each frame may end it.
    const Vec2 away = uniform(0, 1) < 0.5f ? handSlotPoint(pick(13)) : tableMiddle();
    Input& input = mGame.engine().input;
    input.pointerDown(*from);
    frame();
    Vec2 at = *from;
    for (int move = 1; move <= 4 && this->table() == &table; ++move) {
        at = *from + (away - *from) * (static_cast<float>(move) / 4);
        input.pointerMove(at);
        frame();
    }
    // Past the happening, a moment more.
    float held = 0;
    for (; held < HELD_DRAG_MOST && !mShouldStop && !isOver(); held += 0.25f) {
        wait(0.25f);
        at += Vec2(uniform(-6, 6), uniform(-6, 6));
        input.pointerMove(at);
    }
    wait(uniform(0.1, 1.5));
    if (this->table() != &table) {
        // The table went while the finger held the card.
        input.pointerUp(at);
        frame();
        return;
    }
    const Vec2 to = uniform(0, 1) < 0.5f ? handSlotPoint(pick(13)) : tableMiddle();
    input.pointerMove(to);
    frame();
    input.pointerUp(to);
    frame();
}

// A player on the menu is in no room: the others would wait for him.
void Simulation::watchTitleRoom() {
    const bool inRoom = mGame.app().roomClient.inRoom();
    if (!inRoom) {
        mAtTitleInRoomSince = -1;
        return;
    }
    if (mAtTitleInRoomSince < 0) mAtTitleInRoomSince = mClock;
    if (mClock - mAtTitleInRoomSince > LEAVE_HEARD_MOST) {
        violation(fmt::format("on the menu for {:.0f} s, still in room {}", mClock - mAtTitleInRoomSince,
                              mGame.app().roomClient.roomName()));
        mAtTitleInRoomSince = mClock;
    }
}

void Simulation::backAtTitle() {
    mJudge.backAtTitle();
    mIsLeaving = false;
    resetHand();
}

// A full-screen ad covers everything until it is closed: at once, or after it has run, as players do.
bool Simulation::closeAd() {
    Node* ad = mGame.find("overlays/testAds/fullScreen");
    if (ad == nullptr || !ad->isShown()) {
        mAdCloseAt = -1;
        return false;
    }
    // Every other ad runs past its reward. No chance is drawn, so the ads leave the run's choices as they
    // were.
    if (mAdCloseAt < 0) mAdCloseAt = mClock + (++mAdsSeen % 2 == 0 ? AD_WATCH_TO : AD_WATCH_FROM);
    if (mClock > mAdCloseAt + AD_CLOSE_MOST) {
        violation("a full-screen ad does not close");
        mShouldStop = true;
        return false;
    }
    if (mClock >= mAdCloseAt) {
        // The button clicks a moment after its release.
        if (Node* close = mGame.find("overlays/testAds/fullScreen/closeButton");
            close != nullptr && tap(*close))
            wait(AD_CLOSE_SETTLE);
    }
    wait(FRAME);
    return true;
}

void Simulation::playTurn(GameManager& table) {
    const Player& local = table.localPlayer();
    if (!local.mIsCardTaken) {
        draw(table);
        return;
    }
    if (local.mCards.size() <= GameManager::NUM_OF_CARDS) {
        wait(0.1f);
        return;
    }
    if (!mHand.showing) mHand.showing = findShow(local.mCards, table.wild());
    if (!mHand.showing && mHand.isWrongShowPlanned) {
        fault("wrong_show");
        mHand.showing = wrongShow(table);
    }
    if (mHand.showing) {
        startShow(table, *mHand.showing);
        return;
    }
    if (!mHand.hasReordered && uniform(0, 1) < 0.3f) {
        // Rearranges the row by hand, once in a while.
        mHand.hasReordered = true;
        const int count = static_cast<int>(local.mCards.size());
        const Card card = local.mCards.at(static_cast<std::size_t>(pick(count)));
        dragCard(card, handSlotPoint(pick(count)));
        think();
        return;
    }
    const ComputerPlayer judge(table.wild());
    std::optional<Card> worst = judge.getDiscardCard(local.mCards);
    if (!worst) worst = local.mCards.back();
    discard(table, *worst);
}

void Simulation::draw(GameManager& table) {
    const Player& local = table.localPlayer();
    const ComputerPlayer judge(table.wild());
    bool takesOpen =
        !table.mOpenPile.empty() && judge.isDiscardCardUseful(local.mCards, table.mOpenPile.back());
    if (!table.mOpenPile.empty() && !takesOpen) {
        Cards with = local.mCards;
        with.push_back(table.mOpenPile.back());
        takesOpen = findShow(with, table.wild()).has_value();
    }
    if (!takesOpen && !table.mTopCard) {
        wait(0.2f);
        return;
    }
    const Card card = takesOpen ? table.mOpenPile.back() : *table.mTopCard;
    if (!takesOpen && chance(mRates.doubleTapPerTurn)) {
        fault("double_tap_stock");
        tapCard(card);
        tapCard(card);
    } else if (uniform(0, 1) < 0.5f) {
        tapCard(card);
    } else {
        dragCard(card, handSlotPoint(pick(14)));
    }
    think();
}

void Simulation::discard(GameManager& table, const Card& card) {
    const bool byTap = uniform(0, 1) < 0.5f;
    if (!byTap) {
        dragCard(card, tableMiddle());
    } else if (!contains(table.mSelectedCards, card)) {
        tapCard(card);
    } else if (table.mDiscardAreaBtn != nullptr && table.mDiscardAreaBtn->isShown()) {
        tap(*table.mDiscardAreaBtn);
    }
    // The taps and drags ran frames, in which the table may have gone (the player left it, or lost it).
    if (this->table() == &table && !table.localPlayer().mIsTurn && chance(mRates.tapInFlightPerDiscard))
        tapInFlight(table);
    think();
}

void Simulation::startShow(GameManager& table, const ShowPlan& plan) {
    if (!contains(table.mSelectedCards, plan.closing) || table.mSelectedCards.size() != 1) {
        if (!table.mSelectedCards.empty() && !contains(table.mSelectedCards, plan.closing))
            tapCard(table.mSelectedCards.front());
        else
            tapCard(plan.closing);
        think();
        return;
    }
    if (!table.mShowBtn->isShown()) {
        wait(0.2f);
        return;
    }
    tap(*table.mShowBtn);
    wait(0.2f);
    if (table.mShowMode) {
        mHand.plan = plan.groups;
        mHand.planned = 0;
        mHand.wasShowMode = true;
    }
    think();
}

void Simulation::playShow(GameManager& table) {
    const Player& local = table.localPlayer();
    if (!mHand.wasShowMode) {
        // Another seat has shown: group what there is, and declare.
        mHand.wasShowMode = true;
        mHand.planned = 0;
        mHand.isTimingOut = chance(mRates.timeOutPerTurn);
        if (mHand.isTimingOut) fault("time_out_show");
        if (chance(mRates.wrongDeclarePerShow)) {
            fault("wrong_declare");
            mHand.plan = wrongGroups(local.mCards);
        } else {
            mHand.plan = groupsOf(local.mCards, table.wild());
        }
        think();
        return;
    }
    if (mHand.isTimingOut) {
        wait(0.5f);
        return;
    }
    const Cards& selected = table.mSelectedCards;
    while (mHand.planned < mHand.plan.size() && selected.empty() &&
           std::ranges::all_of(mHand.plan[mHand.planned],
                               [&local](const Card& card) { return contains(local.mGroupedCards, card); }))
        ++mHand.planned;
    if (mHand.planned >= mHand.plan.size()) {
        if (mHand.isSameInstant && table.mDeclareBtn->isShown()) {
            // Declares on the next whole 5 s of the clock, as the others that play this fault do.
            mHand.isSameInstant = false;
            fault("same_instant_declare");
            wait(static_cast<float>(std::ceil(mClock / 5 + 1e-6) * 5 - mClock));
            // The table may have ended meanwhile.
            if (this->table() != &table) return;
        }
        if (table.mDeclareBtn->isShown()) tap(*table.mDeclareBtn);
        think();
        return;
    }
    const Cards& group = mHand.plan[mHand.planned];
    for (const Card& card : selected)
        if (!contains(group, card)) {
            tapCard(card);
            wait(0.1f);
            return;
        }
    for (const Card& card : group)
        if (!contains(selected, card)) {
            tapCard(card);
            wait(0.1f);
            return;
        }
    if (table.mGroupBtn->isShown()) tap(*table.mGroupBtn);
    think();
}

// Faults.

void Simulation::strayInput(GameManager& table) {
    if (chance(mRates.strayPerDecision)) {
        fault("stray_tap");
        const Vec2 size = mGame.engine().stage.screen().size;
        if (uniform(0, 1) < 0.5f)
            tapAt({uniform(0, size.x), uniform(0, size.y)});
        else
            drag({uniform(0, size.x), uniform(0, size.y)}, {uniform(0, size.x), uniform(0, size.y)}, 5);
    }
    if (chance(mRates.backPerDecision)) {
        fault("back");
        mGame.engine().input.pressBack();
        frame();
        mGame.engine().input.releaseBack();
        frame();
        // At the table the back key pauses; a player then resumes, or the table would wait behind it.
        wait(0.8f);
        if (Node* resume = mGame.find("GameSceneHUD/resumeButton"); resume != nullptr && resume->isShown())
            tapWhenShown("GameSceneHUD/resumeButton");
    }
    if (mRun != nullptr && chance(mRates.pausePerDecision)) {
        // The app in the background runs no frames: a moment, or long enough for the others to go on.
        const bool isLong = uniform(0, 1) < 0.3f;
        fault(isLong ? "pause_long" : "pause_short");
        pauseApp(isLong ? uniform(20, 70) : uniform(0.5, 6));
        return;
    }
    if (chance(mRates.pausePerDecision)) {
        fault("pause");
        // Both ways that the app's pause is heard.
        Engine& engine = mGame.engine();
        engine.setInBackground(true);
        frame();
        engine.setInBackground(false);
        frame();
    }
    (void)table;
}

void Simulation::tapInFlight(GameManager& table) {
    fault("tap_in_flight");
    // Each tap runs frames, in which the table may go.
    const auto isThere = [&] { return this->table() == &table; };
    for (int n = 0; n < 3 && isThere(); ++n) {
        if (!table.mOpenPile.empty() && uniform(0, 1) < 0.3f) tapCard(table.mOpenPile.back());
        if (isThere() && table.mTopCard && uniform(0, 1) < 0.3f) tapCard(*table.mTopCard);
        if (!isThere()) return;
        const Cards& cards = table.localPlayer().mCards;
        if (!cards.empty()) tapCard(cards.at(static_cast<std::size_t>(pick(static_cast<int>(cards.size())))));
    }
}

void Simulation::dragInDeal(GameManager& table) {
    fault("drag_in_deal");
    wait(uniform(0.1f, 0.5f));
    // The table may have gone meanwhile (the player left it).
    if (this->table() != &table) return;
    const Player& local = table.localPlayer();
    if (!local.mCards.empty()) {
        const Card card =
            local.mCards.at(static_cast<std::size_t>(pick(static_cast<int>(local.mCards.size()))));
        dragCard(card, uniform(0, 1) < 0.5f ? tableMiddle() : handSlotPoint(pick(13)));
    }
    if (table.mTopCard) dragCard(*table.mTopCard, handSlotPoint(pick(13)));
}

std::optional<ShowPlan> Simulation::wrongShow(const GameManager& table) {
    mHand.isWrongShowPlanned = false;
    const Cards& hand = table.mPlayers.front().mCards;
    const Card closing = hand.at(static_cast<std::size_t>(pick(static_cast<int>(hand.size()))));
    Cards rest = hand;
    std::erase(rest, closing);
    return ShowPlan{closing, wrongGroups(rest)};
}

// Groups of three, three and four cards taken at random: enough to be let declare.
std::vector<Cards> Simulation::wrongGroups(const Cards& hand) {
    Cards cards = hand;
    std::shuffle(cards.begin(), cards.end(), mRandom);
    std::vector<Cards> groups;
    std::size_t at = 0;
    for (const std::size_t size : {3U, 3U, 4U}) {
        if (at + size > cards.size()) break;
        groups.emplace_back(cards.begin() + static_cast<std::ptrdiff_t>(at),
                            cards.begin() + static_cast<std::ptrdiff_t>(at + size));
        at += size;
    }
    return groups;
}

// Online.

float Simulation::frameSeconds() const {
    return mRun != nullptr ? mOptions.frame : FRAME;
}

void Simulation::waitFrames(int frames) {
    if (mShouldStop && frames > 1) frames = 1;
    mRun->yield(*this, frames);
    mClock = mRun->now();
}

// A game that has neither asked for the rematch nor answered waits for its own move or for the question,
// which must come: only one that has done its part may wait for the others without end.
bool Simulation::isInUnlimitedWait() {
    GameManager* table = this->table();
    if (table == nullptr || mOptions.table != TableKind::Private || mJudge.isSeen()) return false;
    return mHandsAtTable == 0 || (mHasAnswered && mRun->isRematchUnanswered(*this));
}

void Simulation::playOnline() {
    signUp();
    mGame.app().ads.StartAdManager();
    while (!mRun->isOver() && !mShouldStop) {
        if (isAtTitle() && session < mRun->session() && !mGame.app().ui.dialogBox.showingDialog()) {
            session = mRun->session();
            // An ad over the title may have kept the player from looking round it until now.
            backAtTitle();
            openOnlineTable();
            continue;
        }
        decide();
    }
}

// A first run: the window for a name and a picture, then the guest login, to the main menu.
void Simulation::signUp() {
    mIsOpening = true;
    // A login that fails leaves the login screen, whose guest button opens the window again. The player
    // tries again for as long as the stuck check allows: a stalled link fails every login meanwhile.
    const double since = mClock;
    for (int attempt = 0; mClock - since < stuckSeconds() && !mShouldStop; ++attempt) {
        if (attempt > 0 && !tapOnTitle("IntroScene/guestButton")) break;
        Node* field = waitFor("IntroScene/guestNameField");
        const bool isDone = field != nullptr && tapWhenShown("IntroScene/guestNameField");
        if (isDone && field->get<TextField>() != nullptr && field->get<TextField>()->text().empty()) {
            mGame.engine().input.typeText(fmt::format("Player {}", mIndex + 1));
            frame();
        }
        if (!isDone || !tapWhenShown(fmt::format("IntroScene/avatar{}", 1 + mIndex % 4)) ||
            !tapWhenShown("IntroScene/submitButton")) {
            violation("the title does not offer the guest login");
            mShouldStop = true;
        }
        waitForLogin();
        if (mGame.app().game.uiState() == UIState::MainMenuScreen) break;
    }
    if (mGame.app().game.uiState() != UIState::MainMenuScreen) {
        violation("the guest login does not reach the main menu");
        mShouldStop = true;
    }
    mIsOpening = false;
}

// Until the menu shows, or the login screen again once the splash has come and gone: a failed login.
void Simulation::waitForLogin() {
    bool isAway = false;
    for (int n = 0; n < 600 && !mShouldStop; ++n) {
        const UIState state = mGame.app().game.uiState();
        if (state == UIState::MainMenuScreen) return;
        if (state != UIState::LoginScreen) isAway = true;
        if (isAway && state == UIState::LoginScreen && !mGame.app().ui.dialogBox.showingLoadingScreen())
            return;
        wait(0.1f);
    }
}

std::optional<std::string> Simulation::shownRoomCode() {
    const Node* node = mGame.find("GameSceneHUD/roomCodeMsg");
    const Label* label = node != nullptr && node->isShown() ? node->get<Label>() : nullptr;
    if (label == nullptr) return std::nullopt;
    // The code is the text's only number; the rest is markup.
    std::string code;
    bool isInTag = false;
    for (const char c : label->text()) {
        if (c == '<') isInTag = true;
        if (!isInTag && c >= '0' && c <= '9') code += c;
        if (c == '>') isInTag = false;
    }
    if (code.size() != 4) return std::nullopt;
    return code;
}

bool Simulation::typeRoomCode(const std::string& code) {
    if (!tapOnTitle("IntroScene/joinTableChoice") || !tapOnTitle("IntroScene/roomCodeField")) return false;
    mGame.engine().input.typeText(code);
    frame();
    return tapOnTitle("IntroScene/joinButton");
}

// The title may ask something in between (to rate the game): a player says no, or OK, and goes on.
bool Simulation::tapOnTitle(std::string_view path) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        while (closeAd()) {
        }
        if (mGame.app().ui.dialogBox.showingDialog()) {
            wait(0.5f);
            Node* button = findShown(mGame.engine().stage.root(), "noButton");
            if (button == nullptr) button = findShown(mGame.engine().stage.root(), "okButton");
            if (button != nullptr) tap(*button);
            wait(0.5f);
        }
        if (tapWhenShown(path)) return true;
    }
    mGame.app().engine.log.debug("sim: {:.2f} s: {} cannot be tapped", mClock, path);
    return false;
}

// Back from a window of the title to its menu. The back key first closes whatever is on top, as a question
// that popped up meanwhile (to rate the game): a player presses it until the menu shows.
void Simulation::backToMenu() {
    for (int press = 0; press < 4; ++press) {
        // The back key on the menu itself brings an interstitial before its question.
        while (closeAd()) {
        }
        const Node* menu = mGame.find("IntroScene/playOnline");
        if (!mGame.app().ui.dialogBox.showingDialog() && menu != nullptr && pointOn(*menu)) return;
        mGame.pressBack();
        wait(1);
    }
}

// From the title's menu, by its buttons, to the online table of this run's kind and size.
void Simulation::openOnlineTable() {
    ++tablesOpened;
    mIsOpening = true;
    mIsLeaving = false;
    mIsHandStale = false;
    resetHand();
    mUnseenSince = -1;
    mDialogSince = -1;
    mHandsAtTable = 0;
    mBudget = mRun->budget();
    mustLeave = false;
    if ((!earnFreeCoins() && isBroke()) || !chooseOnlineTable()) {
        mIsOpening = false;
        return;
    }
    for (int n = 0; n < 200 && table() == nullptr; ++n) wait(0.05f);
    newHand();
    mTitleSince = -1;
    if (table() != nullptr && mOptions.table == TableKind::Private && mRun->isCreator(*this)) readRoomCode();
    mIsOpening = false;
    // Some come and go again before the deal.
    if (table() != nullptr && chance(0.06)) {
        fault("come_and_go");
        wait(uniform(0.1, 4));
        if (table() != nullptr && !mJudge.isSeen()) {
            leaveTable();
            if (mOptions.table == TableKind::Random) --session; // and come again
        }
    }
}

// The menu's way to the run's kind of table; false, back at the menu, when there is none.
bool Simulation::chooseOnlineTable() {
    const std::string seats(SEAT_BUTTONS.at(static_cast<std::size_t>(mOptions.seats - 2)));
    // A question that pops up (to rate the game) may take a tap meant for the menu: the player looks, goes
    // back to the menu and tries once more.
    bool isChosen = false;
    for (int attempt = 0; attempt < 2 && !isChosen && table() == nullptr; ++attempt) {
        if (attempt > 0) backToMenu();
        if (mOptions.table == TableKind::Random) {
            isChosen = tapOnTitle("IntroScene/playOnline") && tapOnTitle(seats);
        } else if (mRun->isCreator(*this)) {
            isChosen = tapOnTitle("IntroScene/playWithFriends") && tapOnTitle("IntroScene/createButton") &&
                       tapOnTitle(seats);
        } else {
            isChosen = tapOnTitle("IntroScene/playWithFriends");
            // The friend's code comes by word of mouth, once the creator's table shows it.
            for (int n = 0; n < 600 && isChosen && !mRun->roomCode && mRun->session() == session; ++n)
                wait(0.1f);
            if (!mRun->roomCode) {
                // No table to join: back to the menu.
                backToMenu();
                return false;
            }
            isChosen = isChosen && typeRoomCode(*mRun->roomCode);
        }
    }
    if (!isChosen) {
        violation("the title's menu does not open the online table");
        backToMenu();
    }
    return isChosen;
}

// The creator of a private table reads its code off the table, for the friends.
void Simulation::readRoomCode() {
    for (int n = 0; n < 600 && table() != nullptr && !mRun->roomCode; ++n) {
        mRun->roomCode = shownRoomCode();
        if (!mRun->roomCode) wait(0.1f);
    }
    if (!mRun->roomCode && table() != nullptr && !mGame.app().ui.dialogBox.showingDialog())
        violation("the private table shows no code");
}

// After the results of an online hand: the next one, a rematch, or the continue button.
void Simulation::nextOnlineHand() {
    ++mHandsAtTable;
    newHand();
    mGame.app().engine.log.debug("sim: {} of {} hands at this table", mHandsAtTable, mBudget);
    if (mHandsAtTable >= mBudget || mRun->isOver()) {
        think();
        closeWindow();
        if (!tapWhenShown("GameSceneHUD/continueButton")) {
            // A dialog over the results (the connection was lost) is answered first, and leads on itself;
            // the countdown of a table that deals on its own may have dealt the next hand meanwhile.
            const ResultTable* results =
                mGame.app().tableLinks.hud != nullptr ? mGame.app().tableLinks.hud->resultScreen() : nullptr;
            if (table() != nullptr && !mGame.app().ui.dialogBox.showingDialog() && results != nullptr &&
                results->isShowing())
                violation("the result table has no continue button");
            return;
        }
        for (int n = 0; n < 100 && table() != nullptr; ++n) wait(0.1f);
        return;
    }
    if (mOptions.table == TableKind::Private && mRun->isRequester(*this)) askForRematch();
    // At a random table the countdown deals the next hand.
}

// A line of the window's own, or one typed with the signs that the chat's texts escape, then the window
// closes again. What the game sends is what the run expects to see in anybody's chat.
void Simulation::chat() {
    Node* button = mGame.find("GameSceneHUD/mTableChatButton");
    if (button == nullptr || !button->isShown() || !tap(*button)) {
        wait(0.25f);
        return;
    }
    std::string line;
    if (std::uniform_int_distribution<int>(0, 1)(mChatRandom) == 0) {
        const auto preset = CHAT_PRESETS.at(static_cast<std::size_t>(
            std::uniform_int_distribution<int>(0, static_cast<int>(CHAT_PRESETS.size()) - 1)(mChatRandom)));
        Node* said = waitFor(fmt::format("GameSceneHUD/presetList/{}", preset), CHAT_OPEN * 3);
        const Node* label = said != nullptr ? said->find("label") : nullptr;
        if (label != nullptr && tap(*said)) line = label->get<Label>()->text();
    } else if (Node* field = waitFor("GameSceneHUD/chatField", CHAT_OPEN * 3);
               field != nullptr && tap(*field)) {
        line = fmt::format(R"(gg, "{}" | {}: {{ok}})", mIndex, ++mChatsSent);
        mGame.engine().input.typeText(line);
        mGame.engine().input.pressKey(Key::Enter);
    }
    if (!line.empty()) {
        mRun->chatLines.emplace(mGame.app().profile.playFabID, line);
        mGame.app().engine.log.debug("sim: {:.2f} s: says \"{}\"", mClock, line);
    }
    wait(CHAT_READ);
    closeChatWindow();
}

// The window goes by its close button, as a player closes it; one that opened late goes the same way.
bool Simulation::closeChatWindow() {
    const Node* window = mGame.find("GameSceneHUD/chatWindow");
    if (window == nullptr || !window->isActive()) return false;
    if (Node* close = waitFor("GameSceneHUD/chatWindow/close", CHAT_OPEN * 3)) tap(*close);
    wait(CHAT_OPEN);
    return true;
}

// A line that nobody of the run said, or said by somebody else than its sender, is a fault of the chat.
void Simulation::onChatLine(const std::string& sender, const std::string& text) {
    if (mRun == nullptr) return;
    const std::string line = ChatTexts::field(ChatTexts::readLenient(text), "message");
    if (!mRun->chatLines.contains({sender, line}))
        violation(fmt::format("a chat line that its sender never said: \"{}\"", text));
}

// A window that a stray tap opened (the rules, the settings) may stand over the results: the player closes
// it with the back key before he looks for the buttons under it.
void Simulation::closeWindow() {
    for (int press = 0; press < 3; ++press) {
        const auto* hud = dynamic_cast<const GameSceneUIController*>(mGame.app().tableLinks.hud);
        if (hud == nullptr || !hud->IsAnyWindowOpen() || mGame.app().ui.dialogBox.showingDialog()) return;
        mGame.pressBack();
        wait(1);
    }
}

void Simulation::askForRematch() {
    think();
    mHasAnswered = true;
    closeWindow();
    if (!tapWhenShown("GameSceneHUD/rematchButton") && table() != nullptr &&
        !mGame.app().ui.dialogBox.showingDialog())
        violation("the result table has no rematch button");
}

// The "Rematch?" question: yes, or now and then no, which leaves the table.
bool Simulation::answerRematch() {
    const Node* title = findShown(mGame.engine().stage.root(), "dialogTitle");
    const Label* label = title != nullptr ? title->get<Label>() : nullptr;
    if (label == nullptr || label->text() != "Rematch?") return false;
    const bool isDeclined = chance(0.1);
    Node* button = findShown(mGame.engine().stage.root(), isDeclined ? "noButton" : "yesButton");
    if (button == nullptr) return false;
    if (isDeclined) {
        // The table is left: nothing of it is checked any more.
        fault("decline_rematch");
        mIsLeaving = true;
    }
    mHasAnswered = true;
    tap(*button);
    return true;
}

void Simulation::pauseApp(double seconds) {
    Engine& engine = mGame.engine();
    engine.setInBackground(true);
    mIsPaused = true;
    const double awayFrom = mClock;
    wait(static_cast<float>(seconds));
    engine.setInBackground(false);
    mIsPaused = false;
    // A table without a room (computer players only) stands still while the app runs no frames, and
    // nobody waits for it: its hand has not stalled meanwhile.
    if (const GameManager* table = this->table();
        table != nullptr && table == mHand.table && !table->isOnlineTable())
        mJudge.excuse(mClock - awayFrom);
}

// Leaves the table as a player does who has had enough: the continue button when the results show, else
// the quit.
void Simulation::leaveTable() {
    GameManager* table = this->table();
    if (table == nullptr) return;
    mGame.app().engine.log.debug("sim: {:.2f} s: leaves the table", mClock);
    if (Node* button = mGame.find("GameSceneHUD/continueButton"); button != nullptr && pointOn(*button)) {
        tap(*button);
        for (int n = 0; n < 100 && this->table() != nullptr; ++n) wait(0.1f);
        return;
    }
    --mReport.faults["quit"];
    quitTable(*table);
}

// What this game saw of the hand: the deck, the turn at each settled state, and at the results the
// winner, the points and the pile, which go to the run for comparison.
void Simulation::checkOnline() {
    // The checks run at every frame of the run, also while this game's player waits: they go by the run's
    // clock, or a card that the table moved in that wait would seem to have lain still for all of it.
    mClock = mRun->now();
    // "Quitting game...": the table is on its way out however it was left (the back key on the rematch
    // question declines it too).
    if (table() != nullptr && mGame.app().ui.dialogBox.showingLoadingScreen()) mIsLeaving = true;
    mJudge.watchTableChips(table());
    if (mIsLeaving) return;
    if (GameManager* now = table(); now != nullptr && now == mHand.table && mJudge.isSeen() &&
                                    !mRecord.deck.empty() && now->mCardsDeck.cardTexts() != mRecord.deck) {
        // The next hand was dealt before this game saw the last one's results (it was away, or they came
        // and went within a frame): its checks start again with the new hand.
        // The player starts it at its next decision; until then nothing is checked.
        if (!mIsHandStale) ++mReport.faults["results_unseen"];
        mIsHandStale = true;
    }
    if (mIsHandStale) return;
    check();
    GameManager* table = this->table();
    if (table == nullptr || table != mHand.table || !mJudge.isSeen()) return;
    HandRecord& record = mRecord;
    if (record.key.empty()) {
        // A hand in a room has the number that its master gave it, the same for every game of the room
        // however often it came and went; a hand against computer seats only is this game's own.
        const std::string room = OnlineRun::roomOf(*this);
        const auto* online = dynamic_cast<const PhotonManager*>(table->mPhotonMgr);
        if (room.empty() || online == nullptr)
            record.key = fmt::format("{}/alone{}/{}", session, mIndex, ++mHandsAlone);
        else
            record.key = fmt::format("{}/{}/{}", session, room, online->hand.mHand);
        record.deck = table->mCardsDeck.cardTexts();
    }
    if (record.isSent) return;
    if (const auto* online = dynamic_cast<const PhotonManager*>(table->mPhotonMgr);
        online != nullptr && table->mCurrentPlayerTurn > 0 && online->hand.mTurn > 0)
        record.turns.try_emplace(online->hand.mTurn, table->mCurrentPlayerTurn);
    if (!table->animated || table->mPlaces.front().mProfile->isActive()) return;
    record.isSent = true;
    record.winner = table->mRoundWinner;
    for (const Player& seat : table->mPlayers) record.points[seat.mID] = seat.mRoundPoints;
    for (const Card& card : table->mOpenPile) record.pile.push_back(card.toString());
    record.shown = mJudge.shown();
    mRun->compare(*this, record);
}

void OnlineRun::compare(const Simulation& game, const HandRecord& record) {
    mLastHandAt = mNow;
    // A game that the room let go of before it came to the results no longer stays at the table: what it
    // makes of the hand alone (the others declare its seat for it) is its own, and its dialog follows. So it
    // is when it has closed its link since, on its way back from the background or out of the table.
    for (const std::unique_ptr<Seat>& seat : mSeats)
        if (seat->game.get() == &game && seat->connector != nullptr && !seat->ownConnector &&
            (seat->connector->isLetGo() || record.key == seat->letGoKey)) {
            ++mReport.faults["results_after_drop"];
            return;
        }
    const auto [found, isFirst] = mHands.try_emplace(record.key, game.index(), record);
    if (isFirst) {
        if (mDoneAt < 0) ++mReport.hands;
        for (const std::unique_ptr<Seat>& seat : mSeats)
            if (seat->game.get() == &game) {
                seat->firstKey = record.key;
                seat->firstAt = mNow;
            }
        return;
    }
    const int other = found->second.first;
    compareHands(found->second.second, record, [&](const std::string& what) {
        violation(fmt::format("games {} and {} disagree on the {} of hand {}", other, game.index(), what,
                              record.key));
    });
}

void OnlineRun::startSession() {
    ++mSession;
    roomCode.reset();
    const int humans = static_cast<int>(mSeats.size());
    mCreator = mOptions.faults ? std::uniform_int_distribution<int>(0, humans - 1)(mRandom) : 0;
    mBudget = 1 + std::uniform_int_distribution<int>(0, 4)(mRandom);
    if (!mOptions.faults) return;
    // Each session its own mix: how slow each game's links are, how often they stall or are cut, and
    // whether the server restarts.
    for (const std::unique_ptr<Seat>& seat : mSeats)
        seat->connector->setMaxDelay(
            LINK_DELAYS.at(std::uniform_int_distribution<std::size_t>(0, 4)(mRandom)));
    mStallRate = chance(0.6) ? uniform(0.002, 0.03) : 0;
    mCutRate = chance(0.4) ? uniform(0.001, 0.01) : 0;
    mRestartAt = chance(0.2) ? mNow + uniform(5, 400) : -1;
}

// The master as often as all the others together.
OnlineRun::Seat& OnlineRun::target() {
    if (chance(0.5))
        for (const std::unique_ptr<Seat>& seat : mSeats)
            if (GameManager* table = seat->game->table();
                table != nullptr && table->isNetworkPlay() && table->mPhotonMgr->isMasterClient())
                return *seat;
    return *mSeats.at(std::uniform_int_distribution<std::size_t>(0, mSeats.size() - 1)(mRandom));
}

// The hand's calls that a hostile peer may send again, long after, in the room where he sent them: a call
// reaches only the room that it was sent in, and in another one (or in the room again, at another table) the
// master's old move for a computer seat would be a move that it makes up, which nobody can tell from one
// that it makes.
void OnlineRun::keepCall(int game, const std::string& message) {
    static const std::set<std::string> HAND_CALLS{
        "onNewCardTaken", "onDiscardCardTaken", "onCardDroppedByOtherPlayer",
        "cardAddedAck",   "cardDiscardedAck",   "setPlayerTurn",
        "setFirstTurn",   "setNextTurn",        "dealACK"};
    if (message.find("\"RoomCall\"") == std::string::npos) return;
    const nlohmann::json request = nlohmann::json::parse(message, nullptr, false);
    if (!request.is_object() || !request.contains("body") || !request["body"].is_object()) return;
    const std::string method = request["body"].value("method", "");
    if (!HAND_CALLS.contains(method)) return;
    SentCalls& sent = mSentCalls[game];
    const std::string room = sentFrom(*mSeats.at(static_cast<std::size_t>(game))->game);
    if (sent.room != room) sent = SentCalls{room, {}};
    auto& calls = sent.calls;
    calls.emplace_back(method, request["body"].value("args", nlohmann::json::array()));
    if (calls.size() > 40) calls.erase(calls.begin());
}

// A peer that names another seat in its moves, a master whose deck order is no whole stock, and calls sent
// again long after their turn: every game must let them pass, and the checks see what they changed.
void OnlineRun::actHostile() {
    auto& random = mHostileRandom;
    const auto index = std::uniform_int_distribution<std::size_t>(0, mSeats.size() - 1)(random);
    Simulation& game = *mSeats.at(index)->game;
    GameManager* table = game.table();
    if (table == nullptr || !table->isNetworkPlay() || table->mPlayers.empty() || roomOf(game).empty())
        return;
    const auto* photon = dynamic_cast<const PhotonManager*>(table->mPhotonMgr);
    net::RoomClient& client = table->mPhotonMgr->roomClient();
    if (photon == nullptr || !client.inRoom()) return;
    const int turn = photon->hand.mTurn;
    const int actor = actorOf(game);
    std::vector<const Player*> others;
    for (const Player& seat : table->mPlayers)
        if (seat.mID != actor) others.push_back(&seat);
    const auto send = [this, &client](const std::string& method, const nlohmann::json& args) {
        mPeerSends = true;
        client.call(method, net::RpcTarget::Others, args);
        mPeerSends = false;
    };
    const int kind = std::uniform_int_distribution<int>(0, 2)(random);
    if (kind == 0 && !others.empty()) {
        const Player& other =
            *others.at(std::uniform_int_distribution<std::size_t>(0, others.size() - 1)(random));
        // A move for a computer seat on the master's link is the master's own, which the room follows.
        if (const auto move = madeUpMove(other, turn); move && !isMastersMove(game, other.mID)) {
            fault("hostile_other_sender");
            send(move->first, move->second);
        }
    } else if (kind == 1) {
        fault("hostile_deck_order");
        std::vector<int> order(CARDS);
        for (int i = 0; i < CARDS; ++i) order[static_cast<std::size_t>(i)] = i;
        std::shuffle(order.begin(), order.end(), random);
        switch (std::uniform_int_distribution<int>(0, 2)(random)) {
        case 0: order.pop_back(); break;       // A card short.
        case 1: order[3] = order[70]; break;   // One card twice.
        default: order[10] = CARDS + 5; break; // No card of the stock.
        }
        send("setCardIndices", {order, photon->hand.mHand + 1});
    } else {
        const SentCalls& sent = mSentCalls[static_cast<int>(index)];
        const auto& calls = sent.calls;
        // One of the older calls of this room, not of the turn in progress.
        if (sent.room != sentFrom(game) || calls.size() < 10) return;
        fault("stale_call");
        // A copy: the call goes out on the link, which keeps it among the calls.
        const auto [method, args] =
            calls.at(std::uniform_int_distribution<std::size_t>(0, calls.size() - 10)(random));
        send(method, args);
    }
}

// A move of the seat in the turn, as a peer makes it up: a draw, a pass, or a discard of one of its cards.
std::optional<std::pair<std::string, nlohmann::json>> OnlineRun::madeUpMove(const Player& seat, int turn) {
    auto& random = mHostileRandom;
    const auto of = [](const char* method, nlohmann::json args) {
        return std::pair{method, std::move(args)};
    };
    switch (std::uniform_int_distribution<int>(0, 3)(random)) {
    case 0: return of("onNewCardTaken", {seat.mID, turn});
    case 1: return of("onDiscardCardTaken", {seat.mID, turn});
    case 2: return of("setNextTurn", {seat.mID, turn});
    default: break;
    }
    if (seat.mCards.empty()) return std::nullopt;
    const Card& card =
        seat.mCards.at(std::uniform_int_distribution<std::size_t>(0, seat.mCards.size() - 1)(random));
    return of("onCardDroppedByOtherPlayer",
              {seat.mID, card.mFaceValue, static_cast<int>(card.mSymbol), card.mDeck, turn});
}

// Whether some game of the room takes `game` for the master and the seat for a computer's (or its player for
// gone): the room may take a move for it on the game's link as the master's.
bool OnlineRun::isMastersMove(Simulation& game, int seat) {
    bool isMaster = false;
    bool isComputer = false;
    for (const std::unique_ptr<Seat>& other : mSeats) {
        if (other->game.get() != &game && !isInRoomOf(game, *other->game)) continue;
        GameManager& table = *other->game->table();
        const net::RoomClient& client = table.mPhotonMgr->roomClient();
        const Player* place = table.playerById(seat);
        isMaster = isMaster || client.masterClientId() == actorOf(game);
        isComputer = isComputer || (place != nullptr && (place->mIsAI || client.player(seat) == nullptr));
    }
    return isMaster && isComputer;
}

void OnlineRun::strikeNetwork() {
    const double frame = mOptions.frame;
    if (std::uniform_real_distribution<double>(0, 1)(mHostileRandom) < HOSTILE_PER_SECOND * frame)
        actHostile();
    if (mStallRate > 0 && chance(mStallRate * frame)) {
        Seat& seat = target();
        const double seconds = chance(0.8) ? uniform(0.3, 5) : uniform(5, 25);
        fault(seconds < 5 ? "stall_short" : "stall_long");
        seat.connector->stall(seconds);
    }
    if (mCutRate > 0 && chance(mCutRate * frame)) {
        Seat& seat = target();
        if (seat.connector->openLinks() > 0) {
            fault("cut");
            seat.connector->cut();
        }
    }
    if (mRestartAt >= 0 && mNow >= mRestartAt) {
        mRestartAt = -1;
        fault("server_restart");
        mNetwork.restartServer(uniform(0.5, 8));
    }
}

// The server lets a silent game go after 15 s. A game whose links stalled meanwhile may have come to its
// results alone, from a declaration of its own that never reached the room: that record is withdrawn, and
// the others, who declare its seat for it, are compared among themselves.
// A game that closed its link while what it sent last still waited on it is let go as well: those words
// never reach the room.
void OnlineRun::watchLetGo(Seat& seat) {
    if (seat.connector == nullptr || seat.ownConnector) return;
    const int times = seat.connector->timesLetGo();
    const bool isLetGo = times > seat.timesLetGo;
    seat.timesLetGo = times;
    if (!isLetGo) return;
    seat.letGoKey = seat.game->handKey();
    if (seat.firstAt >= 0 && mNow - seat.firstAt < LET_GO_WINDOW) {
        if (const auto found = mHands.find(seat.firstKey);
            found != mHands.end() && found->second.first == seat.game->index()) {
            mHands.erase(found);
            if (mDoneAt < 0) --mReport.hands;
            ++mReport.faults["results_after_drop"];
        }
        seat.firstAt = -1;
    }
}

Report OnlineRun::play() {
    const auto start = std::chrono::steady_clock::now();
    for (int index = 0; index < mOptions.humans; ++index) {
        auto seat = std::make_unique<Seat>();
        seat->connector = &mNetwork.connector();
        if (mOptions.connector) seat->ownConnector = mOptions.connector(index);
        net::Connector& links = seat->ownConnector ? *seat->ownConnector : *seat->connector;
        seat->game = std::make_unique<Simulation>(mOptions, *this, index, links, mWallClock, dataCache);
        Simulation* game = seat->game.get();
        seat->fiber = std::make_unique<Fiber>([game] { game->playOnline(); });
        mSeats.push_back(std::move(seat));
    }
    while (!mIsOver) step(start);
    // RUMMY_SIM_LOG=PATH keeps every game's log, written to PATH.0, PATH.1, …: the way to see why a seed
    // fails.
    if (const char* log = std::getenv("RUMMY_SIM_LOG"))
        for (const std::unique_ptr<Seat>& seat : mSeats) {
            std::ofstream out(fmt::format("{}.{}", log, seat->game->index()));
            for (const std::string& line : seat->game->game().logLines()) out << line << '\n';
        }
    // The fibers are unwound before the games go.
    for (const std::unique_ptr<Seat>& seat : mSeats) seat->fiber.reset();
    for (const std::unique_ptr<Seat>& seat : mSeats) {
        const Report& report = seat->game->report();
        mReport.violations += report.violations;
        mReport.stuck += report.stuck;
        mReport.localWins += report.localWins;
        mReport.resultsChecked += report.resultsChecked;
        mReport.messages.insert(mReport.messages.end(), report.messages.begin(), report.messages.end());
        for (const auto& [kind, count] : report.faults) mReport.faults[kind] += count;
    }
    std::erase_if(mReport.faults, [](const auto& entry) { return entry.second <= 0; });
    mReport.virtualSeconds = mNow;
    mReport.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return mReport;
}

// One frame of the run: the network, every game and the checks, then the games whose wait is over.
void OnlineRun::step(std::chrono::steady_clock::time_point start) {
    mNow += mOptions.frame;
    mWallClock.seconds = mNow;
    mNetwork.advanceTo(mNow);
    for (const std::unique_ptr<Seat>& seat : mSeats)
        seat->game->game().engine().step(static_cast<float>(mOptions.frame));
    for (const std::unique_ptr<Seat>& seat : mSeats) seat->game->checkOnline();
    for (const std::unique_ptr<Seat>& seat : mSeats) watchLetGo(*seat);
    if (mOptions.faults && !mOptions.connector) strikeNetwork();
    // A real server answers on its own threads, in real time: the run gives it a chance each frame, and
    // keeps to its pace.
    if (mOptions.connector) {
        do {
            std::this_thread::yield();
        } while (mOptions.pace > 0 &&
                 std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() *
                         mOptions.pace <
                     mNow);
    }
    watchSessions();
    for (const std::unique_ptr<Seat>& seat : mSeats)
        if (mNow >= seat->wakeAt) seat->fiber->resume();

    // The last hand's other games come to its results a little later.
    if (mReport.hands >= mOptions.hands && mDoneAt < 0) mDoneAt = mNow;
    if ((mDoneAt >= 0 && mNow - mDoneAt > 10) || violations() >= mOptions.maxViolations) mIsOver = true;
    if (mNow - mLastHandAt > 20 * STUCK_SECONDS) { // 3000 s
        ++mReport.stuck;
        violation("stuck: no table ended a hand for 3000 s");
        mIsOver = true;
    }
}

// Whether every other game has gone back to the title, or waits for ever too.
bool OnlineRun::isLeftAlone(const Seat& seat) const {
    for (const std::unique_ptr<Seat>& other : mSeats) {
        Simulation& them = *other->game;
        const bool isGone = (them.isAtTitle() && them.session >= mSession) || them.isInUnlimitedWait();
        if (other.get() != &seat && !isGone) return false;
    }
    return true;
}

int OnlineRun::violations() const {
    int count = mReport.violations;
    for (const std::unique_ptr<Seat>& seat : mSeats) count += seat->game->report().violations;
    return count;
}

// A session ends when every game is back at the title; a game that waits for ever for the others (friends
// who do not come, a rematch not answered) leaves when they are all gone.
void OnlineRun::watchSessions() {
    bool isAllAtTitle = true;
    for (const std::unique_ptr<Seat>& seat : mSeats) {
        Simulation& game = *seat->game;
        if (!game.isAtTitle() || game.session < mSession) isAllAtTitle = false;
        if (!game.isInUnlimitedWait() || game.mustLeave) continue;
        const bool isAlone = isLeftAlone(*seat);
        if (!isAlone) seat->aloneSince = -1;
        if (isAlone && seat->aloneSince < 0) seat->aloneSince = mNow;
        if (isAlone && mNow - seat->aloneSince > 30) game.mustLeave = true;
    }
    if (isAllAtTitle && mAllAtTitleSince < 0) mAllAtTitleSince = mNow;
    if (!isAllAtTitle) mAllAtTitleSince = -1;
    if (mSession == 0 || (isAllAtTitle && mNow - mAllAtTitleSince > 1)) {
        mAllAtTitleSince = -1;
        startSession();
    }
}

} // namespace

std::string Report::json() const {
    nlohmann::json out;
    out["hands"] = hands;
    out["local_wins"] = localWins;
    out["broke"] = broke;
    out["stuck"] = stuck;
    out["violations"] = violations;
    out["results_checked"] = resultsChecked;
    out["virtual_seconds"] = std::round(virtualSeconds * 10) / 10;
    out["wall_seconds"] = std::round(wallSeconds * 100) / 100;
    out["faults"] = nlohmann::json::object();
    for (const auto& [kind, count] : faults) out["faults"][kind] = count;
    return out.dump();
}

std::string replayCommand(const Options& options) {
    std::string command;
    if (options.table == TableKind::Offline)
        command = fmt::format("rummy-sim --table offline --seats {} --hands {} --seed {}", options.seats,
                              options.hands, options.seed);
    else
        command = fmt::format("rummy-sim --table {} --humans {} --seats {} --hands {} --seed {}",
                              options.table == TableKind::Random ? "random" : "private", options.humans,
                              options.seats, options.hands, options.seed);
    if (options.faults) command += " --faults";
    if (options.screens) command += " --screens " + options.screens->string();
    return command;
}

Report run(const Options& options) {
    if (options.table != TableKind::Offline) {
        OnlineRun online(options);
        return online.play();
    }
    Simulation simulation(options);
    return simulation.play();
}

} // namespace rummy::sim
