#pragma once

#include "net/server_url.h"

#include <cstdint>
#include <string>

namespace rummy::load {

struct Options {
    net::ServerUrl server;
    int players = 100;
    double seconds = 10;
    int threads = 4; ///< Each drives its share of the players and has one socket thread of its own.
    double deliveriesPerPlayerPerSecond = 1.5;
    int roomSize = 4;
    std::string gameVersion = "load";
};

struct Result {
    int players = 0; ///< Seated in a room when the calls began.
    double loginsPerSecond = 0;
    double deliveriesPerSecond = 0;
    double p99Milliseconds = 0; ///< From a call to its arrival at another player.
    std::uint64_t lost = 0;     ///< Deliveries that the room owed and that never came.
    std::uint64_t outOfOrder = 0;
    int linksLost = 0;
    int rooms = 0;

    std::string json() const;
};

/// Logs the players in over WebSockets, seats them in rooms by a random join, and has every player call the
/// others of his room so that each receives the deliveries asked for; then counts what came and how late.
Result run(const Options& options);

} // namespace rummy::load
