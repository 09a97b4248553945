/*
 * Plays the fortune wheel, the rewarded video and the house ad as a player would, through taps on
 * a game whose time is moved by run. Many tests take a saved store from one game and start the
 * next from it, which is how coins, waits and owed rewards are followed across launches. The
 * calendar is a separate clock that stands still until a test advances it, so a countdown and a
 * spin can be timed apart. storedPlayer makes the save, OnTheMenu and LaunchOfTheTitle bring a
 * game to the menu, and watchVideo sees an ad to its end.
 */
#include "screens/title/free_rewards.h"
#include "services/fortune_wheel_manager.h"
#include "tests/support/game/fake_picture_fetcher.h"
#include "tests/support/game/fit_checks.h"
#include "tests/support/game/online_game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace rummy::testing {
namespace {

constexpr float SETTLE = 1;
// The three parts add up to 3.5 seconds, after which a game of the offline skin stands at its
// menu.
constexpr float BOOT = 0.5f + 2 + SETTLE;
constexpr float SPIN = FortuneWheelManager::SPIN_TIME;

/// A button's click comes a moment after its release.
constexpr float CLICK = 0.3f;

// Waits just long enough for the click to count, so a test can look at a spin in its first
// moments, where press would let a whole second go by.
void click(TestGame& game, std::string_view path) {
    game.tap(path);
    game.run(CLICK);
}

void press(TestGame& game, std::string_view path) {
    game.tap(path);
    game.run(SETTLE);
}

/// What the store holds after a first run of the offline skin that reached the menu, with these coins.
std::optional<std::string> storedPlayer(int coins) {
    TestGame game({.skin = 1});
    game.run(BOOT);
    game.tap("IntroScene/guestNameField");
    game.engine().input.typeText("Meera");
    game.run();
    press(game, "IntroScene/submitButton");
    game.app().preferences.setCoins(coins);
    // The coins must be written out before the contents are read. The game ends with this
    // function, and the returned copy outlives it.
    game.engine().store.flush();
    return game.store.contents;
}

/// A game of the offline skin at its menu, on a calendar of its own that outlives it.
struct OnTheMenu {
    explicit OnTheMenu(std::optional<std::string> stored, VirtualClock& calendar, std::uint32_t seed = 1,
                       ads::TestAdsMode ads = ads::TestAdsMode::None)
        : game({.skin = 1, .seed = seed, .stored = std::move(stored), .ads = ads, .wallClock = &calendar}) {
        game.run(BOOT);
    }

    FortuneWheelManager& wheel() {
        return *game.node("IntroScene/fortuneWheelWindow").get<FortuneWheelManager>();
    }
    int coins() { return game.app().preferences.coins(); }

    void openWheel() { press(game, "IntroScene/wheelButton/button"); }

    /// The sector whose label stands nearest the pointer at the top of the wheel.
    std::size_t sectorUnderPointer() {
        // The answer comes from where things stand on the screen, not from the wheel's own record,
        // so a wheel that paid one sector and stopped on another would be caught.
        const Vec2 pointer = TestGame::centreOf(game.node("IntroScene/fortuneWheelWindow/pointer"));
        const auto& sectors = wheel().sectors();
        std::size_t nearest = 0;
        float best = 1e9f;
        for (std::size_t i = 0; i < sectors.size(); ++i) {
            const float distance =
                glm::length(TestGame::centreOf(sectors[i].ValueTextObject->node()) - pointer);
            if (distance < best) {
                best = distance;
                nearest = i;
            }
        }
        return nearest;
    }

