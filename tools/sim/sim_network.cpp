#include "tools/sim/sim_network.h"

#include "tests/support/server/loopback_server.h"

#include <algorithm>
#include <deque>
#include <functional>

namespace rummy::sim {

namespace {

struct Timed {
    double at;
    std::string message;
};

} // namespace

/// What one link holds in flight. The network keeps it after the game let go of its end, until what the
/// game sent before closing has reached the server.
struct SimLink {
    std::unique_ptr<net::Connection> inner; ///< The server's end, made when the link opens.
    double openAt = 0;
    bool isOpened = false;
    bool isClosedByClient = false;
    bool isCut = false;
    bool isClosedByServer = false;
    double closedAt = 0; ///< When the game learns that the server closed it: after what came before.
    std::string reason;
    std::deque<Timed> out;
    std::deque<Timed> in;
    double lastOut = 0;
    double lastIn = 0;
    /// The server gave up on the link before the game was done with it: while the game held it open, or
    /// while what the game had sent before closing it still waited on it.
    bool isLetGo = false;

    /// Nothing more can pass.
    bool isFinished() const {
        return isCut || isClosedByServer || (isClosedByClient && (out.empty() || !isOpened) && !inner);
    }
};

class SimConnection final : public net::Connection {
public:
    SimConnection(SimNetwork& network, std::shared_ptr<SimLink> link)
        : mNetwork(network), mLink(std::move(link)) {}
    ~SimConnection() override { close(); }

    State state() const override {
        const SimLink& link = *mLink;
        if (link.isCut || link.isClosedByClient) return State::Closed;
        if (!link.isOpened) return State::Connecting;
        if (link.isClosedByServer && mNetwork.now() >= link.closedAt && link.in.empty()) return State::Closed;
        return State::Open;
    }

    std::string closeReason() const override { return state() == State::Closed ? mLink->reason : ""; }

    void send(std::string message) override {
        SimLink& link = *mLink;
        if (state() == State::Closed || link.isClosedByServer) return;
        if (mNetwork.watch) mNetwork.watch(mConnector->mIndex, true, message);
        const double at = std::max(link.lastOut, mNetwork.now() + delay());
        link.lastOut = at;
        link.out.push_back({at, std::move(message)});
    }

    std::vector<std::string> receive() override {
        std::vector<std::string> messages;
        SimLink& link = *mLink;
        if (link.isCut || link.isClosedByClient || isStalled()) return messages;
        while (!link.in.empty() && link.in.front().at <= mNetwork.now()) {
            if (mNetwork.watch) mNetwork.watch(mConnector->mIndex, false, link.in.front().message);
            messages.push_back(std::move(link.in.front().message));
            link.in.pop_front();
        }
        return messages;
    }

    void close() override {
        SimLink& link = *mLink;
        if (link.isClosedByClient || link.isCut) return;
        link.isClosedByClient = true;
        if (link.reason.empty()) link.reason = "closed by the client";
        link.in.clear();
    }

    double delay() const { return mNetwork.delay(*mConnector); }
    bool isStalled() const { return mNetwork.now() < mConnector->mStalledUntil; }

