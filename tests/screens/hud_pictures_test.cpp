/*
 * Walks one display through play, pause, a lost hand and a won hand, in a new game for each mix of
 * two skins, three stage sizes and two languages, which makes 12 games with four pictures each.
 * Before the first three pictures no label may be clipped, and the lost hand's rows must also lie
 * within the display from top to bottom; the won hand is only saved as a picture. The steps of one
 * mix share a game, so each step has to leave the display ready for the next.
 */
#include "screens/hud/game_scene_ui_controller.h"
#include "tests/screens/bare_table.h"
#include "tests/support/game/fit_checks.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace rummy::testing {
namespace {

// Each text must be one that Card::parse accepts, because its result is dereferenced without a
// check.
Meld meldOf(std::initializer_list<std::string_view> cards) {
    Meld meld;
    for (const std::string_view card : cards) meld.mCards.push_back(*Card::parse(card));
    return meld;
}

/// Four seats after a hand: the winner's four groups, and the losers' hands as they lay.
std::vector<Player> fourSeats() {
    // Ids run from 1 while the vector runs from 0, so a winner of 2 in the ResultInfo means
    // seats[1].
    std::vector<Player> seats(4);
    const std::vector<std::string> names{"You", "Sophia", "Alexandra Montgomery", "Pete"};
    for (int index = 0; index < 4; ++index) {
        seats[static_cast<std::size_t>(index)].mID = index + 1;
        seats[static_cast<std::size_t>(index)].mName = names[static_cast<std::size_t>(index)];
    }
    // The second group is a run only with the test's wild face 9: the 9 of the other suit stands
    // where the 7 belongs, between 6 and 8.
    seats[1].mPlayerMelds = {meldOf({"10,h, 0", "11,h, 0", "12,h, 0", "13,h, 0"}),
                             meldOf({"5,c, 0", "6,c, 0", "9,d, 0", "8,c, 1"}),
                             meldOf({"7,s, 0", "7,d, 1", "7,h, 0"}), meldOf({"2,s, 0", "3,s, 0", "4,s, 1"})};
    seats[0].mPlayerMelds = {
        meldOf({"3,d, 0", "4,d, 0", "5,d, 0"}), meldOf({"12,c, 0", "12,s, 1", "-5,n, 0"}),
        meldOf({"2,h, 1", "6,s, 0", "9,c, 0", "11,d, 0", "1,s, 0", "13,c, 1", "8,h, 0"})};
    seats[0].mRoundPoints = 54;
    seats[2].mPlayerMelds = {meldOf({"1,h, 0", "2,h, 0", "3,h, 0"}),
                             meldOf({"10,c, 0", "10,d, 0", "10,s, 0"}), meldOf({"5,s, 1", "6,s, 1"}),
                             meldOf({"12,d, 1", "13,d, 1", "4,c, 0", "7,c, 1", "3,c, 1"})};
    seats[2].mRoundPoints = 37;
    seats[3].mPlayerMelds = {meldOf({"6,h, 0", "6,d, 0", "11,s, 0", "11,c, 1", "2,d, 0", "4,h, 1", "8,d, 0",
                                     "13,h, 1", "1,c, 0", "5,h, 1", "7,h, 1", "3,s, 0", "9,h, 1"})};
    seats[3].mDropped = true;
    return seats;
}

// Without RUMMY_PICTURES the pictures go to a "hud" folder below the test's temporary directory,
// so the test runs in full either way.
std::filesystem::path pictureFolder() {
    const char* chosen = std::getenv("RUMMY_PICTURES");
    return chosen != nullptr ? std::filesystem::path(chosen)
                             : std::filesystem::path(::testing::TempDir()) / "hud";
}

// Every screen of the display, in each skin, shape and a long and a short language: nothing is cut.
TEST(HudPictures, EveryScreenFitsInEachSkinShapeAndLanguage) {
    for (const int skin : {0, 1})
        for (const Vec2 size : {Vec2(1280, 720), Vec2(1024, 768), Vec2(1600, 720)})
            for (const Language language : {Language::English, Language::German}) {
                TestGame game({.screen = size, .skin = skin});
                game.engine().localization.setLanguage(language);
                game.app().preferences.setCoins(1240);
                // The mode and the coins are set before the table opens, so the display comes up
                // with them in place.
                game.app().tableLaunch.mGameMode = Constants::FAKE_MULTIPLAYER;
                openBareTable(game);
                game.run(1);
                TableHud& hud = *game.app().tableLinks.hud;
                auto& controller = game.node("GameSceneHUD").get<GameSceneUIController>()[0];
                controller.OnPhotonPingBroadcast(84);
                const std::string name = fmt::format("{}-{}x{}-{}", skin, static_cast<int>(size.x),
                                                     static_cast<int>(size.y), enumName(language));
                const Node& scene = game.node("GameSceneHUD");

                game.run(1);
                // The message after << is evaluated only when the expectation fails, so front() is
                // not called on an empty list.
                EXPECT_TRUE(clippedLabels(scene).empty()) << name << ": " << clippedLabels(scene).front();
                game.savePng(pictureFolder() / fmt::format("table-{}.png", name));

                controller.TogglePauseScreen();
                game.run(1);
                EXPECT_TRUE(clippedLabels(scene).empty()) << name << ": " << clippedLabels(scene).front();
                game.savePng(pictureFolder() / fmt::format("pause-{}.png", name));
                // The same call closes the pause screen again, so that the results don't come up
                // over it.
                controller.TogglePauseScreen();
                game.run(1);

                std::vector<Player> seats = fourSeats();
                ResultInfo info;
                info.mRoundWinner = 2;
                // The winnings are the losers' sum: 54 and 37 points, and 80 for the seat that
                // dropped.
                info.mRoundWinnings = 171;
                info.mLocalId = 1;
                info.mWild = WildFace{9};
                const auto& avatars = game.app().ui.skinData.gameSkin().currentGameData().guestAvatars;
                // Takes the avatars 0, 3, 6 and 9, one for each seat in seat order, so the skin
                // has to offer at least ten.
                for (std::size_t index = 0; index < 4; ++index) info.mPictures.push_back(avatars[index * 3]);
                hud.showGameOverScreen();
                hud.resultScreen()->setPlayers(seats, info);
                hud.prepareTable(Constants::FAKE_MULTIPLAYER);
                // Lets the results come in, yet stays well short of the 20 seconds after which
                // this mode's countdown starts the next hand.
                game.run(3.5f);
                EXPECT_TRUE(clippedLabels(scene).empty()) << name << ": " << clippedLabels(scene).front();
                const Rect screen = game.node("GameSceneHUD").worldBounds();
                const Rect rows = game.node("GameSceneHUD/resultRows").worldBounds();
                EXPECT_GE(rows.min.y, screen.min.y) << name;
                EXPECT_LE(rows.max.y, screen.max.y) << name;
                game.savePng(pictureFolder() / fmt::format("results-{}.png", name));

                // The countdown is stopped before the rows are hidden, so that it can't run on
                // into the second set of results.
                hud.stopCountdown();
                hud.resultScreen()->hide();
                // The seats are built anew because setPlayers takes them by reference and can
                // write to them, as it does with mChips on a local win.
                seats = fourSeats();
                // The winner is now the local id, which turns the same seats into a won hand.
                info.mRoundWinner = 1;
                hud.resultScreen()->setPlayers(seats, info);
                controller.ShowScreen(UIState::GameOverScreen);
                game.run(0.4f);
                hud.showGameOverScreen();
                game.run(3.5f);
                game.savePng(pictureFolder() / fmt::format("win-{}.png", name));
            }
}

} // namespace
} // namespace rummy::testing
