// What the game's chat client reads from the server: answers to its requests and the chat's events, between
// the requests that the game makes of it; the lines and private messages that come are read as the game
// reads them.
//
// The input is lines. "m..." is a message from the server; "tN" lets N tenths of a second pass and updates
// the client; "x" closes the link from the server's side; "aN" has the game ask something (N from 0 to 7:
// subscribe, unsubscribe, publish, send a private message, follow, stop following, set the status,
// disconnect). Whatever comes, what the client sends must be JSON, and each batch of lines must come with
// one sender for each line. The corpus holds messages nested some 200,000 levels deep.

#include "net/chat_client.h"

#include "hub/chat_texts.h"
#include "tests/fuzz/client_script.h"

#include <string>

namespace rummy::fuzz {
namespace {

constexpr const char* SELF = "7A00C3D1E55B2F90";

struct Listener final : net::ChatListener {
    void onSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override {
        require(channels.size() == results.size(), "a result for each channel asked for");
    }
    void onGetMessages(const std::string& /*channel*/, const std::vector<std::string>& senders,
                       const std::vector<std::string>& messages) override {
        require(senders.size() == messages.size(), "a sender for each line");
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
    playClientScript(data, size, client, connector, 7, [&client](int what) { ask(client, what); });
    return 0;
}
