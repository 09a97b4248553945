#include "engine/text/markup.h"
#include "engine/text/unicode.h"
#include "table/game_manager.h"
#include "tests/table/online_table.h"

#include <gtest/gtest.h>

#include <set>

namespace rummy::testing {
namespace {

struct Seating {
    std::string name;
    std::int32_t mode;
    int lineup;
    std::vector<int> actors;
    int local;
    /// Ids from seat 1 on; computer seats marked by a negative id.
    std::vector<int> seats;
    int tableSize;
};

class OnlineSeating : public ::testing::TestWithParam<Seating> {};

TEST_P(OnlineSeating, EverySeatNumberHasOneSeatAndEveryIdOnePlayer) {
    const Seating& c = GetParam();
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, c.mode, c.lineup);
    ASSERT_TRUE(network->hasSent("initPhoton"));
    table.onlineLaunch.updateJoinedPlayers(roomOf(c.actors, c.local));

    EXPECT_EQ(table.mTotalPlayers, c.tableSize);
    EXPECT_EQ(table.mLaunch.mGameMode, c.mode);
    ASSERT_EQ(table.mPlayers.size(), c.seats.size());
    std::set<int> ids;
    for (std::size_t i = 0; i < c.seats.size(); ++i) {
        const Player& seat = table.mPlayers[i];
        SCOPED_TRACE("seat " + std::to_string(i + 1));
        EXPECT_EQ(seat.mSeatID, static_cast<int>(i) + 1);
        EXPECT_EQ(seat.mID, std::abs(c.seats[i]));
        EXPECT_EQ(seat.mIsAI, c.seats[i] < 0);
        ASSERT_TRUE(seat.mPhotonPlayer.has_value());
        EXPECT_EQ(seat.mPhotonPlayer->customProperties.at("seatId"), std::to_string(i + 1));
        ids.insert(seat.mID);
    }
    EXPECT_EQ(ids.size(), c.seats.size());
    EXPECT_TRUE(table.mPlayers.front().mPhotonPlayer->isLocal);

    // The computer seats wear the bot identities in the order drawn, and the master tells the others.
    std::size_t identity = 0;
    for (const Player& seat : table.mPlayers) {
        if (!seat.mIsAI) continue;
        EXPECT_EQ(seat.mName, table.mFakePlayers.at(identity).mName);
        EXPECT_TRUE(network->hasSent("setPlayerInfo " + std::to_string(seat.mID) + " " +
                                     std::to_string(seat.mProfPicId) + " " + seat.mName));
        ++identity;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, OnlineSeating,
    ::testing::Values(
        Seating{"RandomTwoHumansAsTheSecond", Constants::MULTIPLAYER, 4, {1, 2}, 2, {2, -3, -4, 1}, 4},
        Seating{"RandomTwoHumansAsTheFirst", Constants::MULTIPLAYER, 4, {1, 2}, 1, {1, 2, -3, -4}, 4},
        // A player came and went before the deal: the computer ids start above the highest actor.
        Seating{"RandomWithAGap", Constants::MULTIPLAYER, 4, {1, 3}, 3, {3, -4, -5, 1}, 4},
        Seating{"RandomThreeSeatsFull", Constants::MULTIPLAYER, 3, {2, 4, 6}, 6, {6, 2, 4}, 3},
        Seating{"PrivateThreeHumans", Constants::PRIVATE_TABLE, 4, {1, 2, 3}, 2, {2, 3, 1}, 3},
        Seating{"PrivateWithGaps", Constants::PRIVATE_TABLE, 4, {2, 5, 7}, 5, {5, 7, 2}, 3}),
    [](const ::testing::TestParamInfo<Seating>& param) { return param.param.name; });

TEST(OnlineLaunch, TheMastersDeckOrderDealsTheSameHandsOnEveryClient) {
    // The same order, seen from two clients of one room.
    std::vector<int> order(106);
    for (int i = 0; i < 106; ++i) order[static_cast<std::size_t>(i)] = 105 - i;
    std::map<int, std::vector<std::string>> hands[2];
    Cards piles[2];
    for (const int local : {1, 2}) {
        TestGame game;
        FakeNetwork* network = nullptr;
        GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 3);
        seatAndDeal(game, table, {1, 2}, local, order);
        EXPECT_TRUE(network->hasSent("onDealComplete"));
        // Online the master opens the first turn, not the deal.
        for (const Player& seat : table.mPlayers) EXPECT_FALSE(seat.mIsTurn);
        for (const Player& seat : table.mPlayers) {
            std::vector<std::string> hand;
            for (const Card& card : seat.mCards) hand.push_back(card.toString());
            std::sort(hand.begin(), hand.end());
            hands[local - 1][seat.mID] = hand;
            EXPECT_EQ(seat.mCards.size(), 13U);
        }
        piles[local - 1] = table.mOpenPile;
        EXPECT_EQ(table.mCardsDeck.cardsLeft(), 106U - 3 * 13 - 3);
    }
    EXPECT_EQ(hands[0], hands[1]);
    EXPECT_EQ(piles[0], piles[1]);
}

TEST(OnlineLaunch, AnOrderThatIsNoWholeStockIsIgnored) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 2);
    table.onlineLaunch.updateJoinedPlayers(roomOf({1, 2}, 1));
    std::vector<int> twice(106, 5);
    table.onlineLaunch.updateCardIndices(twice);
    game.run(5);
    EXPECT_FALSE(table.mGameBegun);
    EXPECT_TRUE(table.localPlayer().mCards.empty());
    EXPECT_FALSE(network->hasSent("onDealComplete"));
}

