/*
 * Turns the command line into one `Options`, runs the sim once with it and reports the outcome.
 * Options are parsed first, then the seat count is settled from the kind of table, and only then
 * are humans checked against seats. The JSON report goes to stdout and everything meant for a
 * reader to stderr, so stdout can be piped to a parser. The exit code is 0 for a report that
 * `isClean()`, 1 for another report or an exception, and 2 for a refused mix of options.
 */
#include "tools/sim/sim.h"

#include <CLI/CLI.hpp>

#include <iostream>

namespace {

int run(int argc, char** argv) {
    CLI::App cli("Plays whole hands by taps and drags on a virtual clock, and checks the tables: offline, or "
                 "several games at an online table with the server, over a simulated network.");
    rummy::sim::Options options;
    std::string table = "offline";
    std::string screens;
    cli.add_option("--table", table, "The kind of table")
        ->check(CLI::IsMember({"offline", "random", "private"}));
    // Kept so that `count()` can later tell a `--seats` that was given from the default.
    CLI::Option* seats =
        cli.add_option("--seats", options.seats, "Seats at the table (a private table: the humans)")
            ->check(CLI::Range(2, 4));
    cli.add_option("--humans", options.humans, "Games at an online table")->check(CLI::Range(1, 4));
    cli.add_option("--hands", options.hands, "Hands to play")->check(CLI::PositiveNumber);
    cli.add_option("--seed", options.seed, "Seeds the game and the player");
    cli.add_flag(
        "--faults", options.faults,
        "Also time out, show wrongly, tap at random, pause and quit; online, slow, stalled and cut links "
        "and a server restart too");
    cli.add_option("--frame", options.frame, "Online: seconds of each frame")->check(CLI::Range(0.005, 0.1));
    cli.add_option("--screens", screens, "Saves a picture of each screen passed into this folder");
    // Returns from here on a parse error or `--help`, so nothing below runs.
    CLI11_PARSE(cli, argc, argv);
    if (!screens.empty()) options.screens = screens;
    if (table == "random") options.table = rummy::sim::TableKind::Random;
    if (table == "private") {
        options.table = rummy::sim::TableKind::Private;
        // A private table is as big as its friends.
        if (options.humans < 2) {
            std::cerr << "a private table needs --humans 2 or more\n";
            return 2;
        }
        // Overrides any `--seats`: with `--seats 4 --humans 2` the table has 2.
        options.seats = options.humans;
    } else if (options.table == rummy::sim::TableKind::Random && seats->count() == 0) {
        options.seats = 4;
    }
    // Must follow the settling of seats: `--table random --humans 4` alone passes, as seats became
    // 4.
    if (options.humans > options.seats) {
        std::cerr << "more humans than seats\n";
        return 2;
    }

    const rummy::sim::Report report = rummy::sim::run(options);
    for (const std::string& message : report.messages) std::cerr << message << '\n';
    if (!report.isClean()) std::cerr << "replay: " << rummy::sim::replayCommand(options) << '\n';
    std::cout << report.json() << std::endl;
    return report.isClean() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "rummy-sim: " << error.what() << '\n';
        return 1;
    }
}
