#pragma once

#include "server/core.h"

#include <thread>

namespace rummy::server {

/// The one thread that touches the database: it takes the requests that wait in batches and runs each batch
/// in one transaction, so that many writes share one commit, and the sockets never wait for the disk.
class DatabaseWorker {
public:
    explicit DatabaseWorker(Core& core);
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    /// Finishes the batch in hand, then answers what still waits with ServiceUnavailable. Requests that come
    /// later are refused at once.
    void stop();

private:
    void run();

    Core& mCore;
    std::thread mThread;
};

} // namespace rummy::server
