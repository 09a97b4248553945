/*
 * Logs a player in during construction, then numbers the requests that follow and sends them with
 * the ticket from that login.
 */
#pragma once

#include "net/envelope.h"
#include "net/wire.h"
#include "tests/server/server_test_support.h"
#include "tests/support/server/ws_client.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace rummy::testing {

/// A player logged in over a WebSocket of its own.
struct WsPlayer {
    WsPlayer(std::uint16_t port, int device, WsClient::Options options = {}) : client(port, options) {
        const net::Answer login =
            client.ask({1,
                        std::string(net::ops::Login),
                        "",
                        {{"titleId", "5C1E2"}, {"customId", deviceId(device)}, {"createAccount", true}}});
        // A refused login is recorded without stopping the test, since gtest's fatal assertions
        // cannot be used in a constructor.
        EXPECT_OK(login);
        ticket = login.body.value("ticket", "");
        playerId = login.body.value("playerId", "");
    }

    net::Answer ask(std::string_view op, const nlohmann::json& body = nlohmann::json::object()) {
        return client.ask({++lastId, std::string(op), ticket, body});
    }
    /// The next request's text, for a test that sends it itself.
    std::string request(std::string_view op, const nlohmann::json& body = nlohmann::json::object()) {
        return net::writeRequest({++lastId, std::string(op), ticket, body});
    }

    WsClient client;
    std::string ticket;
    std::string playerId;
    // The login uses id 1 as a literal, so the first ask or request carries 2. Both draw on this
    // counter, so mixing them repeats no id.
    std::int64_t lastId = 1;
};

} // namespace rummy::testing
