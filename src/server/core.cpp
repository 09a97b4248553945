/*
 * Messages enter through receive, which checks size, JSON, id, rate and shape in turn, finds the
 * op's service and lets it either reply at once or hand back work for the database. That work
 * waits in a bounded queue until the worker takes it with waitForWork and passes it to runBatch,
 * which answers after the transaction has ended. mMutex guards the connections and their counts
 * per address, while mWorkMutex guards the queue and the shutdown flag. Neither mutex is
 * recursive, so methods that lock one must let go of it before calling another that locks it
 * again.
 */
#include "server/core.h"

#include "net/envelope.h"
#include "server/limits.h"

#include <fmt/core.h>

#include <algorithm>

namespace rummy::server {

using nlohmann::json;

namespace {

/// Tickets are looked through for staleness this often.
constexpr double EXPIRY_INTERVAL_SECONDS = 60;

/// A request's id, or 0 when it has none that is good.
std::int64_t idOf(const json& message) {
    // Zero can stand for a missing id because good ids start at 1: 7 gives 7, while -3, "7" and
    // 7.0 all give 0.
    if (!message.is_object()) return 0;
    const auto id = message.find("id");
    if (id == message.end() || !id->is_number_integer()) return 0;
    // Large unsigned values are compared before the conversion, since 18446744073709551615 would
    // turn into -1 as a signed number.
    const auto value =
        id->is_number_unsigned() && id->get<std::uint64_t>() > std::uint64_t(net::MAX_REQUEST_ID)
            ? 0
            : id->get<std::int64_t>();
    return value >= 1 && value <= net::MAX_REQUEST_ID ? value : 0;
}

} // namespace

// The configuration, store and sessions are kept by reference and must outlive the core. The log
// may be empty; it is tested before each use.
Core::Core(const Config& config, Store& store, Sessions& sessions, LogSink log)
    : mConfig(config), mStore(store), mSessions(sessions), mLog(std::move(log)) {}

// The service is kept by pointer and must outlive the core. Call this before messages arrive, as
// receive reads the routes without a lock. An op name registered twice goes to the later service.
void Core::addService(Service& service) {
    mServices.push_back(&service);
    for (const Service::Op& op : service.ops()) mRoutes[std::string(op.name)] = {&service, op.needsLogin};
}

std::optional<ConnectionId> Core::connect(const std::string& address, double now) {
    const std::scoped_lock lock(mMutex);
    // This creates a count of 0 for a new address, so a refusal below has to erase it again, or
    // refused addresses would pile up in the map.
    std::size_t& ofAddress = mConnectionsOfAddress[address];
    if (mConnections.size() >= mConfig.maxConnections || ofAddress >= mConfig.maxConnectionsPerAddress) {
        if (ofAddress == 0) mConnectionsOfAddress.erase(address);
        return std::nullopt;
    }
    ++ofAddress;
    const ConnectionId id = ++mLastConnection;
    // The bucket starts full, so a new connection may send a whole burst at once. The time of
    // connecting counts as its last request, which starts the idle clock.
    mConnections.emplace(
        id, ConnectionState{address, {net::limits::REQUEST_BURST, now}, 0, now, std::nullopt, std::nullopt});
    return id;
}

// Expects the lock on mMutex to be held and returns with it held, but lets go of it while the
// services are told, so that they can call back into the core. Anything read from the connections
// before the call may be out of date afterwards. A second call for the same connection finds
// nothing, so the services hear of each loss once.
void Core::forget(ConnectionId connection, std::unique_lock<std::mutex>& lock) {
    const auto found = mConnections.find(connection);
    if (found == mConnections.end()) return;
    // The address is read from the connection's state, so this must come before that state is
    // erased.
    const auto address = mConnectionsOfAddress.find(found->second.address);
    if (address != mConnectionsOfAddress.end() && --address->second == 0)
        mConnectionsOfAddress.erase(address);
    mConnections.erase(found);
    lock.unlock();
    for (Service* service : mServices) service->disconnected(connection);
    lock.lock();
}

void Core::disconnect(ConnectionId connection) {
    std::unique_lock lock(mMutex);
    forget(connection, lock);
}

void Core::close(ConnectionId connection, CloseCode code, std::string_view reason) {
    {
        std::unique_lock lock(mMutex);
        // The check and the erasure in forget happen under one hold of the lock, so when two
        // threads close the same connection only one goes on to the outbox.
        if (!mConnections.contains(connection)) return;
        forget(connection, lock);
    }
    if (mOutbox != nullptr) mOutbox->close(connection, code, reason);
}

void Core::push(ConnectionId connection, std::string message) {
    if (mOutbox != nullptr) mOutbox->send(connection, std::move(message));
}

void Core::closeAll(CloseCode code, std::string_view reason) {
    // The ids are copied first because close locks mMutex itself and erases from the map being
    // walked.
    std::vector<ConnectionId> all;
    {
        const std::scoped_lock lock(mMutex);
        for (const auto& [id, state] : mConnections) all.push_back(id);
    }
    for (const ConnectionId id : all) close(id, code, reason);
}

void Core::tick(double now) {
    std::vector<ConnectionId> idle;
    {
        const std::scoped_lock lock(mMutex);
        for (const auto& [id, state] : mConnections) {
            const double limit = state.idleLimit.value_or(mConfig.idleSeconds);
            // A connection's own limit replaces the configured one. With a limit of 600 and a last
            // request at 1000, it is still kept at 1600 and closed by the first tick after that.
            if (limit >= 0 && now - state.lastRequest > limit) idle.push_back(id);
        }
    }
    for (const ConnectionId id : idle) close(id, CloseCode::Normal, "idle for too long");
    if (now - mLastExpiry >= EXPIRY_INTERVAL_SECONDS) {
        mLastExpiry = now;
        mSessions.expire(now);
    }
}

void Core::setIdleLimit(ConnectionId connection, double seconds) {
    const std::scoped_lock lock(mMutex);
    const auto found = mConnections.find(connection);
    if (found != mConnections.end()) found->second.idleLimit = seconds;
}

std::size_t Core::connectionCount() const {
    const std::scoped_lock lock(mMutex);
    return mConnections.size();
}

// Gives a copy, so the caller needs no lock. It is empty for an unknown connection and for one
// that has not yet passed the login check in receive.
std::optional<Session> Core::playerOf(ConnectionId connection) const {
    const std::scoped_lock lock(mMutex);
    const auto found = mConnections.find(connection);
    return found == mConnections.end() ? std::nullopt : found->second.player;
}

bool Core::takeToken(ConnectionState& state, double now, bool& closeIt) {
    Bucket& bucket = state.bucket;
    // A clock set back starts the count again from its new time, rather than starving the connection.
    if (now < bucket.filled) bucket.filled = now;
    if (now > bucket.filled) {
        bucket.tokens = std::min(net::limits::REQUEST_BURST,
                                 bucket.tokens + (now - bucket.filled) * net::limits::REQUESTS_PER_SECOND);
        bucket.filled = now;
    }
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        state.refusalsInARow = 0;
        return true;
    }
    // Only refusals without a success between them add up, since each granted token resets the
    // count. The bound itself is still tolerated; one refusal more closes the connection.
    closeIt = ++state.refusalsInARow > limits::MAX_REFUSALS_IN_A_ROW;
    return false;
}

