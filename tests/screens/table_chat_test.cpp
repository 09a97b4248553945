/*
 * Exercises what the HUD lays over a table: the chat window with its unread mark, friend requests,
 * news texts and achievement banners. ChatTable loads the HUD scene on top of a nearly bare table;
 * the tests then raise the app's own events, let time pass with run() and read labels, panel
 * heights and flags back from the nodes. Much of the checking is about time, so the seconds given
 * to successive run() calls add up within a test, and changing one of them moves every later
 * check. The screenshot test at the end does its work only when an environment variable names a
 * folder.
 */
#include "engine/toolkit/label.h"
#include "engine/toolkit/text_field.h"
#include "hub/chat_texts.h"
#include "screens/hud/game_scene_ui_controller.h"
#include "screens/hud/ui_chat_popup.h"
#include "screens/hud/ui_friend_request_notification.h"
#include "screens/notifications/ui_achievements_notification.h"
#include "screens/notifications/ui_game_notification.h"
#include "tests/support/game/fit_checks.h"
#include "tests/support/game/test_game.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

// Serves both as the name of the scene to load and as the first part of each node path in it.
constexpr std::string_view HUD = "GameSceneHUD";
// Seconds, as everywhere that run() takes a number.
constexpr float SETTLE = 1;

/// The display over a table whose only content is its online layer, at a table of the given mode.
class ChatTable : public TestGame {
public:
    // The mode and the player's id are written before the scenes load, because the HUD decides
    // from the mode which buttons it starts with. The HUD is added after the table has replaced
    // the scene before it, so that it lies over the table.
    explicit ChatTable(std::int32_t mode = Constants::MULTIPLAYER, bool withOnlineLayer = true,
                       const Options& options = {})
        : TestGame(options) {
        static constexpr const char* TABLE = R"(
name: table
anchor: Fill
CanvasScaler: {reference: [1280, 720]}
children:
  - {name: felt, anchor: Fill, Image: {color: "#1b7a4e"}}
)";
        // Differs from the table above by the PhotonManager node alone. Without that node the HUD
        // drops the lines that reach it.
        static constexpr const char* ONLINE_TABLE = R"(
name: table
anchor: Fill
CanvasScaler: {reference: [1280, 720]}
children:
  - {name: felt, anchor: Fill, Image: {color: "#1b7a4e"}}
  - {name: online, PhotonManager: {}}
)";
        engine().loader.prefab(Game::INTROSCENENAME, Data::parse("{name: IntroScene}", "IntroScene"));
        engine().loader.prefab("test/table",
                               Data::parse(withOnlineLayer ? ONLINE_TABLE : TABLE, "test/table"));
        app().tableLaunch.mGameMode = mode;
        // The sender id that marks a line as the player's own; the tests pass the same text to
        // say().
        app().profile.playFabID = "OWNID";
        engine().scenes.replace("test/table");
        engine().scenes.addOnTop(std::string(HUD));
        run(SETTLE);
    }

    Node& hudNode(std::string_view path) { return node(fmt::format("{}/{}", HUD, path)); }
    UIChatPopup& chat() { return *hudNode("tableChat").get<UIChatPopup>(); }
    GameSceneUIController& controller() { return *node(HUD).get<GameSceneUIController>(); }
    std::string text(std::string_view path) { return hudNode(path).get<Label>()->text(); }
    // The notification panels slide vertically: 0 is fully in view and 200 is out of sight.
    float heightOf(std::string_view path) { return hudNode(path).anchoredPosition().y; }

    // Takes the way of a line that comes in from the chat: the sender's id beside a wire text that
    // holds the name and the line. The single step afterwards lets the row be there before the
    // caller reads it.
    void say(const std::string& sender, std::string_view name, std::string_view line) {
        app().game.onMessageRecievedEvent.raise(sender, ChatTexts::chatLine(name, line));
        run();
    }
    /// The lines of the history, as "name|line" ("|line" for the player's own).
    std::vector<std::string> lines() {
        std::vector<std::string> all;
        for (const auto& row : hudNode("chatLines").children()) {
            // Only other players' rows have a name node, so a row without one gives an empty text
            // before the bar.
            const Node* name = row->find("name");
            all.push_back((name != nullptr ? name->get<Label>()->text() : "") + "|" +
                          row->find("line")->get<Label>()->text());
        }
        return all;
    }
    // The tap gives the field the focus, without which the typed text would not land in it. The
    // window must be open already, or there is nothing to tap.
    void typeAndSend(std::string_view typed) {
        tap(fmt::format("{}/chatField", HUD));
        engine().input.typeText(typed);
        run();
        tap(fmt::format("{}/sendButton", HUD));
        run(SETTLE);
    }
    std::string fieldText() { return hudNode("chatField").get<TextField>()->text(); }
    bool markLit() { return hudNode("unreadMark").isShown(); }
};

