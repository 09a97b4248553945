// rummy-accounts: makes guest accounts with names, wins and avatars on a running server, so that its
// leaderboards and a player's friends list have real players to show.

#include "net/backend_client.h"
#include "net/server_url.h"
#include "net/websocket_connector.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

namespace {

using namespace rummy;

// The steady clock never jumps back when the system time is set, so these seconds only mean
// something as differences.
double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

/// Runs the client until every request has ended; false when one of them failed.
bool settle(net::BackendClient& client, const bool& failed) {
    // `failed` is a reference because the callbacks set it while this loop updates the client, so
    // its value counts only once nothing is pending.
    while (client.pendingRequests() > 0) {
        client.update(secondsNow());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !failed;
}

/// One guest's session: logs in as the device, makes the account if it is new.
std::optional<std::string> logIn(net::BackendClient& client, const std::string& title,
                                 const std::string& device, bool& failed) {
    // The callback writes into this local, so settle() has to end the request before the function
    // returns. An empty result tells the caller that the login failed.
    std::optional<std::string> playerId;
    client.login({.titleId = title, .customId = device, .createAccount = true, .info = {}},
                 [&](const net::Result<net::LoginResult>& result) {
                     if (result.ok())
                         playerId = result.value->playerId;
                     else
                         failed = true;
                 });
    settle(client, failed);
    return playerId;
}

// T can't be deduced from the arguments, so callers name it. The callback owns its copy of `what`
// but only refers to `failed`, which must live until the request has ended.
template <class T>
net::Callback<T> noting(bool& failed, std::string what) {
    return [&failed, what = std::move(what)](const net::Result<T>& result) {
        if (result.ok()) return;
        std::cerr << "rummy-accounts: " << what << ": " << result.error.message << '\n';
        failed = true;
    };
}

/// What to make, from the command line.
struct Options {
    // Stays empty until run() has parsed the --server text.
    net::ServerUrl url;
    std::string title;
    std::string prefix;
    int count = 0;
    int avatars = 0;
};

/// Makes or updates the accounts; their player ids, or none when one of them failed.
std::optional<std::vector<std::string>> makeAccounts(const Options& options) {
    std::vector<std::string> made;
    for (int index = 0; index < options.count; ++index) {
        // Each account gets a connector and client of its own, so one client never holds the
        // logins of two accounts. The client is declared second and so is destroyed before the
        // connector it uses.
        net::WebSocketConnector connector(options.url);
        net::BackendClient client(connector);
        bool failed = false;
        const std::optional<std::string> playerId =
            logIn(client, options.title, fmt::format("{}-{:04}", options.prefix, index), failed);
        if (!playerId) {
            std::cerr << "rummy-accounts: the login of account " << index << " failed\n";
            return std::nullopt;
        }
        // Every tenth player never gave a name, as some do.
        if (index % 10 != 9)
            client.updateDisplayName(fmt::format("Guest{:03}", index), noting<std::string>(failed, "name"));
        // The wins fall by three with each account: with a count of 100, account 0 gets 300 and
        // account 99 gets 3, so no two share a place.
        client.updateStatistics({{"wincount", (options.count - index) * 3}},
                                noting<net::Empty>(failed, "wins"));
        // The avatars go round: with 16 of them, account 17 gets "1". The lower bound of 1 on
        // --avatars keeps the division valid.
        client.updateUserData({{"guestAvatarID", std::to_string(index % options.avatars)}}, true,
                              noting<net::Empty>(failed, "avatar"));
        // Up to three requests were started above without waiting, and this ends them all. One
        // failure stops the whole run, but the accounts already made stay on the server.
        if (!settle(client, failed)) return std::nullopt;
        made.push_back(*playerId);
    }
    return made;
}

/// Gives the player of `device` every account made as a friend; false when that failed.
bool befriend(const Options& options, const std::string& device, const std::vector<std::string>& made) {
    net::WebSocketConnector connector(options.url);
    net::BackendClient client(connector);
    bool failed = false;
    if (!logIn(client, options.title, device, failed)) {
        std::cerr << "rummy-accounts: the login of " << device << " failed\n";
        return false;
    }
    // One at a time: the server takes a connection's requests only so fast.
    for (const std::string& each : made) {
        // Repeats the same friend while the server answers TooManyRequests, with a rest of 250 ms
        // between tries. That refusal leaves `failed` alone, so settle() still returns true, while
        // another error ends the function.
        for (bool refused = true; refused;) {
            refused = false;
            client.addFriend(each, [&](const net::Result<net::Empty>& result) {
                refused = result.error.code == static_cast<int>(net::ErrorCode::TooManyRequests);
                if (!result.ok() && !refused) {
                    std::cerr << "rummy-accounts: friend: " << result.error.message << '\n';
                    failed = true;
                }
            });
            if (!settle(client, failed)) return false;
            if (refused) std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    }
    return true;
}

int run(int argc, char** argv) {
    CLI::App cli("Makes guest accounts on a running server, each with a display name, a count of wins and an "
                 "avatar, for the leaderboards (and, with --friends-of, a player's friends list) to show. "
                 "The accounts' devices are PREFIX-0000 and on; running it again updates the same accounts.");
    std::string server = "ws://127.0.0.1:47800/";
    Options options{.url = {}, .title = "5C1E2", .prefix = "leaderboard-guest", .count = 100, .avatars = 16};
    std::string friendsOf;
    cli.add_option("--server", server, "The server's URL")->capture_default_str();
    cli.add_option("--count", options.count, "Accounts to make")
        ->check(CLI::Range(1, 10'000))
        ->capture_default_str();
    cli.add_option("--title", options.title, "The game's title id on the server")->capture_default_str();
    cli.add_option("--prefix", options.prefix, "The start of each account's device id")
        ->capture_default_str();
    cli.add_option("--avatars", options.avatars, "Avatars of the skin, chosen in turn")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    cli.add_option(
        "--friends-of", friendsOf,
        "The device id of a player (the game's --data-dir holds it) who gets every account as a friend");
    // The macro returns from run() by itself after a parse error or --help, so nothing below sees
    // unchecked options.
    CLI11_PARSE(cli, argc, argv);
    const std::optional<net::ServerUrl> url = net::parseServerUrl(server);
    if (!url) {
        std::cerr << "rummy-accounts: not a server URL: " << server << '\n';
        // Exit code 2 marks an unusable URL, while 1 stands for accounts or friends that could not
        // be made.
        return 2;
    }
    options.url = *url;
    const std::optional<std::vector<std::string>> made = makeAccounts(options);
    // The order matters: `made` is dereferenced only when it holds a list, and befriend() runs
    // only when --friends-of was given.
    if (!made || (!friendsOf.empty() && !befriend(options, friendsOf, *made))) return 1;
    std::cout << "rummy-accounts: " << made->size() << " accounts on " << server << '\n';
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        // An exception that left main would end the program without this message and exit code.
        return run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "rummy-accounts: " << error.what() << '\n';
        return 1;
    }
}