    TestGame game;
};

std::string labelOf(TestGame& game, std::string_view path) {
    return game.node(path).get<Label>()->text();
}

TEST(FortuneWheel, DrawsBySectorWeightAndAnglesBySectorPlace) {
    EXPECT_EQ(FortuneWheelManager::SectorAngles(8), (std::vector<int>{45, 90, 135, 180, 225, 270, 315, 360}));
    // The step is cut to a whole number before it is multiplied: 360 / 7 gives 51, and the last
    // angle is 7 * 51 = 357, not 360.
    EXPECT_EQ(FortuneWheelManager::SectorAngles(7), (std::vector<int>{51, 102, 153, 204, 255, 306, 357}));
    // Every draw from 1 to the sum less one: the first seven of eight equal sectors get 100 chances, the
    // last 99.
    const std::vector<int> even(8, 100);
    std::vector<int> chances(8);
    // With equal weights of 100, draw 100 still falls in sector 0 and draw 101 in sector 1. A draw
    // of 800 does not occur, which costs the last sector one chance.
    for (int r = 1; r < 800; ++r) ++chances[FortuneWheelManager::SectorOfDraw(even, r)];
    EXPECT_EQ(chances, (std::vector<int>{100, 100, 100, 100, 100, 100, 100, 99}));
    // The weights add up to bounds of 220, 290 and 510. A draw on a bound belongs to the sector
    // that ends there, so 220 gives sector 0 and 221 gives sector 1.
    const std::vector<int> weighted{220, 70, 220};
    const std::pair<int, std::size_t> cases[] = {{1, 0}, {220, 0}, {221, 1}, {290, 1}, {291, 2}, {509, 2}};
    for (const auto& [r, sector] : cases)
        EXPECT_EQ(FortuneWheelManager::SectorOfDraw(weighted, r), sector) << r;
}

// Each paid spin takes its price at once, stops with the pointer on the sector that it pays, and the next
// one starts from where the last stopped.
TEST(FortuneWheel, APaidSpinStopsWithThePointerOnTheSectorThatItPays) {
    VirtualClock calendar;
    // Six spins cost 6 * 300 = 1800, so 3000 coins last even if little is won.
    OnTheMenu menu(storedPlayer(3000), calendar, 7);
    menu.openWheel();
    FortuneWheelManager& wheel = menu.wheel();
    std::set<int> paidAmounts;
    for (int spin = 0; spin < 6; ++spin) {
        SCOPED_TRACE(spin);
        const int before = menu.coins();
        click(menu.game, "IntroScene/paidTurnButton");
        EXPECT_EQ(menu.coins(), before - 300) << "the price is taken at once";
        EXPECT_TRUE(wheel.isSpinning());
        EXPECT_TRUE(menu.game.node("IntroScene/coinsDelta").isShown());
        EXPECT_EQ(labelOf(menu.game, "IntroScene/coinsDelta"), "-300");
        menu.game.run(0.5f);
        EXPECT_EQ(labelOf(menu.game, "IntroScene/wheelCoins"), std::to_string(before - 300))
            << "the count has come down in half a second";
        menu.game.run(1.0f);
        EXPECT_FALSE(menu.game.node("IntroScene/coinsDelta").isShown())
            << "gone 1.5 seconds after the spin began";
        // The click ran 0.3 seconds and the checks 1.5, so 1.8 seconds are gone; this goes on to
        // 0.4 seconds past the spin time.
        menu.game.run(SPIN - 1.8f + 0.4f);
        ASSERT_FALSE(wheel.isSpinning());
        const int paid = menu.coins() - (before - 300);
        paidAmounts.insert(paid);
        const auto& sector = wheel.sectors().at(menu.sectorUnderPointer());
        EXPECT_EQ(sector.RewardValue, paid);
        EXPECT_EQ(sector.ValueTextObject->text(), std::to_string(paid));
        EXPECT_EQ(labelOf(menu.game, "IntroScene/coinsDelta"), fmt::format("+{}", paid));
        const float angle = wheel.circleAngle();
        EXPECT_GE(angle, 1800) << "five whole turns and more";
        // Until this time is over a tap starts nothing, and the next round would fail on its
        // price.
        menu.game.run(FortuneWheelManager::READY_AGAIN_TIME + 0.1f);
    }
    // Sectors with the same reward fall together in the set, so two entries prove at least two
    // sectors.
    EXPECT_GT(paidAmounts.size(), 1u) << "the draw lands on more than one sector";
}

TEST(FortuneWheel, NoSecondSpinDuringOrJustAfterOne) {
    VirtualClock calendar;
    OnTheMenu menu(storedPlayer(3000), calendar);
    menu.openWheel();
    click(menu.game, "IntroScene/paidTurnButton");
    const int charged = menu.coins();
    menu.wheel().TurnWheelButtonClick(); // as a tap would, though the button is off during the spin
    menu.game.app().playFab.onPlayfabSetupCompleteEvent.raise(true); // which sets the wheel up again
    // Setting the wheel up again must not forget that a spin is under way, or this call would
    // charge a second time.
    menu.wheel().TurnWheelButtonClick();
    EXPECT_EQ(menu.coins(), charged);
    menu.game.run(SPIN + 0.1f);
    const int paid = menu.coins();
    EXPECT_EQ(paid - charged, menu.wheel().sectors().at(menu.sectorUnderPointer()).RewardValue) << "once";
    // The tap after this wait comes between 1 and 1.5 seconds after the stop, and the one after it
    // more than 2 seconds after.
    menu.game.run(1);
    click(menu.game, "IntroScene/paidTurnButton");
    EXPECT_EQ(menu.coins(), paid) << "a tap within 2 seconds of the stop charges nothing";
    EXPECT_FALSE(menu.wheel().isSpinning());
    menu.game.run(1);
    click(menu.game, "IntroScene/paidTurnButton");
    EXPECT_EQ(menu.coins(), paid - 300);
    EXPECT_TRUE(menu.wheel().isSpinning());
}

// The wait is counted from the first opening of the window, on the calendar, across runs.
TEST(FortuneWheel, TheFreeSpinCountsDownToReadyAndPaysWithoutAPrice) {
    VirtualClock calendar;
    calendar.seconds = 1'800'000'000;
    std::optional<std::string> stored = storedPlayer(100);
    {
        OnTheMenu menu(stored, calendar);
        menu.openWheel();
        EXPECT_EQ(labelOf(menu.game, "IntroScene/nextTurn/time"), "04:00:00");
        // Half a second leaves 3:59:59.5, and the label drops the fraction.
        calendar.advance(0.5);
        menu.game.run();
        EXPECT_EQ(labelOf(menu.game, "IntroScene/nextTurn/time"), "03:59:59");
        EXPECT_TRUE(menu.game.node("IntroScene/paidTurnButton").isShown());
        EXPECT_EQ(menu.game.node("IntroScene/paidTurnButton").get<UIButton>()->state(),
                  UIButton::ButtonState::Disabled)
            << "100 coins do not pay for a spin";
        // The store is read after quitting, so that the start of the wait is in it for the next
        // game.
        menu.game.engine().quit();
        stored = menu.game.store.contents;
    }
    // Half a second has passed already, so 4 * 3600 - 10.5 more leaves ten seconds. The first step
    // below then shows nine, and the tenth shows that the spin is ready.
    calendar.advance(4 * 3600 - 10.5);
    OnTheMenu menu(stored, calendar);
    menu.openWheel();
    std::vector<std::string> shown;
    for (int second = 0; second < 10; ++second) {
        calendar.advance(1);
        menu.game.run();
        shown.push_back(labelOf(menu.game, "IntroScene/nextTurn/time"));
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"00:00:09", "00:00:08", "00:00:07", "00:00:06", "00:00:05",
                                               "00:00:04", "00:00:03", "00:00:02", "00:00:01", "Ready!"}));
    menu.game.run(SETTLE); // the button pops in
    ASSERT_TRUE(menu.game.node("IntroScene/freeTurnButton").isShown());
    EXPECT_FALSE(menu.game.node("IntroScene/paidTurnButton").isShown());
    click(menu.game, "IntroScene/freeTurnButton");
    EXPECT_EQ(menu.coins(), 100) << "nothing is charged";
    menu.game.run(SPIN + 0.1f);
    EXPECT_EQ(menu.coins(), 100 + menu.wheel().sectors().at(menu.sectorUnderPointer()).RewardValue);
    EXPECT_TRUE(menu.game.node("IntroScene/paidTurnButton").isShown()) << "the next wait has begun";
    EXPECT_EQ(labelOf(menu.game, "IntroScene/nextTurn/time"), "04:00:00");
}

