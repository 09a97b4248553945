#include "rules/scoring.h"
#include "table/game_manager.h"
#include "tests/support/hands.h"
#include "tests/table/online_table.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

TEST(OnlineHand, OtherSeatsMoveOnlyAsTheRoomSaysAndTheLocalMovesGoToIt) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 4);
    seatAndDeal(game, table, {1, 2}, 1);

    // Another human's turn, and a computer seat's: nothing moves here until the room says so.
    for (const int id : {2, 3}) {
        table.turns.setPlayerTurn(id);
        game.run(10);
        EXPECT_EQ(table.playerById(id)->mCards.size(), 13U);
        EXPECT_TRUE(table.playerById(id)->mIsTurn);
    }
    const std::size_t pile = table.mOpenPile.size();
    table.draws.addDeckCard(2);
    const Card thrown = table.playerById(2)->mCards.front();
    table.draws.dropACard(2, thrown);
    game.run(1);
    EXPECT_EQ(table.playerById(2)->mCards.size(), 13U);
    EXPECT_EQ(table.mOpenPile.back(), thrown);
    EXPECT_EQ(table.mOpenPile.size(), pile + 1);
    // A card the seat does not hold is not thrown.
    table.draws.dropACard(2, table.localPlayer().mCards.front());
    EXPECT_EQ(table.mOpenPile.size(), pile + 1);

    // The local turn: the draw and the discard are reported, and the turn waits for the master.
    table.turns.setPlayerTurn(1);
    const Card drawn = *table.mTopCard;
    table.draws.selectCard(drawn);
    game.run(1);
    EXPECT_TRUE(network->hasSent("onDeckCardTaken 1"));
    table.draws.discardPlayerCard(drawn);
    game.run(5);
    EXPECT_TRUE(network->hasSent("onCardDrop 1 " + drawn.toString()));
    for (const Player& seat : table.mPlayers) EXPECT_FALSE(seat.mIsTurn) << seat.mID;
}

// A seat that throws the card that it has just drawn, while that card still flies to the seat: the card lands
// on the pile face up and in sight, whether it came from the pile or from the stock.
TEST(OnlineHand, ACardThrownWhileItFliesToItsSeatShowsOnThePile) {
    for (const bool fromPile : {true, false}) {
        SCOPED_TRACE(fromPile ? "from the pile" : "from the stock");
        TestGame game;
        FakeNetwork* network = nullptr;
        GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 4);
        seatAndDeal(game, table, {1, 2}, 1);
        table.turns.setPlayerTurn(2);
        game.run(1);
        ASSERT_FALSE(table.mOpenPile.empty());
        ASSERT_TRUE(table.mTopCard);
        const Card drawn = fromPile ? table.mOpenPile.back() : *table.mTopCard;
        if (fromPile)
            table.draws.addDiscardCardToPlayer(2);
        else
            table.draws.addDeckCard(2);
        game.run(0.1f);
        table.draws.dropACard(2, drawn);
        game.run(2);
        ASSERT_EQ(table.mOpenPile.back(), drawn);
        const Node& node = table.cards.find(drawn)->node();
        EXPECT_TRUE(node.isShown());
        EXPECT_TRUE(node.find("cardFace")->isActive());
    }
}

// A discard tapped while the pile's card is still sliding in must reach the room after the draw: the others
// take a discard only from a seat that holds the card and a fourteenth.
TEST(OnlineHand, APileDrawGoesOutBeforeADiscardMadeDuringItsSlide) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 3);
    seatAndDeal(game, table, {1, 2, 3}, 1);
    ASSERT_FALSE(table.mOpenPile.empty());
    table.turns.setPlayerTurn(1);
    const Card taken = table.mOpenPile.back();
    const Card thrown = table.localPlayer().mCards.front();
    table.draws.selectCard(taken);
    table.draws.discardPlayerCard(thrown);
    game.run(5);
    const auto draw = std::find(network->sent.begin(), network->sent.end(), "discardCardTaken 1");
    const auto discard =
        std::find(network->sent.begin(), network->sent.end(), "onCardDrop 1 " + thrown.toString());
    ASSERT_NE(discard, network->sent.end());
    EXPECT_LT(draw, discard);
    EXPECT_EQ(std::count(network->sent.begin(), network->sent.end(), "discardCardTaken 1"), 1);
}

