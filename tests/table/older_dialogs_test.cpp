/*
 * Drives the sliding quit and information panels, the back control and the move to the next hand
 * on tables opened against a FakeNetwork, and checks panel heights, the dimmer, the scene and the
 * calls that the network recorded. The fixture opens one private table of two for each of its
 * tests. Tests with a list of cases open a new game for each case, since a case leaves or
 * relaunches its table. Effects take game time, so the checks of a slide or a scene change follow
 * a run long enough for it.
 */
#include "table/game_manager.h"
#include "tests/table/online_table.h"
#include "ui/widgets/quit_on_escape_or_back.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

// The extra 0.05 seconds let a slide come to rest, so that heights can be compared exactly, with 0
// in view and HIDDEN_Y out of view.
constexpr float SLIDE = QuitDialog::SLIDE_SECONDS + 0.05f;

class OlderDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        // Leaving loads this scene by name, so its prefab is registered before a test can leave.
        game.engine().loader.prefab(Game::INTROSCENENAME, Data::parse("{name: IntroScene}", "IntroScene"));
        table = &openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2, "1111");
        table->hideProgress();
    }

    static float heightOf(const SlidingDialog& dialog) { return dialog.mDialog->anchoredPosition().y; }
    bool dimmed() { return game.node("GameScene4P/dialogBG").isActive(); }
    // Runs the game for 1.1 seconds itself, so that the scene change can finish, and wants both
    // signs: the title present and the table gone.
    bool leftForTheTitle() {
        game.run(1.1f);
        return game.find("IntroScene") != nullptr && game.find("GameScene4P") == nullptr;
    }

    TestGame game;
    // Both pointers are borrowed and are set by SetUp. Nothing reads table once the title has
    // replaced its scene.
    FakeNetwork* network = nullptr;
    GameManager* table = nullptr;
};

TEST_F(OlderDialogs, TheSceneStartsWithThemHiddenAboveTheScreen) {
    EXPECT_FALSE(table->quitDialog.mDialog->isActive());
    EXPECT_FALSE(table->mInfoDialog.mDialog->isActive());
    EXPECT_EQ(heightOf(table->quitDialog), QuitDialog::HIDDEN_Y);
    EXPECT_EQ(heightOf(table->mInfoDialog), ResultDialog::HIDDEN_Y);
}

TEST_F(OlderDialogs, AShownAndHiddenPanelEndsAboveTheScreenWithTheDimmerGone) {
    QuitDialog& quit = table->quitDialog;
    quit.show();
    game.run(SLIDE);
    EXPECT_TRUE(quit.isShowing);
    EXPECT_TRUE(dimmed());
    EXPECT_EQ(heightOf(quit), 0);
    quit.hide();
    game.run(SLIDE);
    EXPECT_FALSE(quit.isShowing);
    EXPECT_FALSE(dimmed());
    EXPECT_EQ(heightOf(quit), QuitDialog::HIDDEN_Y);
    // Unlike at the start of the scene, the hidden panel's node is still active, so isShowing and
    // the height tell whether it is up, not isActive.
    EXPECT_TRUE(quit.mDialog->isActive()) << "it waits out of view";

    // Hiding the information panel again leaves it where it was, and not showing.
    ResultDialog& info = table->mInfoDialog;
    info.hide();
    game.run(SLIDE);
    EXPECT_FALSE(info.isShowing);
    EXPECT_EQ(heightOf(info), ResultDialog::HIDDEN_Y);
    info.show();
    game.run(SLIDE);
    EXPECT_EQ(heightOf(info), 0);
    game.tap("GameScene4P/infoDialog/infoOkButton");
    game.run(1);
    EXPECT_FALSE(info.isShowing);
    EXPECT_FALSE(dimmed());
}

