/*
 * Runs two game instances against each other at a shared table and checks what each player sees of
 * chat lines and friend requests. The fixture seats both players and waits until both chat clients
 * can send, so a test body starts with a working channel. The tests then act through one player's
 * interface or chat client, pump both games with run or runUntil, and read the result from HUD
 * nodes or callbacks. Nothing arrives without that pumping, so each check on a delivery follows a
 * bounded wait.
 */
#include "engine/toolkit/label.h"
#include "engine/toolkit/text_field.h"
#include "hub/chat_texts.h"
#include "screens/hud/game_scene_ui_controller.h"
#include "screens/hud/ui_chat_popup.h"
#include "screens/hud/ui_friend_request_notification.h"
#include "tests/online/online_players.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

constexpr float SEATING = 30;
constexpr float DELIVERY = 5;

std::string hud(std::string_view path) {
    return fmt::format("GameSceneHUD/{}", path);
}

// Flattens each chat row to "name|text" so that a whole window can be compared in one expectation.
// The name child is optional: a row without it gives "|text", which is how the sender's own lines
// appear. The line child is required in each row.
std::vector<std::string> chatLines(TestGame& game) {
    std::vector<std::string> all;
    for (const auto& row : game.node(hud("chatLines")).children()) {
        const Node* name = row->find("name");
        all.push_back((name != nullptr ? name->get<Label>()->text() : "") + "|" +
                      row->find("line")->get<Label>()->text());
    }
    return all;
}

/// Two players at a random table of two, each with the chat of the table.
class TwoAtATable : public ::testing::Test {
protected:
    void SetUp() override {
        players.openTable(0, Constants::MULTIPLAYER, 2);
        players.run(1);
        players.openTable(1, Constants::MULTIPLAYER, 2);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with an
        // empty seat.
        ASSERT_TRUE(players.runUntil([this] { return players.isSeated(0) && players.isSeated(1); }, SEATING));
        const auto canChat = [this](std::size_t i) {
            // The client pointer can still be null while the connection is being made, so that
            // counts as not ready and the wait goes on.
            const net::ChatClient* chat = players.photon(i).chat.chatClient();
            return chat != nullptr && chat->canChat();
        };
        ASSERT_TRUE(players.runUntil([&] { return canChat(0) && canChat(1); }, DELIVERY));
        players.run(1);
    }

    OnlinePlayers players{2};
};

TEST_F(TwoAtATable, ALineTypedInOneWindowShowsInBoth) {
    TestGame& ann = players[0];
    TestGame& bo = players[1];
    ann.node("GameSceneHUD").get<GameSceneUIController>()->ShowChatWindow();
    players.run(1);
    ann.tap(hud("chatField"));
    // The four escaped bytes are one emoji in UTF-8. It is dropped on the way while the spaces on
    // both sides stay, hence the two spaces in the expected "good luck  all".
    ann.engine().input.typeText("good luck \xF0\x9F\x98\x80 all");
    ann.engine().input.pressKey(Key::Enter);
    ASSERT_TRUE(
        players.runUntil([&] { return !chatLines(bo).empty() && !chatLines(ann).empty(); }, DELIVERY));
    players.run(1);
    // Comparing the whole vector also catches a line shown twice, such as a local echo plus the
    // delivered copy.
    EXPECT_EQ(chatLines(ann), std::vector<std::string>{"|good luck  all"});
    EXPECT_EQ(chatLines(bo), std::vector<std::string>{ann.app().profile.playerName() + "|good luck  all"});
    EXPECT_FALSE(ann.node(hud("unreadMark")).isActive());
    EXPECT_TRUE(bo.node(hud("unreadMark")).isActive()) << "his window is closed";
    EXPECT_EQ(ann.node(hud("chatField")).get<TextField>()->text(), "");
}

// A ready line goes out as its sender reads it, accents and all, in his language.
TEST_F(TwoAtATable, AReadyLineGoesOutInTheSendersLanguage) {
    TestGame& ann = players[0];
    TestGame& bo = players[1];
    // Only the sender's language changes, so the German text in the other window must have
    // travelled as words.
    ann.engine().localization.setLanguage(Language::German);
    ann.node("GameSceneHUD").get<GameSceneUIController>()->ShowChatWindow();
    players.run(1);
    ann.tap(hud("presetList/goodLuck"));
    ASSERT_TRUE(
        players.runUntil([&] { return !chatLines(bo).empty() && !chatLines(ann).empty(); }, DELIVERY));
    const std::string line = "Viel Glück!";
    EXPECT_EQ(chatLines(ann), std::vector<std::string>{"|" + line});
    EXPECT_EQ(chatLines(bo), std::vector<std::string>{ann.app().profile.playerName() + "|" + line});
}

TEST_F(TwoAtATable, AnAcceptedRequestAnswersTheSenderAndMakesThemFriends) {
    TestGame& ann = players[0];
    TestGame& bo = players[1];
    const std::string annId = ann.app().profile.playFabID;
    const std::string boId = bo.app().profile.playFabID;
    std::vector<std::string> boHeard;
    // Declared after boHeard and so destroyed before it, which matters because the subscribed
    // callback holds a reference to that vector.
    Lifetime listening;
    bo.app().game.onGameNotificationEvent.subscribe(
        listening.scope(), [&boHeard](const std::string& text) { boHeard.push_back(text); });

    // Another chat client asks; this game never asks by itself.
    players.photon(1).SendPrivateMessage(annId, ChatTexts::privateMessage("Player 2", "FRIENDREQUEST"));
    auto& popup = *ann.node(hud("friendRequest")).get<UIFriendRequestNotification>();
    ASSERT_TRUE(players.runUntil([&] { return popup.sender == boId; }, DELIVERY));
    players.run(1);
    EXPECT_EQ(ann.node(hud("friendRequestText")).get<Label>()->text(), "Player 2 sent you a friend request");
    ann.tap(hud("acceptButton"));
    ASSERT_TRUE(players.runUntil([&] { return !boHeard.empty(); }, DELIVERY));
    EXPECT_EQ(boHeard.front(), ann.app().profile.playerName() + " accepted your friend request");

    players.run(2);
    bool answered = false;
    std::vector<std::string> friends;
    ann.app().playFab.records().GetFriendsList(listening.scope(),
                                               [&](bool ok, const PlayFabRecords::Friends& all) {
                                                   // A failed fetch leaves answered false, so it shows
                                                   // up as a timeout below and not as an empty friends
                                                   // list.
                                                   answered = ok;
                                                   for (const net::FriendInfo& info : all)
                                                       friends.push_back(info.playerId);
                                               });
    ASSERT_TRUE(players.runUntil([&] { return answered; }, DELIVERY));
    EXPECT_EQ(friends, std::vector<std::string>{boId});
}

TEST_F(TwoAtATable, Screenshots) {
    const char* folder = std::getenv("RUMMY_SHOTS");
    // The skip comes after SetUp, so even a skipped run has to seat both players first.
    if (folder == nullptr) GTEST_SKIP() << "set RUMMY_SHOTS to a folder to save them";
    TestGame& bo = players[1];
    players.run(8);
    players.photon(0).SendMessageToRoomChat(ChatTexts::chatLine("Ann", "good luck!"));
    players.run(1);
    bo.savePng(std::filesystem::path(folder) / "table-unread.png");
    bo.node("GameSceneHUD").get<GameSceneUIController>()->ShowChatWindow();
    players.run(1);
    bo.savePng(std::filesystem::path(folder) / "table-chat.png");
}

} // namespace
} // namespace rummy::testing
