/*
 * Runs the table's display over a bare table and checks what it shows, what it changes in the
 * player's profile, and what it asks of the table. The Hud fixture puts a recording FakeTable
 * behind the display, opens the scene and lets it settle; the tests then call the controller or
 * tap buttons, run the game's clock forward, and compare texts, visibility and the recorded calls.
 * Time passes only through run, so the countdown and the counters can be stopped at an exact
 * moment. The results have a set order: show the screen, hand over the players, then prepare the
 * table for its mode.
 */
#include "screens/hud/game_scene_ui_controller.h"
#include "screens/hud/result_screen.h"
#include "tests/screens/bare_table.h"
#include "tests/support/game/online_game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

/// Long enough for any screen, window or dialog to have come in.
constexpr float SETTLE = 1;

// The scene's root node; the fixture's text, shows and press put it in front of the paths they are
// given.
constexpr std::string_view HUD = "GameSceneHUD";

/// The table as the display sees it, noting what it is asked.
class FakeTable final : public TableControls {
public:
    // The requests are noted by name in the order they arrive, with an argument following after a
    // space. The tests compare the whole list, so a call too many fails them just as a missing one
    // does.
    void resetUIForNextGame() override { calls.emplace_back("resetUIForNextGame"); }
    void launchOfflineGame() override { calls.emplace_back("launchOfflineGame"); }
    void startRematch() override { calls.emplace_back("startRematch"); }
    void sendRematchRequest() override { calls.emplace_back("sendRematchRequest"); }
    void quitApp() override { calls.emplace_back("quitApp"); }
    void leaveRoom() override { calls.emplace_back("leaveRoom"); }
    void handlePause(bool isPaused) override { calls.push_back(fmt::format("handlePause {}", isPaused)); }
    void shareRoomCode() override { calls.emplace_back("shareRoomCode"); }
    void showProgress(const std::string& message) override { calls.push_back("showProgress " + message); }
    // This is a question and not a request, so it leaves no trace in the list of calls.
    bool isMasterClient() const override { return isMaster; }
    void showInterstitial() override { calls.emplace_back("showInterstitial"); }

    std::vector<std::string> calls;
    // True suits the tests that don't care; the countdown test sets it to false to play a guest in
    // somebody else's room.
    bool isMaster = true;
};

// Throws with the text itself when it can't be parsed, so that a mistyped card names itself in the
// test's output.
Card cardOf(std::string_view text) {
    const std::optional<Card> card = Card::parse(text);
    if (!card) throw std::invalid_argument(std::string(text));
    return *card;
}

// An empty list is allowed and gives a group without cards, which the layout test relies on.
Meld meldOf(std::initializer_list<std::string_view> cards) {
    Meld meld;
    for (const std::string_view card : cards) meld.mCards.push_back(cardOf(card));
    return meld;
}

// The defaults make a seat without cards or points, which is enough where only names, sums or
// buttons matter.
Player seat(int id, std::string name, Melds melds = {}, int points = 0) {
    Player player;
    player.mID = id;
    player.mName = std::move(name);
    player.mPlayerMelds = std::move(melds);
    player.mRoundPoints = points;
    return player;
}

// The wild face stays 0 in the tests that don't look at marked cards.
ResultInfo resultOf(int winner, int winnings, int local, int wild = 0) {
    ResultInfo info;
    info.mRoundWinner = winner;
    info.mRoundWinnings = winnings;
    info.mLocalId = local;
    info.mWild = WildFace{wild};
    return info;
}

/// A game whose stage holds a bare table with the display over it, at a table of the given mode.
class Hud : public TestGame {
public:
    explicit Hud(std::int32_t mode = Constants::OFFLINE, const Options& options = {}) : TestGame(options) {
        // Stands a bare node in for the title scene, so that the tests can leave the table without
        // building the real title.
        engine().loader.prefab(Game::INTROSCENENAME, Data::parse("{name: IntroScene}", "IntroScene"));
        // The mode, the room code and the table are linked before the scene opens, so they are
        // there from the display's first frame.
        app().tableLaunch.mGameMode = mode;
        app().tableLaunch.mJoinRoomCode = "K7Q2";
        app().tableLinks.table = &table;
        openBareTable(*this);
        run(SETTLE);
    }