// A room re-seated while this client still deals (the master started the next hand) cuts the deal short; the
// next deck order deals again.
TEST(OnlineLaunch, ADealCutShortByAReSeatDoesNotHoldTheNextOne) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 2);
    table.onlineLaunch.updateJoinedPlayers(roomOf({1, 2}, 1));
    std::vector<int> order(106);
    for (int i = 0; i < 106; ++i) order[static_cast<std::size_t>(i)] = i;
    table.onlineLaunch.updateCardIndices(order);
    game.run(0.3f);
    ASSERT_TRUE(table.mDealing);
    table.resetUIForNextGame();
    table.nextHand.prepareRematch();
    table.onlineLaunch.updateJoinedPlayers(roomOf({1, 2}, 1));
    table.onlineLaunch.updateCardIndices(order);
    game.run(5);
    EXPECT_EQ(table.localPlayer().mCards.size(), 13U);
    EXPECT_TRUE(network->hasSent("onDealComplete"));
}

TEST(OnlineLaunch, ProfilesFromTheRoomNameAndDressTheirSeat) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 4);
    seatAndDeal(game, table, {1, 2}, 1);
    Label& label = *table.placeOf(*table.playerById(2)).mPlayerNameText;
    table.seats.updatePlayerInfo(2, "Abcdefghijklmnop", -1, "", true);
    EXPECT_EQ(label.text(), "ABCDEFGHIJKLMN...");
    EXPECT_GE(table.playerById(2)->mProfPicId, 1);
    EXPECT_LE(table.playerById(2)->mProfPicId, 15);
    table.seats.updatePlayerInfo(2, "Abcdefghijklmno", 3, "", true);
    EXPECT_EQ(label.text(), "ABCDEFGHIJKLMNO");
    EXPECT_EQ(table.playerById(2)->mProfPicId, 3);
    // Characters are counted, not bytes: fifteen letters with accents stay whole, and a longer name keeps its
    // first fourteen letters whole.
    table.seats.updatePlayerInfo(2, "Jürgen Großmänn", 3, "", true);
    EXPECT_EQ(label.text(), "JÜRGEN GROSSMÄNN");
    table.seats.updatePlayerInfo(2, "Éléonore François", 3, "", true);
    EXPECT_EQ(table.playerById(2)->mName, "Éléonore Franç...");
    table.seats.updatePlayerInfo(2, "", 16, "", true);
    EXPECT_EQ(table.playerById(2)->mName, std::string(Constants::PROFILE_TO_NAME_MAP.back()));
    table.seats.updatePlayerInfo(9, "Nobody", 3, "", true); // no such seat
    // The local profile goes to the room at the deal.
    EXPECT_TRUE(std::any_of(network->sent.begin(), network->sent.end(),
                            [](const std::string& call) { return call.starts_with("setPlayerInfo 1 "); }));
}

