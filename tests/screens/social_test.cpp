/*
 * Plays the title's social windows against a loopback backend: friends, leaderboards,
 * achievements, invitations and the pictures in their rows. Other players are signed up straight
 * on the server, then a game logs in, opens a window by taps or through the controller, and the
 * rows are read back by name or from the top. ChatPresence adds the online marks that normally
 * come from a table's chat. Whatever belongs on an account before the game sees it has to be
 * written before the login, which is why the helpers set up the server first and the game last.
 */
#include "engine/core/strings.h"
#include "engine/sdl/sdl_rasterizer.h"
#include "online/photon_manager.h"
#include "screens/social/achievements_panel.h"
#include "screens/social/friends_panel.h"
#include "screens/social/invite_panel.h"
#include "screens/social/leaderboard_panel.h"
#include "screens/social/row_picture.h"
#include "screens/title/intro_screen_ui_controller.h"
#include "tests/online/online_players.h"
#include "tests/support/game/fake_picture_fetcher.h"
#include "tests/support/game/fit_checks.h"
#include "tests/support/game/online_game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <tuple>

namespace rummy::testing {
namespace {

/// Long enough for any window, dialog or row to have come in, and for the loopback backend to answer.
constexpr float SETTLE = 1;

// The second after the tap lets the window come in and the backend answer, so the callers can
// check straight away.
void press(TestGame& game, std::string_view path) {
    game.tap(path);
    game.run(SETTLE);
}

std::string labelOf(const Node& node) {
    return node.get<Label>()->text();
}

std::string labelOf(const Label& label) {
    return label.text();
}

bool shows(TestGame& game, std::string_view path) {
    return game.node(path).isShown();
}

/// Another player of the server: a name (none when empty), wins, and the avatar that he chose.
struct OtherPlayer {
    // The device identifies the account on the server, so two players need two different ones.
    std::string device;
    std::string name;
    int wins = 0;
    std::optional<int> avatar;
};

// Writes only what was given, so a player without a name or an avatar has no such entry on the
// server, just like one who never chose. The avatar goes into the public data, where other players
// can read it. The account's id comes back for use as a friend.
std::string signUpOther(LoopbackServer& server, const OtherPlayer& other) {
    LoopbackPlayer player(server, other.device);
    if (!other.name.empty()) player.call(net::ops::UpdateDisplayName, {{"displayName", other.name}});
    if (other.wins > 0)
        player.call(net::ops::UpdateStatistics,
                    {{"statistics", {{{"name", "wincount"}, {"value", other.wins}}}}});
    if (other.avatar)
        player.call(net::ops::UpdateUserData,
                    {{"data", {{"guestAvatarID", std::to_string(*other.avatar)}}}, {"public", true}});
    return player.playerId();
}

/// A game of the online skin at its menu, signed up as "Meera" after `history` ran on its account.
struct SocialMenu {
    // The history runs as a second client on the game's own device id, so it writes to the account
    // that the game logs in to afterwards.
    explicit SocialMenu(const std::function<void(LoopbackPlayer&)>& history = {}) {
        if (history) {
            LoopbackPlayer before(backend.server, std::string(TestGame::TEST_DEVICE));
            history(before);
        }
        // The game is optional so that it can be built here, after the history, and not together
        // with the backend.
        game.emplace(backend.game());
        signUp(*game);
        game->run(SETTLE);
    }

    // Declared before the game, so that the server is still there while the game shuts down.
    TestBackend backend;
    std::optional<TestGame> game;
};

/// The rows of a list that show an item, from the top.
template <class Row>
std::vector<Row*> rowsOf(TestGame& game, std::string_view content) {
    // The cells of a list are reused, so their order below the node is not the order on the
    // screen. Inactive cells are spare ones and are left out; the rest are sorted by the index of
    // the item they show.
    std::vector<Row*> rows;
    for (const std::unique_ptr<Node>& child : game.node(content).children())
        if (Row* row = child->get<Row>(); row != nullptr && child->isActive()) rows.push_back(row);
    std::ranges::sort(rows, [](const Row* a, const Row* b) { return a->dataIndex < b->dataIndex; });
    return rows;
}

// Finds only rows that have a cell at the moment. An entry of a long list that is scrolled out of
// view gives null, so a test has to scroll there first.
template <class Row>
Row* rowNamed(TestGame& game, std::string_view content, std::string_view name) {
    for (Row* row : rowsOf<Row>(game, content))
        if (row->nameLabel->text() == name) return row;
    return nullptr;
}

// Counts lines that match in full. The tests use it to see how often a request was sent, and a
// longer line that merely contains the text doesn't count.
std::size_t timesLogged(TestGame& game, std::string_view line) {
    return static_cast<std::size_t>(std::ranges::count(game.logLines(), std::string(line)));
}

// An image without a picture gives an empty name, so it can be compared without a null check.
std::string pictureOf(const Image& image) {
    return image.picture() ? image.picture()->name() : std::string();
}

std::string avatarName(TestGame& game, int index) {
    return game.app().ui.skinData.gameSkin().currentGameData().guestAvatar(index)->name();
}

/// The presence that a table's chat would report, while the test holds it.
struct ChatPresence {
    // Puts a real PhotonManager on the stage and sets its friends by hand, with no chat behind it.
    ChatPresence(TestGame& game, std::vector<PlayfabFriendData> friends)
        : holder(game.engine().stage.root().addChild("chatPresence")),
          manager(holder.add<PhotonManager>(game.app().roomClient, game.app().online, game.app().tableLaunch,
                                            game.app().game, game.engine().log, game.engine().random,
                                            game.app().chatServices())) {
        // One frame passes before the friends are set.
        game.run();
        manager.playfabFriends = std::move(friends);
    }
    // Takes the manager off the stage together with its node, so the presence ends with the test's
    // scope.
    ~ChatPresence() { holder.destroy(); }

