/*
 * Turns the JSON configuration into a checked Config and loads the files that it offers for
 * download. readConfig hands each top-level key to a reader that checks the value, and the first
 * problem ends the load with a ConfigError that names its origin. loadConfig reads the text from
 * disk and then ties the file names to the configuration's folder. loadServedFiles comes last, as
 * it opens the paths that loadConfig has completed.
 */
#include "server/config.h"

#include "server/limits.h"
#include "server/text_rules.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace rummy::server {

using nlohmann::json;

namespace {

constexpr std::string_view CROSS_PROMOTION_KEY = "crosspromotiondata";

// Does not return, so the readers go on after a failed check without an else. The message puts the
// origin first, as in "server.json: this is not JSON".
[[noreturn]] void refuse(std::string_view origin, std::string_view problem) {
    throw ConfigError(fmt::format("{}: {}", origin, problem));
}

// Both bounds are allowed values. 5.0 is refused, since the JSON library holds it as a
// floating-point number. An unsigned number too large for 64 signed bits turns negative in the
// conversion and falls below `least`, which holds while callers pass 0 or more.
std::int64_t readWhole(const json& value, std::string_view name, std::int64_t least, std::int64_t most,
                       std::string_view origin) {
    if (!value.is_number_integer()) refuse(origin, fmt::format("\"{}\" must be a whole number", name));
    const auto number = value.get<std::int64_t>();
    if (number < least || number > most) {
        refuse(origin, fmt::format("\"{}\" must lie between {} and {}", name, least, most));
    }
    return number;
}

/// The house ad's record is read by the game as JSON: a record that it cannot read is caught here.
void checkCrossPromotion(const std::string& text, std::string_view origin) {
    // With exceptions switched off, text that does not parse gives a discarded value. That is not
    // an object either, so one test below catches both cases.
    const json record = json::parse(text, nullptr, false);
    const auto where = fmt::format("title data \"{}\"", CROSS_PROMOTION_KEY);
    if (!record.is_object()) refuse(origin, fmt::format("{} must be the text of a JSON object", where));
    // Each key may be absent; only its type is checked. contains must come first, because
    // operator[] on a const object requires the key to exist.
    for (const char* key : {"androidappurl", "picurlandroid"}) {
        if (record.contains(key) && !record[key].is_string()) {
            refuse(origin, fmt::format("{}: \"{}\" must be a string", where, key));
        }
    }
    if (record.contains("showad") && !record["showad"].is_boolean()) {
        refuse(origin, fmt::format("{}: \"showad\" must be true or false", where));
    }
}

std::map<std::string, std::string> readTitleData(const json& value, std::string_view origin) {
    if (!value.is_object()) refuse(origin, "\"titleData\" must be an object");
    std::map<std::string, std::string> data;
    for (const auto& [key, entry] : value.items()) {
        // Numbers and objects must be written as text here, for instance "5" rather than 5.
        if (!entry.is_string()) refuse(origin, fmt::format("title data \"{}\" must be a string", key));
        data.emplace(key, entry.get<std::string>());
    }
    if (const auto found = data.find(std::string(CROSS_PROMOTION_KEY)); found != data.end()) {
        checkCrossPromotion(found->second, origin);
    }
    return data;
}

std::set<std::string, std::less<>> readLeaderboards(const json& value, std::string_view origin) {
    constexpr std::size_t MOST = 20;
    // The limit counts the entries as written, while the set keeps a repeated name once: ["wins",
    // "wins"] counts as 2 and yields one leaderboard.
    if (!value.is_array() || value.size() > MOST) {
        refuse(origin, fmt::format("\"leaderboards\" must be a list of at most {} statistics", MOST));
    }
    std::set<std::string, std::less<>> names;
    for (const json& name : value) {
        if (!name.is_string() ||
            !isPlainName(name.get_ref<const std::string&>(), 1, limits::MAX_STATISTIC_NAME_BYTES)) {
            refuse(origin, "\"leaderboards\" must name statistics of 1 to 64 characters of A-Z a-z 0-9 _ -");
        }
        names.insert(name.get<std::string>());
    }
    return names;
}

/// A path of a request, taken as it is: plain characters, no empty or dot segments, no query.
bool isServablePath(std::string_view path) {
    constexpr std::size_t MOST = 128;
    // The least size of 2 rules out the empty text, for which front and back would be undefined,
    // and the bare "/".
    if (path.size() < 2 || path.size() > MOST || path.front() != '/' || path.back() == '/') return false;
    const bool isPlain = std::ranges::all_of(path, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.' || c == '/';
    });
    // "/." catches every segment that starts with a dot, so "/../a.png" and "/.hidden" fail while
    // "/a.b.png" passes.
    return isPlain && path.find("//") == std::string_view::npos && path.find("/.") == std::string_view::npos;
}

