/*
 * Plays the end of a hand through taps on an offline table with a fixed deal: draw the queen, show
 * it, group the other thirteen cards and declare. Shown sets up the table and showTheQueen brings
 * it into show mode; each test then groups the cards its own way and checks the verdict, the
 * payment, the groups or their bars. The waits between taps are game seconds that let the deal and
 * the card movements finish, so shortening one can make a later tap miss.
 */
#include "tests/table/table_fixture.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

// A winning hand: a pure run of four, a pure run of three and two sets, and a loose king to show.
constexpr std::string_view WINNER = "as0 2s0 3s0 4s0 5h0 6h0 7h0 9c0 9d0 9h0 kc0 kd0 ks0";

// Looks up each card's place at the moment of its tap, so it still finds cards that an earlier
// grouping has moved.
void selectAll(TestGame& game, GameManager& table, std::string_view cards) {
    for (const Card& card : readCards(cards)) tapCard(game, table, card);
}

void groupCards(TestGame& game, GameManager& table, std::string_view cards) {
    selectAll(game, table, cards);
    game.tap("groupButton");
    game.run(0.2f);
}

// The game must stay declared before the table, as members are built in that order and openTable
// needs a finished game. With four seats the deal takes 52 cards, so the open card lies at place
// 52 of the stock, the cut card at 53 and the queen at 54, the first to be drawn.
struct Shown {
    TestGame game{{.skin = 1, .stored = returningPlayer()}};
    GameManager& table = openTable(game, 4, WINNER, "2c1", "8d0", "qh1");
};

// Needs the deal over and the local seat on turn, which the first six seconds cover. Drawing the
// queen makes fourteen cards and showing it leaves the thirteen of WINNER to be grouped.
void showTheQueen(Shown& s) {
    s.game.run(6);
    s.game.tapAt(TestGame::centreOf(nodeOf(s.table, *s.table.mTopCard)));
    s.game.run(1);
    tapCard(s.game, s.table, readCard("qh1"));
    s.game.run(0.6f);
    s.game.tap("showButton");
    s.game.run(1);
}

TEST(Show, ACorrectDeclarationWinsAndTheComputersDeclareAfterIt) {
    Shown s;
    showTheQueen(s);
    GameManager& table = s.table;
    ASSERT_TRUE(table.mShowMode);
    EXPECT_EQ(table.mClosingCard, readCard("qh1"));
    EXPECT_EQ(nodeOf(table, readCard("qh1")).parent(), table.mDiscardArea)
        << "the shown card lies on the pile";
    EXPECT_EQ(table.localPlayer().mCards.size(), 13U);

    groupCards(s.game, table, "as0 2s0 3s0 4s0");
    groupCards(s.game, table, "5h0 6h0 7h0");
    groupCards(s.game, table, "9c0 9d0 9h0");
    // The button comes on before the hand is fully grouped: 4 + 3 + 3 cards are enough, with the
    // three kings still loose.
    EXPECT_TRUE(table.mDeclareBtn->isActive()) << "ten cards are grouped";
    groupCards(s.game, table, "kc0 kd0 ks0");
    EXPECT_EQ(table.localPlayer().mPlayerMelds.size(), 4U);
    s.game.run(0.4f);
    s.game.tap("declareButton");
    s.game.run(0.2f);
    EXPECT_EQ(table.mRoundWinner, table.localPlayer().mID);
    EXPECT_TRUE(s.game.hasLogged("Show Correct") || table.mHintToast->text() == "Show Correct");
    s.game.run(2.5f);
    // All four seats must have declared by now, the three computers within the 2.5 seconds since
    // the verdict.
    int declared = 0;
    for (const Player& player : table.mPlayers) declared += player.mDeclared ? 1 : 0;
    EXPECT_EQ(declared, 4);
    EXPECT_TRUE(table.animated);
}

TEST(Show, AWrongFirstDeclarationCostsEightyAndLeavesTheTable) {
    Shown s;
    const int coins = s.game.app().profile.totalCoins();
    showTheQueen(s);
    // Ten cards that would make three good groups go into a single one, which is no meld, and the
    // kings stay loose.
    groupCards(s.game, s.table, "as0 2s0 3s0 4s0 5h0 6h0 7h0 9c0 9d0 9h0");
    s.game.run(0.4f);
    s.game.tap("declareButton");
    s.game.run(0.2f);
    // The 80 coins are gone before the dialog is answered, so the charge doesn't hang on the OK
    // button.
    EXPECT_EQ(s.game.app().profile.totalCoins(), coins - 80);
    EXPECT_EQ(s.table.localPlayer().mRoundPoints, 80);
    EXPECT_TRUE(s.game.app().ui.dialogBox.showingDialog());
    s.game.run(1);
    s.game.tap("dialogBox/okButton");
    s.game.run(2);
    EXPECT_NE(s.game.find("IntroScene"), nullptr) << "the wrong show leaves the table";
}

