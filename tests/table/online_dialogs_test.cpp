/*
 * Takes one private table through its dialogs by taps: joining with a typed code, then creating a
 * room for a chosen number of players, then losing the connection. The stages share one table and
 * one network record, so each builds on what the last one left, such as the room code and the
 * count of initPhoton.
 */
#include "engine/toolkit/text_field.h"
#include "table/game_manager.h"
#include "tests/table/online_table.h"
#include "ui/widgets/ui_button.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

constexpr std::string_view FIELD = "GameScene4P/joinRoomDialog/panel/codeField";
constexpr std::string_view JOIN = "GameScene4P/joinRoomDialog/panel/joinButton";

TEST(OnlineDialogs, TheTablesOwnRoadJoinsByCodeAndCreatesByTableSize) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 4, "1111");
    table.hideProgress();
    RoomDialogs& dialogs = table.roomDialogs;

    // Join: the button waits for four digits.
    dialogs.showDimmer();
    rummy::RoomDialogs::show(dialogs.mPrivateTableDialog);
    game.run(1);
    game.tap("GameScene4P/privateTableDialog/panel/joinButton");
    game.run(1);
    ASSERT_TRUE(game.node(FIELD).isShown());
    EXPECT_FALSE(game.node("GameScene4P/privateTableDialog").isActive());
    UIButton& join = *game.node(JOIN).get<UIButton>();
    // The field goes 432, 4321, 432, 4329: the button is on only at four digits, and Backspace
    // turns it off again. Its state is read after a run, so that the edit has been handled.
    game.tap(FIELD);
    game.engine().input.typeText("432");
    game.run();
    EXPECT_EQ(join.state(), UIButton::ButtonState::Disabled);
    game.engine().input.typeText("1");
    game.run();
    EXPECT_EQ(join.state(), UIButton::ButtonState::Enabled);
    game.engine().input.pressKey(Key::Backspace);
    game.run();
    EXPECT_EQ(join.state(), UIButton::ButtonState::Disabled);
    game.engine().input.typeText("9");
    game.run();
    game.tap(JOIN);
    game.run(1);
    EXPECT_EQ(network->mRoomCode, "4329");
    EXPECT_EQ(table.progressMsg->text(), "Joining room. Please wait...");
    EXPECT_FALSE(game.node("GameScene4P/dialogBG").isActive());

    // Create: the chosen size is the table's before its room is made.
    table.hideProgress();
    rummy::RoomDialogs::show(dialogs.mPrivateTableDialog);
    game.run(1);
    game.tap("GameScene4P/privateTableDialog/panel/createButton");
    game.run(1);
    game.tap("GameScene4P/choosePlayersDialog/panel/seatChoices/twoPlayers");
    game.run(1);
    // The table was opened for 4, so 2 can only come from the tap.
    EXPECT_EQ(table.mTotalPlayers, 2);
    EXPECT_EQ(table.mLaunch.mStartingLineup, 2);
    // The join left 4329 here, so an empty code shows that creating does not reuse it.
    EXPECT_TRUE(network->mRoomCode.empty());
    // One from opening the table, one from joining and one from creating.
    EXPECT_EQ(std::count(network->sent.begin(), network->sent.end(), "initPhoton"), 3);

    // A lost connection takes every dialog down.
    dialogs.showDimmer();
    rummy::RoomDialogs::show(dialogs.mShareDialog, "4321");
    game.run(1);
    table.leaving.onConnectionFailed("ServerTimeout");
    game.run(1);
    EXPECT_FALSE(game.node("GameScene4P/shareRoomCodeDialog").isActive());
    EXPECT_FALSE(game.node("GameScene4P/dialogBG").isActive());
}

} // namespace
} // namespace rummy::testing
