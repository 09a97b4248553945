#include "tests/support/game/test_game.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rummy::testing {
namespace {

TEST(PlatformHooks, TheTitleSetsNotificationsUpOnceARun) {
    TestGame game;
    game.run(4);
    ASSERT_NE(game.find("IntroScene"), nullptr);
    EXPECT_TRUE(game.app().game.didInitializeNotification);
    game.engine().scenes.replace(Game::INTROSCENENAME);
    game.run(1);
    const auto& lines = game.logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Notifications set up at launch") != std::string::npos;
                            }),
              1);
}

} // namespace
} // namespace rummy::testing
