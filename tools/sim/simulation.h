#pragma once

// The simulator's players and its online run: one simulated player and his game (Simulation), and the
// server, the simulated network, every game and the hostile peer, stepped frame by frame (OnlineRun).

#include "tests/support/game/test_game.h"
#include "tests/support/server/loopback_server.h"
#include "tools/sim/fiber.h"
#include "tools/sim/judge.h"
#include "tools/sim/sim.h"
#include "tools/sim/sim_network.h"
#include "tools/sim/wire_judge.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rummy::sim::internal {

using testing::TestGame;

constexpr float FRAME = TestGame::FRAME;
constexpr int OFFLINE_SKIN = 1;
constexpr std::array<std::string_view, 3> SEAT_BUTTONS{"twoPlayers", "threePlayers", "fourPlayers"};
constexpr double STUCK_SECONDS = 150;
/// Online a turn may last its whole ring (about 95 s, begun again after a pause), and a long pause or stall
/// on top.
constexpr double ONLINE_STUCK_SECONDS = 240;
constexpr int ONLINE_SKIN = 0;
/// The reaction of a player who is in no hurry, in seconds.
constexpr float THINK_FROM = 0.25f;
constexpr float THINK_TO = 0.8f;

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

/// The first shown node of that name under the root, null when none.
Node* findShown(Node& root, std::string_view name);

/// A way to finish a hand: the card laid face down and the groups, in the order that they are made.
struct ShowPlan {
    Card closing;
    std::vector<Cards> groups;
};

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
            if (mPeerMoves) mPeerMovesOnTheirWay[game].push_back(message);
            if (mOptions.faults) keepCall(game, message);
        };
        mNetwork.reachesServer = [this](int game, std::string& message) {
            peerMoveReachesServer(game, message);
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
    void peerMoveReachesServer(int game, std::string& message);
    bool isMastersMoveAtServer(int game, int seat);
    std::mt19937 mHostileRandom;
    bool mPeerSends = false; ///< While the peer's call goes out on a game's link.
    bool mPeerMoves = false; ///< And that call is a move for another seat.
    /// Those moves of each game's link, on their way to the server.
    std::map<int, std::deque<std::string>> mPeerMovesOnTheirWay;
    /// The calls that each game sent last in its room, for a peer that sends them again later.
    struct SentCalls {
        std::string room; ///< The table, the room and the game's actor number in it.
        std::vector<std::pair<std::string, nlohmann::json>> calls;
    };
    std::map<int, SentCalls> mSentCalls;
};

} // namespace rummy::sim::internal
