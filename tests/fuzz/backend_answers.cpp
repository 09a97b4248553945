// The backend's answers as the game reads them: any message either reads as an answer whose values are in
// the wire's bounds, or is refused. The corpus holds answers nested some 200,000 levels deep.

#include "net/backend_answers.h"

#include "net/envelope.h"
#include "tests/fuzz/fuzz_input.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rummy;
    using namespace rummy::fuzz;
    const std::string_view text = textOf(data, size);
    net::readAnswer(text);
    const auto envelope = net::answers::readEnvelope(text);
    if (!envelope || !envelope->wellFormed || !envelope->ok) return 0;
    const nlohmann::json& body = envelope->body;

    net::Empty empty;
    net::answers::read(body, empty);
    net::UserData userData;
    net::answers::read(body, userData);
    std::vector<net::StatisticValue> statistics;
    net::answers::read(body, statistics);
    std::vector<net::LeaderboardEntry> entries;
    net::answers::read(body, entries);
    std::vector<net::FriendInfo> friends;
    net::answers::read(body, friends);
    std::string name;
    net::answers::read(body, name);
    int balance = -1;
    if (net::answers::read(body, balance)) require(balance >= 0, "a balance below 0");

    for (int asked = 0; asked < 64; asked += 21) {
        const net::LoginInfoRequest request{(asked & 1) != 0, (asked & 2) != 0,  (asked & 4) != 0,
                                            (asked & 8) != 0, (asked & 16) != 0, (asked & 32) != 0};
        net::LoginResult login;
        std::string ticket;
        if (net::answers::readLogin(body, request, login, ticket))
            require(!ticket.empty(), "a login without ticket");
    }
    return 0;
}