    // Members are initialised in the order of their declaration, and the manager is added to this
    // node, so the node has to come first.
    Node& holder;
    PhotonManager& manager;
};

TEST(Social, TheMenuShowsTheLeaderboardAndAchievementsOnlyOnAnOnlineSkinAndNeverItsOwnFriendsButton) {
    struct Case {
        int skin;
        bool social;
    };
    // Skin 0 is the online one and shows the social buttons; skin 1 hides them.
    for (const Case test : {Case{0, true}, Case{1, false}}) {
        TestBackend backend;
        TestGame::Options options = backend.game();
        options.skin = test.skin;
        TestGame game(options);
        signUp(game, "Meera", test.skin == 0 ? 2 : 0);
        // On this skin a further button has to be pressed before the menu opens.
        if (test.skin == 1) {
            game.tap("IntroScene/submitButton");
            game.run(SETTLE);
        }
        ASSERT_TRUE(shows(game, "IntroScene/mainMenuScreen")) << test.skin;
        for (const char* button : {"leaderboardButton", "achievementsButton", "profileButton"})
            EXPECT_EQ(shows(game, fmt::format("IntroScene/{}", button)), test.social) << button;
        // The friends are reached through the profile and not from the menu, so these two stay
        // hidden on both skins.
        for (const char* button : {"friendsButton", "inviteFriendsButton"})
            EXPECT_FALSE(shows(game, fmt::format("IntroScene/{}", button))) << button;
        // The other buttons don't depend on the skin and show that the menu itself is complete.
        for (const char* button : {"wheelButton", "freeCoinsButton", "howToPlay", "settings"})
            EXPECT_TRUE(shows(game, fmt::format("IntroScene/{}", button))) << button;
    }
}

TEST(Social, FriendsShowTheirOnlineMarkAndAtTheTableAnInviteForThoseOnline) {
    TestBackend backend;
    const std::string ann =
        signUpOther(backend.server, {"device-of-ann-000000000000000000", "Annabel", 0, 3});
    // Bob gets neither a picture nor an avatar, which makes him the case where the loading mark
    // has nothing to give way to.
    const std::string bob = signUpOther(backend.server, {"device-of-bob-000000000000000000", "Bob", 0, {}});
    {
        // Makes the friendships from the player's own account before the game starts, so the first
        // list it fetches has both.
        LoopbackPlayer me(backend.server, std::string(TestGame::TEST_DEVICE));
        me.call(net::ops::AddFriend, {{"playerId", ann}});
        me.call(net::ops::AddFriend, {{"playerId", bob}});
    }
    TestGame game(backend.game());
    signUp(game);
    game.run(SETTLE);
    const Color online = *Color::parse("#6dffb0");
    const Color offline = *Color::parse("#7d89a8");
    // Looks the row up again each time, because the cells are filled anew when the window opens.
    const auto friendRow = [&game](std::string_view name) {
        return rowNamed<UIFriendItem>(game, "IntroScene/friendsContent", name);
    };

    press(game, "IntroScene/profileButton");
    press(game, "IntroScene/profileFriendsButton");
    ASSERT_TRUE(shows(game, "IntroScene/friendsWindow"));
    EXPECT_FALSE(game.app().ui.dialogBox.showingLoadingScreen());
    ASSERT_NE(friendRow("Annabel"), nullptr);
    ASSERT_NE(friendRow("Bob"), nullptr);
    EXPECT_EQ(friendRow("Annabel")->onlineStatusIcon->color(), offline)
        << "neither of them plays now: all offline";
    // The row keeps its invite button but switches the node off, since there is no room to invite
    // to.
    EXPECT_FALSE(friendRow("Annabel")->inviteButton->node().isActive()) << "no invitations away from a table";
    EXPECT_EQ(pictureOf(*friendRow("Annabel")->profilePic), avatarName(game, 3)) << "no address: the avatar";
    EXPECT_FALSE(friendRow("Annabel")->loader->isActive());
    EXPECT_TRUE(friendRow("Bob")->loader->isActive()) << "no picture anywhere: the loading mark stays";
    game.pressBack();
    game.run(SETTLE);

    // From here on the chat reports Annabel as online and Bob as offline.
    ChatPresence presence(game, {{ann, "Annabel", true}, {bob, "Bob", false}});
    // The panel takes this state to mean that the player sits at a table, which brings the invite
    // buttons out.
    game.app().game.SetUIState(UIState::GameplayScreen);
    game.node("IntroScene").get<IntroScreenUIController>()->ShowWindow(WindowType::FriendsWindow);
    game.run(SETTLE);
    // The references are taken after the window has opened again, when the rows have their new
    // content.
    UIFriendItem& annRow = *friendRow("Annabel");
    UIFriendItem& bobRow = *friendRow("Bob");
    EXPECT_EQ(annRow.onlineStatusIcon->color(), online);
    EXPECT_EQ(bobRow.onlineStatusIcon->color(), offline);
    ASSERT_TRUE(annRow.inviteButton->node().isShown());
    EXPECT_EQ(annRow.inviteButton->state(), UIButton::ButtonState::Enabled);
    EXPECT_EQ(labelOf(*annRow.inviteButtonText), game.app().game.GetLocTxt(LKeys::INVITE));
    // A friend who is offline keeps a visible button, but it is disabled and says why.
    EXPECT_TRUE(bobRow.inviteButton->node().isShown());
    EXPECT_EQ(bobRow.inviteButton->state(), UIButton::ButtonState::Disabled);
    EXPECT_EQ(labelOf(*bobRow.inviteButtonText), game.app().game.GetLocTxt(LKeys::OFFLINE));

    // Taps at the button's place on the screen, as it belongs to a row and not to a fixed path.
    game.tapAt(TestGame::centreOf(annRow.inviteButton->node()));
    game.run(SETTLE);
    // The sent invitation shows on the button itself, and disabling it keeps the same friend from
    // being invited twice.
    EXPECT_EQ(labelOf(*annRow.inviteButtonText), game.app().game.GetLocTxt(LKeys::INVITESENT));
    EXPECT_EQ(annRow.inviteButton->state(), UIButton::ButtonState::Disabled);
}

// Two games of the real server, the second's player a friend of the first's at the backend: on the title,
// where no table's chat is, his panel shows her online while she plays, and offline once her game has ended.
TEST(Social, AFriendWhoPlaysShowsOnlineInTheOthersPanelUntilHerGameEnds) {
    // Both games share one backend, and players.run moves them forward together, so that messages
    // between them can arrive.
    OnlinePlayers players(2);
    TestGame& her = players[0];
    TestGame& him = players[1];
    {
        std::string device = std::string(TestGame::TEST_DEVICE);
        // The second game's device ends in 1, so this client works on his account and not on hers.
        device.back() = '1';
        LoopbackPlayer account(players.backend.server, device);
        ASSERT_TRUE(account.call(net::ops::AddFriend, {{"playerId", her.app().profile.playFabID}}).ok);
    }
    players.run(SETTLE);
    him.tap("IntroScene/profileButton");
    players.run(SETTLE);
    him.tap("IntroScene/profileFriendsButton");
    players.run(SETTLE);
    ASSERT_TRUE(shows(him, "IntroScene/friendsWindow"));
    // Searches again at each use, because the list may be rebuilt when her state changes.
    const auto row = [&] {
        return rowNamed<UIFriendItem>(him, "IntroScene/friendsContent", her.app().profile.playerName());
    };
    ASSERT_NE(row(), nullptr);
    const Game& hub = him.app().game;
    EXPECT_EQ(row()->onlineStatusIcon->color(), *Color::parse("#6dffb0"));
    EXPECT_EQ(labelOf(*row()->statusLabel), hub.GetLocTxt(LKeys::ONLINE));

    // Both links lost at once are made again, and the new ones find her again.
    players.backend.server.closeConnections();
    players.run(SETTLE);
    EXPECT_EQ(labelOf(*row()->statusLabel), hub.GetLocTxt(LKeys::ONLINE));

    // Ends her game while his panel stays open: the row has to change without being opened again.
    her.app().engine.quit();
    players.run(SETTLE);
    // She is still his friend, so the row stays and only its mark changes.
    ASSERT_NE(row(), nullptr);
    EXPECT_EQ(row()->onlineStatusIcon->color(), *Color::parse("#7d89a8")) << "the open panel follows her";
    EXPECT_EQ(labelOf(*row()->statusLabel), hub.GetLocTxt(LKeys::OFFLINE));
}

TEST(Social, AnEmptyFriendsListIsAnErrorWhoseOkClosesTheWindow) {
    SocialMenu menu;
    TestGame& game = *menu.game;
    const DialogBox& dialog = game.app().ui.dialogBox;
    // The back key comes first. It closes the message but leaves the empty window, which then
    // needs a second press; OK closes both in one go.
    for (const bool byOk : {false, true}) {
        press(game, "IntroScene/profileButton");
        press(game, "IntroScene/profileFriendsButton");
        ASSERT_TRUE(dialog.showingDialog());
        EXPECT_FALSE(dialog.showingLoadingScreen());
        // No friends and a failed request end in the same message.
        EXPECT_EQ(labelOf(game.node("IntroScene/dialogBody")),
                  game.app().game.GetLocTxt(LKeys::GETFRIENDLISTFAILED));
        if (byOk)
            press(game, "IntroScene/okButton");
        else
            game.pressBack();
        game.run(SETTLE);
        EXPECT_FALSE(dialog.showingDialog());
        EXPECT_EQ(shows(game, "IntroScene/friendsWindow"), !byOk) << (byOk ? "OK" : "the back key");
        if (!byOk) {
            game.pressBack();
            game.run(SETTLE);
        }
    }
}

/// Twelve others on the board besides the player: one who never gave a name, one whose avatar is the
/// fourth, and ten more.
struct Board {
    Board() {
        // Ten players get 20 to 29 wins and alternate between the avatars 0 and 1. With the
        // nameless one at 50, Quentin at 40 and the player herself without a win, the top two
        // places and the last one are fixed.
        for (int index = 0; index < 10; ++index)
            signUpOther(menu.backend.server, {fmt::format("device-of-player-{:02}-000000000000000", index),
                                              fmt::format("Player{:02}", index), 20 + index, index % 2});
        signUpOther(menu.backend.server, {"device-without-a-name-0000000000", "", 50, 1});
        signUpOther(menu.backend.server, {"device-of-the-fourth-avatar-0000", "Quentin", 40, 3});
        game.run(SETTLE);
    }

