#include "net/backend_client.h"

#include "net/backend_answers.h"

#include <nlohmann/json.hpp>

#include <utility>

namespace rummy::net {

namespace {

using nlohmann::json;

// Whether an error came from the server itself rather than from the way to it.
bool isRefusal(const BackendError& error) {
    const auto code = static_cast<ErrorCode>(error.code);
    return code != ErrorCode::ServiceUnavailable && code != ErrorCode::RequestTimedOut &&
           code != ErrorCode::MalformedAnswer;
}

json infoJson(const LoginInfoRequest& info) {
    return {{"profile", info.profile}, {"currencies", info.currencies}, {"titleData", info.titleData},
            {"account", info.account}, {"userData", info.userData},     {"statistics", info.statistics}};
}

json loginJson(const LoginRequest& request) {
    return {{"titleId", request.titleId},
            {"customId", request.customId},
            {"createAccount", request.createAccount},
            {"info", infoJson(request.info)}};
}

} // namespace

struct BackendClient::State {
    // One request from when it is sent until its callback. The re-login is one too, with no callback of
    // the game's.
    // NOLINTNEXTLINE(bugprone-exception-escape): moving a JSON value throws nothing
    struct Request {
        std::string op;
        json body;
        std::string sentTicket; ///< The ticket it went with, to tell a stale session from a lost one.
        std::optional<double> deadline;
        std::uint64_t link = 0; ///< The link it waits on; 0 while it waits for the re-login instead.
        bool retried = false;   ///< A lost session is logged in to again once for each request.
        bool relogin = false;
        /// Reads the body into the callback that will be due, or into nothing when it cannot be read.
        std::function<std::function<void()>(const json& body)> succeed;
        std::function<void(const BackendError&)> fail;
    };

    explicit State(Connector& c) : connector(c) {}

    Connector& connector;
    std::unique_ptr<Connection> link;
    std::uint64_t linkNumber = 0;
    std::uint64_t nextId = 1;
    std::map<std::uint64_t, Request> requests; ///< By the id that they were last sent with.

    std::optional<LoginRequest> rememberedLogin;
    std::string ticket;
    bool loggedIn = false;
    bool reloginPending = false;
    std::vector<Callback<Empty>> renewals; ///< Wait for the re-login under way.

    // The callbacks that an update found due, run once it is done with the state.
    std::vector<std::function<void()>> due;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);

    ~State() {
        *alive = false;
        if (link) link->close();
    }

    Connection& currentLink() {
        if (!link) {
            link = connector.connect();
            ++linkNumber;
        }
        return *link;
    }

    void transmit(std::uint64_t id, Request& request) {
        Connection& connection = currentLink();
        json message = {{"id", id}, {"op", request.op}, {"body", request.body}};
        if (request.op != ops::Login && !ticket.empty()) message["ticket"] = ticket;
        request.sentTicket = ticket;
        request.link = linkNumber;
        // Text that is not UTF-8 goes with replacement characters rather than stopping the game.
        connection.send(message.dump(-1, ' ', false, json::error_handler_t::replace));
    }

    void start(Request request) {
        const std::uint64_t id = nextId++;
        transmit(id, requests.emplace(id, std::move(request)).first->second);
    }

    // Sends a request again under a new id: the old id's answer, if it still comes, is no longer waited for.
    void resend(std::uint64_t oldId) {
        auto node = requests.extract(oldId);
        node.key() = nextId++;
        const auto inserted = requests.insert(std::move(node));
        transmit(inserted.position->first, inserted.position->second);
    }

    void finishWithError(std::uint64_t id, const BackendError& error) {
        auto node = requests.extract(id);
        if (node.empty()) return;
        Request& request = node.mapped();
        if (request.relogin) return endRelogin(error);
        due.emplace_back([fail = std::move(request.fail), error] { fail(error); });
    }

    void finishWithBody(std::uint64_t id, const json& body) {
        auto node = requests.extract(id);
        Request& request = node.mapped();
        if (auto callback = request.succeed(body)) return due.push_back(std::move(callback));
        const auto error =
            answers::errorOf(ErrorCode::MalformedAnswer, "the answer to " + request.op + " cannot be read");
        due.emplace_back([fail = std::move(request.fail), error] { fail(error); });
    }

    void startRelogin() {
        reloginPending = true;
        Request request;
        request.op = std::string(ops::Login);
        request.body = loginJson(*rememberedLogin);
        request.relogin = true;
        start(std::move(request));
    }

    void endRelogin(const BackendError& error) {
        reloginPending = false;
        // A server that refuses the remembered login has lost the account for good; any other failure may
        // pass, and a later request tries again.
        if (isRefusal(error)) {
            loggedIn = false;
            ticket.clear();
        }
        for (const std::uint64_t id : idsOnLink(0)) finishWithError(id, error);
        endRenewals(error);
    }