std::map<std::string, std::filesystem::path, std::less<>> readFiles(const json& value,
                                                                    std::string_view origin) {
    if (!value.is_object() || value.size() > MAX_SERVED_FILES) {
        refuse(origin,
               fmt::format("\"files\" must be an object of at most {} files by path", MAX_SERVED_FILES));
    }
    std::map<std::string, std::filesystem::path, std::less<>> files;
    for (const auto& [path, file] : value.items()) {
        if (!isServablePath(path)) {
            refuse(origin, fmt::format(R"("files": "{}" must be a path such as /folder/name.png)", path));
        }
        // A value that is not a string becomes an empty path, which the next test refuses with the
        // same message.
        const std::filesystem::path name = file.is_string() ? file.get<std::string>() : std::string();
        // Judges the written name only: ".." is refused anywhere in it, even in "a/../b.png".
        // Whether the file exists shows in loadServedFiles.
        const bool isInside = !name.empty() && name.is_relative() &&
                              std::ranges::none_of(name, [](const auto& part) { return part == ".."; });
        if (!isInside) {
            refuse(origin,
                   fmt::format(R"("files": "{}" must name a file below the configuration's folder)", path));
        }
        files.emplace(path, name);
    }
    return files;
}

// Goes by the extension alone, with its dot and in lower case: "logo.PNG" gets the general type at
// the end.
std::string contentTypeOf(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".png") return "image/png";
    if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
    if (extension == ".json") return "application/json";
    return "application/octet-stream";
}

} // namespace

// Settings that the text leaves out keep the defaults of Config, so "{}" is a valid configuration.
// File names come back as written, relative to no folder yet.
Config readConfig(std::string_view text, std::string_view origin) {
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) refuse(origin, "this is not JSON");
    if (!root.is_object()) refuse(origin, "the configuration must be a JSON object");
    Config config;
    for (const auto& [key, value] : root.items()) {
        if (key == "startingCoins") {
            config.startingCoins = readWhole(value, key, 0, limits::MAX_BALANCE, origin);
        } else if (key == "titleData") {
            config.titleData = readTitleData(value, origin);
        } else if (key == "leaderboards") {
            config.leaderboards = readLeaderboards(value, origin);
        } else if (key == "maxConnections") {
            config.maxConnections = static_cast<std::size_t>(readWhole(value, key, 1, 1'000'000, origin));
        } else if (key == "maxConnectionsPerAddress") {
            config.maxConnectionsPerAddress =
                static_cast<std::size_t>(readWhole(value, key, 1, 1'000'000, origin));
        } else if (key == "files") {
            config.files = readFiles(value, origin);
        } else if (key == "idleSeconds") {
            // At most 86400 seconds, which is one day.
            config.idleSeconds = static_cast<double>(readWhole(value, key, 1, 24 * 60 * 60, origin));
        } else {
            // A misspelt key stops the load; otherwise its setting would silently keep the
            // default.
            refuse(origin, fmt::format("\"{}\" is not a setting", key));
        }
    }
    return config;
}

Config loadConfig(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream) throw ConfigError(fmt::format("{}: cannot be read", file.string()));
    std::ostringstream text;
    text << stream.rdbuf();
    // Catches a read that broke off midway. An empty file passes this test and is refused by
    // readConfig as not being JSON.
    if (stream.bad()) throw ConfigError(fmt::format("{}: cannot be read", file.string()));
    Config config = readConfig(text.str(), file.string());
    // The names must be relative, as readFiles ensures, because joining an absolute one would
    // discard the folder. "conf/server.json" with "img/a.png" gives "conf/img/a.png"; a
    // configuration given without a folder leaves the name relative to the working directory.
    for (auto& [path, name] : config.files) name = file.parent_path() / name;
    return config;
}

std::map<std::string, ServedFile, std::less<>> loadServedFiles(const Config& config) {
    std::map<std::string, ServedFile, std::less<>> served;
    for (const auto& [path, file] : config.files) {
        std::error_code error;
        // This form reports failure through `error` instead of throwing a filesystem_error, so
        // callers have only ConfigError to catch. The size is checked before the buffer is
        // allocated.
        const auto size = std::filesystem::file_size(file, error);
        if (error) throw ConfigError(fmt::format("{}: cannot be read: {}", file.string(), error.message()));
        if (size > MAX_SERVED_FILE_BYTES) {
            throw ConfigError(fmt::format("{}: larger than {} bytes", file.string(), MAX_SERVED_FILE_BYTES));
        }
        std::ifstream stream(file, std::ios::binary);
        if (!stream.is_open()) throw ConfigError(fmt::format("{}: cannot be read", file.string()));
        std::string bytes(size, '\0');
        stream.read(bytes.data(), static_cast<std::streamsize>(size));
        // Fewer bytes than the size promised, as when the file shrank in between, count as a
        // failure, so no file is served cut short. An empty file passes with 0 of 0 bytes.
        if (stream.gcount() != static_cast<std::streamsize>(size)) {
            throw ConfigError(fmt::format("{}: cannot be read", file.string()));
        }
        served.emplace(path, ServedFile{contentTypeOf(file), std::move(bytes)});
    }
    return served;
}

} // namespace rummy::server
