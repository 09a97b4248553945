// rummy-load: many players on a running server, seated in rooms, relaying calls; one line of JSON at the end.

#include "tools/load/load.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <sstream>

namespace {

/// The resident and the peak resident memory of a process, in MiB, from its status.
nlohmann::json memoryOf(int pid) {
    // When no such process can be read, the stream opens in a failed state, the loop never runs
    // and the object stays empty, so merging it into the result adds nothing.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    nlohmann::json memory = nlohmann::json::object();
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string name;
        double kilobytes = 0;
        // The name is read up to the blank and so keeps its colon, which the comparisons below
        // include. A line whose second field is no number matters only if its name is one of those
        // two.
        fields >> name >> kilobytes;
        // Rounded to one decimal: 123456 kB is 120.5625 MiB, times 10 rounds to 1206, which gives
        // 120.6.
        if (name == "VmRSS:") memory["server_rss_mib"] = std::round(kilobytes / 1024 * 10) / 10;
        if (name == "VmHWM:") memory["server_peak_rss_mib"] = std::round(kilobytes / 1024 * 10) / 10;
    }
    return memory;
}

int run(int argc, char** argv) {
    CLI::App cli("Logs many players in to a server, seats them in rooms and relays calls among them.");
    rummy::load::Options options;
    std::string server = "ws://127.0.0.1:47800/";
    int serverPid = 0;
    cli.add_option("--server", server, "The server's URL")->capture_default_str();
    cli.add_option("--players", options.players, "Players to log in and seat")->check(CLI::Range(1, 100'000));
    cli.add_option("--seconds", options.seconds, "How long the calls go on")->check(CLI::PositiveNumber);
    cli.add_option("--threads", options.threads, "Threads driving the players, each with a socket thread")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    cli.add_option("--room-size", options.roomSize, "Players in a room")
        ->check(CLI::Range(2, 8))
        ->capture_default_str();
    cli.add_option("--server-pid", serverPid, "Also reports the memory of this server process");
    // The macro returns from this function by itself on a bad option or on a request for help, so
    // nothing below runs then.
    CLI11_PARSE(cli, argc, argv);
    const auto url = rummy::net::parseServerUrl(server);
    if (!url) {
        std::cerr << "rummy-load: not a server URL: " << server << '\n';
        return 2;
    }
    options.server = *url;

    const rummy::load::Result result = rummy::load::run(options);
    // Parsed back into an object so that the memory fields can join it and the output stays a
    // single line.
    nlohmann::json line = nlohmann::json::parse(result.json());
    // Read only after the run has returned, so the peak takes in the load just made.
    if (serverPid > 0) line.update(memoryOf(serverPid));
    std::cout << line.dump() << std::endl;
    // Lost deliveries or lost links make the status 1, while late or reordered ones show only in
    // the JSON.
    return result.lost == 0 && result.linksLost == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "rummy-load: " << error.what() << '\n';
        return 1;
    }
}