// What a spin owes is the player's however the spin ends: a closed window or another scene pays at once, a
// quit on the next visit to the menu, and each only once.
TEST(FortuneWheel, ASpinCutShortPaysItsSectorOnce) {
    VirtualClock calendar;
    const std::optional<std::string> stored = storedPlayer(1000);
    {
        // Each block starts again from the same save of 1000 coins, so after one paid spin the
        // balance is 700 plus whatever has been paid out.
        OnTheMenu menu(stored, calendar);
        menu.openWheel();
        click(menu.game, "IntroScene/paidTurnButton");
        menu.game.run(1);
        menu.game.pressBack();
        menu.game.run(SETTLE);
        const int paid = menu.coins() - 700;
        // Closing the window also brings the wheel to its sector, so the pointer can be checked
        // without waiting for the spin to end.
        EXPECT_EQ(paid, menu.wheel().sectors().at(menu.sectorUnderPointer()).RewardValue);
        menu.openWheel();
        // The time of a whole spin goes by, in which a payment left pending would show as a second
        // reward.
        menu.game.run(SPIN);
        EXPECT_EQ(menu.coins(), 700 + paid) << "once";
    }
    {
        OnTheMenu menu(stored, calendar);
        menu.openWheel();
        click(menu.game, "IntroScene/paidTurnButton");
        // Read while the spin is still on, as the key is removed once the reward is paid.
        const int owedOnLeaving = menu.game.engine().store.getInt(FortuneWheelManager::OWED_REWARD_NAME);
        menu.game.engine().scenes.replace("BootScene"); // another scene takes the title's place
        menu.game.run(SETTLE);
        EXPECT_EQ(menu.coins(), 700 + owedOnLeaving);
        EXPECT_FALSE(menu.game.engine().store.hasKey(FortuneWheelManager::OWED_REWARD_NAME));
    }
    std::optional<std::string> afterQuit;
    int owed = 0;
    {
        OnTheMenu menu(stored, calendar);
        menu.openWheel();
        click(menu.game, "IntroScene/paidTurnButton");
        menu.game.run(1);
        owed = menu.game.engine().store.getInt(FortuneWheelManager::OWED_REWARD_NAME);
        EXPECT_GT(owed, 0);
        // The game quits in mid-spin, and the reward goes along in the store as a debt.
        menu.game.engine().quit();
        afterQuit = menu.game.store.contents;
    }
    // The first run pays the debt and the second starts from its store: a debt not cleared would
    // give 700 + 2 * owed there.
    for (int run = 0; run < 2; ++run) {
        OnTheMenu menu(afterQuit, calendar);
        EXPECT_EQ(menu.coins(), 700 + owed) << "run " << run;
        menu.game.engine().quit();
        afterQuit = menu.game.store.contents;
    }
}