    // Without an error: the new ticket is there.
    void endRenewal(Callback<Empty> done, const std::optional<BackendError>& error) {
        due.emplace_back([done = std::move(done), error] {
            Result<Empty> result;
            if (error)
                result.error = *error;
            else
                result.value = Empty{};
            if (done) done(result);
        });
    }

    void endRenewals(const std::optional<BackendError>& error) {
        for (auto& done : std::exchange(renewals, {})) endRenewal(std::move(done), error);
    }

    void relogged(std::uint64_t id, const json& body) {
        requests.erase(id);
        reloginPending = false;
        LoginResult result;
        std::string newTicket;
        if (!answers::readLogin(body, rememberedLogin->info, result, newTicket))
            return endRelogin(
                answers::errorOf(ErrorCode::MalformedAnswer, "the answer to Login cannot be read"));
        ticket = newTicket;
        for (const std::uint64_t waiting : idsOnLink(0)) resend(waiting);
        endRenewals(std::nullopt);
    }

    // A request refused for want of a session: after a login, the server has forgotten it.
    bool retryAfterLostSession(std::uint64_t id, Request& request) {
        if (request.op == ops::Login || request.retried || !loggedIn || !rememberedLogin) return false;
        request.retried = true;
        if (request.sentTicket != ticket) {
            resend(id); // Sent before the session was renewed.
        } else {
            request.link = 0;
            if (!reloginPending) startRelogin();
        }
        return true;
    }

    void answer(const answers::Envelope& envelope) {
        const auto found = requests.find(envelope.id);
        if (found == requests.end()) return; // Given up already, or an answer to nothing of ours.
        Request& request = found->second;
        if (!envelope.wellFormed) {
            return finishWithError(envelope.id,
                                   answers::errorOf(ErrorCode::MalformedAnswer,
                                                    "the answer to " + request.op + " cannot be read"));
        }
        if (!envelope.ok) {
            if (envelope.error.code == static_cast<int>(ErrorCode::NotAuthenticated) &&
                retryAfterLostSession(envelope.id, request))
                return;
            return finishWithError(envelope.id, envelope.error);
        }
        if (request.relogin) return relogged(envelope.id, envelope.body);
        finishWithBody(envelope.id, envelope.body);
    }

    // Fails every request that waits on the current link, and lets the next request make a new one.
    void dropLink(ErrorCode code, const std::string& why) {
        const std::uint64_t lost = linkNumber;
        link.reset();
        for (const std::uint64_t id : idsOnLink(lost)) finishWithError(id, answers::errorOf(code, why));
    }

    void receive() {
        if (!link) return;
        for (const std::string& message : link->receive()) {
            const auto envelope = answers::readEnvelope(message);
            if (!envelope) {
                // A message that answers nothing that can be told: the link no longer makes sense.
                link->close();
                return dropLink(ErrorCode::MalformedAnswer, "the server sent a message that cannot be read");
            }
            answer(*envelope);
        }
        if (link && link->state() == Connection::State::Closed) {
            const std::string reason = link->closeReason();
            dropLink(ErrorCode::ServiceUnavailable,
                     "no link to the server" + (reason.empty() ? std::string() : ": " + reason));
        }
    }

    void timeOut(double now) {
        std::vector<std::uint64_t> late;
        for (auto& [id, request] : requests) {
            if (!request.deadline) request.deadline = now + REQUEST_TIMEOUT_SECONDS;
            if (*request.deadline <= now) late.push_back(id);
        }
        // Ending the re-login may end others of these first.
        for (const std::uint64_t id : late) {
            const auto found = requests.find(id);
            if (found == requests.end()) continue;
            finishWithError(id, answers::errorOf(ErrorCode::RequestTimedOut,
                                                 "no answer to " + found->second.op + " in time"));
        }
    }

    std::vector<std::uint64_t> idsOnLink(std::uint64_t number) const {
        std::vector<std::uint64_t> ids;
        for (const auto& [id, request] : requests)
            if (request.link == number) ids.push_back(id);
        return ids;
    }

    void runDue() {
        const std::weak_ptr<bool> stillAlive = alive;
        auto callbacks = std::exchange(due, {});
        for (auto& callback : callbacks) {
            // A callback may destroy the client: nothing more is called back then.
            const auto token = stillAlive.lock();
            if (!token || !*token) return;
            callback();
        }
    }

    template <class T>
    void request(std::string_view op, json body, Callback<T> callback) {
        Request request;
        request.op = std::string(op);
        request.body = std::move(body);
        request.succeed = [callback](const json& answer) -> std::function<void()> {
            T value{};
            if (!answers::read(answer, value)) return {};
            return [callback, value = std::move(value)] {
                Result<T> result;
                result.value = value;
                if (callback) callback(result);
            };
        };
        request.fail = [callback](const BackendError& error) {
            Result<T> result;
            result.error = error;
            if (callback) callback(result);
        };
        start(std::move(request));
    }
};

BackendClient::BackendClient(Connector& connector) : mState(std::make_unique<State>(connector)) {}