// Needs no game, since cleaned() works on the text alone.
TEST(TableChat, TypedLinesKeepOnlyTheirAsciiAndAreCutToLength) {
    struct Case {
        std::string typed;
        std::string sent;
    };
    // Blanks go at both ends but stay inside: dropping the emoji from "nice X move" leaves the
    // blank before it and the one after it, hence two in a row. The last case only means something
    // while MAX_LINE_CHARACTERS is below 300.
    const std::vector<Case> cases{
        {"  hello there  ", "hello there"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x8E\x89", ""},     // emoji only
        {"  \xF0\x9F\x98\x80  ", ""},                 // emoji between blanks
        {"nice \xF0\x9F\x91\x8D move", "nice  move"}, // a run in the middle goes, the rest stays
        {"caf\xC3\xA9 ok", "caf ok"},                 // an accented letter is a run of its own
        {"say \"hi\", | {x}", "say \"hi\", | {x}"},   // what the wire text escapes stays as typed
        {std::string(300, 'a'), std::string(ChatTexts::MAX_LINE_CHARACTERS, 'a')},
    };
    for (const Case& c : cases) EXPECT_EQ(UIChatPopup::cleaned(c.typed), c.sent) << c.typed;
}

TEST(TableChat, OnlyALineWithSomethingLeftToSendLeavesTheField) {
    ChatTable game;
    game.controller().ShowChatWindow();
    game.run(SETTLE);
    // Two emoji clean to an empty text, so the send button has nothing to send and must leave the
    // field as it is.
    game.typeAndSend("\xF0\x9F\x98\x80\xF0\x9F\x98\x80");
    EXPECT_EQ(game.fieldText(), "\xF0\x9F\x98\x80\xF0\x9F\x98\x80") << "nothing was sent";
    game.tap(fmt::format("{}/chatField", HUD));
    // Backspace deletes leftwards, so the caret has to stand at the end first. From anywhere else
    // some text would remain and the loop below would not finish.
    game.engine().input.pressKey(Key::End);
    while (!game.fieldText().empty()) game.engine().input.pressKey(Key::Backspace);
    // Cleans to "gg", which is enough to send. The emptied field is the sign that it went; no row
    // appears, because rows come from onMessageRecievedEvent and nothing raises it here.
    game.typeAndSend("gg \xF0\x9F\x98\x80");
    EXPECT_EQ(game.fieldText(), "");
    EXPECT_TRUE(game.lines().empty()) << "a line shows only when the chat brings it back";
}

// Each language gives the ready lines its own texts, which fit their buttons at a size that can be read.
TEST(TableChat, TheReadyLinesSpeakThePlayersLanguage) {
    // The skin is an option of the game's construction, so each skin gets a game of its own.
    for (const int skin : {0, 1}) {
        SCOPED_TRACE(skin);
        TestGame::Options options;
        options.skin = skin;
        ChatTable game(Constants::MULTIPLAYER, true, options);
        game.controller().ShowChatWindow();
        game.run(SETTLE);
        // Reads the labels afresh on each call, as a change of language replaces their texts.
        const auto readyLines = [&game] {
            std::vector<std::string> texts;
            for (const auto& button : game.hudNode("presetList").children())
                texts.push_back(button->find("label")->get<Label>()->text());
            return texts;
        };
        const std::vector<std::string> english = readyLines();
        // Stops the test here if the count is wrong, since the texts are indexed below.
        ASSERT_EQ(english.size(), 8u);
        EXPECT_EQ(english[0], "Hello!");
        // Comparing with an empty list, rather than asking for emptiness, makes a failure print
        // the faults themselves.
        EXPECT_EQ(faultsBelow(game.hudNode("presetList")), std::vector<std::string>{});
        struct Case {
            Language language;
            std::string hello;
            std::string goodLuck;
        };
        const std::vector<Case> cases{{Language::French, "Bonjour !", "Bonne chance !"},
                                      {Language::German, "Hallo!", "Viel Glück!"},
                                      {Language::Spanish, "¡Hola!", "¡Buena suerte!"},
                                      {Language::Italian, "Ciao!", "Buona fortuna!"},
                                      {Language::Portuguese, "Olá!", "Boa sorte!"}};
        // The languages follow one another in the same game without going back to English, so each
        // change has to replace the texts of the one before.
        for (const Case& test : cases) {
            SCOPED_TRACE(std::string(enumName(test.language)));
            game.engine().localization.setLanguage(test.language);
            game.run();
            const std::vector<std::string> texts = readyLines();
            ASSERT_EQ(texts.size(), english.size());
            EXPECT_EQ(texts[0], test.hello);
            EXPECT_EQ(texts[1], test.goodLuck);
            // A line that fell back to English would show here. One letter is enough to pass:
            // German's "Hallo!" against "Hello!".
            for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_NE(texts[i], english[i]) << english[i];
            EXPECT_EQ(faultsBelow(game.hudNode("presetList")), std::vector<std::string>{});
        }
    }
}

// The sender's id decides whose line it is, not the name: "OWNID" matches the profile, so the name
// "Meera" is left out of the row.
TEST(TableChat, OwnLinesShowOnceOnTheRightAndNeverLightTheMark) {
    ChatTable game;
    game.say("OWNID", "Meera", "hello all");
    ASSERT_EQ(game.lines(), std::vector<std::string>{"|hello all"});
    // Taking the first row is sound because the assertion before it has established that there is
    // exactly one.
    EXPECT_EQ(game.hudNode("chatLines").children().front()->find("line")->get<Label>()->format().align,
              Align::Right);
    EXPECT_FALSE(game.markLit());
}

TEST(TableChat, AnothersLineLightsTheMarkWhileTheWindowIsClosedAndOpeningItClearsIt) {
    ChatTable game;
    game.say("P2", "Ann", "hi");
    EXPECT_TRUE(game.markLit());
    EXPECT_EQ(game.lines(), std::vector<std::string>{"Ann|hi"});

    game.tap(fmt::format("{}/mChatButton", HUD));
    game.run(SETTLE);
    EXPECT_TRUE(game.chat().showingChatWindow());
    EXPECT_FALSE(game.markLit());
    game.say("P2", "Ann", "you there?");
    EXPECT_FALSE(game.markLit()) << "the window is open";

    // The player's own line takes the mark away too.
    game.controller().HideChatWindow();
    // The window has to be down before the next line arrives, since an open one keeps the mark
    // dark.
    game.run(SETTLE);
    game.say("P3", "Bo", "hey");
    EXPECT_TRUE(game.markLit());
    game.say("OWNID", "Meera", "hey Bo");
    EXPECT_FALSE(game.markLit());
}

TEST(TableChat, TheResultsCloseTheWindow) {
    ChatTable game;
    game.controller().ShowChatWindow();
    game.run(SETTLE);
    ASSERT_TRUE(game.chat().showingChatWindow());
    // Called on the HUD directly, so no hand needs to be played to reach the results.
    game.app().tableLinks.hud->showGameOverScreen();
    game.run(2);
    EXPECT_FALSE(game.chat().showingChatWindow());
}

TEST(TableChat, NamesAndLinesShowAsTheyWereTypedNeverAsMarkup) {
    ChatTable game;
    // The name carries a quote, a comma, a colon, tags and even the bar that lines() puts between
    // name and line. The whole text is therefore compared, and the expected value has two bars in
    // it.
    game.say("P2", "<b>A\"nn, x: y|z</b>", "<color=#ff0000>red</color> \"quoted\", {braced}");
    EXPECT_EQ(game.lines(), std::vector<std::string>{
                                "<b>A\"nn, x: y|z</b>|<color=#ff0000>red</color> \"quoted\", {braced}"});
}

TEST(TableChat, TheHistoryIsBoundedAndClearsWithTheTable) {
    ChatTable game;
    for (int i = 0; i < 70; ++i) game.say("P2", "Ann", fmt::format("line {}", i));
    const std::vector<std::string> lines = game.lines();
    ASSERT_EQ(lines.size(), UIChatPopup::MAX_LINES);
    EXPECT_EQ(lines.front(), "Ann|line 10");
    EXPECT_EQ(lines.back(), "Ann|line 69");
    game.controller().ShowChatWindow();
    game.run(SETTLE);
    // Bounds on the screen, which take the scrolling into account. The comparisons below allow one
    // unit at either edge for rounding.
    const Rect view = game.hudNode("chatView").worldBounds();
    const Rect newest = game.hudNode("chatLines").children().back()->worldBounds();
    EXPECT_GE(newest.min.y, view.min.y - 1) << "the newest line is in view";
    EXPECT_LE(newest.max.y, view.max.y + 1);

    // Two kinds of emptiness: a wire text that has a name but no line, and a wire text with
    // nothing in it.
    game.say("P2", "Ann", "");
    game.app().game.onMessageRecievedEvent.raise("P2", "");
    game.run();
    EXPECT_EQ(game.lines().size(), UIChatPopup::MAX_LINES) << "an empty line is ignored";

    game.app().game.onClearChatEvent.raise();
    game.run();
    EXPECT_TRUE(game.lines().empty());
    EXPECT_FALSE(game.markLit());
}

TEST(TableChat, WithoutAnOnlineLayerLinesAreDropped) {
    // The same event as in the other tests, but over the table without its PhotonManager node:
    // neither a row nor the mark may come of it.
    ChatTable game(Constants::MULTIPLAYER, false);
    game.say("P2", "Ann", "hi");
    EXPECT_TRUE(game.lines().empty());
    EXPECT_FALSE(game.markLit());
}

TEST(TableChat, TheWaitsChatButtonGivesWayToTheHandsOneAtTheDeal) {
    struct Case {
        std::int32_t mode;
        bool chats;
    };
    for (const Case c : {Case{Constants::MULTIPLAYER, true}, Case{Constants::PRIVATE_TABLE, true},
                         Case{Constants::FAKE_MULTIPLAYER, false}, Case{Constants::OFFLINE, false}}) {
        ChatTable game(c.mode);
        EXPECT_EQ(game.hudNode("mChatButton").isShown(), c.chats && c.mode != Constants::OFFLINE) << c.mode;
        // The deal swaps the buttons: mChatButton goes in every mode, and mTableChatButton comes
        // only where the table chats.
        game.app().tableLinks.hud->onHandDealt();
        game.run(SETTLE);
        EXPECT_FALSE(game.hudNode("mChatButton").isShown()) << c.mode;
        EXPECT_EQ(game.hudNode("mTableChatButton").isShown(), c.chats) << c.mode;
        // What follows taps the chat button, which the modes without chat do not show.
        if (!c.chats) continue;
        game.say("P2", "Ann", "during the hand");
        EXPECT_TRUE(game.markLit());
        game.tap(fmt::format("{}/mTableChatButton", HUD));
        game.run(SETTLE);
        EXPECT_TRUE(game.chat().showingChatWindow());
        EXPECT_FALSE(game.markLit());
    }
}

// Friend requests

std::string requestFrom(std::string_view id, std::string_view name) {
    // The popup reads this text back: the id becomes its sender and the name goes into the
    // sentence it shows.
    return ChatTexts::friendRequest(id, name);
}

TEST(FriendRequests, EachWaitsForItsAnswerThenASecondBeforeTheNext) {
    ChatTable game;
    auto& popup = *game.hudNode("friendRequest").get<UIFriendRequestNotification>();
    // Before any request the panel waits out of sight.
    EXPECT_EQ(game.heightOf("friendRequestPanel"), 200);
    // The three are raised 0.3 s apart, so the second and third arrive while the first is being
    // shown and have to queue behind it.
    for (const auto& [id, name] : {std::pair{"A1", "Ann"}, {"B2", "Bo"}, {"C3", "Cy"}}) {
        game.app().game.onFriendRequestEvent.raise(requestFrom(id, name));
        game.run(0.3f);
    }
    game.run(0.5f);
    EXPECT_EQ(game.text("friendRequestText"), "Ann sent you a friend request");
    EXPECT_NEAR(game.heightOf("friendRequestPanel"), 0, 0.5f);
    // Far longer than any of the timed notifications stay, to show that a request does not go away
    // by itself.
    game.run(20);
    EXPECT_EQ(game.text("friendRequestText"), "Ann sent you a friend request") << "it waits for an answer";
    EXPECT_EQ(popup.sender, "A1");

    game.tap(fmt::format("{}/acceptButton", HUD));
    // At 0.8 s after the answer the panel has gone, yet the sender is still the old one; at 1.2 s
    // the next request has taken its place. The two checks lie on either side of the one-second
    // pause.
    game.run(0.8f);
    EXPECT_NEAR(game.heightOf("friendRequestPanel"), 200, 0.5f);
    EXPECT_EQ(popup.sender, "A1") << "the next one waits a second after the answer";
    game.run(0.4f);
    EXPECT_EQ(popup.sender, "B2");
    EXPECT_EQ(game.text("friendRequestText"), "Bo sent you a friend request");

    // One more arrives while the batch's last one shows: it waits for a pass of its own.
    game.tap(fmt::format("{}/rejectButton", HUD));
    game.run(1.3f);
    EXPECT_EQ(popup.sender, "C3");
    // Raised during the last request of the running batch, and so not part of it. The popup must
    // notice it when the batch ends instead of leaving it in the stack.
    game.app().game.onFriendRequestEvent.raise(requestFrom("D4", "Di"));
    game.run(3);
    EXPECT_EQ(popup.sender, "C3");
    game.tap(fmt::format("{}/acceptButton", HUD));
    game.run(1.5f);
    EXPECT_EQ(popup.sender, "D4");
    EXPECT_EQ(game.text("friendRequestText"), "Di sent you a friend request");
    EXPECT_TRUE(popup.handlingStack);
    game.tap(fmt::format("{}/rejectButton", HUD));
    game.run(1.5f);
    // Only when the last request has been answered and the pause is over does the popup stop
    // handling; a flag left set would hold up later requests.
    EXPECT_FALSE(popup.handlingStack);
    EXPECT_TRUE(popup.messagesStack.empty());
}

TEST(FriendRequests, ASecondTapAnswersNothingMore) {
    ChatTable game;
    auto& popup = *game.hudNode("friendRequest").get<UIFriendRequestNotification>();
    game.app().game.onFriendRequestEvent.raise(requestFrom("A1", "Ann"));
    game.app().game.onFriendRequestEvent.raise(requestFrom("B2", "Bo"));
    game.run(1);
    // The buttons' handlers are called directly, three times with no time between them. The first
    // call answers Ann; the other two fall in the pause and must not be saved up as an answer to
    // Bo.
    popup.Accept();
    popup.Accept();
    popup.Reject();
    game.run(1.1f);
    EXPECT_EQ(popup.sender, "B2") << "the second request was not answered by the extra taps";
    EXPECT_FALSE(popup.respondedToButtons);
}

// News and achievements

TEST(GameNotifications, TextsShowOneAfterAnotherForFourSecondsEachInTheOrderRaised) {
    ChatTable game;
    // All three are raised in one frame and get four seconds each, about three on show: "one" from
    // 0 s, "two" from 4 s, "three" from 8 s. "late", raised at 4.2 s, follows from 12 s.
    for (const char* text : {"one", "two", "three"}) game.app().game.onGameNotificationEvent.raise(text);
    game.run(0.8f);
    EXPECT_EQ(game.text("gameNotificationText"), "one");
    EXPECT_NEAR(game.heightOf("gameNotificationPanel"), 0, 0.5f);
    game.run(2.9f); // 3.7 s
    EXPECT_NEAR(game.heightOf("gameNotificationPanel"), 200, 0.5f) << "gone after its three seconds";
    EXPECT_EQ(game.text("gameNotificationText"), "one");
    game.run(0.5f); // 4.2 s
    EXPECT_EQ(game.text("gameNotificationText"), "two");
    game.app().game.onGameNotificationEvent.raise("late");
    game.run(4); // 8.2 s
    EXPECT_EQ(game.text("gameNotificationText"), "three");
    game.run(4); // 12.2 s
    EXPECT_EQ(game.text("gameNotificationText"), "late") << "a text raised during a pass gets one of its own";
    // 16.2 s: the last text has had its four seconds, so the queue must be empty and the handling
    // over.
    game.run(4);
    auto& news = *game.hudNode("gameNotification").get<UIGameNotification>();
    EXPECT_FALSE(news.handlingStack);
    EXPECT_TRUE(news.messagesStack.empty());
}

TEST(AchievementBanner, ACompletedAchievementShowsItsBannerAndPays) {
    ChatTable game(Constants::OFFLINE);
    AchievementsManager& achievements = game.app().achievements;
    // Makes the progress records first, so that there is one for the increment to advance.
    achievements.CreateNewAchievementsData();
    // The balance is read beforehand, as the check is on the 100 coins gained and not on a total.
    const int coins = game.app().profile.totalCoins();
    achievements.IncrementAchievement("play1game");
    game.run(1.5f);
    EXPECT_EQ(game.text("achievementTitle"), "Play your first game");
    EXPECT_NEAR(game.heightOf("achievementPanel"), 0, 0.5f);
    EXPECT_EQ(game.app().profile.totalCoins(), coins + 100);
}

TEST(AchievementBanner, TwoInOneFrameShowTheSecondAndHideThreeSecondsAfterIt) {
    ChatTable game;
    const std::vector<Achievement>& all = game.app().achievements.achievements;
    ASSERT_GE(all.size(), 2U);
    // Raising the event directly shows the banner without touching any progress.
    game.app().achievements.onAchievementComplete.raise(all[0]);
    game.app().achievements.onAchievementComplete.raise(all[1]);
    game.run(1.5f);
    EXPECT_EQ(game.text("achievementTitle"), game.app().game.GetLocTxt(all[1].achievementTitle));
    EXPECT_EQ(game.hudNode("achievementIcon").get<Image>()->picture(), all[1].icon);
    EXPECT_NEAR(game.heightOf("achievementPanel"), 0, 0.5f);
    game.run(2.9f); // 4.4 s: the hide began at 3 s, and bounces in for 1.2 s
    EXPECT_NEAR(game.heightOf("achievementPanel"), 200, 0.5f);
}

TEST(AchievementBanner, ALaterOneKeepsTheBannerUpItsFullTime) {
    ChatTable game;
    const std::vector<Achievement>& all = game.app().achievements.achievements;
    game.app().achievements.onAchievementComplete.raise(all[0]);
    game.run(2);
    // The second banner starts at 2 s, so its own hide begins at 5 s and ends at 6.2 s. The first
    // one's would have ended at 4.2 s: a panel still at 0 at 4.5 s shows that it was called off,
    // and 6.5 s is past the second.
    game.app().achievements.onAchievementComplete.raise(all[2]);
    game.run(2.5f); // 4.5 s: the first one's hide would have been under way
    EXPECT_NEAR(game.heightOf("achievementPanel"), 0, 0.5f);
    EXPECT_EQ(game.text("achievementTitle"), game.app().game.GetLocTxt(all[2].achievementTitle));
    game.run(2);
    EXPECT_NEAR(game.heightOf("achievementPanel"), 200, 0.5f);
}

TEST(TableChat, Screenshots) {
    const char* folder = std::getenv("RUMMY_SHOTS");
    if (folder == nullptr) GTEST_SKIP() << "set RUMMY_SHOTS to a folder to save them";
    for (const int skin : {0, 1}) {
        // A short name in one skin and a long one in the other show how the request's text takes
        // both.
        const std::string requestName = skin == 0 ? "Ann Smith" : "Anneliese Schwarzenberger";
        TestGame::Options options;
        options.skin = skin;
        ChatTable game(Constants::MULTIPLAYER, true, options);
        const auto shot = [&](std::string_view what) {
            game.savePng(std::filesystem::path(folder) / fmt::format("chat-{}-{}.png", skin, what));
        };
        game.say("P2", "Ann", "hi everyone, good luck!");
        game.say("OWNID", "Meera", "thanks, you too");
        game.say("P3", "Robert the Very Long Named Player",
                 "this one is a long line that has to wrap onto a "
                 "second line in the window");
        // The last line came from another player with the window closed, so the unread mark is lit
        // in this picture.
        shot("button");
        game.controller().ShowChatWindow();
        game.run(SETTLE);
        shot("window");
        for (int i = 0; i < 12; ++i) game.say("P2", "Ann", fmt::format("line {}", i));
        game.run(SETTLE);
        shot("scrolled");
        game.controller().HideChatWindow();
        game.run(SETTLE);
        game.app().game.onFriendRequestEvent.raise(requestFrom("A1", requestName));
        game.app().game.onGameNotificationEvent.raise("Ann is online");
        // Long enough for the request and the news text to have slid in, and short of the three
        // seconds after which the news leaves.
        game.run(0.8f);
        shot("request");
        game.app().achievements.onAchievementComplete.raise(game.app().achievements.achievements[0]);
        game.run(1.4f);
        shot("achievement");
    }
}

} // namespace
} // namespace rummy::testing
