#pragma once

#include "net/envelope.h"
#include "net/wire.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace rummy::testing {

/// A device id of the bounds' length that differs for each `n`.
std::string deviceId(int n);

/// A database file of its own for one test, removed with its journal at the end.
class TemporaryDatabase {
public:
    TemporaryDatabase();
    ~TemporaryDatabase();
    TemporaryDatabase(const TemporaryDatabase&) = delete;
    TemporaryDatabase& operator=(const TemporaryDatabase&) = delete;

    const std::filesystem::path& path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

::testing::AssertionResult isRefusal(const net::Answer& answer, net::ErrorCode code);
::testing::AssertionResult isSuccess(const net::Answer& answer);

} // namespace rummy::testing

#define EXPECT_REFUSED(answer, code) EXPECT_TRUE(::rummy::testing::isRefusal((answer), (code)))
#define EXPECT_OK(answer) EXPECT_TRUE(::rummy::testing::isSuccess(answer))
#define ASSERT_OK(answer) ASSERT_TRUE(::rummy::testing::isSuccess(answer))
