#include "tests/support/game/test_game.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

TEST(FirstScene, DrawsOnlyWhenSomethingChanged) {
    TestGame game;
    game.run(1);
    EXPECT_FALSE(game.lastFrameDrew());
}

TEST(FirstScene, SavesAPictureOfEachSkinWithoutADisplay) {
    for (const int skin : {0, 1}) {
        TestGame game({.skin = skin});
        game.run(1);
        const auto file =
            std::filesystem::path(::testing::TempDir()) / fmt::format("first-scene-{}.png", skin);
        game.savePng(file);
        EXPECT_GT(std::filesystem::file_size(file), 10'000U);
    }
}

} // namespace
} // namespace rummy::testing
