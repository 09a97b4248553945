#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rummy {
class App;
}

namespace rummy::net {
class Connector;
}

namespace rummy::sim {

/// The kinds of table that a run plays at.
enum class TableKind { Offline, Random, Private };

/// What to play: one offline table, hand after hand, from one seed; or an online table of several whole
/// games and the server in one process, over a simulated network.
struct Options {
    TableKind table = TableKind::Offline;
    int seats = 4;  ///< The table's size; at a private table, the number of humans.
    int humans = 1; ///< Games at an online table.
    int hands = 10; ///< Online: hands that the table ends, counted once however many games saw them.
    std::uint32_t seed = 1;
    bool faults =
        false; ///< Time-outs, wrong shows, stray taps, pauses and quits too; online, network faults.
    float frame = 0.05f; ///< Online: the seconds of one frame of every game.
    /// Online: the links of game i to a server of the caller's. Empty: a simulated network to a loopback
    /// server in this process, on the run's clock.
    std::function<std::unique_ptr<net::Connector>(int game)> connector;
    /// With a connector: at most this many virtual seconds to one of the wall's, as a server that counts
    /// real time (its rate limits, its time-outs) needs; 0 for none.
    double pace = 0;
    std::optional<std::filesystem::path> screens; ///< Where to save a picture of each screen passed.
    int maxViolations = 20;                       ///< The run stops after this many.

    /// Called as each hand ends, with the count of hands ended so far: for measurements over a long run.
    std::function<void(int hands, App& app)> onHandEnded;
    std::function<void(App&)> onFrame; ///< After every frame, to watch a run.
};

/// How the run went.
struct Report {
    int hands = 0;
    int localWins = 0;  ///< Hands that the sim's own player won.
    bool broke = false; ///< The player ran out of the coins that a table needs, and the run ended there.
    int stuck = 0;
    int violations = 0;
    int resultsChecked = 0; ///< Result screens whose rows were read.
    double virtualSeconds = 0;
    double wallSeconds = 0;
    std::map<std::string, int> faults; ///< How often each kind was played.
    std::vector<std::string> messages; ///< What broke, where and when.

    bool isClean() const { return stuck == 0 && violations == 0; }

    /// One line.
    std::string json() const;
};

/// Plays the whole game, with its real scenes, on a virtual clock and without a display, by taps and drags
/// only, and checks the table throughout.
Report run(const Options& options);

/// The command line that plays the same run again.
std::string replayCommand(const Options& options);

} // namespace rummy::sim
