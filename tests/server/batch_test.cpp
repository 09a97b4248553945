/*
 * Runs hand-made tasks through Core::runBatch to show which writes, answers and effects survive
 * when one request fails and when the commit itself fails. A task returns a reply together with
 * effects that may run once the batch is committed. The answers leave through the attached outbox,
 * which keeps them in order so that a test can read them by index. The effects change locals of
 * the test, which shows whether they ran.
 */
#include "server/core.h"
#include "server/sessions.h"
#include "server/store.h"
#include "tests/server/server_test_support.h"

#include <stdexcept>

namespace rummy::testing {
namespace {

using namespace rummy::server;

struct Collect final : Outbox {
    void send(ConnectionId /*connection*/, std::string message) override {
        // value() throws on a message that does not read as an answer, so only answers can end up
        // in the list.
        answers.push_back(net::readAnswer(message).value());
    }
    void close(ConnectionId /*connection*/, CloseCode /*code*/, std::string_view /*reason*/) override {}
    std::vector<net::Answer> answers;
};

TEST(Batch, UndoesOnlyTheRequestsThatFailAndRunsTheRestInOneCommit) {
    const TemporaryDatabase database;
    const Config config;
    Sessions sessions;
    Collect outbox;
    std::int64_t row = 0;
    std::vector<std::string> committed;
    {
        // The core and the store go out of scope before the file is opened again, so the last
        // check reads what reached the database and not the state of an open store.
        Store store(database.path());
        row = store.createAccount("T", sha256("T:device"), "0000000000000001", 100, 0).row;
        Core core(config, store, sessions, {});
        core.attach(outbox);
        const auto setCoins = [&](std::int64_t coins, const Reply& reply, const std::string& effect) {
            // The task runs later, inside runBatch, so coins, reply and effect are copied; the
            // store, the row and the list outlive the batch and are held by reference.
            return [&, coins, reply, effect]() -> Outcome {
                store.setCoins(row, coins);
                return {reply, {[&committed, effect] { committed.push_back(effect); }}};
            };
        };
        std::vector<Core::Task> tasks;
        tasks.push_back({1, 1, setCoins(5, nlohmann::json::object(), "first")});
        // The coins are written before the refusal is returned, which gives the batch a write to
        // undo.
        tasks.push_back({1, 2, setCoins(7, Refusal{net::ErrorCode::InvalidParams, "no"}, "refused")});
        tasks.push_back({1, 3, [&]() -> Outcome {
                             store.setCoins(row, 9);
                             throw std::runtime_error("broken");
                         }});
        // Reads 5, since 7 and 9 were undone, and stores 5 + 6 = 11; had the 9 stayed, it would be
        // 15.
        tasks.push_back({1, 4, [&]() -> Outcome {
                             // Sees what the batch kept so far.
                             store.setCoins(row, store.accountByRow(row)->coins + 6);
                             return {nlohmann::json::object(), {[&] { committed.emplace_back("last"); }}};
                         }});
        core.runBatch(std::move(tasks));
    }
    ASSERT_EQ(outbox.answers.size(), 4u);
    EXPECT_OK(outbox.answers[0]);
    EXPECT_REFUSED(outbox.answers[1], net::ErrorCode::InvalidParams);
    // An exception from a task does not leave runBatch: it becomes the answer to that request
    // alone.
    EXPECT_REFUSED(outbox.answers[2], net::ErrorCode::ServiceUnavailable);
    EXPECT_OK(outbox.answers[3]);
    EXPECT_EQ(committed, (std::vector<std::string>{"first", "last"}));
    Store reopened(database.path());
    EXPECT_EQ(reopened.accountByRow(row)->coins, 11);
}

TEST(Batch, ThatCannotCommitAnswersEveryRequestWithServiceUnavailableAndLearnsNothing) {
    const Config config;
    Sessions sessions;
    Collect outbox;
    Store store(":memory:");
    Core core(config, store, sessions, {});
    core.attach(outbox);
    bool learnt = false;
    std::vector<Core::Task> tasks;
    tasks.push_back({1, 1, [&]() -> Outcome {
                         return {nlohmann::json::object(), {[&] { learnt = true; }}};
                     }});
    // Ending the transaction from inside leaves the batch nothing to commit.
    tasks.push_back({1, 2, [&]() -> Outcome {
                         // The task's savepoint is swapped for a new one after the commit, so that
                         // the trouble shows at the end of the batch and not in this task.
                         store.releaseSavepoint();
                         store.commit();
                         store.savepoint();
                         return {nlohmann::json::object(), {}};
                     }});
    core.runBatch(std::move(tasks));
    ASSERT_EQ(outbox.answers.size(), 2u);
    // The first task did nothing wrong, yet a success may not be answered for work that was never
    // committed.
    EXPECT_REFUSED(outbox.answers[0], net::ErrorCode::ServiceUnavailable);
    EXPECT_REFUSED(outbox.answers[1], net::ErrorCode::ServiceUnavailable);
    EXPECT_FALSE(learnt);
}

} // namespace
} // namespace rummy::testing