/// The stand-in networks' full-screen ad, watched to its end and closed.
void watchVideo(TestGame& game) {
    const Node* close = nullptr;
    // The whole stage is searched, so it does not matter which network put the ad up. The parent
    // is looked at only for a node named closeButton.
    game.engine().stage.root().visit([&close](const Node& each) {
        if (each.name() == "closeButton" && each.parent()->name() == "fullScreen" && each.isShown())
            close = &each;
    });
    // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
    ASSERT_NE(close, nullptr) << "no video shows";
    game.run(6);
    game.tapAt(TestGame::centreOf(*close));
    game.run(SETTLE);
}

/// A menu whose rewarded video is ready: the second network's alone, which reports on the main loop.
struct WithVideo : OnTheMenu {
    explicit WithVideo(int coins)
        : OnTheMenu(storedPlayer(coins), calendar, 1, ads::TestAdsMode::FirstFails) {
        game.app().ads.StartAdManager();
        game.run(6); // loaded, and reported by the two-second check since
    }
    int reward() { return game.app().ui.skinData.gameSkin().currentGameData().rewardAdCoins; }
    VirtualClock calendar;
};

// The coins of a watched video are paid once, whether its dialog is answered, closed with the back key, or
// could not show at all for another that stood there.
TEST(FreeCoins, AWatchedVideoPaysOnceHoweverItsDialogEnds) {
    for (const std::string_view ending : {"ok", "back", "not shown"}) {
        SCOPED_TRACE(ending);
        WithVideo menu(500);
        ASSERT_TRUE(menu.game.app().ads.rewardVideoReady());
        const ClipPlayer& chips = *menu.game.node("IntroScene/freeChipsAnimation").get<ClipPlayer>();
        EXPECT_TRUE(chips.isPlaying());
        // Frames below 60 play when a video is ready; without one the clip stands at 60 or above,
        // as a later test checks.
        EXPECT_LT(chips.frame(), 60) << "the sequence of a video that is ready";
        press(menu.game, "IntroScene/freeCoinsButton/button");
        EXPECT_EQ(labelOf(menu.game, "IntroScene/yesButton/label"), "VIEW");
        press(menu.game, "IntroScene/yesButton");
        // This dialog takes the place while the ad is up, so the one with the news of the coins
        // cannot open.
        if (ending == "not shown") menu.game.app().ui.dialogBox.Show("Other", "news", "OK", {});
        watchVideo(menu.game);
        EXPECT_EQ(menu.coins(), 500 + menu.reward());
        if (ending == "ok") {
            EXPECT_EQ(labelOf(menu.game, "IntroScene/dialogBody"),
                      fmt::format("You got {} coins", menu.reward()));
            press(menu.game, "IntroScene/okButton");
        } else {
            // In the back case this closes the reward dialog, in the other the dialog that stood
            // in its way.
            menu.game.pressBack();
            menu.game.run(SETTLE);
        }
        // Time enough for a second payment to show, if the ending had set one off.
        menu.game.run(5);
        EXPECT_EQ(menu.coins(), 500 + menu.reward());
    }
}

