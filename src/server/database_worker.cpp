/*
 * Runs the core's batches on one thread until waitForWork returns nothing, which ends the loop.
 */
#include "server/database_worker.h"

namespace rummy::server {

DatabaseWorker::DatabaseWorker(Core& core) : mCore(core), mThread([this] { run(); }) {}

DatabaseWorker::~DatabaseWorker() {
    stop();
}

void DatabaseWorker::run() {
    for (auto tasks = mCore.waitForWork(); !tasks.empty(); tasks = mCore.waitForWork()) {
        mCore.runBatch(std::move(tasks));
    }
}

void DatabaseWorker::stop() {
    // Makes a second stop, such as the destructor's after an explicit one, do nothing.
    if (!mThread.joinable()) return;
    mCore.shutDown();
    mThread.join();
    // Comes after the join, so the worker no longer takes tasks.
    mCore.refuseWaitingWork();
}

} // namespace rummy::server
