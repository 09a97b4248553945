// The desktop and phone front end: a real window, the machine's sound and the user's data folder.

#include "app/app.h"
#include "app/device_identifier.h"
#include "engine/assets/asset_error.h"
#include "engine/sdl/main_loop.h"
#include "engine/sdl/sdl_audio.h"
#include "engine/sdl/sdl_rasterizer.h"
#include "engine/sdl/window.h"
#include "engine/store/store_file.h"
#include "net/curl_picture_fetcher.h"
#include "net/route_probe.h"
#include "net/websocket_connector.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <thread>

namespace {

using namespace rummy;

constexpr const char* PROGRAM = "rummy";
constexpr const char* TITLE = "Rummy";
constexpr int DEFAULT_WIDTH = 1280;
constexpr int DEFAULT_HEIGHT = 720;
constexpr const char* STORE_FILE = "preferences.json";
/// What the backend knows this machine by. It outlives the preferences, which a logout empties.
constexpr const char* DEVICE_FILE = "device-id";
/// Where `rummy-server` listens when it is started without options.
constexpr const char* DEFAULT_SERVER = "ws://127.0.0.1:47800/";

struct Options {
    std::filesystem::path dataFolder;
    std::optional<int> skin;
    std::string size;
    std::string server;
    std::string ads = "normal";
    bool isVerbose = false;
    bool reportsFirstFrame = false;
};

/// "1280x720", or nothing.
std::optional<std::pair<int, int>> parseSize(const std::string& text) {
    int width = 0;
    int height = 0;
    char separator = 0;
    if (std::sscanf(text.c_str(), "%d%c%d", &width, &separator, &height) != 3) return std::nullopt;
    if ((separator != 'x' && separator != 'X') || width <= 0 || height <= 0) return std::nullopt;
    return std::pair(width, height);
}

/// The machine's calendar in its own time zone, in seconds since 1970.
class LocalCalendar final : public WallClock {
public:
    double now() const override {
        const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
        const std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(since1970).count();
        std::tm local{};
        localtime_r(&seconds, &local);
        return std::chrono::duration<double>(since1970).count() + static_cast<double>(local.tm_gmtoff);
    }
};

/// Pictures named by a path alone come from the game's own server, over HTTP on its port.
std::string pictureBase(const net::ServerUrl& server) {
    const bool isV6 = server.host.find(':') != std::string::npos;
    return fmt::format("{}://{}{}{}:{}/", server.secure ? "https" : "http", isV6 ? "[" : "", server.host,
                       isV6 ? "]" : "", server.port);
}

/// Waits a little for the requests of the last moments, such as the achievements' save on quit.
void finishRequests(App& app) {
    constexpr auto MOST = std::chrono::seconds(2);
    constexpr auto STEP = std::chrono::milliseconds(10);
    const auto start = std::chrono::steady_clock::now();
    for (auto waited = std::chrono::steady_clock::duration(); waited < MOST;
         waited = std::chrono::steady_clock::now() - start) {
        if (app.finishRequests(std::chrono::duration<double>(waited).count())) return;
        std::this_thread::sleep_for(STEP);
    }
}

/// Shows the first frame, prints when it was on the screen, in microseconds since 1970, and returns: what
/// the start costs is measured from outside, from before the program was started.
void reportFirstFrame(sdl::MainLoop& loop) {
    while (!loop.runFrame(0)) {
    }
    const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    fmt::print("first frame: {}\n", std::chrono::duration_cast<std::chrono::microseconds>(since1970).count());
}

/// The assets lie beside the program's folder in the build (bin/../assets), and in share/rummy/assets of the
/// folder that the game was installed into, wherever the game is started from.
std::filesystem::path assetFolder() {
    const std::filesystem::path prefix = sdl::programFolder().parent_path().parent_path();
    const std::filesystem::path installed = prefix / "share" / "rummy" / "assets";
    std::error_code error;
    return std::filesystem::is_directory(installed, error) ? installed : prefix / "assets";
}

int run(const Options& options) {
    const Log log(
        [](Log::Level level, std::string_view line) {
            static constexpr std::array NAMES{"debug", "warning", "error"};
            fmt::print(stderr, "{}: {}\n", NAMES.at(static_cast<std::size_t>(level)), line);
        },
        options.isVerbose ? Log::Level::Debug : Log::Level::Warning);

    const auto size = parseSize(options.size);
    std::filesystem::path dataFolder = options.dataFolder;
    if (dataFolder.empty()) dataFolder = sdl::userDataFolder(PROGRAM);
    if (dataFolder.empty()) {
        fmt::print(stderr, "{}: there is no folder for the game's data; give one with --data-dir\n", PROGRAM);
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    if (error) {
        fmt::print(stderr, "{}: cannot make {}: {}\n", PROGRAM, dataFolder.string(), error.message());
        return 1;
    }

    try {
        sdl::Window window(sdl::Window::Kind::OnDisplay, TITLE, size->first, size->second);
        const std::unique_ptr<Rasterizer> rasterizer = sdl::makeRasterizer();
        const std::unique_ptr<Audio> audio = sdl::openAudio(log);
        const net::ServerUrl server = *net::parseServerUrl(options.server);
        net::WebSocketConnector backend(server);
        net::CurlPictureFetcher pictures(pictureBase(server));
        // The game counts as connected unless the machine has no way to the server at all.
        const net::RouteProbe route(server.host, server.port);
        window.setNetworkReachability([&route] { return route.isReachable(); });
        DiskStoreFile storeFile(dataFolder / STORE_FILE);
        const SteadyClock clock;
        const LocalCalendar calendar;
        const Platform platform{window,        *audio,          *rasterizer,           storeFile, clock, log,
                                assetFolder(), window.screen(), std::random_device()()};
        App app(platform, {.skinIndex = options.skin,
                           .backend = &backend,
                           .deviceIdentifier = deviceIdentifier(dataFolder / DEVICE_FILE, log),
                           .pictures = &pictures,
                           .calendar = &calendar,
                           .ads = *ads::parseTestAdsMode(options.ads)});
        app.start();
        sdl::MainLoop loop(window, app.engine);
        if (options.reportsFirstFrame) {
            reportFirstFrame(loop);
            return 0;
        }
        loop.run();
        finishRequests(app);
    } catch (const sdl::DisplayError& fault) {
        fmt::print(stderr, "{}: {}\n", PROGRAM, fault.what());
        return 1;
    } catch (const AssetError& fault) {
        fmt::print(stderr, "{}: {}\n", PROGRAM, fault.what());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        CLI::App cli("Thirteen-card rummy against the computer and friends.", PROGRAM);
        Options options;
        options.size = fmt::format("{}x{}", DEFAULT_WIDTH, DEFAULT_HEIGHT);
        cli.add_option("--data-dir", options.dataFolder, "Where the game keeps the player's data")
            ->default_str("the user's data folder");
        cli.add_option("--skin", options.skin, "The skin to play, in place of the skin set's choice")
            ->check(CLI::NonNegativeNumber);
        cli.add_option("--size", options.size, "The window's size, as WIDTHxHEIGHT")
            ->capture_default_str()
            ->check([](const std::string& text) { return parseSize(text) ? "" : "expected WIDTHxHEIGHT"; });
        options.server = DEFAULT_SERVER;
        cli.add_option("--server", options.server,
                       "The game's backend, as ws://HOST:PORT/ or wss://HOST:PORT/")
            ->capture_default_str()
            ->check([](const std::string& text) {
                return net::parseServerUrl(text) ? "" : "expected ws://HOST[:PORT][/PATH] or wss://...";
            });
        cli.add_option("--ads", options.ads,
                       "How the stand-in ad networks behave (no real one is connected): normal, first-fails, "
                       "second-fails, none or show-fails")
            ->capture_default_str()
            ->check([](const std::string& text) {
                return ads::parseTestAdsMode(text)
                           ? ""
                           : "expected normal, first-fails, second-fails, none or show-fails";
            });
        cli.add_flag("--verbose", options.isVerbose, "Write every log line");
        cli.add_flag("--report-first-frame", options.reportsFirstFrame,
                     "Print when the first frame was shown, in microseconds since 1970, and quit");
        cli.set_version_flag("--version", fmt::format("{} {}", PROGRAM, App::VERSION));
        CLI11_PARSE(cli, argc, argv);
        return run(options);
    } catch (const std::exception& fault) {
        std::fputs(fault.what(), stderr);
        std::fputc('\n', stderr);
        return 1;
    }
}
