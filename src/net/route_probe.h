#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace rummy::net {

/// Whether this machine has a way to the server's host at all: a name that resolves, and an address that
/// the system has a route to. Nothing is sent to find out. The game counts as connected unless this says
/// otherwise, so it starts hopeful and checks again every few seconds on a thread of its own.
class RouteProbe {
public:
    static constexpr double CHECK_INTERVAL_SECONDS = 3;

    RouteProbe(std::string host, std::uint16_t port);
    /// Waits for a check under way, which a slow name server can make as long as a name lookup.
    ~RouteProbe();
    RouteProbe(const RouteProbe&) = delete;
    RouteProbe& operator=(const RouteProbe&) = delete;

    /// The last check's finding; true until a check finds no route.
    bool isReachable() const;

    /// One check, at once, on the caller's thread: it may wait for the name server.
    static bool hasRoute(const std::string& host, std::uint16_t port);

private:
    struct Worker;
    std::unique_ptr<Worker> mWorker;
};

} // namespace rummy::net
