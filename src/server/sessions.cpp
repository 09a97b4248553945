/*
 * Keeps two maps in step under one mutex: ticket to session with its last use, and account to its
 * tickets. A new ticket pushes out the account's oldest ones beyond the limit, a lookup renews the
 * ticket it finds, and expiry drops those left idle too long.
 */
#include "server/sessions.h"

#include "server/limits.h"

#include <algorithm>
#include <vector>

namespace rummy::server {

void Sessions::add(const std::string& ticket, const Session& session, double now) {
    const std::scoped_lock lock(mMutex);
    mTickets[ticket] = {session, now};
    std::deque<std::string>& tickets = mTicketsOfAccount[session.account];
    tickets.push_back(ticket);
    while (tickets.size() > limits::MAX_SESSIONS_PER_ACCOUNT) {
        mTickets.erase(tickets.front());
        tickets.pop_front();
    }
}

std::optional<Session> Sessions::find(const std::string& ticket, double now) {
    const std::scoped_lock lock(mMutex);
    const auto found = mTickets.find(ticket);
    if (found == mTickets.end()) return std::nullopt;
    // Threads may arrive out of order, so the last use only moves forward: 105 followed by 103
    // stays 105.
    found->second.lastUse = std::max(found->second.lastUse, now);
    return found->second.session;
}

void Sessions::expire(double now) {
    const std::scoped_lock lock(mMutex);
    // Collected first, because forget erases from the map that this loop walks.
    std::vector<std::string> stale;
    for (const auto& [ticket, entry] : mTickets) {
        if (now - entry.lastUse > limits::SESSION_IDLE_SECONDS) stale.push_back(ticket);
    }
    for (const std::string& ticket : stale) forget(ticket);
}

// Takes no lock: the caller must already hold mMutex, which is not recursive.
void Sessions::forget(const std::string& ticket) {
    const auto found = mTickets.find(ticket);
    if (found == mTickets.end()) return;
    const auto account = mTicketsOfAccount.find(found->second.session.account);
    if (account != mTicketsOfAccount.end()) {
        std::erase(account->second, ticket);
        if (account->second.empty()) mTicketsOfAccount.erase(account);
    }
    // Erased last, as the account is looked up through this entry.
    mTickets.erase(found);
}

void Sessions::clear() {
    const std::scoped_lock lock(mMutex);
    mTickets.clear();
    mTicketsOfAccount.clear();
}

std::size_t Sessions::size() const {
    const std::scoped_lock lock(mMutex);
    return mTickets.size();
}

} // namespace rummy::server
