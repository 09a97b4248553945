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

/// A file that the server answers a plain HTTP GET of its path with, read whole at start.
struct ServedFile {
    std::string contentType;
    std::string bytes;
};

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
    /// Files by the exact path that asks for them ("/house-ad/picture.png"), such as the house ad's picture.
    /// `loadConfig` makes the files' relative names relative to the configuration's folder.
    std::map<std::string, std::filesystem::path, std::less<>> files;
};

/// Served files may be at most this large, and at most this many.
inline constexpr std::size_t MAX_SERVED_FILE_BYTES = 4 * 1024 * 1024;
inline constexpr std::size_t MAX_SERVED_FILES = 16;

/// A configuration that cannot be used; the message names the file and what is wrong.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Config readConfig(std::string_view text, std::string_view origin);
Config loadConfig(const std::filesystem::path& file);

/// The contents of the configuration's files, by path; one that cannot be read or is too large throws
/// `ConfigError`.
std::map<std::string, ServedFile, std::less<>> loadServedFiles(const Config& config);

} // namespace rummy::server
