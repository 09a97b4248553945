/*
 * Puts a running server under load with many simulated players and measures logins, relayed calls,
 * their delay, loss and order. Each thread has a Driver with its own players, connector and Stats,
 * and takes them through login, connecting, seating, a short rest and the timed calls. A barrier
 * after each phase keeps the drivers in step, since random joins need the rooms to exist and the
 * calls need the players seated. Within a phase, pump() updates the clients again and again, and
 * they report back through the Player callbacks. Once the threads are joined, run() adds up the
 * counts of the drivers and works out the result.
 */
#include "tools/load/load.h"

#include "net/envelope.h"
#include "net/room_client.h"
#include "net/websocket_connector.h"
#include "net/wire.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <unordered_map>
#include <vector>

namespace rummy::load {

namespace {

using nlohmann::json;

constexpr std::string_view TITLE = "5C1E2";
// onRpc() counts only calls of this name, so sender and receiver must share it.
constexpr std::string_view METHOD = "relay";
/// Logins under way at once on each thread, each on a connection of its own as a starting game's.
constexpr std::size_t LOGIN_WINDOW = 32;
// Counts the first try too, because start() adds one before it connects: 3 means one try and two
// more.
constexpr int LOGIN_ATTEMPTS = 3;
// Bounds the login and each pump() without an end of its own, so a player who never gets ready
// delays a phase but can't hang the run.
constexpr double PHASE_LIMIT_SECONDS = 120;
/// After the last call, for the deliveries still on their way.
constexpr double DRAIN_SECONDS = 2;
constexpr double SETTLE_SECONDS = 0.5;
constexpr auto PASS_REST = std::chrono::microseconds(250);

double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Travels inside each call and is subtracted on arrival. That works across threads because sender
// and receiver are in one process and read the same steady clock.
std::int64_t micros() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/// What one thread counts; only that thread touches it.
struct Stats {
    std::vector<std::uint32_t> latencies; ///< Microseconds.
    // Raised by the sender, while `received` is raised by the receiver, who may belong to another
    // driver. The two can be compared only as sums over all drivers.
    std::uint64_t expected = 0;
    std::uint64_t received = 0;
    std::uint64_t outOfOrder = 0;
    int linksLost = 0;
};

// The client keeps a pointer to its Player as listener, and its ticket callback captures `this`,
// so a Player must stay at one address; the Driver holds each by unique_ptr. The callback reads
// `ticket` when called, which lets the client exist before the login has filled it in.
class Player final : public net::RoomListener {
public:
    Player(int theIndex, net::Connector& connector, Stats& theStats)
        : index(theIndex), client(connector, [this] { return ticket; }), stats(theStats) {
        client.setListener(this);
    }

    void onRpc(const net::RoomPlayer& sender, const std::string& method, const json& args) override {
        if (method != METHOD || !args.is_array() || args.size() != 2 || !args[0].is_number_integer() ||
            !args[1].is_number_integer())
            return;
        const std::int64_t late = micros() - args[1].get<std::int64_t>();
        // Latencies are kept in 32 bits to save room, so a delay beyond about 71 minutes is held
        // at the maximum instead of wrapping.
        stats.latencies.push_back(static_cast<std::uint32_t>(std::clamp<std::int64_t>(late, 0, UINT32_MAX)));
        ++stats.received;
        // A sender not heard before starts at 0, and sequences start at 1, so a first call is in
        // order.
        std::int64_t& last = lastFrom[sender.actorNumber];
        // Repeats count as well as late calls. For 1, 2, 4, 3 only the 3 is counted; the gap
        // before the 4 is not, as loss is worked out from the totals.
        if (args[0].get<std::int64_t>() <= last) ++stats.outOfOrder;
        last = args[0].get<std::int64_t>();
    }
    void onFailedToConnect(net::DisconnectCause cause) override { lose(cause); }
    void onConnectionFail(net::DisconnectCause cause) override { lose(cause); }
    void onJoinRandomFailed(int /*code*/, const std::string& /*message*/) override { refused = true; }
    void onCreateRoomFailed(int /*code*/, const std::string& /*message*/) override { refused = true; }