TEST(OnlineHand, TheMasterPlaysAComputerSeatInTwoSteps) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::MULTIPLAYER, 3);
    seatAndDeal(game, table, {1, 2}, 1);
    table.turns.setPlayerTurn(3);
    table.start(table.computers.playAiTurn(3));
    game.run(8);
    EXPECT_TRUE(network->hasSent("onDeckCardTaken 3") || network->hasSent("discardCardTaken 3"));
    EXPECT_EQ(table.playerById(3)->mCards.size(), 14U);
    // The discard waits for the room's word that every client has the draw.
    game.run(10);
    EXPECT_EQ(table.playerById(3)->mCards.size(), 14U);
    table.computers.discardAICard(3);
    game.run(8);
    EXPECT_EQ(table.playerById(3)->mCards.size(), 13U);
    EXPECT_TRUE(std::any_of(network->sent.begin(), network->sent.end(),
                            [](const std::string& call) { return call.starts_with("onCardDrop 3 "); }));
}

TEST(OnlineHand, AnotherPlayersDeclarationIsJudgedOnArrival) {
    const Melds show = readGroups("2h0 3h0 4h0 / 5c0 6c0 7c0 8c0 / 9d0 9s0 9c0 / js0 qs0 ks0");
    const Melds wrong = readGroups("2h0 5c0 9d0 / 3h0 6c0 9s0 / 4h0 7c0 9c0 8c0 / js0 qs0 ks0");
    struct Case {
        std::string name;
        Melds melds;
        bool localWins;
    };
    for (const Case& c : {Case{"correct", show, false}, Case{"wrong", wrong, true}}) {
        SCOPED_TRACE(c.name);
        TestGame game;
        FakeNetwork* network = nullptr;
        GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
        seatAndDeal(game, table, {1, 2}, 1);
        table.declarations.onPlayerDeclare(2, c.melds);
        // A second report of the same declaration changes nothing.
        table.declarations.onPlayerDeclare(2, c.melds);
        EXPECT_TRUE(table.playerById(2)->mDeclared);
        EXPECT_EQ(table.declarations.mNoOfPlayersDeclared, 1);
        if (!c.localWins) {
            EXPECT_EQ(table.mRoundWinner, 2);
            EXPECT_TRUE(table.mShowMode);
            EXPECT_EQ(table.playerById(2)->mRoundPoints, 0);
            EXPECT_FALSE(network->hasSent("announceAllDeclarations"));
            continue;
        }
        EXPECT_EQ(table.playerById(2)->mRoundPoints, 80);
        EXPECT_TRUE(network->hasSent("announceAllDeclarations"));
        game.run(2.5f);
        EXPECT_TRUE(table.animated);
        EXPECT_EQ(table.mRoundWinner, 1);
    }
}

// The control that judges the hand as it lies declares it as one group, whatever was grouped before, and
// once.
TEST(OnlineHand, TheWholeHandCanBeDeclaredAsOneGroup) {
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, Constants::PRIVATE_TABLE, 2);
    seatAndDeal(game, table, {1, 2}, 1);
    Player& local = table.localPlayer();
    const auto verify = std::get<Action>(*table.findHandler("verifyDeclaration"));
    verify();
    EXPECT_FALSE(local.mDeclared) << "no show is under way";
    table.declarations.onPlayerDeclare(
        2, readGroups("2h0 3h0 4h0 / 5c0 6c0 7c0 8c0 / 9d0 9s0 9c0 / js0 qs0 ks0"));
    local.mPlayerMelds.emplace_back(Cards(local.mCards.begin(), local.mCards.begin() + 3));
    verify();
    verify();
    ASSERT_EQ(local.mPlayerMelds.size(), 1U);
    EXPECT_EQ(local.mPlayerMelds.front().mCards, local.mCards);
    EXPECT_TRUE(local.mDeclared);
    EXPECT_EQ(std::count(network->sent.begin(), network->sent.end(), "declareShow 1 13"), 1);
    EXPECT_EQ(local.mRoundPoints, getLosingPoints(local, table.validator()));
}