    // The destructor's body runs before the member `table` is destroyed, and the base game is torn
    // down after that. Clearing the link here keeps the rest of the teardown from reaching a table
    // that is gone.
    ~Hud() { app().tableLinks.table = nullptr; }

    TableHud& hud() {
        EXPECT_NE(app().tableLinks.hud, nullptr);
        return *app().tableLinks.hud;
    }
    GameSceneUIController& controller() { return *node(HUD).get<GameSceneUIController>(); }
    ResultScreen& results() { return *node("GameSceneHUD/resultTable").get<ResultScreen>(); }

    std::string text(std::string_view path) {
        return node(fmt::format("{}/{}", HUD, path)).get<Label>()->text();
    }
    bool shows(std::string_view path) { return node(fmt::format("{}/{}", HUD, path)).isShown(); }
    // The second that follows the tap belongs to the press. A test that counts time has to add it
    // in.
    void press(std::string_view path) {
        tap(fmt::format("{}/{}", HUD, path));
        run(SETTLE);
    }

    void setCoins(int coins) { app().preferences.setCoins(coins); }
    // Asks for both halves of the change: the title's node is there and the display's is gone.
    bool isOnIntroScene() { return find("IntroScene") != nullptr && find(HUD) == nullptr; }

    /// The results of a hand as the table hands them over.
    void showResults(std::vector<Player>& players, const ResultInfo& info) {
        // The display keeps to this order in the tests: the screen first, then its rows, then the
        // buttons or the countdown that suit the mode. The players go in by reference, so a test
        // can read afterwards what was written to them. The closing run also uses up the first
        // second of a countdown.
        hud().showGameOverScreen();
        hud().resultScreen()->setPlayers(players, info);
        hud().prepareTable(app().tableLaunch.mGameMode);
        run(SETTLE);
    }

    FakeTable table;
};

// Reads the same label from every row, top row first, so that one comparison covers both the
// content and the order.
std::vector<std::string> rowTexts(Hud& game, std::string_view part) {
    std::vector<std::string> texts;
    for (const Node* row : game.results().rows()) texts.push_back(row->find(part)->get<Label>()->text());
    return texts;
}

// The link is a plain pointer to the controller, so it must be null once the scene is replaced;
// otherwise the table would call a display that no longer exists.
TEST(Hud, RegistersWithTheTableWhileItsSceneIsUp) {
    Hud game;
    EXPECT_EQ(game.app().tableLinks.hud, &game.controller());
    game.engine().scenes.replace(Game::INTROSCENENAME);
    game.run();
    EXPECT_EQ(game.app().tableLinks.hud, nullptr);
}