    SimNetwork::Connector* mConnector = nullptr;

private:
    SimNetwork& mNetwork;
    std::shared_ptr<SimLink> mLink;
};

namespace {

/// One step of a link: opens it when due, hands the server what is due, and takes what the server sent.
/// True when the server has just let go of it.
bool pump(SimLink& link, net::Connector& inner, double now, bool isStalled, double maxDelay,
          const std::function<double(double)>& delay, const std::function<void(std::string&)>& toServer) {
    if (link.isCut) return false;
    if (!link.isOpened) {
        if (link.isClosedByClient) return false;
        if (now < link.openAt || isStalled) return false;
        link.isOpened = true;
        link.inner = inner.connect();
        if (link.inner->state() == net::Connection::State::Closed) {
            link.isClosedByServer = true;
            link.closedAt = now;
            link.reason = link.inner->closeReason();
        }
    }
    if (!link.inner) return false;
    if (!isStalled) {
        while (!link.out.empty() && link.out.front().at <= now) {
            toServer(link.out.front().message);
            link.inner->send(std::move(link.out.front().message));
            link.out.pop_front();
        }
    }
    if (link.isClosedByClient) {
        // What the game sent last never reaches the server if it let the silent link go meanwhile: before
        // those words could go out, or even as they went.
        const bool isGone = link.inner->state() == net::Connection::State::Closed;
        if (link.out.empty() && !isGone) {
            link.inner->close();
            link.inner.reset();
            return false;
        }
        if (link.isLetGo || !isGone) return false;
        link.isLetGo = true;
        link.out.clear();
        link.inner.reset();
        return true;
    }
    for (std::string& message : link.inner->receive()) {
        const double at = std::max(link.lastIn, now + delay(maxDelay));
        link.lastIn = at;
        link.in.push_back({at, std::move(message)});
    }
    if (!link.isClosedByServer && link.inner->state() == net::Connection::State::Closed) {
        link.isClosedByServer = true;
        link.closedAt = std::max(link.lastIn, now + delay(maxDelay));
        link.reason = link.inner->closeReason();
        link.isLetGo = true;
        return true;
    }
    return false;
}

} // namespace

SimNetwork::SimNetwork(testing::LoopbackServer& server, std::uint32_t seed)
    : mServer(server), mRandom(seed * 2246822519U + 7) {
    const double start = server.now();
    server.setClock([this, start] { return start + mNow; });
}

SimNetwork::~SimNetwork() = default;

SimNetwork::Connector& SimNetwork::connector() {
    mConnectors.push_back(std::unique_ptr<Connector>(new Connector(*this, mServer.connector())));
    mConnectors.back()->mIndex = static_cast<int>(mConnectors.size()) - 1;
    return *mConnectors.back();
}

double SimNetwork::delay(const Connector& connector) {
    if (connector.mMaxDelay <= 0) return 0;
    return std::uniform_real_distribution<double>(0, connector.mMaxDelay)(mRandom);
}

std::unique_ptr<net::Connection> SimNetwork::Connector::connect() {
    auto link = std::make_shared<SimLink>();
    link->openAt = mNetwork.now() + mNetwork.delay(*this);
    link->lastOut = link->openAt;
    mLinks.push_back(link);
    auto connection = std::make_unique<SimConnection>(mNetwork, link);
    connection->mConnector = this;
    return connection;
}

void SimNetwork::Connector::stall(double seconds) {
    mStalledUntil = std::max(mStalledUntil, mNetwork.now() + seconds);
}

void SimNetwork::Connector::cut() {
    bool isWordLost = false;
    for (const std::shared_ptr<SimLink>& link : mLinks) {
        if (link->isCut || link->isClosedByClient) continue;
        isWordLost = isWordLost || !link->out.empty();
        link->isCut = true;
        link->reason = "the connection was lost";
        link->out.clear();
        link->in.clear();
        if (link->inner) link->inner->close();
        link->inner.reset();
    }
    // What the game sent last never reaches the server, as when the server lets a stalled link go.
    if (isWordLost) ++mLetGo;
}

int SimNetwork::Connector::openLinks() const {
    int open = 0;
    for (const std::shared_ptr<SimLink>& link : mLinks)
        open += link->isCut || link->isClosedByClient || link->isClosedByServer ? 0 : 1;
    return open;
}

bool SimNetwork::Connector::isLetGo() const {
    return std::any_of(mLinks.begin(), mLinks.end(), [](const std::shared_ptr<SimLink>& link) {
        return link->isClosedByServer && !link->isCut && !link->isClosedByClient;
    });
}

void SimNetwork::advanceTo(double now) {
    mNow = std::max(mNow, now);
    if (mServerUpAt >= 0 && mNow >= mServerUpAt) {
        mServerUpAt = -1;
        mServer.up();
    }
    const auto delay = [this](double maxDelay) {
        return maxDelay <= 0 ? 0.0 : std::uniform_real_distribution<double>(0, maxDelay)(mRandom);
    };
    for (const std::unique_ptr<Connector>& connector : mConnectors) {
        const bool isStalled = mNow < connector->mStalledUntil;
        const int game = connector->mIndex;
        const auto toServer = [this, game](std::string& message) {
            if (reachesServer) reachesServer(game, message);
        };
        for (const std::shared_ptr<SimLink>& link : connector->mLinks)
            if (pump(*link, *connector->mInner, mNow, isStalled, connector->mMaxDelay, delay, toServer))
                ++connector->mLetGo;
        // A link is forgotten once both ends are done with it: the game's (its connection object holds the
        // other reference) and the network's.
        std::erase_if(connector->mLinks, [](const std::shared_ptr<SimLink>& link) {
            return link.use_count() == 1 && link->isFinished();
        });
    }
}

void SimNetwork::restartServer(double seconds) {
    if (!mServer.isUp()) return;
    mServer.down();
    mServerUpAt = mNow + seconds;
}

bool SimNetwork::isServerUp() const {
    return mServer.isUp();
}

std::size_t SimNetwork::inFlight() const {
    std::size_t count = 0;
    for (const std::unique_ptr<Connector>& connector : mConnectors)
        for (const std::shared_ptr<SimLink>& link : connector->mLinks)
            count += link->out.size() + link->in.size();
    return count;
}

} // namespace rummy::sim
