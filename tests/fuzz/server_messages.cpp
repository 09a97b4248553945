// What clients send to the server: the requests of the backend, the rooms and the chat, on a few connections
// of players who are logged in already, with the time going on between them.
//
// The input is lines. "N..." (N from 0 to 3) is a message on connection N, in which "@T" stands for that
// connection's ticket and "@P0" to "@P3" for the player ids; "w" runs the work that waits for the database,
// as one batch; "tS" lets S seconds pass (0 to 999); "cN" drops connection N and "oN" opens it again.
// Whatever comes, every message that the server sends must be JSON, nested no deeper than the game reads.
// The corpus holds requests nested some 32,000 levels deep, as deep as a request of 64 KiB goes.

#include "net/envelope.h"
#include "server/server.h"
#include "tests/fuzz/fuzz_input.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace rummy::fuzz {
namespace {

using server::CloseCode;
using server::ConnectionId;

constexpr std::size_t CONNECTIONS = 4;

struct Outbox final : server::Outbox {
    std::map<ConnectionId, std::vector<std::string>> sent;

    void send(ConnectionId connection, std::string message) override {
        const nlohmann::json parsed = nlohmann::json::parse(message, nullptr, false);
        require(!parsed.is_discarded(), "the server sent what is not JSON", message);
        require(net::nestsWithin(message, net::limits::MAX_MESSAGE_DEPTH),
                "the server sent what nests deeper than the game reads", message.substr(0, 200));
        if (parsed.value("event", "") == net::events::Call) {
            require(net::depthOf(parsed["body"]["args"]) <= net::limits::MAX_CALL_DEPTH,
                    "the server relayed a call nested deeper than it takes", message.substr(0, 200));
        }
        sent[connection].push_back(std::move(message));
    }
    void close(ConnectionId connection, CloseCode /*code*/, std::string_view /*reason*/) override {
        sent.erase(connection);
    }
};

server::Config config() {
    server::Config config;
    config.titleData = {{"photongameversion", "6"}};
    config.leaderboards = {"wincount", "coins"};
    config.maxConnections = 16;
    config.maxConnectionsPerAddress = 8;
    return config;
}

struct World {
    World() : server(":memory:", config()) { server.core().attach(outbox); }

    void runWork() {
        for (auto tasks = server.core().takeWork(SIZE_MAX); !tasks.empty();
             tasks = server.core().takeWork(SIZE_MAX))
            server.core().runBatch(std::move(tasks));
    }

    /// Connection `n`, logged in as player `n`.
    void open(std::size_t n) {
        connections[n] = server.core().connect("client-" + std::to_string(n), now);
        if (!connections[n]) return;
        const std::string device = "fuzzing-device-000" + std::to_string(n);
        server.core().receive(
            *connections[n],
            net::writeRequest({1,
                               std::string(net::ops::Login),
                               "",
                               {{"titleId", "5C1E2"}, {"customId", device}, {"createAccount", true}}}),
            now);
        runWork();
        for (const std::string& message : outbox.sent[*connections[n]]) {
            const auto answer = net::readAnswer(message);
            if (answer && answer->ok) {
                tickets[n] = answer->body.value("ticket", "");
                players[n] = answer->body.value("playerId", "");
            }
        }
    }

    std::string expand(std::string_view text, std::size_t n) const {
        std::string out;
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text.substr(at, 2) == "@T") {
                out += tickets[n];
                ++at;
            } else if (text.substr(at, 2) == "@P" && at + 2 < text.size() && text[at + 2] >= '0' &&
                       text[at + 2] < '0' + static_cast<int>(CONNECTIONS)) {
                out += players[static_cast<std::size_t>(text[at + 2] - '0')];
                at += 2;
            } else {
                out += text[at];
            }
        }
        return out;
    }

    Outbox outbox;
    server::Server server;
    double now = 1'800'000'000;
    std::array<std::optional<ConnectionId>, CONNECTIONS> connections;
    std::array<std::string, CONNECTIONS> tickets, players;
};

std::optional<std::size_t> connectionOf(std::string_view line) {
    if (line.size() < 2 || line[1] < '0' || line[1] >= '0' + static_cast<int>(CONNECTIONS))
        return std::nullopt;
    return static_cast<std::size_t>(line[1] - '0');
}

} // namespace
} // namespace rummy::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rummy::fuzz;
    World world;
    for (std::size_t n = 0; n < CONNECTIONS; ++n) world.open(n);
    for (const std::string_view line : lines(data, size)) {
        if (line.empty()) continue;
        const char kind = line[0];
        if (kind >= '0' && kind < '0' + static_cast<int>(CONNECTIONS)) {
            const auto n = static_cast<std::size_t>(kind - '0');
            if (world.connections[n])
                world.server.core().receive(*world.connections[n], world.expand(line.substr(1), n),
                                            world.now);
        } else if (kind == 'w') {
            world.runWork();
        } else if (kind == 't') {
            world.now += leadingNumber(line.substr(1), 999);
            world.server.core().tick(world.now);
        } else if (const auto n = connectionOf(line); n && kind == 'c' && world.connections[*n]) {
            world.server.core().disconnect(*world.connections[*n]);
            world.connections[*n].reset();
        } else if (n && kind == 'o' && !world.connections[*n]) {
            world.open(*n);
        }
    }
    world.runWork();
    return 0;
}