    std::vector<UILeaderboardItem*> rows() {
        return rowsOf<UILeaderboardItem>(game, "IntroScene/leaderboardContent");
    }

    void scrollTo(float normalised) {
        // The vertical position runs from 0 at the end of the list to 1 at its top.
        game.node("IntroScene/leaderboardList").get<ScrollView>()->setNormalizedPosition({0, normalised});
        game.run(SETTLE);
    }

    SocialMenu menu;
    // Refers into `menu`, so it has to be declared after it.
    TestGame& game = *menu.game;
};

TEST(Social, EachLeaderboardIsAskedForOnceAndKeptWithItsStandInNames) {
    Board board;
    TestGame& game = board.game;
    // The pair counts the requests for the two boards, the global one first and the weekly one
    // second. The counts at the start are the base, since the log may already hold such lines.
    const auto asked = [&game] {
        return std::pair{timesLogged(game, "GetLeaderboardAroundCurrentUser"),
                         timesLogged(game, "GetTopPlayersLeaderboard wincount")};
    };
    const auto before = asked();
    press(game, "IntroScene/leaderboardButton/button");
    ASSERT_TRUE(shows(game, "IntroScene/leaderboardWindow"));
    EXPECT_EQ(asked(), std::pair(before.first + 1, before.second));
    const std::vector<UILeaderboardItem*> top = board.rows();
    ASSERT_GE(top.size(), 3U);
    EXPECT_EQ(labelOf(*top[0]->standingLabel), "1");
    EXPECT_EQ(labelOf(*top[0]->scoreLabel), "50");
    const std::string standIn = labelOf(*top[0]->nameLabel);
    ASSERT_TRUE(standIn.starts_with("Player_")) << standIn;
    // "Player_" has 7 characters, and three digits from 100 to 998 follow, which makes the 10
    // characters checked below.
    const std::optional<int> number = parseNumber<int>(std::string_view(standIn).substr(7));
    EXPECT_TRUE(number && *number >= 100 && *number <= 998 && standIn.size() == 10) << standIn;
    EXPECT_EQ(labelOf(*top[1]->nameLabel), "Quentin");
    EXPECT_EQ(pictureOf(*top[1]->profilePic), avatarName(game, 3));
    EXPECT_FALSE(top[1]->loader->isActive());
    EXPECT_TRUE(shows(game, "IntroScene/globalTab/arrow"));

    board.scrollTo(0);
    // At the end of the list the first cell shows another entry. This matters for the check below:
    // the invented name has to hang on the entry, because the cell has been filled with someone
    // else meanwhile.
    EXPECT_NE(labelOf(*board.rows().front()->nameLabel), standIn) << "the first cell went to the end";
    // Reused cells must also switch the mark of the own row off again, so each row is checked and
    // not just the player's.
    for (const UILeaderboardItem* row : board.rows())
        EXPECT_EQ(row->ownRow->isActive(), labelOf(*row->nameLabel) == "Meera") << labelOf(*row->nameLabel);
    ASSERT_NE(rowNamed<UILeaderboardItem>(game, "IntroScene/leaderboardContent", "Meera"), nullptr);
    board.scrollTo(1);
    // Back at the top the nameless leader has the same name as before; a number drawn again on
    // each filling would nearly always differ.
    EXPECT_EQ(labelOf(*board.rows().front()->nameLabel), standIn) << "the name stays with its entry";

    game.pressBack();
    game.run(SETTLE);
    press(game, "IntroScene/leaderboardButton/button");
    EXPECT_EQ(asked(), std::pair(before.first + 1, before.second)) << "the second opening asks nothing";

    // The taps go to separate nodes over the tabs, as the tabs use their own button state to show
    // which one is chosen: Enabled for the open board and Disabled for the other.
    press(game, "IntroScene/weeklyTabHit");
    EXPECT_EQ(asked(), std::pair(before.first + 1, before.second + 1));
    EXPECT_EQ(game.node("IntroScene/weeklyTab").get<UIButton>()->state(), UIButton::ButtonState::Enabled);
    EXPECT_EQ(game.node("IntroScene/globalTab").get<UIButton>()->state(), UIButton::ButtonState::Disabled);
    EXPECT_TRUE(shows(game, "IntroScene/weeklyTab/arrow"));
    EXPECT_FALSE(shows(game, "IntroScene/globalTab/arrow"));
    EXPECT_EQ(board.rows().size(), top.size());

    // Switching back and forth must change the rows and the arrow without another request.
    press(game, "IntroScene/globalTabHit");
    press(game, "IntroScene/weeklyTabHit");
    press(game, "IntroScene/globalTabHit");
    EXPECT_EQ(asked(), std::pair(before.first + 1, before.second + 1)) << "both boards are kept";
    EXPECT_TRUE(shows(game, "IntroScene/globalTab/arrow"));
    EXPECT_EQ(labelOf(*board.rows().front()->nameLabel), standIn);
}

TEST(Social, AnAchievementShowsItsStepsBarRewardAndTickPairedWithItsDefinitionById) {
    // Stored in another order than the skin lists them.
    SocialMenu menu([](LoopbackPlayer& before) {
        AchievementsData stored;
        // The id, the steps done and the steps needed. The order differs from the skin's list on
        // purpose: pairing by position would give a title the wrong numbers.
        stored.achievements = {{"win5games", 3, 5}, {"rateus", 0, 1}, {"play1game", 1, 1}};
        stored.achievements.back().completed = true;
        // The progress is stored as one JSON text below a single key of the player's data.
        before.call(net::ops::UpdateUserData,
                    {{"data", {{"achievements", stored.toJson()}}}, {"isPublic", false}});
    });
    TestGame& game = *menu.game;
    press(game, "IntroScene/achievementsButton/button");
    ASSERT_TRUE(shows(game, "IntroScene/achievementsWindow"));
    const auto row = [&game](std::string_view title) {
        return rowNamed<UIAchievementItem>(game, "IntroScene/achievementsContent", title);
    };
    ASSERT_NE(row("Win 5 games"), nullptr);
    EXPECT_EQ(labelOf(*row("Win 5 games")->completedSteps), "3/5");
    // Three of five steps fill 3 / 5 = 0.6 of the bar.
    EXPECT_FLOAT_EQ(row("Win 5 games")->slider->value(), 0.6f);
    EXPECT_EQ(labelOf(*row("Win 5 games")->rewardLabel), "250");
    EXPECT_FALSE(row("Win 5 games")->completedTick->isActive());
    ASSERT_NE(row("Play your first game"), nullptr);
    // A finished achievement shows the word in place of "1/1".
    EXPECT_EQ(labelOf(*row("Play your first game")->completedSteps),
              game.app().game.GetLocTxt(LKeys::COMPLETED));
    EXPECT_TRUE(row("Play your first game")->completedTick->isActive());
    EXPECT_EQ(pictureOf(*row("Play your first game")->icon), "achievements/play1game");
    EXPECT_EQ(row("Win 10 games"), nullptr) << "a definition without progress is left out";
}

TEST(Social, APanelOpenedWithoutALoginInThisRunTellsSoInsteadOfWaitingForEver) {
    std::optional<std::string> stored;
    {
        // Plays one complete login only to get the preferences of a known player. Its backend goes
        // away with the block.
        SocialMenu earlier;
        earlier.game->engine().store.flush();
        stored = earlier.game->store.contents;
    }
    TestBackend backend;
    // The server is down before the game starts, so the stored player reaches the menu without a
    // login in this run.
    backend.server.down();
    TestGame game(backend.game(std::string(TestGame::TEST_DEVICE), stored));
    game.run(TITLE_BOOT + 12);
    // The failed login may have left a message over the menu, which would take the taps below.
    if (game.app().ui.dialogBox.showingDialog()) press(game, "IntroScene/okButton");
    ASSERT_TRUE(shows(game, "IntroScene/mainMenuScreen"));
    ASSERT_FALSE(game.app().playFab.loggedInToCurrentSession);
    // The server is back before the windows open. What the panels report is therefore the missing
    // login and not a dead line.
    backend.server.up();
    const DialogBox& dialog = game.app().ui.dialogBox;
    struct Case {
        const char* button;
        const char* window;
        LKeys body;
    };
    for (const Case& test :
         {Case{"IntroScene/leaderboardButton/button", "IntroScene/leaderboardWindow",
               LKeys::GETLEADERBOARDFAILED},
          Case{"IntroScene/achievementsButton/button", "IntroScene/achievementsWindow",
               LKeys::GETFRIENDLISTFAILED},
          Case{"IntroScene/profileFriendsButton", "IntroScene/friendsWindow", LKeys::GETFRIENDLISTFAILED}}) {
        // The friends button lies on the profile, so that has to be open first.
        if (std::string_view(test.window) == "IntroScene/friendsWindow")
            press(game, "IntroScene/profileButton");
        press(game, test.button);
        EXPECT_FALSE(dialog.showingLoadingScreen()) << test.window;
        ASSERT_TRUE(dialog.showingDialog()) << test.window;
        EXPECT_EQ(labelOf(game.node("IntroScene/dialogBody")), game.app().game.GetLocTxt(test.body));
        // The first press closes the message and the second one the window, which leaves the menu
        // free for the next case.
        game.pressBack();
        game.run(SETTLE);
        EXPECT_FALSE(dialog.showingDialog()) << "the back key works again";
        game.pressBack();
        game.run(SETTLE);
        EXPECT_FALSE(shows(game, test.window));
    }
}

TEST(Social, TheInviteWindowOpensOnlyForASocialNetworksLoginEmptyAndItsCloseClosesIt) {
    SocialMenu menu;
    TestGame& game = *menu.game;
    // Calls the handler by its name, since the menu shows no button that leads to this window.
    const auto open = [&game] {
        const Handler& handler =
            *game.node("IntroScene").get<IntroScreenUIController>()->findHandler("ShowFacebookInviteWindow");
        std::get<Action>(handler)();
        game.run(SETTLE);
    };
    open();
    EXPECT_FALSE(shows(game, "IntroScene/inviteFriendsWindow")) << "a guest has no such friends";
    // Changing the stored login type is enough to open the window; no real login at the network
    // takes place.
    game.app().preferences.setLoginType(LoginType::Facebook);
    open();
    ASSERT_TRUE(shows(game, "IntroScene/inviteFriendsWindow"));
    EXPECT_TRUE(rowsOf<UIFacebookInviteItem>(game, "IntroScene/inviteContent").empty());
    press(game, "IntroScene/inviteFriendsWindow/panel/close");
    EXPECT_FALSE(shows(game, "IntroScene/inviteFriendsWindow"));
}

/// A small PNG file, as a server would send it.
std::string pngFile() {
    // The picture makes a round trip through a file because savePng writes to a path, while the
    // fetcher's answer needs the bytes.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "social-row-picture.png";
    Bitmap bitmap(4, 4);
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), 0xFF336699);
    EXPECT_TRUE(sdl::savePng(bitmap, file));
    // Opened as binary, since a translation of line ends would damage a PNG on some platforms.
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    std::filesystem::remove(file);
    return bytes.str();
}

