/*
 * Gives the server tests device names, database files that vanish with their owner, and checks
 * that turn an answer into a readable test result.
 */
#include "tests/server/server_test_support.h"

#include <fmt/core.h>
#include <unistd.h>

#include <atomic>

namespace rummy::testing {

// Pads with zeros to ten digits: 7 gives "device-0000000007".
std::string deviceId(int n) {
    return fmt::format("device-{:010}", n);
}

TemporaryDatabase::TemporaryDatabase() {
    // The process id keeps test programs running side by side apart, and the counter keeps the
    // databases within one program apart.
    static std::atomic<int> count = 0;
    mPath = std::filesystem::path(::testing::TempDir()) /
            fmt::format("rummy-server-{}-{}.db", static_cast<long>(::getpid()), ++count);
    // A file may be left from an earlier process that had the same id.
    std::filesystem::remove(mPath);
}

TemporaryDatabase::~TemporaryDatabase() {
    std::error_code ignored;
    // SQLite keeps these files beside the database. Passing an error code stops a failed removal
    // from throwing out of the destructor.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        std::filesystem::remove(mPath.string() + suffix, ignored);
    }
}

::testing::AssertionResult isRefusal(const net::Answer& answer, net::ErrorCode code) {
    // Number and name must both match the expected code.
    if (!answer.ok && answer.errorCode == static_cast<int>(code) && answer.errorName == net::nameOf(code)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "expected " << net::nameOf(code) << ", got "
           << (answer.ok ? "success " + answer.body.dump() : answer.errorName + ": " + answer.errorMessage);
}

::testing::AssertionResult isSuccess(const net::Answer& answer) {
    if (answer.ok) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "refused with " << answer.errorCode << " " << answer.errorName << ": " << answer.errorMessage;
}

} // namespace rummy::testing