    // Being seated, refused or cut off each ends the wait in seat(), so one failed join does not
    // use up the phase limit.
    bool settled() const { return isLost || refused || client.inRoom(); }

    int index;
    std::string ticket;
    net::RoomClient client;
    Stats& stats;
    bool isLost = false;
    bool refused = false;
    double nextCall = 0;
    // Raised before each call, so the first one sent carries 1.
    std::int64_t sequence = 0;

private:
    void lose(net::DisconnectCause cause) {
        // Every loss is counted, but only the first five of each driver are printed, so a server
        // that goes down does not flood the output.
        if (stats.linksLost++ < 5)
            std::cerr << fmt::format("player {}: link lost: {}\n", index, net::nameOf(cause));
        isLost = true;
    }

    // The last sequence by the sender's actor number. One map is enough because a player is seated
    // at most once, by creating or by joining.
    std::unordered_map<int, std::int64_t> lastFrom;
};

/// One thread's players and their socket thread.
class Driver {
public:
    // Keeps a reference to the options, which must outlive the driver. Seeding with the first
    // index gives each driver its own spread of calls, the same on every run.
    Driver(const Options& options, int first, int count)
        : mOptions(options), mConnector(options.server), mRandom(static_cast<unsigned>(first)) {
        for (int i = 0; i < count; ++i)
            mPlayers.push_back(std::make_unique<Player>(first + i, mConnector, stats));
    }

    /// A login on its way: its player, its link, and how often it was tried.
    struct Flight {
        Player* player;
        // Null once the login has ended, well or badly; logIn() then drops the flight.
        std::unique_ptr<net::Connection> link;
        int attempts;
    };

