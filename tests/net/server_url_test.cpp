/*
 * Checks which texts parseServerUrl accepts as WebSocket addresses and what it makes of them.
 * Accepted ones are compared part by part, including the port and path filled in when the text has
 * none, and refused ones must give an empty result.
 */
#include "net/server_url.h"

#include <gtest/gtest.h>

namespace rummy::net {
namespace {

TEST(ServerUrl, ReadsWebSocketUrlsWithTheirDefaults) {
    struct Case {
        const char* text;
        bool secure;
        const char* host;
        std::uint16_t port;
        const char* path;
    };
    for (const Case& c : {
             Case{"ws://127.0.0.1:47800/", false, "127.0.0.1", 47800, "/"},
             Case{"ws://example.org", false, "example.org", 80, "/"},
             Case{"wss://example.org", true, "example.org", 443, "/"},
             Case{"WSS://Game.Example.org:8443/rummy/v1?room=2", true, "Game.Example.org", 8443,
                  "/rummy/v1?room=2"},
             Case{"ws://[::1]:9000/x", false, "::1", 9000, "/x"},
             Case{"ws://host?q=1", false, "host", 80, "/?q=1"},
         }) {
        SCOPED_TRACE(c.text);
        const auto url = parseServerUrl(c.text);
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(url->secure, c.secure);
        EXPECT_EQ(url->host, c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->path, c.path);
        // Writing a URL out and reading it again must change nothing. The original text is not
        // compared, since it may leave out the port or the path.
        EXPECT_EQ(parseServerUrl(url->text())->text(), url->text());
    }
}

TEST(ServerUrl, RefusesAnythingElse) {
    // Ports 0 and 65536 lie just outside the allowed range on either side.
    for (const char* text :
         {"", "127.0.0.1:47800", "http://example.org/", "ws:/example.org", "ws://", "ws://:80/",
          "ws://host:0/", "ws://host:65536/", "ws://host:80x/", "ws://host:/", "ws://user@host/",
          "ws://ho st/", "ws://host/a b", "ws://host/#top", "ws://[::1/", "ws://[nothex]/", "ws://[::1]x/",
          "wss://host:-1/", " ws://host/"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parseServerUrl(text).has_value());
    }
}

} // namespace
} // namespace rummy::net
