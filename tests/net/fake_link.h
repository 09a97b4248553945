#pragma once

// A link whose far end is the test: it reads what the client sent and says what the server answers.

#include "net/connection.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace rummy::net::testing {

struct LinkScript {
    Connection::State state = Connection::State::Open;
    std::string reason;
    std::vector<nlohmann::json> sent;
    std::vector<std::string> arriving;
    bool closedByClient = false;

    void closeFromServer(std::string why) {
        state = Connection::State::Closed;
        reason = std::move(why);
    }
};

class FakeLink final : public Connection {
public:
    explicit FakeLink(std::shared_ptr<LinkScript> script) : mScript(std::move(script)) {}

    State state() const override { return mScript->state; }
    std::string closeReason() const override { return mScript->reason; }
    void send(std::string message) override {
        if (mScript->state != State::Closed) mScript->sent.push_back(nlohmann::json::parse(message));
    }
    std::vector<std::string> receive() override { return std::exchange(mScript->arriving, {}); }
    void close() override {
        mScript->closedByClient = true;
        mScript->closeFromServer("closed by the game");
    }

private:
    std::shared_ptr<LinkScript> mScript;
};

class FakeConnector final : public Connector {
public:
    bool refuse = false; ///< Links are closed from the start, as when the server cannot be reached.
    std::vector<std::shared_ptr<LinkScript>> links;

    std::unique_ptr<Connection> connect() override {
        auto script = std::make_shared<LinkScript>();
        if (refuse) script->closeFromServer("connection refused");
        links.push_back(script);
        return std::make_unique<FakeLink>(script);
    }
};

} // namespace rummy::net::testing