// The local seat reads YOU for the table's maker and for every joiner, wherever the room's order puts him,
// in the first hand and in the rematch; the name plate writes in capitals.
TEST(OnlineLaunch, TheLocalSeatReadsYouForTheMakerAndEveryJoiner) {
    struct Case {
        std::string what;
        std::int32_t mode;
        std::vector<int> actors;
        int local;
    };
    const std::vector<Case> cases{
        {"the maker of a table of two", Constants::PRIVATE_TABLE, {1, 2}, 1},
        {"the joiner of a table of two", Constants::PRIVATE_TABLE, {1, 2}, 2},
        {"the second of three", Constants::PRIVATE_TABLE, {1, 2, 3}, 2},
        {"the last of four", Constants::PRIVATE_TABLE, {1, 2, 3, 4}, 4},
        {"a joiner after a gap", Constants::PRIVATE_TABLE, {2, 5, 7}, 5},
        {"the second at a random table", Constants::MULTIPLAYER, {1, 2}, 2},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        TestGame game;
        FakeNetwork* network = nullptr;
        GameManager& table = openOnlineTable(game, network, test.mode, static_cast<int>(test.actors.size()));
        network->isMaster = test.local == test.actors.front();
        // A guest who picked his picture at the title: the seat shows it at once.
        game.app().preferences.setLoginType(LoginType::Guest);
        game.app().playFab.guestAvatarIndex = 2;
        const auto shownName = [&table] {
            return unicode::toUpper(table.placeOf(table.localPlayer()).mPlayerNameText->text());
        };
        seatAndDeal(game, table, test.actors, test.local);
        EXPECT_EQ(shownName(), "YOU");
        table.resetUIForNextGame();
        table.nextHand.prepareRematch();
        seatAndDeal(game, table, test.actors, test.local);
        EXPECT_EQ(shownName(), "YOU") << "in the rematch";
    }
}

TEST(OnlineLaunch, ANewPrivateTableShowsItsCodeAndSharesTheInvitation) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
    EXPECT_TRUE(network->hasSent("initPhoton"));
    EXPECT_TRUE(network->mRoomCode.empty());
    table.onlineLaunch.showPrivateRoomCode("4321");
    game.run(1);
    EXPECT_EQ(table.mLaunch.mJoinRoomCode, "4321");
    EXPECT_TRUE(game.node("GameSceneHUD/shareCodeWindow").isShown());
    EXPECT_FALSE(table.mProgressDlg->isActive());

    const auto invitation = OnlineLaunch::invitation("Rummy", "123", "4321");
    EXPECT_EQ(invitation.subject, "Invitation to play Rummy.");
    EXPECT_TRUE(
        invitation.body.starts_with("I want to play Rummy card game with you!\n\nApp link:\nAndroid: "));
    EXPECT_TRUE(invitation.body.ends_with("enter the Room Code \"4321\" \n\nThanks!"));

    // Closing the window waits for the friends, with the code in view.
    game.tap("GameSceneHUD/shareCodeWindow/panel/close");
    game.run(1);
    EXPECT_TRUE(table.mProgressDlg->isActive());
    EXPECT_EQ(table.progressMsg->text(), "Waiting for other players to join...\nROOM CODE: 4321");

    // The room fills: the window goes and the seats come.
    table.onlineLaunch.updateJoinedPlayers(roomOf({1, 2}, 1));
    EXPECT_EQ(table.mPlayers.size(), 2U);
    EXPECT_FALSE(table.mProgressDlg->isActive());
}

TEST(OnlineLaunch, TheFallBackToComputerPlayersLeavesTheRoom) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 4);
    table.onlineLaunch.startFakeMultiPlayerGame();
    game.run(5);
    EXPECT_TRUE(network->hasSent("leaveRoom"));
    EXPECT_EQ(table.mLaunch.mGameMode, Constants::FAKE_MULTIPLAYER);
    EXPECT_EQ(table.localPlayer().mCards.size() >= 13, true);
}

// Nobody stays to join a private table: its code goes with the wait, so that nothing covers the hand that
// the computer players deal, not even the back key's wait for friends.
TEST(OnlineLaunch, APrivateTableThatFallsBackToComputerPlayersPutsItsCodeAway) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 3);
    table.onlineLaunch.showPrivateRoomCode("4321");
    game.run(1);
    ASSERT_TRUE(game.node("GameSceneHUD/shareCodeWindow").isShown());
    table.onlineLaunch.startFakeMultiPlayerGame();
    game.run(5);
    EXPECT_FALSE(game.node("GameSceneHUD/shareCodeWindow").isShown());
    game.pressBack();
    game.run(1);
    EXPECT_FALSE(table.mProgressDlg->isActive());
}

} // namespace
} // namespace rummy::testing
