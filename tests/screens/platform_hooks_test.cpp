/*
 * Checks through the log that the title sets notifications up once, however often it opens, and on
 * request saves a picture of the title with an achievement's banner over it.
 */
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
    // Opens the title a second time in the same run; didInitializeNotification lives outside the
    // scene and survives this.
    game.engine().scenes.replace(Game::INTROSCENENAME);
    game.run(1);
    const auto& lines = game.logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Notifications set up at launch") != std::string::npos;
                            }),
              1);
}

// The banners and the friend request lie over the title's menu too.
TEST(PlatformHooks, TitleScreenshots) {
    const char* folder = std::getenv("RUMMY_SHOTS");
    if (folder == nullptr) GTEST_SKIP() << "set RUMMY_SHOTS to a folder to save them";
    std::optional<std::string> stored;
    {
        // This first game only produces the stored preferences of a logged-in player. The flush
        // writes them out before they are copied for the second game.
        TestGame first({.skin = 1});
        first.app().preferences.setPlayerName("Meera");
        first.app().preferences.setLoggedIn(true);
        first.engine().store.flush();
        stored = first.store.contents;
    }
    TestGame game({.skin = 1, .stored = stored});
    game.run(5);
    // Raises the event directly, so no achievement has to be earned.
    game.app().achievements.onAchievementComplete.raise(game.app().achievements.achievements[3]);
    game.run(1.5f);
    game.savePng(std::filesystem::path(folder) / "title-achievement.png");
}

} // namespace
} // namespace rummy::testing
