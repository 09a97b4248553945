/*
 * Checks how a device identifier is created, kept and refused, using a real file in a temporary
 * folder. Each test gets a fresh folder and removes it afterwards. The log collects error lines in
 * `mErrors`, so the tests can tell a quiet success from a reported failure.
 */
#include "app/device_identifier.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <vector>

namespace rummy::testing {
namespace {

namespace fs = std::filesystem;

class DeviceIdentifier : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(mFolder); }
    void TearDown() override { fs::remove_all(mFolder); }

    // Binary mode here and in `write` keeps line endings as they are, which the exact comparisons
    // need.
    std::string read() const {
        std::ifstream in(mFile, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void write(const std::string& contents) const {
        std::ofstream(mFile, std::ios::binary | std::ios::trunc) << contents;
    }
    fs::perms othersAndGroup() const {
        return fs::status(mFile).permissions() & (fs::perms::group_all | fs::perms::others_all);
    }

    // The process number keeps test runs at the same time out of each other's folder.
    const fs::path mFolder = fs::temp_directory_path() / ("device-id-test-" + std::to_string(::getpid()));
    const fs::path mFile = mFolder / "device-id";
    std::vector<std::string> mErrors;
    const Log mLog{[this](Log::Level, std::string_view line) { mErrors.emplace_back(line); },
                   Log::Level::Error};
};

TEST_F(DeviceIdentifier, IsMadeOnceAsSixteenRandomBytesThatOnlyTheUserCanRead) {
    const std::string first = deviceIdentifier(mFile, mLog);
    // Sixteen bytes at two hexadecimal digits each.
    ASSERT_EQ(first.size(), 32u);
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(othersAndGroup(), fs::perms::none);
    // The second call must find the file and return the same value; the line ending belongs to the
    // file alone.
    EXPECT_EQ(deviceIdentifier(mFile, mLog), first);
    EXPECT_EQ(read(), first + "\n");

    fs::remove(mFile);
    EXPECT_NE(deviceIdentifier(mFile, mLog), first);
    EXPECT_TRUE(mErrors.empty());
}

TEST_F(DeviceIdentifier, AKeptFileIsReadWithItsLineEndingAndClosedToOthers) {
    // Mixed case on purpose: the identifier must come back as it was written, not in lower case.
    const std::string kept = "0123456789ABCDEF0123456789abcdef";
    write(kept + "\r\n");
    // Opened to others first, so that the check below shows the call itself narrowing the
    // permissions.
    fs::permissions(mFile, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                               fs::perms::others_read);
    EXPECT_EQ(deviceIdentifier(mFile, mLog), kept);
    EXPECT_EQ(othersAndGroup(), fs::perms::none);
}

// The account that it names would be lost for good: the file stays, and the game plays without the backend.
TEST_F(DeviceIdentifier, ADamagedFileIsNeverReplaced) {
    // The third value has the right length and fails only by its last letter, g, which is no
    // hexadecimal digit.
    for (const std::string damaged : {"", "0123", "0123456789abcdef0123456789abcdeg", "x"}) {
        write(damaged);
        EXPECT_EQ(deviceIdentifier(mFile, mLog), "") << damaged;
        EXPECT_EQ(read(), damaged);
    }
    // One error for each of the four values: the log is not cleared between rounds.
    EXPECT_EQ(mErrors.size(), 4u);
}

} // namespace
} // namespace rummy::testing
