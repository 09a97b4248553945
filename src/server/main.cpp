// rummy-server: the game's backend on one port, until SIGTERM or SIGINT.

#include "server/config.h"
#include "server/database_worker.h"
#include "server/listener.h"
#include "server/server.h"

#include <CLI/CLI.hpp>
#include <fmt/core.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>
#include <thread>

namespace {

using namespace rummy::server;

constexpr const char* PROGRAM = "rummy-server";

// What the command line sets. An empty `config` stands for the file that defaultConfig() finds.
struct Options {
    ListenerOptions listener;
    std::filesystem::path database = "rummy-server.db";
    std::filesystem::path config;
};

// Goes to stderr, so that stdout carries just the line with the address. The server and the
// listener get it as their log sink.
void say(std::string_view line) {
    fmt::print(stderr, "{}: {}\n", PROGRAM, line);
}

/// The configuration lies in the assets, which are found as the game finds its own: beside the program's
/// folder in the build (bin/../assets), and in share/rummy/assets of the folder that it was installed into.
std::filesystem::path defaultConfig() {
    std::error_code error;
    // From /opt/game/bin/rummy-server the prefix is /opt/game. If the link cannot be read, the
    // path is empty and so is the prefix, and the assets are looked for from the working
    // directory.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path prefix = program.parent_path().parent_path();
    const std::filesystem::path installed = prefix / "share" / "rummy" / "assets";
    const bool isInstalled = std::filesystem::is_directory(installed, error);
    return (isInstalled ? installed : prefix / "assets") / "server" / "config.json";
}

// Loads the configuration, opens the database and binds the port, in that order; the first that
// fails is reported and gives exit code 1. Then it serves until a signal comes, and takes
// everything down.
int run(const Options& options) {
    // Only this thread takes the signals; the ones started later inherit the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    // A blocked signal stays pending, so a SIGTERM that comes during the start is not lost:
    // sigwait() takes it as soon as it is reached.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A peer that went away is an error of its connection, not the end of the server.
    std::signal(SIGPIPE, SIG_IGN);

    const std::filesystem::path configFile = options.config.empty() ? defaultConfig() : options.config;
    std::optional<Config> config;
    ListenerOptions listening = options.listener;
    try {
        config = loadConfig(configFile);
        listening.files = loadServedFiles(*config);
    } catch (const ConfigError& error) {
        say(fmt::format("the configuration is unusable: {}", error.what()));
        return 1;
    }

    std::optional<Server> server;
    try {
        server.emplace(options.database, *config, say);
    } catch (const std::exception& error) {
        say(fmt::format("cannot open the database {}: {}", options.database.string(), error.what()));
        return 1;
    }

    std::optional<Listener> listener;
    try {
        listener.emplace(server->core(), listening, say);
    } catch (const std::exception& error) {
        say(error.what());
        return 1;
    }
    DatabaseWorker worker(server->core());
    listener->start();
    fmt::print("{}: listening on {}\n", PROGRAM, listener->address());
    // Output to a pipe is held back in a buffer. Without the flush, a program that reads this line
    // to learn the port would be kept waiting.
    std::fflush(stdout);

    int signal = 0;
    sigwait(&signals, &signal);
    say(fmt::format("shutting down on {}", signal == SIGTERM ? "SIGTERM" : "SIGINT"));
    // New sockets are refused first. The links stay open while the worker stops, so answers that
    // the core sends in that time can still go out ahead of the close frames.
    listener->stopAccepting();
    worker.stop();
    listener->stop();
    // The listener holds a reference to the server's core, so it has to go first.
    listener.reset();
    server.reset();
    say("stopped");
    return 0;
}

int parseAndRun(int argc, char** argv) {
    Options options;
    // hardware_concurrency() may give 0 when it cannot tell, which becomes 1 here; sixteen cores
    // give 4.
    options.listener.threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    CLI::App app("The game's backend: accounts, their records and leaderboards, over WebSocket.", PROGRAM);
    app.add_option("--host", options.listener.host, "The address to listen on")->capture_default_str();
    app.add_option("--port", options.listener.port, "The port to listen on; 0 takes any free one")
        ->capture_default_str();
    app.add_option("--db", options.database, "The database file, made when missing")->capture_default_str();
    app.add_option("--config", options.config,
                   "The configuration file (default: server/config.json in the assets beside the program)");
    auto* certificate = app.add_option("--tls-cert", options.listener.tlsCertificate,
                                       "A PEM certificate chain: the server then speaks wss:// only");
    auto* key = app.add_option("--tls-key", options.listener.tlsKey, "The certificate's PEM private key");
    // Either option without the other is refused while parsing, before any file is opened.
    certificate->needs(key);
    key->needs(certificate);
    app.add_option("--threads", options.listener.threads, "Threads for the sockets")
        ->check(CLI::Range(1, 64))
        ->capture_default_str();
    // Returns from this function on --help or a bad argument, with CLI11's exit code, so run() is
    // not reached.
    CLI11_PARSE(app, argc, argv);
    return run(options);
}

} // namespace

int main(int argc, char** argv) {
    try {
        return parseAndRun(argc, argv);
    } catch (const std::exception& error) {
        say(error.what());
        return 1;
    }
}