// The whole walk shares one network, and its record is not cleared on the way. The checks after
// the toggle and after No find no shutDown, so the one found at the end comes from Yes.
TEST_F(OlderDialogs, TheBackControlTogglesTheQuitPanelWhenNothingElseShows) {
    table->leaving.onBack();
    game.run(SLIDE);
    EXPECT_TRUE(table->quitDialog.isShowing);
    EXPECT_TRUE(dimmed());
    table->leaving.onBack();
    game.run(SLIDE);
    EXPECT_FALSE(table->quitDialog.isShowing);
    EXPECT_FALSE(dimmed());
    EXPECT_FALSE(network->hasSent("shutDown"));

    // No stays at the table; Yes leaves it for the title.
    table->leaving.onBack();
    game.run(SLIDE);
    game.tap("GameScene4P/quitDialog/quitNoButton");
    game.run(1);
    EXPECT_FALSE(table->quitDialog.isShowing);
    EXPECT_FALSE(network->hasSent("shutDown"));
    table->leaving.onBack();
    game.run(SLIDE);
    game.tap("GameScene4P/quitDialog/quitYesButton");
    game.run(0.5f);
    EXPECT_TRUE(network->hasSent("shutDown"));
    EXPECT_TRUE(leftForTheTitle());
}

TEST_F(OlderDialogs, TheBackControlOverTheInformationPanelOrARoomDialogLeavesTheTable) {
    struct Case {
        std::string what;
        std::function<void(GameManager&)> open;
    };
    const std::vector<Case> cases{
        {"information", [](GameManager& t) { t.mInfoDialog.show(); }},
        {"private table",
         [](GameManager& t) { rummy::RoomDialogs::show(t.roomDialogs.mPrivateTableDialog); }},
        {"share", [](GameManager& t) { rummy::RoomDialogs::show(t.roomDialogs.mShareDialog); }},
        {"join", [](GameManager& t) { t.roomDialogs.showJoinDialog(); }},
        {"players", [](GameManager& t) { t.roomDialogs.showChoosePlayerDialog(); }},
    };
    for (const Case& c : cases) {
        TestGame other;
        other.engine().loader.prefab(Game::INTROSCENENAME, Data::parse("{name: IntroScene}", "IntroScene"));
        FakeNetwork* fake = nullptr;
        GameManager& t = openOnlineTable(other, fake, Constants::PRIVATE_TABLE, 2, "1111");
        t.hideProgress();
        c.open(t);
        other.run(SLIDE);
        // The control that only opens the quit panel on a bare table leaves at once here. The
        // checks on t come before the run of 1.1 seconds, after which the title has taken the
        // scene's place.
        t.leaving.onBack();
        other.run(SLIDE);
        EXPECT_FALSE(t.quitDialog.isShowing) << c.what;
        EXPECT_FALSE(other.node("GameScene4P/dialogBG").isActive()) << c.what;
        EXPECT_FALSE(t.mInfoDialog.isShowing) << c.what;
        for (const RoomDialog* dialog : {&t.roomDialogs.mPrivateTableDialog, &t.roomDialogs.mShareDialog,
                                         &t.roomDialogs.mJoinRoomDialog, &t.roomDialogs.mChoosePlayerDialog})
            EXPECT_FALSE(dialog->isShowing) << c.what;
        EXPECT_TRUE(fake->hasSent("shutDown")) << c.what;
        other.run(1.1f);
        EXPECT_NE(other.find("IntroScene"), nullptr) << c.what;
    }
}

TEST_F(OlderDialogs, Screenshots) {
    const char* folder = std::getenv("RUMMY_SHOTS");
    if (folder == nullptr) GTEST_SKIP() << "set RUMMY_SHOTS to a folder to save them";
    table->quitDialog.show();
    game.run(SLIDE);
    game.savePng(std::filesystem::path(folder) / "older-quit.png");
    table->quitDialog.hide();
    table->mInfoDialog.show();
    game.run(SLIDE);
    game.savePng(std::filesystem::path(folder) / "older-info.png");
}