void Core::receive(ConnectionId connection, std::string_view message, double now) {
    if (message.size() > net::limits::MAX_MESSAGE_BYTES) {
        close(connection, CloseCode::TooBig, "the message is too large");
        return;
    }
    const json request = json::parse(message, nullptr, false);
    if (request.is_discarded()) {
        close(connection, CloseCode::UnsupportedData, "the message is not JSON");
        return;
    }
    const std::int64_t id = idOf(request);
    // The rate is charged before the id is judged, so requests without a good id use up tokens
    // too.
    if (!admit(connection, id, now)) return;
    if (id == 0) return refuse(connection, 0, net::ErrorCode::InvalidParams, "the request has no good id");
    // Refused before any service walks it: nothing of the server then meets a value deeper than this.
    if (!net::nestsWithin(message, net::limits::MAX_MESSAGE_DEPTH)) {
        return refuse(connection, id, net::ErrorCode::InvalidParams,
                      fmt::format("the request nests deeper than {} levels", net::limits::MAX_MESSAGE_DEPTH));
    }
    if (const char* fault = shapeFault(request))
        return refuse(connection, id, net::ErrorCode::InvalidParams, fault);
    const auto op = request.find("op");
    // A ticket or a body that is null counts as left out; a ticket that is no text is no ticket.
    const auto ticket = request.find("ticket");
    const bool hasTicket = ticket != request.end() && ticket->is_string();
    static const json NO_BODY = json::object();
    const auto body = request.find("body");
    const bool hasBody = body != request.end() && !body->is_null();
    {
        const std::scoped_lock lock(mWorkMutex);
        if (mIsShuttingDown) {
            return refuse(connection, id, net::ErrorCode::ServiceUnavailable, "the server is shutting down");
        }
    }
    // op can be dereferenced here because shapeFault has made sure that it is present and a
    // string.
    const auto route = mRoutes.find(op->get_ref<const std::string&>());
    if (route == mRoutes.end()) return refuse(connection, id, net::ErrorCode::InvalidParams, "unknown op");
    const auto [service, needsLogin] = route->second;

    // Stays empty for an op that needs no login, even when the request brought a ticket.
    std::optional<Session> session;
    if (needsLogin) {
        if (hasTicket) session = mSessions.find(ticket->get_ref<const std::string&>(), now);
        if (!session) return refuse(connection, id, net::ErrorCode::NotAuthenticated, "not logged in");
        // The lock ends with this block, so the service is not called while mMutex is held.
        const std::scoped_lock lock(mMutex);
        const auto found = mConnections.find(connection);
        if (found != mConnections.end()) found->second.player = session;
    }

    // The session pointer refers to a local of this call. Database work runs later on another
    // thread, so a service must copy what its work needs from the session.
    const Call call{connection, route->first, hasBody ? *body : NO_BODY, session ? &*session : nullptr, now};
    Handling handling = service->handle(call);
    if (const Reply* reply = std::get_if<Reply>(&handling)) return answer(connection, id, *reply);
    queueWork(connection, id, std::move(std::get<DatabaseWork>(handling)));
}

