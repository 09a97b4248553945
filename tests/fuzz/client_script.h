#pragma once

// The script that drives the room and the chat clients, one command a line:
//   m...  a message arrives from the server
//   tN    N tenths of a second pass, and the client updates
//   x     the server closes the link
//   aN    the game asks the client for something, N at most `mostAsked`

#include "tests/fuzz/fuzz_input.h"
#include "tests/net/fake_link.h"

#include <functional>

namespace rummy::fuzz {

template <typename Client>
void playClientScript(
    const std::uint8_t* data, std::size_t size, Client& client, net::testing::FakeConnector& connector,
    int mostAsked, const std::function<void(int)>& ask, const std::function<void()>& afterEachLine = [] {}) {
    double now = 0;
    client.update(now);
    for (const std::string_view line : lines(data, size)) {
        if (line.empty()) continue;
        const std::string_view rest = line.substr(1);
        switch (line[0]) {
        case 'm':
            if (!connector.links.empty()) connector.links.back()->arriving.emplace_back(rest);
            break;
        case 't':
            now += leadingNumber(rest, 999) / 10.0;
            client.update(now);
            break;
        case 'x':
            if (!connector.links.empty()) connector.links.back()->closeFromServer("closed by the server");
            break;
        case 'a': ask(leadingNumber(rest, mostAsked)); break;
        default: break;
        }
        afterEachLine();
    }
    client.update(now);
}

} // namespace rummy::fuzz
