#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

namespace rummy::server {

/// What the server is told at start: the title's settings and how many it serves at once. docs/protocol.md
/// describes the file.
struct Config {
    std::int64_t startingCoins = 1000;
    std::map<std::string, std::string> titleData;
    /// The statistics that have leaderboards, which the server keeps in memory.
    std::set<std::string, std::less<>> leaderboards{"wincount"};
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerAddress = 64;
    double idleSeconds = 600; ///< A connection that asks nothing for so long is closed.
};

/// A configuration that cannot be used; the message names the file and what is wrong.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Config readConfig(std::string_view text, std::string_view origin);
Config loadConfig(const std::filesystem::path& file);

} // namespace rummy::server
