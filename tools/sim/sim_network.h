#pragma once

#include "net/connection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace rummy::testing {
class LoopbackServer;
}

namespace rummy::sim {

class SimConnection;
struct SimLink;

/// A network between games and one loopback server, on the simulation's virtual clock. Every message waits
/// in its direction until its delivery time, in the order sent on its connection; nothing sleeps, and what
/// happens follows from the seed alone. Faults are asked for per connector (one game's links) or for the
/// whole network.
class SimNetwork {
public:
    SimNetwork(testing::LoopbackServer& server, std::uint32_t seed);
    ~SimNetwork();
    SimNetwork(const SimNetwork&) = delete;
    SimNetwork& operator=(const SimNetwork&) = delete;

    /// The links of one game, as one device at an address of its own.
    class Connector final : public net::Connector {
    public:
        std::unique_ptr<net::Connection> connect() override;

        /// Each message then takes up to this long, at random, in each direction (still in order).
        void setMaxDelay(double seconds) { mMaxDelay = seconds; }
        double maxDelay() const { return mMaxDelay; }
        /// Nothing passes on this game's links for so long; then all of it, in order.
        void stall(double seconds);
        /// Closes this game's open links on both sides at once, dropping what was in flight.
        void cut();
        /// Links of this game that are not yet closed.
        int openLinks() const;
        /// The server has let go of a link that the game still holds open (a stall outlasted the server's
        /// patience): the game does not know yet that it has left.
        bool isLetGo() const;
        /// How often the server has let go of one of this game's links before the game was done with it,
        /// even when the game closed it meanwhile, or still had words on their way when it closed it; and
        /// how often a cut lost words of the game's on their way.
        int timesLetGo() const { return mLetGo; }

    private:
        friend class SimNetwork;
        friend class SimConnection;
        Connector(SimNetwork& network, std::unique_ptr<net::Connector> inner)
            : mNetwork(network), mInner(std::move(inner)) {}

        SimNetwork& mNetwork;
        int mIndex = 0;
        std::unique_ptr<net::Connector> mInner;
        double mMaxDelay = 0;
        double mStalledUntil = 0;
        int mLetGo = 0;
        std::vector<std::shared_ptr<SimLink>> mLinks;
    };

    /// A connector for one more game. It lives as long as the network.
    Connector& connector();

    /// Moves the clock on to `now` (seconds from the start of the run) and delivers what is due, both ways.
    void advanceTo(double now);
    double now() const { return mNow; }

    /// The server goes down now, losing its rooms and tickets, and comes up `seconds` later.
    void restartServer(double seconds);
    bool isServerUp() const;

    /// Messages sent and not yet delivered, both ways.
    std::size_t inFlight() const;

    /// Shown every message as a game hands it to its link (`isSent`) and as the link hands it to the game,
    /// with the number of the game's connector, from 0 in the order that they were made.
    std::function<void(int game, bool isSent, const std::string& message)> watch;
    /// Shown every message of a game's as its link hands it to the server, which then takes it at once; it
    /// may change the message.
    std::function<void(int game, std::string& message)> reachesServer;

private:
    friend class SimConnection;
    double delay(const Connector& connector);

    testing::LoopbackServer& mServer;
    std::mt19937 mRandom;
    double mNow = 0;
    double mServerUpAt = -1;
    std::vector<std::unique_ptr<Connector>> mConnectors;
};

} // namespace rummy::sim
