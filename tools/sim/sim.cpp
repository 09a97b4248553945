/*
 * Plays one run of the game and puts its outcome into words. The kind of table decides who plays:
 * an offline table goes to a single Simulation, the other kinds to an OnlineRun that drives
 * several, and both give back a Report. Options can also be turned into a command line, and a
 * Report into one line of JSON.
 */
#include "tools/sim/sim.h"

#include "tools/sim/simulation.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace rummy::sim {

std::string Report::json() const {
    nlohmann::json out;
    out["hands"] = hands;
    out["local_wins"] = localWins;
    out["broke"] = broke;
    out["stuck"] = stuck;
    out["violations"] = violations;
    out["results_checked"] = resultsChecked;
    // Rounded to tenths, so 12.34 becomes 12.3; the wall's seconds below keep hundredths.
    out["virtual_seconds"] = std::round(virtualSeconds * 10) / 10;
    out["wall_seconds"] = std::round(wallSeconds * 100) / 100;
    // Set before the loop so that a run without faults still has the key, with an empty object.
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
        internal::OnlineRun online(options);
        return online.play();
    }
    internal::Simulation simulation(options);
    return simulation.play();
}

} // namespace rummy::sim