// The master declares a computer seat that holds fourteen cards, thirteen of them in its melds: the card
// left out goes on the pile on the master as on the client that the declaration reaches.
TEST(OnlineHand, AComputerSeatsSpareCardLiesOnEveryPile) {
    const Cards held = readCards("2h0 3h0 4h0 7c0 8c0 9c0 jd0 js0 jc0 jh0 3s0 4s0 5s0 kd1");
    TestGame masterGame;
    TestGame otherGame;
    FakeNetwork* network = nullptr;
    FakeNetwork* otherNetwork = nullptr;
    GameManager& master = openOnlineTable(masterGame, network, Constants::MULTIPLAYER, 3);
    GameManager& other = openOnlineTable(otherGame, otherNetwork, Constants::MULTIPLAYER, 3);
    otherNetwork->isMaster = false;
    seatAndDeal(masterGame, master, {1, 2}, 1);
    seatAndDeal(otherGame, other, {1, 2}, 2);
    for (GameManager* table : {&master, &other}) {
        table->playerById(3)->mCards = held;
        table->mJokerCard = readCard("6d1");
    }
    master.declarations.declarePlayerCards(3);
    ASSERT_TRUE(network->hasSent("declareShow 3 13"));
    other.declarations.onPlayerDeclare(3, master.playerById(3)->mPlayerMelds);
    for (GameManager* table : {&master, &other}) {
        EXPECT_EQ(table->playerById(3)->mCards.size(), 13U);
        ASSERT_FALSE(table->mOpenPile.empty());
        EXPECT_EQ(table->mOpenPile.back(), readCard("kd1"));
    }
    EXPECT_EQ(master.mOpenPile, other.mOpenPile);
}

} // namespace
} // namespace rummy::testing

namespace rummy::testing {
namespace {

struct WrongShow {
    std::string name;
    std::int32_t mode;
    std::vector<int> actors;
    std::vector<int> dropped;
    int active;
    bool leaves;
};

class FirstWrongShow : public ::testing::TestWithParam<WrongShow> {};

// Where the cases of the table lead nowhere the player stays, and the declaration reaches the room.
TEST_P(FirstWrongShow, ThePlayerLeavesTheRoomOrStaysToTheEnd) {
    const WrongShow& c = GetParam();
    TestGame game;
    FakeNetwork* network = nullptr;
    GameManager& table = openOnlineTable(game, network, c.mode, 4);
    seatAndDeal(game, table, c.actors, 1);
    for (const int id : c.dropped) table.leaving.removePlayer(id, "drop");
    network->mNumOfActivePlayers = c.active;
    Player& local = table.localPlayer();
    local.mPlayerMelds = readGroups("2h0 5c0 9d0 / 3h0 6c0 9s0 / 4h0 7c0 9c0 8c0 / js0 qs0 ks0");
    table.declarations.handleCurrentPlayerDeclaration(local, false);
    EXPECT_EQ(local.mRoundPoints, 80);
    game.run(1.1f);
    EXPECT_EQ(network->hasSent("kickPlayerOutOfRoom 1 wrongshow"), c.leaves);
    EXPECT_EQ(network->hasSent("disconnect wrongshow"), c.leaves);
    EXPECT_EQ(network->hasSent("declareShow 1 13"), !c.leaves);
    if (!c.leaves) {
        const Player* winner = nullptr;
        for (const Player& seat : table.mPlayers)
            if (!table.isLocal(seat) && !seat.mDropped && winner == nullptr) winner = &seat;
        EXPECT_EQ(table.mRoundWinner, winner->mID);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FirstWrongShow,
    ::testing::Values(WrongShow{"TwoComputerSeats", Constants::MULTIPLAYER, {1, 2}, {}, 2, true},
                      WrongShow{"ThreeActiveHumans", Constants::MULTIPLAYER, {1, 2, 3, 4}, {}, 3, true},
                      WrongShow{"TwoDropped", Constants::MULTIPLAYER, {1, 2, 3, 4}, {3, 4}, 2, false},
                      WrongShow{"OneDroppedNoComputer", Constants::MULTIPLAYER, {1, 2, 3, 4}, {4}, 2, false},
                      WrongShow{"PrivateTable", Constants::PRIVATE_TABLE, {1, 2}, {}, 2, false}),
    [](const ::testing::TestParamInfo<WrongShow>& param) { return param.param.name; });

} // namespace
} // namespace rummy::testing
