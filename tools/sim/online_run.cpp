// The online run: the games, the server and the simulated network on one clock, frame by frame, the
// network's faults, and the comparison of what the games saw.

#include "tools/sim/simulation.h"

#include <fmt/format.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <utility>

namespace rummy::sim::internal {

namespace {

/// The server lets a silent link go after 15 s; with the delays in flight, what a game made of a hand within
/// this long before it was let go may never have reached the room.
constexpr double LET_GO_WINDOW = 20;
/// How often a hostile peer sends something, per second of the run.
constexpr double HOSTILE_PER_SECOND = 0.01;
/// The longest delays of a session's links, in seconds, one drawn for each game.
constexpr std::array<double, 5> LINK_DELAYS{0, 0.05, 0.3, 1, 2};

} // namespace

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

} // namespace rummy::sim::internal