TEST(QuitOnEscapeOrBack, ASceneThatCarriesItEndsTheRunAsTheBackKeyGoesDown) {
    TestGame game;
    game.engine().loader.prefab("test/quits", Data::parse(R"(
name: quits
anchor: Fill
CanvasScaler: {reference: [1280, 720]}
QuitOnEscapeOrBack: {}
)",
                                                          "test/quits"));
    game.engine().scenes.replace("test/quits");
    game.run();
    bool quit = false;
    Lifetime watching;
    // The callback writes to quit by reference, and quit is declared before watching and so
    // outlives it. Subscribing comes before the key press, so that the event is not missed.
    game.engine().onQuit.subscribe(watching.scope(), [&quit] { quit = true; });
    game.engine().input.pressBack();
    game.run();
    EXPECT_TRUE(quit);
}

} // namespace
} // namespace rummy::testing

namespace rummy::testing {
namespace {

// The older road to the next hand, which the table's older new-game controls take.
TEST(OlderNextGame, EachTableModeGoesOnByItsOwnRoad) {
    struct Case {
        std::string what;
        std::int32_t mode;
        bool reachable;
        std::vector<std::string> sent; ///< By the online layer, in order, up to the room's new start.
        std::int32_t modeAfter;
    };
    // A private table sends no disconnect, while a random one leaves its room and disconnects too.
    // A computer table sends no leaveRoom and goes on as MULTIPLAYER. Without network the random
    // table leaves its room, starts nothing online and falls back to OFFLINE.
    const std::vector<Case> cases{
        {"random table",
         Constants::MULTIPLAYER,
         true,
         {"leaveRoom", "disconnect  new", "initPhoton"},
         Constants::MULTIPLAYER},
        {"private table",
         Constants::PRIVATE_TABLE,
         true,
         {"leaveRoom", "initPhoton"},
         Constants::PRIVATE_TABLE},
        {"computer table",
         Constants::FAKE_MULTIPLAYER,
         true,
         {"disconnect  new", "initPhoton"},
         Constants::MULTIPLAYER},
        {"random table without network", Constants::MULTIPLAYER, false, {"leaveRoom"}, Constants::OFFLINE},
    };
    for (const Case& c : cases) {
        TestGame game;
        FakeNetwork* network = nullptr;
        GameManager& table = openOnlineTable(game, network, c.mode, 2, "1111");
        table.hideProgress();
        // Calls made while the table opened are cleared, because sent is compared whole: a call
        // too many or out of order fails the case.
        network->sent.clear();
        // Reachability is set only now, so even the case without network starts from a table
        // opened online.
        game.device.networkReachable = c.reachable;
        table.nextHand.createNewGame();
        game.run(1.5f);
        EXPECT_EQ(network->sent, c.sent) << c.what;
        EXPECT_EQ(table.mLaunch.mGameMode, c.modeAfter) << c.what;
        EXPECT_EQ(table.mNumOfGames, -1) << c.what;
        EXPECT_EQ(table.mIsLaunchGame, 1) << c.what;
        // The counters are stored as they are set, before the next hand begins.
        EXPECT_EQ(game.engine().store.getInt(GameManager::PREFERENCE_NUM_OF_GAMES, 0), -1) << c.what;
        EXPECT_EQ(game.engine().store.getInt(GameManager::PREF_IS_FIRST_GAME, 0), 1) << c.what;
        EXPECT_EQ(table.mRematch, c.mode == Constants::PRIVATE_TABLE) << c.what;
        if (c.reachable) {
            EXPECT_EQ(table.progressMsg->text(), "Waiting for players") << c.what;
        } else {
            // Offline no room has to fill, so the deal goes ahead, and six more seconds are enough
            // for it to end with thirteen cards.
            game.run(6);
            EXPECT_EQ(table.localPlayer().mCards.size(), 13U) << c.what << ": a hand of its own at once";
        }
    }
}

} // namespace
} // namespace rummy::testing