// The connection's rate: a request beyond it is refused, and a flood closes the connection.
bool Core::admit(ConnectionId connection, std::int64_t id, double now) {
    bool hasToken = false;
    bool closeIt = false;
    {
        const std::scoped_lock lock(mMutex);
        const auto found = mConnections.find(connection);
        // A connection already forgotten gets no answer.
        if (found == mConnections.end()) return false;
        // Set before the token is taken, so a refused request also counts as activity against the
        // idle limit.
        found->second.lastRequest = now;
        hasToken = takeToken(found->second, now, closeIt);
    }
    if (closeIt) {
        close(connection, CloseCode::PolicyViolation, "too many requests");
        return false;
    }
    if (!hasToken) {
        refuse(connection, id, net::ErrorCode::TooManyRequests, "too many requests");
        return false;
    }
    return true;
}

// Faults are string literals, so the returned pointer stays valid. A body of null passes as left
// out, while a body of [1] is a fault.
const char* Core::shapeFault(const json& request) {
    const auto op = request.find("op");
    if (op == request.end() || !op->is_string()) return "the request has no op";
    const auto body = request.find("body");
    if (body != request.end() && !body->is_null() && !body->is_object()) return "the body is not an object";
    return nullptr;
}

void Core::queueWork(ConnectionId connection, std::int64_t id, DatabaseWork work) {
    {
        const std::scoped_lock lock(mWorkMutex);
        // The shutdown flag is tested again under the same lock as the push, because shutDown may
        // have come since receive looked. Otherwise a task could enter after refuseWaitingWork had
        // emptied the queue and never be answered.
        if (mWork.size() < limits::MAX_PENDING && !mIsShuttingDown) {
            mWork.push_back({connection, id, std::move(work)});
            mWorkArrived.notify_one();
            return;
        }
    }
    refuse(connection, id, net::ErrorCode::ServiceUnavailable, "the server is busy");
}

void Core::answer(ConnectionId connection, std::int64_t id, const Reply& reply) {
    if (mOutbox == nullptr) return;
    if (const Refusal* refusal = std::get_if<Refusal>(&reply)) {
        mOutbox->send(connection, net::writeRefusal(id, refusal->code, refusal->message));
    } else {
        mOutbox->send(connection, net::writeAnswer(id, std::get<json>(reply)));
    }
}

