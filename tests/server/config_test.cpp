/*
 * Tests how the server's settings are read from JSON text and from a file, which defaults fill the
 * gaps and how bad settings are refused. Problems surface as a ConfigError whose text names the
 * source and the setting. The files to be served take a second step: loadConfig reads the
 * settings, and loadServedFiles then turns the files they list into bytes and content types.
 */
#include "server/config.h"
#include "tests/support/server/loopback_server.h"

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace rummy::server {
namespace {

TEST(Config, OfTheGameHoldsTheTitleDataThatItReads) {
    const Config config = testing::LoopbackServer::defaultConfig();
    EXPECT_EQ(config.startingCoins, 1000);
    // at() throws when the key is missing, so absent title data fails the test here.
    EXPECT_EQ(config.titleData.at("photongameversion"), "6");
    // The value is a JSON object written as a string, so it needs a parse of its own.
    const auto ad = nlohmann::json::parse(config.titleData.at("crosspromotiondata"));
    EXPECT_TRUE(ad.at("androidappurl").is_string());
    EXPECT_TRUE(ad.at("picurlandroid").is_string());
    EXPECT_TRUE(ad.at("showad").is_boolean());
}

TEST(Config, ReadsEverySettingAndLeavesOutNone) {
    // The second argument only names the source of the text for error messages; no file is opened
    // under it.
    const Config config = readConfig(
        R"({"startingCoins": 50, "titleData": {"a": "b"}, "leaderboards": ["w", "x"], "maxConnections": 9,
                                         "maxConnectionsPerAddress": 3, "idleSeconds": 30})",
        "test");
    EXPECT_EQ(config.startingCoins, 50);
    EXPECT_EQ(config.titleData, (std::map<std::string, std::string>{{"a", "b"}}));
    EXPECT_EQ(config.leaderboards, (std::set<std::string, std::less<>>{"w", "x"}));
    EXPECT_EQ(config.maxConnections, 9u);
    EXPECT_EQ(config.maxConnectionsPerAddress, 3u);
    EXPECT_EQ(config.idleSeconds, 30);
    // An empty object is valid: the settings it leaves out keep their defaults.
    EXPECT_EQ(readConfig("{}", "test").startingCoins, 1000);
    EXPECT_EQ(readConfig("{}", "test").leaderboards, (std::set<std::string, std::less<>>{"wincount"}));
}

TEST(Config, ThatIsMalformedIsRefusedSayingWhy) {
    // Each pair holds a text and a part of the message expected for it. Names are matched with
    // their case, so "startingcoins" is unknown, and the JSON inside the title data is checked as
    // well as the JSON around it.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "not JSON"},
        {"{\"startingCoins\": 5", "not JSON"},
        {"[]", "must be a JSON object"},
        {R"({"startingcoins": 5})", "\"startingcoins\" is not a setting"},
        {R"({"startingCoins": -1})", "\"startingCoins\" must lie between"},
        {R"({"startingCoins": "1000"})", "\"startingCoins\" must be a whole number"},
        {R"({"maxConnections": 0})", "\"maxConnections\" must lie between"},
        {R"({"titleData": {"photongameversion": 6}})", "\"photongameversion\" must be a string"},
        {R"({"titleData": []})", "\"titleData\" must be an object"},
        {R"({"leaderboards": "wincount"})", "\"leaderboards\" must be a list"},
        {R"({"leaderboards": ["win count"]})", "\"leaderboards\" must name statistics"},
        {R"({"titleData": {"crosspromotiondata": "{broken"}})", "must be the text of a JSON object"},
        {R"({"titleData": {"crosspromotiondata": "{\"showad\": \"yes\"}"}})",
         "\"showad\" must be true or false"},
        {R"({"titleData": {"crosspromotiondata": "{\"androidappurl\": 5}"}})",
         "\"androidappurl\" must be a string"},
        {R"({"files": {"a.png": "a.png"}})", "\"a.png\" must be a path"},
        {R"({"files": {"/pictures/../a.png": "a.png"}})", "must be a path"},
        {R"({"files": {"/a.png?x=1": "a.png"}})", "must be a path"},
        {R"({"files": {"/a.png": "../secrets/a.png"}})", "must name a file below the configuration's folder"},
        {R"({"files": {"/a.png": "/etc/passwd"}})", "must name a file below"},
        {R"({"files": {"/a.png": 5}})", "must name a file below"},
    };
    for (const auto& [text, problem] : cases) {
        // Returning normally is the failure here. Only ConfigError is caught, so an exception of
        // another type also fails the test.
        try {
            readConfig(text, "server.json");
            ADD_FAILURE() << text;
        } catch (const ConfigError& error) {
            EXPECT_NE(std::string(error.what()).find("server.json: "), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find(problem), std::string::npos) << error.what();
        }
    }
    // A file that cannot be read is reported with the same type as a malformed one.
    EXPECT_THROW(loadConfig("/nonexistent/server.json"), ConfigError);
}

TEST(Config, ServesItsFilesFromItsOwnFolder) {
    // The process id keeps test runs at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / fmt::format("served-{}", ::getpid());
    std::filesystem::create_directories(folder / "ads");
    // The unnamed stream is destroyed at the end of the statement, which writes the file out
    // before it is read below.
    std::ofstream(folder / "ads" / "a.png") << "picture";
    // The key is the path under which the file is served; the value is the file, relative to the
    // folder of config.json.
    std::ofstream(folder / "config.json") << R"({"files": {"/house/a.png": "ads/a.png"}})";
    const auto served = loadServedFiles(loadConfig(folder / "config.json"));
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served.at("/house/a.png").bytes, "picture");
    // The bytes are plain text, so the type can only come from the file's name.
    EXPECT_EQ(served.at("/house/a.png").contentType, "image/png");
    // Opening the stream again empties the old file, so the new setting replaces it; b.png was
    // never created.
    std::ofstream(folder / "config.json") << R"({"files": {"/house/a.png": "ads/b.png"}})";
    EXPECT_THROW(loadServedFiles(loadConfig(folder / "config.json")), ConfigError);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace rummy::server
