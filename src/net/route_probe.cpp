#include "net/route_probe.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace rummy::net {

namespace {

namespace asio = boost::asio;
using udp = boost::asio::ip::udp;

// Only these can stand in a name or an address; anything else is not asked of the name server at all.
bool couldBeHost(const std::string& host) {
    return !host.empty() && host.size() <= 253 && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == ':' ||
               c == '_';
    });
}

bool isNoRoute(const boost::system::error_code& error) {
    return error == asio::error::network_unreachable || error == asio::error::host_unreachable;
}

} // namespace

struct RouteProbe::Worker {
    const std::string host;
    const std::uint16_t port;
    std::atomic<bool> reachable{true};
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread thread;

    Worker(std::string where, std::uint16_t at) : host(std::move(where)), port(at) {
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            const std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void run() {
        const auto interval = std::chrono::duration<double>(CHECK_INTERVAL_SECONDS);
        std::unique_lock lock(mutex);
        while (!stopping) {
            lock.unlock();
            reachable = hasRoute(host, port);
            lock.lock();
            wake.wait_for(lock, interval, [this] { return stopping; });
        }
    }
};

RouteProbe::RouteProbe(std::string host, std::uint16_t port)
    : mWorker(std::make_unique<Worker>(std::move(host), port)) {}

RouteProbe::~RouteProbe() = default;

bool RouteProbe::isReachable() const {
    return mWorker->reachable;
}

// A UDP socket's connect only asks the system for a route and remembers the peer: no packet leaves.
bool RouteProbe::hasRoute(const std::string& host, std::uint16_t port) {
    if (!couldBeHost(host)) return false;
    asio::io_context io;
    udp::resolver resolver(io);
    boost::system::error_code error;
    const auto found = resolver.resolve(host, std::to_string(port), error);
    if (error) return false;
    for (const auto& entry : found) {
        udp::socket socket(io);
        socket.open(entry.endpoint().protocol(), error);
        if (error) continue; // This kind of address is not served here at all.
        socket.connect(entry.endpoint(), error);
        if (!isNoRoute(error)) return true; // Connected, or failed for some other reason than a route.
    }
    return false;
}

} // namespace rummy::net