TEST(FreeCoins, WithoutAVideoTheButtonShowsItAndAsksNothing) {
    VirtualClock calendar;
    OnTheMenu menu(storedPlayer(500), calendar, 1, ads::TestAdsMode::None);
    menu.game.app().ads.StartAdManager();
    menu.game.run(4);
    press(menu.game, "IntroScene/freeCoinsButton/button");
    EXPECT_FALSE(menu.game.app().ui.dialogBox.showingDialog());
    EXPECT_GE(menu.game.node("IntroScene/freeChipsAnimation").get<ClipPlayer>()->frame(), 60);
}

// Short of coins for a spin, the wheel offers a video, which pays as the free-coins button's does.
TEST(FortuneWheel, TheVideoOfferedForWantOfCoinsPays) {
    WithVideo menu(100);
    menu.openWheel();
    menu.wheel().TurnWheelButtonClick(); // as a control bound to it would, the spin button being off
    menu.game.run(SETTLE);
    EXPECT_EQ(labelOf(menu.game, "IntroScene/dialogBody"), "You don't have enough coins.");
    press(menu.game, "IntroScene/okButton");
    EXPECT_EQ(labelOf(menu.game, "IntroScene/dialogBody"), "Watch a short video for a chance to earn coins!");
    press(menu.game, "IntroScene/okButton");
    watchVideo(menu.game);
    EXPECT_EQ(menu.coins(), 100 + menu.reward());
    EXPECT_FALSE(menu.wheel().isSpinning());
}