TEST(Social, ARowsPictureComesFromItsAddressElseTheSocialNetworkElseTheAvatarAndStaysInTheRow) {
    struct Case {
        const char* what;
        RowPicture::Kind kind;
        bool addressLoads;
        const char* facebookID; ///< In the other player's data; empty: none.
        bool socialLoads;
        /// The downloads asked for, in order: "address", "social".
        std::vector<std::string> downloads;
        bool shows;   ///< A picture in the end.
        bool loading; ///< The loading mark in the end.
        bool avatar;  ///< The picture is the skin's avatar.
    };
    using enum RowPicture::Kind;
    // The order is the address, then the social network, then the avatar, and a step is tried only
    // when the one before gave nothing. The account has avatar 5 in all six cases, but it is used
    // only for a leader without a network id. A failed address leaves a friend with the loading
    // mark, and a leader whose network picture fails too ends with neither picture nor mark.
    const std::vector<Case> cases{
        {"the address", Friend, true, "", false, {"address"}, true, false, false},
        {"the social network", Friend, false, "1234", true, {"address", "social"}, true, false, false},
        {"a friend with nothing", Friend, false, "1234", false, {"address", "social"}, false, true, false},
        {"a friend without an id", Friend, false, "", false, {"address"}, false, true, false},
        {"a leader with nothing",
         Leaderboard,
         false,
         "1234",
         false,
         {"address", "social"},
         false,
         false,
         false},
        {"a leader without an id", Leaderboard, false, "", false, {"address"}, true, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TestBackend backend;
        LoopbackPlayer other(backend.server, "device-of-the-other-000000000000");
        nlohmann::json data = {{"guestAvatarID", "5"}};
        // Looks at the first character, which ends the text when it is empty. The key is then left
        // out altogether and not stored as an empty id.
        if (*test.facebookID != 0) data["facebookID"] = test.facebookID;
        other.call(net::ops::UpdateUserData, {{"data", data}, {"public", true}});
        // The options hold a pointer to the fetcher, so it is declared before the game and
        // outlives it.
        FakePictureFetcher fetcher;
        TestGame::Options options = backend.game();
        options.pictures = &fetcher;
        TestGame game(options);
        signUp(game);
        App& app = game.app();
        const SocialServices services{
            app.game,     app.ui.dialogBox,    app.playFab,          app.playFab.records(),
            app.online,   app.friendsPresence, app.achievements,     app.profile,
            app.pictures, app.ui.skinData,     game.engine().random, game.engine().log};
        // Builds the two nodes that a row needs by hand, so the picture's path is tested without a
        // panel or a list around it.
        Node& cell = game.engine().stage.root().addChild("cell");
        Node& loader = cell.addChild("loader");
        auto& picture = cell.addChild("picture").add<Image>();
        RowPicture road(services, test.kind);
        road.load(loader, picture);
        PlayerRow row("Other", other.playerId(), "https://pictures.example.org/other.png");

        road.show(row, true);
        game.run(SETTLE);
        // Only the address has been asked for so far. The fetcher answers when the test tells it
        // to, so nothing else can start before the address has failed.
        ASSERT_EQ(fetcher.downloads.size(), 1U);
        if (test.addressLoads)
            fetcher.answer(0, true, pngFile());
        else
            fetcher.answer(0, false, {}, "404");
        game.run(SETTLE);
        if (test.downloads.size() > 1) {
            ASSERT_EQ(fetcher.downloads.size(), 2U);
            EXPECT_EQ(fetcher.downloads[1].url,
                      "https://pictures.social.example/1234/picture?width=100&height=100");
            // The id came from the other player's data on the server and is now kept in the row.
            EXPECT_EQ(row.facebookID, "1234");
            if (test.socialLoads)
                fetcher.answer(1, true, pngFile());
            else
                fetcher.answer(1, false, {}, "404");
            game.run(SETTLE);
        }
        // Catches a request that should not have been made, such as one to the network for a
        // player without an id.
        EXPECT_EQ(fetcher.downloads.size(), test.downloads.size());
        EXPECT_EQ(row.profileSprite != nullptr, test.shows);
        EXPECT_EQ(picture.picture() != nullptr, test.shows);
        EXPECT_EQ(loader.isActive(), test.loading);
        if (test.avatar) {
            EXPECT_EQ(pictureOf(picture), avatarName(game, 5));
            EXPECT_TRUE(row.pictureURL.empty()) << "the leaderboard's row gives its address up";
        }
        if (!test.shows) continue;
        // Empties the image as a reused cell would, then shows the same row again. The picture
        // must come back from the row's own copy, without another download.
        picture.setPicture(nullptr);
        road.show(row, true);
        game.run(SETTLE);
        EXPECT_EQ(fetcher.downloads.size(), test.downloads.size()) << "a picture found is kept in the row";
        EXPECT_EQ(picture.picture(), row.profileSprite);
    }
}

TEST(Social, TheWindowsAndTheMenuFitInEveryLanguageWithEveryButtonLargeEnoughToTouch) {
    TestBackend backend;
    // The friend has wins, an avatar and a presence, so the board and the friends window have a
    // filled row to measure.
    const std::string friendId =
        signUpOther(backend.server, {"device-of-ann-000000000000000000", "Annabel", 9, 3});
    {
        LoopbackPlayer me(backend.server, std::string(TestGame::TEST_DEVICE));
        me.call(net::ops::AddFriend, {{"playerId", friendId}});
    }
    TestGame game(backend.game());
    signUp(game);
    game.run(SETTLE);
    ChatPresence presence(game, {{friendId, "Annabel", true}});
    // Goes through the enum itself, so a language added later is covered without a change here.
    for (const std::string_view name : enumNames<Language>()) {
        game.engine().localization.setLanguage(*parseEnum<Language>(name));
        game.run(SETTLE);
        // faultsBelow returns a list, so a failure prints what is wrong below the node and not
        // just that something is.
        EXPECT_THAT(faultsBelow(game.node("IntroScene/menu")), ::testing::IsEmpty()) << name;
        press(game, "IntroScene/leaderboardButton/button");
        EXPECT_THAT(faultsBelow(game.node("IntroScene/leaderboardWindow")), ::testing::IsEmpty()) << name;
        game.pressBack();
        game.run(SETTLE);
        press(game, "IntroScene/achievementsButton/button");
        EXPECT_THAT(faultsBelow(game.node("IntroScene/achievementsWindow")), ::testing::IsEmpty()) << name;
        game.pressBack();
        game.run(SETTLE);
        // The friends window has two layouts to fit: without invite buttons at the menu, and with
        // them at a table.
        for (const UIState state : {UIState::MainMenuScreen, UIState::GameplayScreen}) {
            game.app().game.SetUIState(state);
            game.node("IntroScene").get<IntroScreenUIController>()->ShowWindow(WindowType::FriendsWindow);
            game.run(SETTLE);
            EXPECT_THAT(faultsBelow(game.node("IntroScene/friendsWindow")), ::testing::IsEmpty()) << name;
            game.pressBack();
            game.run(SETTLE);
        }
        game.app().game.SetUIState(UIState::MainMenuScreen);
        // The window opens only for this kind of login. The type is set back at the end of the
        // round, so that the next language starts from the same state as the first.
        game.app().preferences.setLoginType(LoginType::Facebook);
        game.node("IntroScene")
            .get<IntroScreenUIController>()
            ->ShowWindow(WindowType::InviteFacebookFriendsWindow);
        game.run(SETTLE);
        EXPECT_THAT(faultsBelow(game.node("IntroScene/inviteFriendsWindow")), ::testing::IsEmpty()) << name;
        game.pressBack();
        game.run(SETTLE);
        game.app().preferences.setLoginType(LoginType::Guest);
    }
}

/// Pictures of the social windows, for a person to look at: RUMMY_SHOTS=folder.
TEST(Social, Screenshots) {
    // Without the variable the test is skipped before it builds anything.
    const char* folder = std::getenv("RUMMY_SHOTS");
    if (folder == nullptr) GTEST_SKIP() << "set RUMMY_SHOTS to a folder to save them";
    Board board;
    TestGame& game = board.game;
    std::vector<PlayfabFriendData> friends;
    {
        LoopbackPlayer me(board.menu.backend.server, std::string(TestGame::TEST_DEVICE));
        // Three friends with different avatars, the last one without a name, so the pictures show
        // a row of that kind too.
        for (const auto& [device, name, avatar] :
             {std::tuple{"device-of-ann-000000000000000000", "Annabel", 3},
              {"device-of-bob-000000000000000000", "Bob", 7},
              {"device-of-cyd-000000000000000000", "", 11}}) {
            const std::string id = signUpOther(board.menu.backend.server, {device, name, 1, avatar});
            me.call(net::ops::AddFriend, {{"playerId", id}});
            // The list is still empty at the first friend only, so Annabel is online and the other
            // two are offline.
            friends.push_back({id, name, friends.empty()});
        }
    }
    ChatPresence presence(game, friends);
    for (const Language language : {Language::English, Language::German, Language::Portuguese}) {
        game.engine().localization.setLanguage(language);
        // The name joins the language and the window, so that the pictures of one language don't
        // overwrite those of another.
        const auto shot = [&](std::string_view what) {
            game.savePng(std::filesystem::path(folder) /
                         fmt::format("social-{}-{}.png", enumName(language), what));
        };
        press(game, "IntroScene/leaderboardButton/button");
        shot("leaderboard");
        press(game, "IntroScene/weeklyTabHit");
        shot("weekly");
        game.pressBack();
        game.run(SETTLE);
        press(game, "IntroScene/achievementsButton/button");
        shot("achievements");
        game.pressBack();
        game.run(SETTLE);
        press(game, "IntroScene/profileButton");
        shot("profile");
        press(game, "IntroScene/profileFriendsButton");
        shot("friends");
        game.pressBack();
        game.run(SETTLE);
        // Shows the friends once more as they look at a table, with the invite buttons. The state
        // goes back to the menu afterwards, where the next language begins.
        game.app().game.SetUIState(UIState::GameplayScreen);
        game.node("IntroScene").get<IntroScreenUIController>()->ShowWindow(WindowType::FriendsWindow);
        game.run(SETTLE);
        shot("friends-at-table");
        game.pressBack();
        game.run(SETTLE);
        game.app().game.SetUIState(UIState::MainMenuScreen);
    }
}

} // namespace
} // namespace rummy::testing
