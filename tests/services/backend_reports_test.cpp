#include "tests/support/game/online_game.h"
#include "tests/table/table_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace rummy::testing {
namespace {

/// Long enough for any screen, window or dialog to have come in.
constexpr float SETTLE = 1;

// A winning hand: a pure run of four, a pure run of three and two sets, and a loose king to show.
constexpr std::string_view WINNER = "as0 2s0 3s0 4s0 5h0 6h0 7h0 9c0 9d0 9h0 kc0 kd0 ks0";

/// The player's coins, games and wins.
struct Figures {
    int coins = 0;
    int played = 0;
    int wins = 0;

    bool operator==(const Figures&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Figures& figures) {
        return out << figures.coins << " coins, " << figures.played << " games, " << figures.wins << " wins";
    }
};

/// As the server keeps them, read by a login of the same device.
Figures onTheServer(LoopbackServer& server) {
    const LoopbackPlayer same(server, std::string(TestGame::TEST_DEVICE));
    const nlohmann::json& payload = same.loginAnswer().body.at("payload");
    Figures figures{.coins = payload.at("currencies").at("CN").get<int>()};
    if (payload.at("userData").contains("played"))
        figures.played = std::stoi(payload["userData"]["played"]["value"].get<std::string>());
    for (const nlohmann::json& statistic : payload.at("statistics"))
        if (statistic.at("name") == "wincount") figures.wins = statistic.at("value").get<int>();
    return figures;
}

/// As the game shows them.
Figures inTheGame(TestGame& game) {
    const PlayerProfile& profile = game.app().profile;
    return {profile.totalCoins(), profile.played(), profile.wins()};
}

std::string labelOf(TestGame& game, std::string_view path) {
    return game.node(path).get<Label>()->text();
}

bool reachesTheMenu(TestGame& game) {
    game.run(TITLE_BOOT);
    return runUntil(game, [&game] { return game.app().game.uiState() == UIState::MainMenuScreen; });
}

std::optional<std::string> storeOf(TestGame& game) {
    game.engine().store.flush();
    return game.store.contents;
}

/// The store of a first run that signed up, on an account that had played `played` games, won `wins` of
/// them and gathered `xp`.
std::optional<std::string> signedUp(TestBackend& backend, int played = 0, int wins = 0, int xp = 0) {
    {
        LoopbackPlayer before(backend.server, std::string(TestGame::TEST_DEVICE));
        before.call(net::ops::UpdateUserData,
                    {{"data", {{"played", std::to_string(played)}, {"playerXP", std::to_string(xp)}}},
                     {"isPublic", false}});
        if (wins > 0)
            before.call(net::ops::UpdateStatistics,
                        {{"statistics", {{{"name", "wincount"}, {"value", wins}}}}});
    }
    TestGame first(backend.game());
    signUp(first);
    EXPECT_TRUE(first.app().playFab.loggedInToCurrentSession);
    first.run(SETTLE);
    return storeOf(first);
}

/// Shows the queen after drawing it, as the local seat's first move.
void showTheQueen(TestGame& game, GameManager& table) {
    game.run(6);
    game.tapAt(TestGame::centreOf(nodeOf(table, *table.mTopCard)));
    game.run(1);
    tapCard(game, table, readCard("qh1"));
    game.run(0.6f);
    game.tap("showButton");
    game.run(1);
}

void groupCards(TestGame& game, GameManager& table, std::string_view cards) {
    for (const Card& card : readCards(cards)) tapCard(game, table, card);
    game.tap("groupButton");
    game.run(0.3f);
}

/// A hand won by a correct show against three computers; the winnings.
int winAHand(TestGame& game) {
    GameManager& table = openTable(game, 4, WINNER, "2c1", "8d0", "qh1");
    showTheQueen(game, table);
    for (std::string_view group : {"as0 2s0 3s0 4s0", "5h0 6h0 7h0", "9c0 9d0 9h0", "kc0 kd0 ks0"})
        groupCards(game, table, group);
    game.tap("declareButton");
    game.run(10);
    EXPECT_EQ(table.mRoundWinner, table.localPlayer().mID);
    return table.mRoundWinnings;
}

/// A hand lost by a wrong show, which costs 80 and ends at the dialog that leads back to the title.
void loseAHand(TestGame& game) {
    GameManager& table = openTable(game, 4, WINNER, "2c1", "8d0", "qh1");
    showTheQueen(game, table);
    groupCards(game, table, "as0 2s0 3s0 4s0 5h0 6h0 7h0 9c0 9d0 9h0");
    game.run(0.4f);
    game.tap("declareButton");
    game.run(1.2f);
    EXPECT_EQ(table.localPlayer().mRoundPoints, 80);
    EXPECT_TRUE(game.app().ui.dialogBox.showingDialog());
}

// The player comes back while the server is down, plays against the computer, and the server comes back
// before the title logs in again.
TEST(BackendReports, HandsPlayedWhileTheServerIsDownCountOnceAtTheNextLogin) {
    TestBackend backend;
    const std::optional<std::string> stored = signedUp(backend, 3, 1, 130);
    backend.server.down();

    TestGame game(backend.game(std::string(TestGame::TEST_DEVICE), stored));
    ASSERT_TRUE(reachesTheMenu(game));
    ASSERT_FALSE(game.app().playFab.loggedInToCurrentSession);
    game.run(SETTLE);
    EXPECT_EQ(inTheGame(game), (Figures{1000, 3, 1})) << "the profile that the device last knew";
    EXPECT_EQ(labelOf(game, "IntroScene/levelNumber"), "2");
    game.tap("IntroScene/profileButton");
    game.run(2 * SETTLE);
    EXPECT_EQ(labelOf(game, "IntroScene/playedStat/value"), "3");

    const int winnings = winAHand(game);
    EXPECT_GT(winnings, 80);
    loseAHand(game);
    const Figures played{1000 + winnings - 80, 5, 2};
    EXPECT_EQ(inTheGame(game), played);

    backend.server.up();
    game.tap("dialogBox/okButton");
    game.run(2);
    ASSERT_NE(game.find("IntroScene"), nullptr) << "the wrong show leaves the table";
    ASSERT_TRUE(reachesTheMenu(game));
    ASSERT_TRUE(game.app().playFab.loggedInToCurrentSession) << "the title logged in again";
    game.run(2 * SETTLE);
    EXPECT_EQ(inTheGame(game), played);
    EXPECT_EQ(labelOf(game, "IntroScene/coinCount"), std::to_string(played.coins));
    EXPECT_EQ(onTheServer(backend.server), played);

    TestGame later(backend.game(std::string(TestGame::TEST_DEVICE), storeOf(game)));
    ASSERT_TRUE(reachesTheMenu(later));
    later.run(2 * SETTLE);
    EXPECT_EQ(inTheGame(later), played) << "nothing is told twice";
    EXPECT_EQ(onTheServer(backend.server), played);
}

// The app ends after the report of what was won and lost away from the server has gone, and before its
// answer has come: the report may have arrived or not. Either way the next login counts it once.
TEST(BackendReports, AReportWhoseAnswerNeverCameIsCountedOnce) {
    for (const bool arrived : {true, false}) {
        TestBackend backend;
        const std::optional<std::string> stored = signedUp(backend);
        backend.server.down();
        std::optional<std::string> offline;
        {
            TestGame game(backend.game(std::string(TestGame::TEST_DEVICE), stored));
            ASSERT_TRUE(reachesTheMenu(game));
            PlayerProfile& profile = game.app().profile;
            profile.AddCoins(400);
            profile.SubtractCoins(150);
            profile.setPlayed(profile.played() + 2);
            profile.setWins(profile.wins() + 1);
            game.app().playFab.records().SubmitStatistic("wincount", 1);
            EXPECT_EQ(inTheGame(game), (Figures{1250, 2, 1}));
            offline = storeOf(game);
        }

        backend.server.up();
        backend.server.hold();
        std::optional<std::string> atTheEnd;
        {
            TestGame game(backend.game(std::string(TestGame::TEST_DEVICE), offline));
            ASSERT_TRUE(runUntil(game, [&game] { return game.app().backendClient.pendingRequests() > 0; }));
            backend.server.release(); // the login, whose answer comes with the next frame
            backend.server.hold();
            game.run();
            ASSERT_TRUE(game.app().playFab.loggedInToCurrentSession);
            atTheEnd = game.store.contents; // what the device had saved when it stopped
            ASSERT_TRUE(atTheEnd);
            EXPECT_NE(atTheEnd->find("sentCoins"), std::string::npos) << "the report went";
            if (arrived)
                backend.server.release();
            else
                backend.server.down();
        }
        if (!arrived) {
            backend.server.up();
            backend.server.release();
        }
        EXPECT_EQ(onTheServer(backend.server), arrived ? (Figures{1250, 2, 1}) : (Figures{1000, 0, 0}));

        TestGame next(backend.game(std::string(TestGame::TEST_DEVICE), atTheEnd));
        ASSERT_TRUE(reachesTheMenu(next));
        next.run(2 * SETTLE);
        EXPECT_EQ(inTheGame(next), (Figures{1250, 2, 1})) << (arrived ? "arrived" : "lost");
        EXPECT_EQ(onTheServer(backend.server), (Figures{1250, 2, 1})) << (arrived ? "arrived" : "lost");
    }
}

// A store of an earlier version, which knew nothing of reports, still loads. Once logged in, the device goes
// offline for a while, then the server stops, then comes back: what changed meanwhile shows at once and
// reaches the server at the next login.
TEST(BackendReports, ChangesWhileTheDeviceOrTheServerIsAwayAreKeptForTheNextLogin) {
    TestBackend backend;
    {
        LoopbackPlayer before(backend.server, std::string(TestGame::TEST_DEVICE));
        before.call(net::ops::AddCurrency, {{"code", "CN"}, {"amount", 600}});
    }
    const std::string older = R"({"1": 1, "avatarIndex": 2, "coins": 1600, "isLoggedIn": 1,
        "isMusicEnabled": 1, "isSFXEnabled": 1, "launchCount": 3, "loginType": "Guest",
        "playerName": "Meera"})";
    TestGame game(backend.game(std::string(TestGame::TEST_DEVICE), older));
    ASSERT_TRUE(reachesTheMenu(game));
    ASSERT_TRUE(game.app().playFab.loggedInToCurrentSession);
    PlayerProfile& profile = game.app().profile;
    EXPECT_EQ(profile.totalCoins(), 1600);

    game.device.networkReachable = false;
    profile.AddCoins(300);
    game.device.networkReachable = true;
    EXPECT_EQ(profile.totalCoins(), 1900) << "the balance followed the device's coins";

    backend.server.down();
    profile.SubtractCoins(100);
    game.run(SETTLE);
    backend.server.up();
    profile.AddCoins(50);
    game.run(SETTLE);
    EXPECT_EQ(profile.totalCoins(), 1850);
    game.engine().scenes.replace(Game::INTROSCENENAME);
    game.run(2 * SETTLE);
    EXPECT_EQ(labelOf(game, "IntroScene/coinCount"), "1850");

    TestGame next(backend.game(std::string(TestGame::TEST_DEVICE), storeOf(game)));
    ASSERT_TRUE(reachesTheMenu(next));
    next.run(SETTLE);
    EXPECT_EQ(next.app().profile.totalCoins(), 1850);
    EXPECT_EQ(onTheServer(backend.server).coins, 1850);
}

} // namespace
} // namespace rummy::testing
