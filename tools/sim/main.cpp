#include "tools/sim/sim.h"

#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    CLI::App cli("Plays whole offline hands by taps and drags on a virtual clock, and checks the table.");
    rummy::sim::Options options;
    std::string table = "offline";
    std::string screens;
    cli.add_option("--table", table, "The kind of table")->check(CLI::IsMember({"offline"}));
    cli.add_option("--seats", options.seats, "Seats at the table")->check(CLI::Range(2, 4));
    cli.add_option("--hands", options.hands, "Hands to play")->check(CLI::PositiveNumber);
    cli.add_option("--seed", options.seed, "Seeds the game and the player");
    cli.add_flag("--faults", options.faults, "Also time out, show wrongly, tap at random, pause and quit");
    cli.add_option("--screens", screens, "Saves a picture of each screen passed into this folder");
    CLI11_PARSE(cli, argc, argv);
    if (!screens.empty()) options.screens = screens;

    const rummy::sim::Report report = rummy::sim::run(options);
    for (const std::string& message : report.messages) std::cerr << message << '\n';
    if (!report.isClean()) std::cerr << "replay: " << rummy::sim::replayCommand(options) << '\n';
    std::cout << report.json() << std::endl;
    return report.isClean() ? 0 : 1;
}