TEST(Show, GroupingNeedsThreeCardsAndRegroupingDissolvesTheOldGroup) {
    Shown s;
    showTheQueen(s);
    GameManager& table = s.table;
    groupCards(s.game, table, "as0 2s0");
    EXPECT_TRUE(table.localPlayer().mGroupedCards.empty());
    EXPECT_EQ(table.mHintToast->text(), "Select at least 3 cards to group");
    // Clears the selection after the refused try, so that the next grouping starts from nothing.
    table.hand.deselectAll();
    groupCards(s.game, table, "as0 2s0 3s0 4s0");
    // Taking the four of spades breaks up its old group: the other three spades would still be a
    // run, yet they become loose and only the new group of three remains.
    groupCards(s.game, table, "4s0 9c0 9d0");
    const Player& local = table.localPlayer();
    EXPECT_EQ(local.mPlayerMelds.size(), 1U);
    EXPECT_EQ(local.mGroupedCards.size(), 3U);
    EXPECT_EQ(table.hand.groupId(readCard("as0")), -1) << "the rest of the old group is loose again";
}

// Each group's bar takes the colour of its kind and spans its cards, newest group on the left; once every
// card is grouped the last bar reaches over the last card's edge.
TEST(Show, EachGroupHasABarOfItsKind) {
    Shown s;
    showTheQueen(s);
    GameManager& table = s.table;
    const Player& local = table.localPlayer();
    // A bar's node is named by its meld's text, so it is looked up with the meld just as the
    // player holds it.
    const auto bar = [&](const Meld& meld) -> Node& {
        Node* found = table.mPlayerTarget->find(meld.toString());
        EXPECT_NE(found, nullptr) << meld.toString();
        return *found;
    };
    groupCards(s.game, table, "as0 2s0 3s0 4s0");
    groupCards(s.game, table, "9c0 9d0 9h0");
    groupCards(s.game, table, "5h0 kc0 7h0");
    ASSERT_EQ(local.mPlayerMelds.size(), 3U);
    // New groups go to the front of mPlayerMelds, so the colours stand in the reverse order of the
    // grouping above.
    const std::vector<Color> colours{GameManager::mNonMeldColor, GameManager::mSetColor,
                                     GameManager::mPureSequenceColor};
    // A bar is 75 for each card but the last, plus 82: 232 for three cards and 307 for four.
    const std::vector<float> widths{75 * 2 + 82, 75 * 2 + 82, 75 * 3 + 82};
    for (std::size_t m = 0; m < 3; ++m) {
        Node& shown = bar(local.mPlayerMelds[m]);
        EXPECT_EQ(shown.get<Image>()->color(), colours[m]) << m;
        EXPECT_EQ(shown.sizeDelta().x, widths[m]) << m;
        if (m == 0) continue;
        // Bars start where the group before them ends; both groups passed over here have three
        // cards, so each step is 225.
        const float step = shown.localPosition().x - bar(local.mPlayerMelds[m - 1]).localPosition().x;
        EXPECT_FLOAT_EQ(step, 75 * 3) << m;
    }
    groupCards(s.game, table, "6h0 kd0 ks0");
    ASSERT_EQ(local.mPlayerMelds.size(), 4U);
    EXPECT_EQ(bar(local.mPlayerMelds.front()).sizeDelta().x, 75 * 2 + 82) << "the newest group";
    // With all thirteen cards grouped, the last bar ends in 130 instead of 82, so its four cards
    // span 355 rather than 307.
    EXPECT_EQ(bar(local.mPlayerMelds.back()).sizeDelta().x, 75 * 3 + 130) << "the oldest, last in the row";
}

TEST(Show, AfterAWrongShowTheTitleOpensItsMenu) {
    Shown s;
    showTheQueen(s);
    groupCards(s.game, s.table, "as0 2s0 3s0 4s0 5h0 6h0 7h0 9c0 9d0 9h0");
    s.game.run(0.4f);
    s.game.tap("declareButton");
    s.game.run(1.5f);
    s.game.tap("dialogBox/okButton");
    s.game.run(6);
    EXPECT_EQ(s.game.app().game.uiState(), UIState::MainMenuScreen);
    // Still set, this flag would mean that a screen is on its way and the menu has not settled.
    EXPECT_FALSE(s.game.app().game.tweeningUI);
}

} // namespace
} // namespace rummy::testing