TEST(Hud, RowsShowTheWinnerThenTheLocalSeatThenTheOthersInSeatOrder) {
    struct Case {
        std::string what;
        int winner;
        int local;
        std::vector<std::string> names;
        std::vector<std::string> chips;
    };
    // In the first case Sophia won 65 and comes first, the local seat 3 follows with its 20 points
    // as "-$20", and the seats 1 and 4 close the list. Seat 4 dropped, so it shows 80 and not its
    // 12 points. A name of 15 letters stays whole, while one of 16 is cut to 14 and three dots. In
    // the last case no seat has the id 9, so nobody is called "YOU".
    const std::vector<Case> cases{
        {"a computer won, the player sits third",
         2,
         3,
         {"SOPHIA", "YOU", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMN..."},
         {"+$65", "-$20", "-$45", "-$80"}},
        {"the player won",
         3,
         3,
         {"YOU", "ABCDEFGHIJKLMNO", "SOPHIA", "ABCDEFGHIJKLMN..."},
         {"+$65", "-$45", "-$0", "-$80"}},
        {"a table without a local seat",
         4,
         9,
         {"ABCDEFGHIJKLMN...", "ABCDEFGHIJKLMNO", "SOPHIA", "MIKE"},
         {"+$65", "-$45", "-$0", "-$20"}},
    };
    for (const Case& test : cases) {
        Hud game;
        std::vector<Player> players{seat(1, "abcdefghijklmno", {}, 45), seat(2, "Sophia"),
                                    seat(3, "Mike", {}, 20), seat(4, "abcdefghijklmnop", {}, 12)};
        players[3].mDropped = true;
        // A winner holds no points, so the seat that wins in this case loses the points given
        // above: Mike's 20 in the second case, for example.
        for (Player& player : players)
            if (player.mID == test.winner) player.mRoundPoints = 0;
        // Kept for the comparison at the end: the rows are sorted for show, but the table's own
        // vector must come back in seat order.
        const std::vector<Player> given = players;
        game.showResults(players, resultOf(test.winner, 65, test.local));

        EXPECT_EQ(rowTexts(game, "localPlayer/namebg/NAME"), test.names) << test.what;
        EXPECT_EQ(rowTexts(game, "chipsInfo/chips"), test.chips) << test.what;
        const auto& rows = game.results().rows();
        for (std::size_t index = 0; index < rows.size(); ++index) {
            // The winner is in the first row in each case, so the background and the dark text
            // belong to row 0 alone.
            const bool isWinner = index == 0;
            EXPECT_EQ(rows[index]->find("winnerBg")->isShown(), isWinner) << test.what << " row " << index;
            EXPECT_EQ(rows[index]->find("chipsInfo/chips")->get<Label>()->color(),
                      isWinner ? Color::ofBytes(79, 14, 14) : Color::ofBytes(255, 255, 255))
                << test.what << " row " << index;
        }
        // Stops here if the sizes differ, since the loop below indexes both vectors.
        ASSERT_EQ(players.size(), given.size());
        for (std::size_t index = 0; index < players.size(); ++index)
            EXPECT_EQ(players[index].mID, given[index].mID) << test.what << ": the seats keep their order";
    }
}

// The local seat's row says "you" in the player's language, as the table does.
TEST(Hud, TheLocalRowIsNamedInThePlayersLanguage) {
    Hud game;
    // The language changes after the display has opened but before the rows are filled, so the
    // name has to be looked up when the results come.
    game.engine().localization.setLanguage(Language::German);
    std::vector<Player> players{seat(1, "Sophia"), seat(2, "Mike", {}, 20)};
    players[0].mRoundPoints = 0;
    game.showResults(players, resultOf(1, 20, 2));
    EXPECT_EQ(rowTexts(game, "localPlayer/namebg/NAME"), (std::vector<std::string>{"SOPHIA", "DU"}));
}

TEST(Hud, LaysEachGroupOutAsSmallCardsWithTheWildMarked) {
    Hud game;
    // Tom lost and sits in the second row. His groups have 3, 0, 4 and 6 cards, 13 in all, with
    // two nines and a printed joker among them.
    std::vector<Player> players{
        seat(1, "Tom",
             {meldOf({"2,h, 0", "3,h, 0", "4,h, 0"}), meldOf({}),
              meldOf({"7,c, 0", "7,d, 0", "7,s, 0", "9,c, 1"}),
              meldOf({"5,s, 0", "6,s, 0", "-5,n, 0", "8,s, 0", "9,s, 0", "10,s, 0"})}),
        seat(2, "Ann")};
    // The last argument makes 9 the wild face of this hand.
    game.showResults(players, resultOf(2, 0, 2, 9));

    const Node& row = *game.results().rows().at(1);
    std::vector<float> xs;
    std::vector<std::string> wild;
    for (const auto& card : row.find("cardsTarget")->children()) {
        xs.push_back(card->anchoredPosition().x);
        EXPECT_FLOAT_EQ(card->anchoredPosition().y, -40);
        EXPECT_FLOAT_EQ(card->scale().x, 0.6f);
        const CardObject& object = *card->get<CardObject>();
        // The cards on a row are there to be read: they lie face up and can't be dragged.
        EXPECT_TRUE(object.parts().cardFace->isShown());
        EXPECT_FALSE(object.mIsDraggable);
        if (object.parts().jokerIcon->isShown()) wild.push_back(object.card().shortName());
    }
    // Cards of one group lie 40 apart, and the next group starts 112 after the last card: 120 +
    // 112 = 232 and 352 + 112 = 464. The empty group adds no second gap between 120 and 232.
    EXPECT_THAT(xs, ElementsAre(40, 80, 120, 232, 272, 312, 352, 464, 504, 544, 584, 624, 664))
        << "an empty group leaves no gap";
    EXPECT_THAT(wild, ElementsAre("C9", "S9")) << "the printed joker keeps its own mark";
    // While the results are up, the cards can't be selected either.
    EXPECT_FALSE(game.app().cards.mSelectable);
}

// A losing hand of many small groups closes its gaps, so that its last card still lies on the row.
TEST(Hud, AHandOfManyGroupsStaysOnItsRow) {
    Hud game;
    // Seven groups hold 13 cards. With the usual spacing the last card would lie at 40 + 6 * 40 +
    // 6 * 112 = 952, far beyond the 664 of the hand in the test above, so the gaps have to shrink.
    std::vector<Player> players{
        seat(1, "Tom",
             {meldOf({"2,h, 0", "3,h, 0"}), meldOf({"7,c, 0", "7,d, 0"}), meldOf({"5,s, 0", "6,s, 0"}),
              meldOf({"9,c, 0", "9,d, 1"}), meldOf({"12,h, 0", "13,h, 0"}), meldOf({"1,s, 0", "3,c, 0"}),
              meldOf({"10,d, 0"})}),
        seat(2, "Ann")};
    game.showResults(players, resultOf(2, 0, 2, 4));

    const Node& row = *game.results().rows().at(1);
    const Rect band = row.worldBounds();
    float last = 0;
    for (const auto& card : row.find("cardsTarget")->children()) {
        // Compared in world coordinates, because the cards are scaled and their anchored positions
        // count from another node than the row.
        EXPECT_LE(card->worldBounds().max.x, band.max.x) << card->get<CardObject>()->card().shortName();
        // Strictly greater, so closing the gaps may not go so far that two cards share a place or
        // change their order.
        EXPECT_GT(card->anchoredPosition().x, last) << "the cards keep their order";
        last = card->anchoredPosition().x;
    }
}

TEST(Hud, ALocalWinIsCreditedOnceAndCounted) {
    Hud game;
    // The balance, the wins and the seat's chips start at known values, so that one credit of 65
    // gives 565 and a second one would show as 630.
    game.setCoins(500);
    game.app().profile.setWins(4);
    std::vector<Player> players{seat(1, "Me"), seat(2, "Ann", {}, 30), seat(3, "Bob", {}, 35)};
    players[0].mChips = 500;
    const ResultInfo info = resultOf(1, 65, 1);
    game.showResults(players, info);
    game.hud().resultScreen()->setPlayers(players, info); // the table asks only while nothing shows
    game.run(SETTLE);

    EXPECT_EQ(game.app().profile.totalCoins(), 565);
    EXPECT_EQ(game.app().profile.wins(), 5);
    // The new balance is also written to the local player's seat, which the table goes on using.
    EXPECT_EQ(players[0].mChips, 565);
    EXPECT_EQ(game.text("gameplayScreen/coinCount"), "565") << "the counter followed";
    EXPECT_TRUE(game.shows("gameOverPanel/winScreen"));
    EXPECT_FALSE(game.shows("gameOverPanel/loseScreen"));

    game.hud().resultScreen()->hide();
    // A value that differs from the balance shows that a lost hand doesn't write the 565 into the
    // seat.
    players[0].mChips = 0;
    game.showResults(players, resultOf(2, 35, 1));
    EXPECT_EQ(game.app().profile.totalCoins(), 565) << "a loss takes nothing here";
    EXPECT_EQ(players[0].mChips, 0);
}

TEST(Hud, ALocalWinOfALoggedInPlayerCountsOnTheServerAndAdvancesTheWinAchievements) {
    // Declared before the game that talks to it, so that it is destroyed after it.
    TestBackend backend;
    Hud game(Constants::OFFLINE, backend.game());
    App& app = game.app();
    app.playFab.Login(LoginType::Guest);
    // The login and the achievements arrive through the backend over several frames, so the test
    // waits for the data itself and not for a fixed time.
    ASSERT_TRUE(runUntil(game, [&app] { return !app.achievements.achievementsData.achievements.empty(); }));
    game.run(SETTLE); // for the wins that the server keeps
    // The new account's balance is the base of the sum below, so the test stops here if it is
    // something else.
    ASSERT_EQ(app.profile.totalCoins(), 1000);
    // Takes the rewards from the loaded definitions, so the expected sum follows when they change.
    // The id must exist, as the search result is used unchecked.
    const auto rewardOf = [&app](std::string_view id) {
        return std::ranges::find(app.achievements.achievements, id, &Achievement::achievementID)
            ->completionReward;
    };

    std::vector<Player> players{seat(1, "Me"), seat(2, "Ann", {}, 30)};
    game.showResults(players, resultOf(1, 30, 1));
    EXPECT_EQ(app.profile.wins(), 1);
    // The balance rises by the hand's 30 and by the rewards of the two achievements that one game
    // and one win complete.
    EXPECT_EQ(app.profile.totalCoins(), 1000 + 30 + rewardOf("play1game") + rewardOf("win1game"));
    std::vector<std::string> progress;
    // Lists only the records that have moved. One win adds a step to the 5, 10 and 20 win goals
    // too, but these are not finished and pay nothing yet.
    for (const AchievementData& record : app.achievements.achievementsData.achievements)
        if (record.completedSteps > 0)
            progress.push_back(fmt::format("{} {}", record.achievementID, record.completedSteps));
    EXPECT_THAT(progress,
                ElementsAre("play1game 1", "win1game 1", "win5games 1", "win10games 1", "win20games 1"));

    // Asks the server itself, since the local profile would show 1 even if nothing had been sent.
    // The optional stays empty until the answer is there, which tells "no answer yet" from a count
    // of zero.
    Lifetime asking;
    std::optional<int> wins;
    app.playFab.records().GetPlayerStatistic(asking.scope(), "wincount",
                                             [&wins](bool /*success*/, int value) { wins = value; });
    ASSERT_TRUE(runUntil(game, [&wins] { return wins.has_value(); }));
    EXPECT_EQ(*wins, 1);
}

TEST(Hud, TheCoinCounterCountsUpToTheNewBalance) {
    Hud game;
    game.setCoins(100);
    // The counter comes to rest at 100 first, so that the next change starts from a known number.
    game.run(SETTLE);
    game.app().preferences.setCoins(200);
    game.run(0.1f + 0.5f);
    // The middle between 100 and 200 is 150. A value above that and below 200 shows a count that
    // is still running but already past its middle.
    const int halfway = std::stoi(game.text("gameplayScreen/coinCount"));
    EXPECT_GT(halfway, 150) << "it eases out";
    EXPECT_LT(halfway, 200);
    game.run(0.5f);
    EXPECT_EQ(game.text("gameplayScreen/coinCount"), "200");
}

TEST(Hud, APauseButtonTogglesThePauseScreenWhoseSwitchesFollowThePreferences) {
    Hud game;
    // Tells the display that the cards are dealt before the test looks for the pause button.
    game.hud().onHandDealt();
    game.run(SETTLE);
    ASSERT_TRUE(game.shows("gameplayScreen/pauseButton"));

    game.press("gameplayScreen/pauseButton");
    EXPECT_TRUE(game.controller().GamePaused());
    EXPECT_TRUE(game.shows("pauseScreen"));
    EXPECT_TRUE(game.shows("musicRow/tick"));

    // Turning the music off must reach the preferences and its own tick, and leave the other
    // switch as it was.
    game.press("musicRow");
    EXPECT_FALSE(game.app().preferences.isMusicEnabled());
    EXPECT_FALSE(game.shows("musicRow/tick"));
    EXPECT_TRUE(game.shows("sfxRow/tick"));

    game.press("resumeButton");
    EXPECT_FALSE(game.controller().GamePaused());
    EXPECT_FALSE(game.shows("pauseScreen"));
    EXPECT_TRUE(game.shows("gameplayScreen"));
    // Pausing here is a matter of the display alone; handlePause is kept for the application going
    // to the background.
    EXPECT_TRUE(game.table.calls.empty()) << "the match goes on behind the pause screen";
}

TEST(Hud, TheBackKeyActsOnceForABurstAndInItsOrder) {
    Hud game;
    game.hud().onHandDealt();
    game.run(SETTLE);
    for (int press = 0; press < 3; ++press) {
        // The three presses start 0.05 seconds apart, so the whole burst is over in 0.15 seconds.
        game.engine().input.pressBack();
        game.engine().input.releaseBack();
        game.run(0.05f);
    }
    game.run(SETTLE);
    EXPECT_TRUE(game.controller().GamePaused()) << "three quick presses toggle the pause screen once";
    EXPECT_TRUE(game.shows("pauseScreen"));

    // Opens a window over the pause screen, so that the back key has two things it could close.
    game.press("pauseScreen/panel/rulesButton");
    ASSERT_TRUE(game.shows("rulesWindow"));
    game.pressBack();
    game.run(SETTLE);
    EXPECT_FALSE(game.shows("rulesWindow")) << "a window closes first";
    EXPECT_TRUE(game.controller().GamePaused());

    // Closing the room code's window leads on to the wait for the others, and the code in the
    // message is the one the fixture put into tableLaunch.
    game.controller().ShowWindow(WindowType::ShareCodeWindow);
    game.run(SETTLE);
    game.pressBack();
    game.run(SETTLE);
    EXPECT_FALSE(game.shows("shareCodeWindow"));
    EXPECT_THAT(game.table.calls,
                ElementsAre("showProgress Waiting for other players to join...\nROOM CODE: K7Q2"));

    // With the results up, the first press opens the question and the second one answers it with
    // no, so the game is still at the results afterwards.
    std::vector<Player> players{seat(1, "Me"), seat(2, "Ann", {}, 30)};
    game.showResults(players, resultOf(2, 30, 1));
    game.pressBack();
    game.run(SETTLE);
    ASSERT_TRUE(game.app().ui.dialogBox.showingDialog()) << "on the results the key asks to quit";
    EXPECT_EQ(game.text("dialogTitle"), "QUIT");
    game.pressBack();
    game.run(SETTLE);
    EXPECT_FALSE(game.app().ui.dialogBox.showingDialog()) << "and the key answers the question with a cancel";
    EXPECT_TRUE(game.shows("gameOverScreen"));
}

TEST(Hud, QuittingLeavesTheTableAndOpensTheTitleASecondLater) {
    struct Case {
        std::string what;
        bool atResults;
    };
    for (const Case& test : {Case{"during a hand", false}, Case{"at the results", true}}) {
        Hud game;
        std::vector<Player> players{seat(1, "Me"), seat(2, "Ann", {}, 30)};
        if (test.atResults) game.showResults(players, resultOf(2, 0, 1));
        // Only opens the question; the table hears nothing until "yes" is pressed.
        game.controller().QuitGame();
        game.run(SETTLE);
        game.press("yesButton");
        // The press has already run one second after the answer, and by then both calls have been
        // made, in this order.
        EXPECT_THAT(game.table.calls, ElementsAre("quitApp", "showInterstitial")) << test.what;
        if (test.atResults) {
            EXPECT_FALSE(game.shows("gameOverScreen")) << test.what;
            EXPECT_TRUE(game.app().ui.dialogBox.showingLoadingScreen()) << test.what;
        }
        // This is the further second after which the title must have replaced the table.
        game.run(SETTLE);
        EXPECT_TRUE(game.isOnIntroScene()) << test.what;
    }
}

TEST(Hud, TheCountdownStartsTheNextHandAfterTwentySecondsUnlessItIsStopped) {
    struct Case {
        std::int32_t mode;
        bool isMaster;
        std::vector<std::string> calls;
    };
    // Where the player is not the room's master, the countdown still runs and takes the results
    // away, but it asks the table for nothing.
    const std::vector<Case> cases{
        {Constants::FAKE_MULTIPLAYER, true, {"startRematch"}},
        {Constants::MULTIPLAYER, true, {"startRematch"}},
        {Constants::MULTIPLAYER, false, {}}, // the master's start brings the next hand
    };
    for (const Case& test : cases) {
        Hud game(test.mode);
        game.table.isMaster = test.isMaster;
        // 81 is the smallest balance that allows another hand.
        game.setCoins(81);
        std::vector<Player> players{seat(1, "Me"), seat(2, "Ann", {}, 30)};
        // The three steps of showResults are written out, because its closing second would shift
        // the countdown that is measured here.
        game.hud().showGameOverScreen();
        game.hud().resultScreen()->setPlayers(players, resultOf(2, 0, 1));
        game.hud().prepareTable(test.mode);
        EXPECT_EQ(game.text("newGameText"), " NEW GAME BEGINS IN 20");
        EXPECT_FALSE(game.shows("playAgainButton"));
        EXPECT_FALSE(game.shows("rematchButton"));

        // After 19.5 seconds half a second is left, and the line rounds it up to 1, so the number
        // 0 is not what the player sees while time remains.
        game.run(19.5f);
        EXPECT_EQ(game.text("newGameText"), " NEW GAME BEGINS IN 1");
        EXPECT_EQ(game.hud().countDown(), 1);
        EXPECT_THAT(game.table.calls, IsEmpty());
        // Goes past the 20 seconds by two and a half frames, so that rounding in the summed frame
        // times can't leave the countdown just short of its end.
        game.run(0.5f + 2.5f * TestGame::FRAME);
        EXPECT_EQ(game.table.calls, test.calls) << test.mode;
        EXPECT_FALSE(game.results().isShowing());
    }

    Hud game(Constants::MULTIPLAYER);
    game.setCoins(81);
    // The countdown belongs to prepareTable, so it runs even though no results were shown here.
    game.hud().prepareTable(Constants::MULTIPLAYER);
    // 14.5 seconds are left at this point, which the line rounds up to 15.
    game.run(5.5f);
    game.hud().stopCountdown();
    game.run(20);
    EXPECT_EQ(game.text("newGameText"), " NEW GAME BEGINS IN 15") << "the line stays at its last number";
    EXPECT_THAT(game.table.calls, IsEmpty());
}

TEST(Hud, AnotherHandNeedsMoreThanEightyCoins) {
    struct Case {
        std::string what;
        std::int32_t mode;
        std::function<void(Hud&)> act;
        std::vector<std::string> withEnough;
    };
    const std::vector<Case> cases{
        {"play again",
         Constants::OFFLINE,
         [](Hud& game) { game.press("playAgainButton"); },
         {"resetUIForNextGame", "launchOfflineGame"}},
        {"rematch",
         Constants::PRIVATE_TABLE,
         [](Hud& game) { game.press("rematchButton"); },
         {"sendRematchRequest"}},
        {"the countdown", Constants::MULTIPLAYER, [](Hud& game) { game.run(20); }, {"startRematch"}},
    };
    for (const Case& test : cases) {
        // The pair sits on both sides of the limit: 81 coins suffice, 80 don't.
        for (const int coins : {81, 80}) {
            Hud game(test.mode);
            game.setCoins(coins);
            std::vector<Player> players{seat(1, "Me"), seat(2, "Ann", {}, 30)};
            // The local seat wins nothing, so the balance stays exactly what the case set.
            game.showResults(players, resultOf(1, 0, 1));
            test.act(game);
            if (coins > 80) {
                EXPECT_EQ(game.table.calls, test.withEnough) << test.what;
                EXPECT_FALSE(game.app().ui.dialogBox.showingDialog()) << test.what;
                continue;
            }
            // Without the coins the table must not be asked at all, not even for the reset that
            // comes before an offline game.
            EXPECT_THAT(game.table.calls, IsEmpty()) << test.what;
            ASSERT_TRUE(game.app().ui.dialogBox.showingDialog()) << test.what;
            EXPECT_EQ(game.text("dialogTitle"), "INSUFFICIENT COINS") << test.what;
            game.press("okButton");
            EXPECT_TRUE(game.isOnIntroScene()) << test.what << ": any answer leads to the title";
        }
    }
}

TEST(Hud, TheEndOfHandButtonsSuitTheTable) {
    struct Case {
        std::int32_t mode;
        bool playAgain;
        bool rematch;
        bool countdown;
    };
    // Each mode offers one way to the next hand: a button offline, a request at a private table, a
    // countdown in a public room. The way out to the title is there in all three.
    for (const Case& test :
         {Case{Constants::OFFLINE, true, false, false}, Case{Constants::PRIVATE_TABLE, false, true, false},
          Case{Constants::MULTIPLAYER, false, false, true}}) {
        Hud game(test.mode);
        game.setCoins(500);
        std::vector<Player> players{seat(1, "Me"), seat(2, "Ann", {}, 30)};
        game.showResults(players, resultOf(2, 0, 1));
        EXPECT_EQ(game.shows("playAgainButton"), test.playAgain) << test.mode;
        EXPECT_EQ(game.shows("rematchButton"), test.rematch) << test.mode;
        EXPECT_EQ(game.shows("newGameText"), test.countdown) << test.mode;
        EXPECT_TRUE(game.shows("continueButton")) << test.mode;
        EXPECT_TRUE(game.shows("gameOverPanel/loseScreen")) << test.mode;
        // Unlike QuitGame during a hand, this button leads to the title without a question.
        game.press("continueButton");
        EXPECT_TRUE(game.isOnIntroScene()) << test.mode;
    }
}

TEST(Hud, ThePingShowsOnlyAtATableInARoom) {
    for (const std::int32_t mode : {Constants::OFFLINE, Constants::MULTIPLAYER}) {
        Hud game(mode);
        game.controller().OnPhotonPingBroadcast(84);
        game.run(SETTLE);
        // The text is written in both modes; only whether it is shown depends on the mode.
        EXPECT_EQ(game.text("pingLabel"), "Ping: 84ms");
        EXPECT_EQ(game.shows("pingLabel"), mode != Constants::OFFLINE) << mode;
    }
}

TEST(Hud, HandsTheApplicationsPauseToTheTable) {
    Hud game;
    // No frame is run between the calls, so the display has to pass them on at once.
    game.engine().setInBackground(true);
    game.engine().setInBackground(false);
    EXPECT_THAT(game.table.calls, ElementsAre("handlePause true", "handlePause false"));
}

} // namespace
} // namespace rummy::testing