void Core::refuse(ConnectionId connection, std::int64_t id, net::ErrorCode code, std::string_view message) {
    if (mOutbox != nullptr) mOutbox->send(connection, net::writeRefusal(id, code, message));
}

// Tasks leave in the order they arrived, and the result is empty when none wait.
std::vector<Core::Task> Core::takeWork(std::size_t most) {
    const std::scoped_lock lock(mWorkMutex);
    std::vector<Task> tasks;
    while (!mWork.empty() && tasks.size() < most) {
        tasks.push_back(std::move(mWork.front()));
        mWork.pop_front();
    }
    return tasks;
}

std::vector<Core::Task> Core::waitForWork() {
    std::unique_lock lock(mWorkMutex);
    mWorkArrived.wait(lock, [&] { return !mWork.empty() || mIsShuttingDown; });
    // Tasks still queued at shutdown are left for refuseWaitingWork.
    if (mIsShuttingDown) return {};
    // takeWork locks the same mutex, so it must be free by then. With a single worker nobody else
    // empties the queue in between, and an empty result therefore means shutdown.
    lock.unlock();
    return takeWork(limits::MAX_BATCH);
}

// Answers are gathered by position, one for each task, and sent only once the transaction's fate
// is known. If the second of three tasks refuses, the answers are a success, a refusal and a
// success; if the commit then fails, all three become failures.
void Core::runBatch(std::vector<Task> tasks) {
    std::vector<std::string> answers;
    std::vector<std::function<void()>> afterCommit;
    const auto failure = [](const Task& task) {
        return net::writeRefusal(task.id, net::ErrorCode::ServiceUnavailable, "the database failed");
    };
    try {
        mStore.begin();
        for (Task& task : tasks) {
            mStore.savepoint();
            try {
                Outcome outcome = task.work();
                if (const Refusal* refusal = std::get_if<Refusal>(&outcome.reply)) {
                    // A task may have written before it refused, so its writes are undone. The
                    // effects it listed are dropped with them.
                    mStore.rollbackToSavepoint();
                    answers.push_back(net::writeRefusal(task.id, refusal->code, refusal->message));
                } else {
                    mStore.releaseSavepoint();
                    answers.push_back(net::writeAnswer(task.id, std::get<json>(outcome.reply)));
                    for (auto& effect : outcome.afterCommit) afterCommit.push_back(std::move(effect));
                }
            } catch (const std::exception& error) {
                // The request alone is undone; the rest of the batch goes on.
                if (mLog) mLog(fmt::format("a request failed: {}", error.what()));
                mStore.rollbackToSavepoint();
                answers.push_back(failure(task));
            }
        }
        mStore.commit();
    } catch (const std::exception& error) {
        if (mLog) mLog(fmt::format("a batch of {} requests failed: {}", tasks.size(), error.what()));
        try {
            mStore.rollback();
        } catch (const std::exception& rollbackError) {
            if (mLog) mLog(fmt::format("the rollback failed too: {}", rollbackError.what()));
        }
        // Answers gathered so far may report successes that were never stored, so they are
        // replaced and no effect runs.
        afterCommit.clear();
        answers.clear();
        for (const Task& task : tasks) answers.push_back(failure(task));
    }
    // Effects run before the answers go out, so a client that has its answer can rely on them
    // having happened.
    for (const auto& effect : afterCommit) effect();
    if (mOutbox == nullptr) return;
    for (std::size_t i = 0; i < tasks.size(); ++i) mOutbox->send(tasks[i].connection, std::move(answers[i]));
}

void Core::shutDown() {
    const std::scoped_lock lock(mWorkMutex);
    // Set under the lock so that a worker about to sleep cannot miss it. It is never cleared, and
    // calling this again does no harm.
    mIsShuttingDown = true;
    mWorkArrived.notify_all();
}

void Core::refuseWaitingWork() {
    // The queue is emptied in one go, and its lock is free again before the refusals are sent.
    for (const Task& task : takeWork(SIZE_MAX)) {
        refuse(task.connection, task.id, net::ErrorCode::ServiceUnavailable, "the server is shutting down");
    }
}

} // namespace rummy::server