BackendClient::~BackendClient() = default;

void BackendClient::update(double now) {
    // A request is given its deadline by the first update that sees it, so that a long pause between
    // frames cannot use up its time before it had any.
    mState->receive();
    mState->timeOut(now);
    mState->runDue();
}

void BackendClient::connectEarly() {
    mState->currentLink();
}

void BackendClient::renewSession(Callback<Empty> done) {
    State& state = *mState;
    if (!state.loggedIn || !state.rememberedLogin)
        return state.endRenewal(std::move(done),
                                answers::errorOf(ErrorCode::NotAuthenticated, "no login to renew"));
    state.renewals.push_back(std::move(done));
    if (!state.reloginPending) state.startRelogin();
}

bool BackendClient::isLoggedIn() const {
    return mState->loggedIn;
}

const std::string& BackendClient::ticket() const {
    return mState->ticket;
}

std::size_t BackendClient::pendingRequests() const {
    return mState->requests.size();
}

void BackendClient::login(const LoginRequest& request, const Callback<LoginResult>& callback) {
    State::Request login;
    login.op = std::string(ops::Login);
    login.body = loginJson(request);
    State& state = *mState;
    login.succeed = [&state, request, callback](const json& body) -> std::function<void()> {
        LoginResult value;
        std::string ticket;
        if (!answers::readLogin(body, request.info, value, ticket)) return {};
        state.ticket = ticket;
        state.loggedIn = true;
        state.rememberedLogin = request;
        return [callback, value = std::move(value)] {
            Result<LoginResult> result;
            result.value = value;
            if (callback) callback(result);
        };
    };
    login.fail = [callback](const BackendError& error) {
        Result<LoginResult> result;
        result.error = error;
        if (callback) callback(result);
    };
    mState->start(std::move(login));
}

void BackendClient::updateUserData(const std::map<std::string, std::string>& data, bool isPublic,
                                   Callback<Empty> callback) {
    mState->request(ops::UpdateUserData, {{"data", data}, {"public", isPublic}}, std::move(callback));
}

void BackendClient::getUserData(const std::string& playerId, const std::vector<std::string>& keys,
                                Callback<UserData> callback) {
    // Without keys, all of them.
    json body = json::object();
    if (!keys.empty()) body["keys"] = keys;
    if (!playerId.empty()) body["playerId"] = playerId;
    mState->request(ops::GetUserData, std::move(body), std::move(callback));
}

void BackendClient::updateStatistics(const std::vector<StatisticValue>& changes, Callback<Empty> callback) {
    json list = json::array();
    for (const auto& change : changes) list.push_back({{"name", change.name}, {"value", change.value}});
    mState->request(ops::UpdateStatistics, {{"statistics", std::move(list)}}, std::move(callback));
}

void BackendClient::getStatistics(const std::vector<std::string>& names,
                                  Callback<std::vector<StatisticValue>> callback) {
    json body = json::object();
    if (!names.empty()) body["names"] = names;
    mState->request(ops::GetStatistics, std::move(body), std::move(callback));
}

void BackendClient::getLeaderboard(const std::string& statistic, int startPosition, int maxResults,
                                   Callback<std::vector<LeaderboardEntry>> callback) {
    mState->request(ops::GetLeaderboard,
                    {{"statistic", statistic}, {"startPosition", startPosition}, {"maxResults", maxResults}},
                    std::move(callback));
}

void BackendClient::getLeaderboardAroundPlayer(const std::string& statistic, int maxResults,
                                               Callback<std::vector<LeaderboardEntry>> callback) {
    mState->request(ops::GetLeaderboardAroundPlayer, {{"statistic", statistic}, {"maxResults", maxResults}},
                    std::move(callback));
}

void BackendClient::getFriends(Callback<std::vector<FriendInfo>> callback) {
    mState->request(ops::GetFriends, json::object(), std::move(callback));
}

void BackendClient::addFriend(const std::string& playerId, Callback<Empty> callback) {
    mState->request(ops::AddFriend, {{"playerId", playerId}}, std::move(callback));
}

void BackendClient::updateDisplayName(const std::string& name, Callback<std::string> callback) {
    mState->request(ops::UpdateDisplayName, {{"displayName", name}}, std::move(callback));
}

void BackendClient::writeEvent(const std::string& name, const std::map<std::string, std::string>& body,
                               Callback<Empty> callback) {
    mState->request(ops::WriteEvent, {{"name", name}, {"body", body}}, std::move(callback));
}

void BackendClient::addCurrency(const std::string& code, int amount, Callback<int> callback) {
    mState->request(ops::AddCurrency, {{"code", code}, {"amount", amount}}, std::move(callback));
}

void BackendClient::subtractCurrency(const std::string& code, int amount, Callback<int> callback) {
    mState->request(ops::SubtractCurrency, {{"code", code}, {"amount", amount}}, std::move(callback));
}

} // namespace rummy::net
