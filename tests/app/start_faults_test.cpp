/*
 * Copies the built assets to a temporary folder, damages one file there and starts a game on the
 * copy. The start's error text comes back as a string, which must contain the expected path and no
 * line break. An untouched copy must give an empty string.
 */
#include "engine/assets/asset_error.h"
#include "tests/support/game/test_game.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace rummy::testing {
namespace {

namespace fs = std::filesystem;

/// A copy of the built assets, with one fault put in.
class BrokenAssets : public ::testing::Test {
protected:
    void SetUp() override {
        // Copying onto files that already exist is an error, so the folder goes first; removing a
        // missing one does nothing.
        fs::remove_all(mFolder);
        fs::copy(builtAssets(), mFolder, fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(mFolder); }

    void write(const std::string& file, const std::string& contents) const {
        std::ofstream(mFolder / file, std::ios::binary | std::ios::trunc) << contents;
    }
    // Keeps the first half, so the file still exists but ends early.
    void cut(const std::string& file) const {
        fs::resize_file(mFolder / file, fs::file_size(mFolder / file) / 2);
    }

    /// The one line that the start stops with.
    std::string startFault() const {
        // Only an AssetError becomes text; another exception escapes and fails the test.
        try {
            TestGame::Options options;
            options.assets = mFolder;
            TestGame game(options);
        } catch (const AssetError& fault) {
            return fault.what();
        }
        return "";
    }

    // The tests run side by side, each in a process of its own.
    fs::path mFolder = fs::path(::testing::TempDir()) /
                       fmt::format("broken-assets-{}-{}",
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name(), getpid());
};

TEST_F(BrokenAssets, StopTheStartNamingTheFileAndTheFault) {
    struct Case {
        std::string file;
        std::function<void()> breakIt;
        // Text that the message must contain. It can differ from `file`: the fonts.yaml case
        // removes Lato-Bold.ttf and expects that name.
        std::string fault;
    };
    const std::vector<Case> cases{
        {"scenes/BootScene.yaml", [this] { fs::remove(mFolder / "scenes/BootScene.yaml"); },
         "scenes/BootScene.yaml"},
        {"art/cards/face.png", [this] { cut("art/cards/face.png"); }, "art/cards/face.png"},
        {"skins/skins.yaml", [this] { write("skins/skins.yaml", "skins: [online, \n"); }, "skins/skins.yaml"},
        {"sounds/music/lounge.ogg", [this] { cut("sounds/music/lounge.ogg"); }, "sounds/music/lounge.ogg"},
        {"locale/texts.csv", [this] { write("locale/texts.csv", "Key,English\nOK,OK\n"); },
         "locale/texts.csv"},
        {"fonts/fonts.yaml", [this] { fs::remove(mFolder / "fonts/Lato-Bold.ttf"); }, "fonts/Lato-Bold.ttf"},
    };
    for (const Case& broken : cases) {
        // A fresh copy for each case, or the faults of earlier ones would remain.
        SetUp();
        broken.breakIt();
        const std::string fault = startFault();
        // A start without a fault fails here too, as an empty string contains no path.
        EXPECT_NE(fault.find(broken.fault), std::string::npos) << broken.file << ": " << fault;
        EXPECT_EQ(fault.find('\n'), std::string::npos) << fault;
    }
}

TEST_F(BrokenAssets, AWholeCopyStarts) {
    EXPECT_EQ(startFault(), "");
}

} // namespace
} // namespace rummy::testing
