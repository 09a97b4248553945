// What the game's chat client reads from the server: answers to its requests and the chat's events, between
// the requests that the game makes of it; the lines and private messages that come are read as the game
// reads them.
//
// The input is lines. "m..." is a message from the server; "tN" lets N tenths of a second pass and updates
// the client; "x" closes the link from the server's side; "aN" has the game ask something (N from 0 to 7:
// subscribe, unsubscribe, publish, send a private message, follow, stop following, set the status,
// disconnect). Whatever comes, what the client sends must be JSON, and each batch of lines must come with
// one sender for each line.

#include "net/chat_client.h"

#include "hub/chat_texts.h"
#include "tests/fuzz/fuzz_input.h"
#include "tests/net/fake_link.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace rummy::fuzz {
namespace {

constexpr const char* SELF = "7A00C3D1E55B2F90";

struct Listener final : net::ChatListener {
    void onSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override {
        if (channels.size() != results.size()) fail("a result for each channel asked for");
    }
    void onGetMessages(const std::string& /*channel*/, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override {
        if (senders.size() != messages.size()) fail("a sender for each line");
        for (const std::string& message : messages) {
            const auto fields = ChatTexts::readLenient(message);
            ChatTexts::field(fields, "name");
            ChatTexts::field(fields, "message");
        }
    }
    void onPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string& /*channel*/) override {
        if (const auto split = ChatTexts::splitPrivateMessage(message))
            ChatTexts::readLenient(ChatTexts::friendRequest(sender, split->namePart));
    }

    static void fail(const char* what) {
        std::fprintf(stderr, "the chat client broke: %s\n", what);
        std::abort();
    }
};

void ask(net::ChatClient& client, int what) {
    switch (what) {
    case 0: client.subscribe({"roomChat_4821", "friends_6"}); break;
    case 1: client.unsubscribe({"friends_6"}); break;
    case 2: client.publishMessage("roomChat_4821", ChatTexts::chatLine("You", "Good luck")); break;
    case 3:
        client.sendPrivateMessage("1F00C3D1E55B2F90", ChatTexts::privateMessage("You", "FRIENDREQUEST"));
        break;
    case 4: client.addFriends({"1F00C3D1E55B2F90"}); break;
    case 5: client.removeFriends({"1F00C3D1E55B2F90"}); break;
    case 6: client.setOnlineStatus(net::ChatUserStatus::Away); break;
    default: client.disconnect(); break;
    }
}

} // namespace
} // namespace rummy::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rummy;
    using namespace rummy::fuzz;
    net::testing::FakeConnector connector;
    Listener listener;
    net::ChatClient client(listener, connector,
                           [] { return std::string("0B6F0B6F0B6F0B6F0B6F0B6F0B6F0B6F"); });
    net::AuthenticationValues auth;
    auth.AddAuthParameter("username", "You");
    auth.AddAuthParameter("Token", SELF);
    client.connect("rummy-chat-online", "1", SELF, auth);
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
        case 'a': ask(client, leadingNumber(rest, 7)); break;
        default: break;
        }
    }
    client.update(now);
    return 0;
}