    // Keeps up to LOGIN_WINDOW logins under way and starts a waiting one as soon as another ends.
    // Players still without a ticket at the time limit are passed over by connect().
    void logIn() {
        std::deque<Player*> waiting;
        for (auto& player : mPlayers) waiting.push_back(player.get());
        std::vector<Flight> flights;
        const double end = seconds() + PHASE_LIMIT_SECONDS;
        while ((!waiting.empty() || !flights.empty()) && seconds() < end) {
            while (flights.size() < LOGIN_WINDOW && !waiting.empty()) {
                flights.push_back({waiting.front(), nullptr, 0});
                waiting.pop_front();
                start(flights.back());
            }
            bool progressed = false;
            // poll() stands first so that it runs for every flight; the other way round, one
            // flight's progress would skip the rest of the pass.
            for (Flight& flight : flights) progressed = poll(flight) || progressed;
            std::erase_if(flights, [](const Flight& flight) { return !flight.link; });
            if (!progressed) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }

    /// Reads a login's answer, or tries again when its link closed; false while it waits.
    bool poll(Flight& flight) {
        // Messages are read before the state is looked at, so an answer that came just before the
        // link closed still counts.
        for (const std::string& message : flight.link->receive()) {
            const auto answer = net::readAnswer(message);
            if (answer && answer->ok) flight.player->ticket = answer->body.value("ticket", "");
        }
        if (!flight.player->ticket.empty()) {
            flight.link->close();
            flight.link.reset();
            return true;
        }
        if (flight.link->state() != net::Connection::State::Closed) return false;
        if (flight.attempts >= LOGIN_ATTEMPTS) {
            std::cerr << fmt::format("player {}: no login: {}\n", flight.player->index,
                                     flight.link->closeReason());
            flight.link.reset();
        } else {
            start(flight);
        }
        return true;
    }

    /// Spread over one heartbeat, as games that started at different times are: their heartbeats do not
    /// all come at once.
    void connect() {
        const double start = seconds();
        // With 100 players the 51st starts half a heartbeat after the first. The lower bound of 1
        // avoids a division by zero.
        const double step =
            net::RoomClient::HEARTBEAT / static_cast<double>(std::max<std::size_t>(1, mPlayers.size()));
        std::size_t next = 0;
        pump([&](const Player& player) {
            // Starts everyone who is due, not just the player passed in, so a slow pass catches
            // up. It must work this way because pump() may ask about only the first player in a
            // pass.
            for (const double now = seconds();
                 next < mPlayers.size() && now >= start + step * static_cast<double>(next); ++next) {
                if (!mPlayers[next]->ticket.empty())
                    mPlayers[next]->client.connectUsingSettings(mOptions.gameVersion);
            }
            // Once all starts were made, a player holds the phase back only while connected but
            // not yet in the lobby.
            return next == mPlayers.size() && (!player.client.isConnected() || player.client.inLobby());
        });
    }

    /// The first of each group of `roomSize` makes a room; the others find one by a random join.
    void seat(bool creators) {
        const int size = mOptions.roomSize;
        for (auto& player : mPlayers) {
            // With rooms of 4, players 0, 4 and 8 are the creators. The indexes run on across the
            // drivers, so the room names load0, load1 and load2 don't clash. Players who never
            // reached the lobby are left out.
            if (!player->client.inLobby() || (player->index % size == 0) != creators) continue;
            if (creators) {
                net::RoomOptions room;
                room.maxPlayers = size;
                room.customRoomProperties = {{"RUMMY", size}};
                room.propertiesListedInLobby = {"RUMMY"};
                player->client.createRoom(fmt::format("load{}", player->index / size), room);
            } else {
                player->client.joinRandomRoom({{"RUMMY", size}}, size);
            }
        }
        // Waits only for the half that acted in this call; the others count as done at once.
        pump([&](const Player& player) {
            return player.settled() || (player.index % size == 0) != creators || !player.client.isConnected();
        });
    }

    void settle() {
        // The condition is never true, so this always lasts the full time and keeps the clients
        // updated without any calls.
        pump([](const Player&) { return false; }, seconds() + SETTLE_SECONDS);
    }

    // Asks the live clients, so it has to be read before disconnect().
    int seated() const {
        return static_cast<int>(
            std::ranges::count_if(mPlayers, [](const auto& p) { return p->client.inRoom(); }));
    }
    // Counting only the players who are master client counts a room once, however many sit in it.
    int roomsMade() const {
        return static_cast<int>(std::ranges::count_if(
            mPlayers, [&](const auto& p) { return p->client.inRoom() && p->client.isMasterClient(); }));
    }

    void relay(double start, double end) {
        std::uniform_real_distribution<double> phase(0, 1);
        // A random first call within one interval spreads the load; otherwise all players would
        // call at the same moment.
        for (auto& player : mPlayers) player->nextCall = start + phase(mRandom) * interval(*player);
        pump([](const Player&) { return false; }, end, true);
        // Goes on receiving without new calls, so that deliveries still under way are not taken
        // for lost.
        pump([](const Player&) { return false; }, end + DRAIN_SECONDS);
    }

    void disconnect() {
        for (auto& player : mPlayers) player->client.disconnect();
        // No pump() runs after this, so each client gets one last update here.
        for (auto& player : mPlayers) player->client.update(seconds());
    }

    Stats stats;

private:
    void start(auto& flight) {
        ++flight.attempts;
        // Replaces the link, so a retry drops the closed one. The device id depends only on the
        // index, so every try, and every later run, logs in as the same device.
        flight.link = mConnector.connect();
        const json body{{"titleId", TITLE},
                        {"customId", fmt::format("load-device-{:010}", flight.player->index)},
                        {"createAccount", true}};
        flight.link->send(net::writeRequest({1, std::string(net::ops::Login), "", body}));
    }

    /// Seconds between one player's calls, so that each of the others receives its share.
    double interval(const Player& player) const {
        const int others = player.client.playerCount() - 1;
        // In a room of 4 with 30 deliveries per second wanted, a player calls every 3 / 30 = 0.1
        // s; each then hears 10 calls a second from each of 3 others. Zero means there is nobody
        // to call.
        return others <= 0 ? 0 : others / mOptions.deliveriesPerPlayerPerSecond;
    }

    template <class Done>
    void pump(Done done, double until = 0, bool calling = false) {
        // Zero stands for no end given and takes the phase limit. Otherwise `until` is a time on
        // the clock of seconds(), not a duration.
        if (until == 0) until = seconds() + PHASE_LIMIT_SECONDS;
        for (;;) {
            const double now = seconds();
            bool allDone = true;
            for (auto& owned : mPlayers) {
                Player& player = *owned;
                player.client.update(now);
                if (calling && player.client.inRoom() && now >= player.nextCall) {
                    const double step = interval(player);
                    if (step > 0) {
                        player.client.call(std::string(METHOD), net::RpcTarget::Others,
                                           json::array({++player.sequence, micros()}));
                        // Counted at sending from the room's size at that moment, as a call to
                        // Others does not come back to its sender.
                        stats.expected += static_cast<std::uint64_t>(player.client.playerCount() - 1);
                        // Adds to the due time, not to `now`, so late passes don't lower the rate:
                        // a call due at 1.0 and sent at 1.002 with a step of 0.1 is followed by
                        // one due at 1.1.
                        player.nextCall += step;
                    } else {
                        // Alone in the room: looks again in a second.
                        player.nextCall = now + 1;
                    }
                }
                // After the first player who isn't done, `done` is not called again in this pass,
                // though every client is still updated.
                allDone = allDone && done(player);
            }
            // While calling, only the time ends the loop, whatever `done` says.
            if ((allDone && !calling) || now >= until) return;
            // A short rest between passes leaves the cores to the sockets' threads and the server.
            std::this_thread::sleep_for(PASS_REST);
        }
    }

    const Options& mOptions;
    // Declared before the players so that it is destroyed after them, as their clients hold a
    // reference to it.
    net::WebSocketConnector mConnector;
    std::mt19937 mRandom;
    std::vector<std::unique_ptr<Player>> mPlayers;
};

/// Each player needs a socket for his room and, for a moment, one for his login.
void raiseFileLimit(const Options& options) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    // For 2000 players on 4 threads this is 2000 + 32 * 4 + 256 = 2384.
    const auto wanted =
        static_cast<rlim_t>(options.players) + LOGIN_WINDOW * static_cast<rlim_t>(options.threads) + 256;
    if (limit.rlim_cur < wanted && limit.rlim_cur < limit.rlim_max) {
        // Only the soft limit is raised, and no further than the hard limit, which needs no
        // special rights.
        limit.rlim_cur = std::min(limit.rlim_max, std::max(wanted, limit.rlim_cur));
        if (setrlimit(RLIMIT_NOFILE, &limit) == 0)
            std::cerr << fmt::format("rummy-load: raised the open files limit to {}\n", limit.rlim_cur);
    }
    if (limit.rlim_cur < wanted) {
        std::cerr << fmt::format("rummy-load: {} players want some {} open files, and only {} are allowed\n",
                                 options.players, wanted, limit.rlim_cur);
    }
}

} // namespace

std::string Result::json() const {
    // Rounded for reading: the rates to one decimal, so 1234.56 becomes 1234.6, and the delay to
    // three, which is whole microseconds.
    return nlohmann::json{{"players", players},
                          {"logins_per_s", std::round(loginsPerSecond * 10) / 10},
                          {"deliveries_per_s", std::round(deliveriesPerSecond * 10) / 10},
                          {"p99_ms", std::round(p99Milliseconds * 1000) / 1000},
                          {"lost", lost},
                          {"out_of_order", outOfOrder},
                          {"links_lost", linksLost},
                          {"rooms", rooms}}
        .dump();
}

namespace {

/// Every driver through the phases in step, on a thread each; the times at which each phase ended, the
/// first being the start.
std::vector<double> runPhases(std::vector<std::unique_ptr<Driver>>& drivers, const Options& options) {
    std::mutex marksMutex;
    std::vector<double> marks{seconds()};
    // The barrier runs this once per phase, before it lets any thread go on, so a mark is the time
    // the slowest driver arrived. std::barrier requires it to be noexcept.
    const auto mark = [&]() noexcept {
        const std::scoped_lock lock(marksMutex);
        marks.push_back(seconds());
    };
    // Every thread must arrive the same number of times, or the others wait for ever. The six
    // arrivals and the start make seven marks.
    std::barrier sync(static_cast<std::ptrdiff_t>(drivers.size()), mark);
    std::atomic<double> relayStart = 0;
    std::vector<std::thread> running;
    running.reserve(drivers.size());
    for (auto& owned : drivers) {
        // `driver` is captured by value because `owned` changes with each turn of the loop. The
        // rest is captured by reference, which holds because the threads are joined before this
        // function returns.
        running.emplace_back([&, driver = owned.get()] {
            driver->logIn();
            sync.arrive_and_wait(); // marks[1]: logged in
            driver->connect();
            sync.arrive_and_wait();
            driver->seat(true);
            sync.arrive_and_wait();
            driver->seat(false);
            sync.arrive_and_wait();
            driver->settle();
            sync.arrive_and_wait(); // marks[5]: the calls begin
            double start = relayStart.load();
            if (start == 0) {
                double none = 0;
                // The first thread to get here sets the start; for the others the exchange fails
                // and they load its value. So all drivers call over the same span of time.
                relayStart.compare_exchange_strong(none, seconds());
                start = relayStart.load();
            }
            driver->relay(start, start + options.seconds);
            sync.arrive_and_wait();
        });
    }
    for (std::thread& thread : running) thread.join();
    return marks;
}

} // namespace

Result run(const Options& options) {
    raiseFileLimit(options);
    // No more threads than players, so that no driver is left without one, and at least one
    // thread.
    const int threads = std::clamp(options.threads, 1, std::max(1, options.players));
    std::vector<std::unique_ptr<Driver>> drivers;
    for (int t = 0, first = 0; t < threads; ++t) {
        // The remainder goes to the first drivers: 10 players on 3 threads make 4, 3 and 3, with
        // first indexes 0, 4 and 7.
        const int count = options.players / threads + (t < options.players % threads ? 1 : 0);
        drivers.push_back(std::make_unique<Driver>(options, first, count));
        first += count;
    }
    const std::vector<double> marks = runPhases(drivers, options);

    Result result;
    std::vector<std::uint32_t> latencies;
    std::uint64_t expected = 0;
    std::uint64_t received = 0;
    for (auto& driver : drivers) {
        // The threads have ended, so their counts can be read without a lock. The clients are
        // still in their rooms, which seated() and roomsMade() depend on.
        result.players += driver->seated();
        result.rooms += driver->roomsMade();
        result.outOfOrder += driver->stats.outOfOrder;
        result.linksLost += driver->stats.linksLost;
        expected += driver->stats.expected;
        received += driver->stats.received;
        latencies.insert(latencies.end(), driver->stats.latencies.begin(), driver->stats.latencies.end());
    }
    for (auto& driver : drivers) driver->disconnect();
    // The login phase lasts until the slowest driver is through. The tiny lower bound avoids a
    // division by zero.
    result.loginsPerSecond = options.players / std::max(1e-9, marks[1] - marks[0]);
    result.deliveriesPerSecond = static_cast<double>(received) / std::max(1e-9, options.seconds);
    // The counts are unsigned, so without the test more received than expected would wrap to a
    // huge number.
    result.lost = expected > received ? expected - received : 0;
    if (!latencies.empty()) {
        // For 200 latencies this is index 198, for a single one index 0, so it stays inside the
        // vector. nth_element puts just that value in its sorted place, which is cheaper than a
        // full sort.
        const auto at = latencies.begin() + static_cast<std::ptrdiff_t>(latencies.size() * 99 / 100);
        std::nth_element(latencies.begin(), at, latencies.end());
        result.p99Milliseconds = *at / 1000.0;
    }
    return result;
}

} // namespace rummy::load
