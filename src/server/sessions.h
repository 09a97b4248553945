#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace rummy::server {

/// Who a ticket logged in.
struct Session {
    std::int64_t account = 0; ///< The account's row.
    std::string title;
    std::string playerId;
};

/// The tickets of the players logged in, for every service of the server and every thread. A ticket lasts
/// while it is used, and an account keeps only its latest few. They live in memory only: after a restart
/// every player logs in again.
class Sessions {
public:
    void add(const std::string& ticket, const Session& session, double now);
    /// The ticket's session, which counts as a use.
    std::optional<Session> find(const std::string& ticket, double now);
    /// Forgets the tickets that were not used for too long.
    void expire(double now);
    std::size_t size() const;
    /// Forgets every ticket, as a restart does.
    void clear();

private:
    struct Entry {
        Session session;
        double lastUse = 0;
    };

    void forget(const std::string& ticket);

    mutable std::mutex mMutex;
    std::map<std::string, Entry, std::less<>> mTickets;
    std::map<std::int64_t, std::deque<std::string>> mTicketsOfAccount; ///< Oldest first.
};

} // namespace rummy::server
