/*
 * Draws the private table's screens at two window sizes and saves each as a PNG for a person to
 * look at; it asserts nothing. Three tables are built afresh per size: one goes through the launch
 * and its dialogs, one through the results and a rematch request, one through a lost player and a
 * lost connection. A fake online layer stands in for the room, so the test itself makes the calls
 * a room would cause and lets the game run on before a shot.
 */
#include "table/game_manager.h"
#include "tests/table/online_table.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace rummy::testing {
namespace {

TEST(OnlineScreens, Screenshots) {
    const char* folder = std::getenv("RUMMY_SHOTS");
    // GTEST_SKIP returns from the test, so folder is never null below.
    if (folder == nullptr) GTEST_SKIP() << "set RUMMY_SHOTS to a folder to save them";
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(1024, 768)}) {
        const auto shot = [&](TestGame& game, std::string_view what) {
            game.savePng(std::filesystem::path(folder) /
                         fmt::format("table-{}x{}-{}.png", screen.x, screen.y, what));
        };
        TestGame::Options options;
        options.screen = screen;
        options.skin = 0;
        {
            TestGame game(options);
            FakeNetwork* network = nullptr;
            GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
            shot(game, "creating");
            table.onlineLaunch.showPrivateRoomCode("4321");
            game.run(1);
            shot(game, "share-code");
            game.tap("GameSceneHUD/shareCodeWindow/panel/close");
            game.run(1);
            shot(game, "waiting");
            // Each dialog is hidden again before the next, so a shot holds only one. The dialog's
            // own name goes into the file name and must differ between them, or one picture
            // overwrites another.
            for (RoomDialog* dialog :
                 {&table.roomDialogs.mPrivateTableDialog, &table.roomDialogs.mChoosePlayerDialog,
                  &table.roomDialogs.mShareDialog}) {
                table.hideProgress();
                table.roomDialogs.showDimmer();
                rummy::RoomDialogs::show(*dialog, "4321");
                game.run(1);
                shot(game, dialog->mDialog->name());
                table.roomDialogs.hideAll();
                game.run(1);
            }
            table.onlineLaunch.onJoinRoom();
            game.run(1);
            shot(game, "joinRoomDialog");
        }
        {
            TestGame game(options);
            FakeNetwork* network = nullptr;
            GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
            // Actor 2 is local here, so the player 1 renamed and removed below is the opponent.
            seatAndDeal(game, table, {1, 2}, 2);
            table.playerById(1)->mName = "Asha";
            table.results.emergencyDeclaration(1);
            game.run(8);
            shot(game, "results");
            table.nextHand.showRematchRequest(1);
            game.run(1);
            shot(game, "rematch-question");
            table.leaving.removePlayer(1, "drop");
            table.leaving.showOpponentLeftDialog("Left Table",
                                                 "Your hand was dropped because you left table");
        }
        {
            TestGame game(options);
            FakeNetwork* network = nullptr;
            GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 4);
            seatAndDeal(game, table, {1, 2, 3}, 1);
            table.leaving.removePlayer(2, "drop");
            game.run(1);
            shot(game, "dropped-seat");
            table.leaving.onDisconnectedFromServer(2);
            game.run(1);
            shot(game, "connection-error");
        }
    }
}

} // namespace
} // namespace rummy::testing