TEST(HouseAdRecord, ShowsUnlessShowadIsFalseOrMissing) {
    // The number 1 and the text yes count as true, while false is recognised as text in any mix of
    // capitals. A missing key, a null or unreadable input shows no ad.
    const std::pair<const char*, bool> cases[] = {
        {R"({"showad": true})", true},        {R"({"showad": "yes"})", true},    {R"({"showad": 1})", true},
        {R"({"showad": false})", false},      {R"({"showad": "FaLsE"})", false}, {R"({"showad": ""})", false},
        {R"({"androidappurl": "x"})", false}, {R"({"showad": null})", false},    {"not json", false},
    };
    for (const auto& [json, shows] : cases) EXPECT_EQ(HouseAdRecord::parse(json).showad, shows) << json;
    const HouseAdRecord record = HouseAdRecord::parse(
        R"({"androidappurl": "https://a.example/p", "picurlandroid": "/a.png", "x": 2})");
    EXPECT_EQ(record.androidappurl, "https://a.example/p");
    EXPECT_EQ(record.picurlandroid, "/a.png");
    // A record nested too deep to walk is no record.
    const std::string deep = std::string(200'000, '[') + std::string(200'000, ']');
    EXPECT_FALSE(HouseAdRecord::parse(R"({"showad": true, "androidappurl": )" + deep + "}").showad);
}

std::string housePicture() {
    const std::filesystem::path file = builtAssets() / "server" / "house-ad" / "royal-patience.png";
    std::ifstream stream(file, std::ios::binary);
    // Binary mode keeps the picture's bytes as they are. A file that cannot be opened gives an
    // empty string, not an error here.
    return {std::istreambuf_iterator<char>(stream), {}};
}

/// A player of the online skin at the main menu of this launch, which a first run came before.
struct LaunchOfTheTitle {
    explicit LaunchOfTheTitle(int launch) {
        std::optional<std::string> stored;
        {
            TestGame first(backend.game());
            signUp(first);
            // The next start counts one up, so the count is saved one short of the launch wanted:
            // 6 for the seventh.
            first.app().preferences.setLaunchCount(launch - 1);
            first.engine().quit();
            stored = first.store.contents;
        }
        TestGame::Options options = backend.game(std::string(TestGame::TEST_DEVICE), stored);
        options.pictures = &pictures;
        game.emplace(options);
        // Signing in goes through the backend, so the wait is for the menu itself and not for a
        // fixed time.
        EXPECT_TRUE(
            runUntil(*game, [this] { return game->app().game.uiState() == UIState::MainMenuScreen; }));
        game->run(FreeRewards::HOUSE_AD_DELAY + 0.1f);
    }

    // The game uses the backend and the pictures, so it is declared after them and destroyed
    // before them.
    TestBackend backend;
    FakePictureFetcher pictures;
    std::optional<TestGame> game;
};

// The seventh launch of a player of the online skin, and every seventh after it, offers the house ad once
// the backend's setup has succeeded: its picture is downloaded, and the visit button opens its address.
TEST(HouseAd, ComesOnTheSeventhLaunchWithItsPicture) {
    // 6 and 8 show that the launches on either side get no ad, and 14 that the count goes on past
    // the first seven.
    for (const int launch : {6, 7, 8, 14}) {
        SCOPED_TRACE(launch);
        LaunchOfTheTitle title(launch);
        TestGame& game = *title.game;
        const bool isOffered = launch % 7 == 0;
        ASSERT_EQ(title.pictures.downloads.size(), isOffered ? 1u : 0u);
        if (!isOffered) continue;
        EXPECT_EQ(title.pictures.downloads[0].url, "/house-ad/royal-patience.png");
        EXPECT_FALSE(game.node("IntroScene/houseAdWindow").isShown()) << "not before its picture";
        title.pictures.answerAll(housePicture());
        game.run(SETTLE);
        ASSERT_TRUE(game.node("IntroScene/houseAdWindow").isShown());
        EXPECT_NE(game.node("IntroScene/adBanner").get<Image>()->picture(), nullptr);
        press(game, "IntroScene/visitButton");
        EXPECT_EQ(game.device.openedAddresses,
                  std::vector<std::string>{
                      "https://play.google.com/store/apps/details?id=app.rummy.royalpatience"});
        EXPECT_FALSE(game.node("IntroScene/houseAdWindow").isShown());
    }
}

TEST(HouseAd, AFailedPictureOrAWindowInTheWayShowsNothing) {
    for (const bool isPictureMissing : {true, false}) {
        SCOPED_TRACE(isPictureMissing ? "no picture" : "a window in the way");
        LaunchOfTheTitle title(7);
        TestGame& game = *title.game;
        // With the wheel window open first, even a picture that arrives well must not bring the ad
        // up over it.
        if (!isPictureMissing) press(game, "IntroScene/wheelButton/button");
        title.pictures.answer(0, !isPictureMissing, isPictureMissing ? "" : housePicture(), "404");
        game.run(SETTLE);
        EXPECT_FALSE(game.node("IntroScene/houseAdWindow").isShown());
    }
}

TEST(FortuneWheel, ItsWindowFitsEveryLanguageWithEitherButton) {
    VirtualClock calendar;
    OnTheMenu menu(storedPlayer(1240), calendar);
    for (const bool isFree : {false, true}) {
        // One second past the four-hour wait that the first opening began, so the free button
        // takes the place of the paid one.
        if (isFree) calendar.advance(4 * 3600 + 1);
        for (const Language language : {Language::English, Language::French, Language::German,
                                        Language::Spanish, Language::Italian, Language::Portuguese}) {
            menu.game.engine().localization.setLanguage(language);
            menu.openWheel();
            EXPECT_EQ(menu.game.node("IntroScene/freeTurnButton").isShown(), isFree);
            EXPECT_THAT(faultsBelow(menu.game.node("IntroScene/fortuneWheelWindow")), ::testing::IsEmpty())
                << enumName(language);
            menu.game.pressBack();
            menu.game.run(SETTLE);
        }
    }
}

TEST(FortuneWheel, Screenshots) {
    const char* folder = std::getenv("RUMMY_SHOTS");
    // GTEST_SKIP returns from the test, so folder is not null below.
    if (folder == nullptr) GTEST_SKIP() << "set RUMMY_SHOTS to a folder to save them";
    VirtualClock calendar;
    OnTheMenu menu(storedPlayer(1240), calendar);
    menu.openWheel();
    menu.game.savePng(std::filesystem::path(folder) / "wheel.png");
    menu.game.tap("IntroScene/paidTurnButton");
    menu.game.run(1.2f);
    menu.game.savePng(std::filesystem::path(folder) / "wheel-spinning.png");
    menu.game.run(SPIN);
    menu.game.savePng(std::filesystem::path(folder) / "wheel-stopped.png");

    LaunchOfTheTitle title(7);
    title.pictures.answerAll(housePicture());
    title.game->run(SETTLE);
    title.game->savePng(std::filesystem::path(folder) / "house-ad.png");
    // The back key closes the house ad, so that the wheel's window can be opened for the last
    // picture.
    title.game->pressBack();
    title.game->run(SETTLE);
    press(*title.game, "IntroScene/wheelButton/button");
    title.game->savePng(std::filesystem::path(folder) / "wheel-online.png");
}

} // namespace
} // namespace rummy::testing
