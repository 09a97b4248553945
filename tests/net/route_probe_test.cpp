#include "net/route_probe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace rummy::net {
namespace {

// Only addresses and names that need no name server: the test asks nothing of the network.
TEST(RouteProbe, LoopbackIsARouteAndAHostThatCannotBeIsNot) {
    EXPECT_TRUE(RouteProbe::hasRoute("127.0.0.1", 47800));
    EXPECT_TRUE(RouteProbe::hasRoute("localhost", 47800));
    EXPECT_FALSE(RouteProbe::hasRoute("", 47800));
    EXPECT_FALSE(RouteProbe::hasRoute("no such host!", 47800));
}

TEST(RouteProbe, StartsHopefulAndLearnsThatThereIsNoRoute) {
    RouteProbe loopback("127.0.0.1", 47800);
    EXPECT_TRUE(loopback.isReachable());

    RouteProbe nowhere("not a host", 47800);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (nowhere.isReachable() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    EXPECT_FALSE(nowhere.isReachable());
    EXPECT_TRUE(loopback.isReachable());
}

} // namespace
} // namespace rummy::net
