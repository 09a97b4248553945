#include "online/wire_args.h"
#include "tests/online/online_players.h"
#include "tests/support/hands.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

/// Long enough for a computer seat's move, and for every client to have seen it.
constexpr float MOVE = 15;

/// The hand ends on every client, as when the stock runs out, so that a rematch may be asked for.
void endHand(OnlinePlayers& players) {
    for (std::size_t i = 0; i < players.size(); ++i) players.table(i).results.onStockExhausted();
    players.run(1);
}

/// The local player of that game draws the stock's top card and, a second later, throws it.
void drawAndThrow(OnlinePlayers& players, std::size_t i) {
    GameManager& table = players.table(i);
    ASSERT_TRUE(table.mTopCard);
    const Card drawn = *table.mTopCard;
    table.draws.addToPlayerCard(drawn);
    players.run(1);
    table.draws.discardPlayerCard(drawn);
}

/// Seats a table of `humans` players of this mode (a random table of `seats` seats fills its other seats
/// with computer players at the time-out), and runs it to the first turn.
void seat(OnlinePlayers& players, std::int32_t mode, int seats) {
    players.openTable(0, mode, seats);
    ASSERT_TRUE(players.runUntil([&] { return players.client(0).inRoom(); }, 5));
    const std::string code = players.photon(0).mRoomCode;
    for (std::size_t i = 1; i < players.size(); ++i)
        players.openTable(i, mode, seats, mode == Constants::PRIVATE_TABLE ? code : "");
    ASSERT_TRUE(players.runUntil(
        [&] {
            for (std::size_t i = 0; i < players.size(); ++i)
                if (players.table(i).mCurrentPlayerTurn <= 0) return false;
            return true;
        },
        Matchmaking::RANDOM_TIME_OUT + 15));
}

std::vector<std::size_t> all(OnlinePlayers& players) {
    std::vector<std::size_t> who;
    for (std::size_t i = 0; i < players.size(); ++i) who.push_back(i);
    return who;
}

/// The game whose local seat has this id.
std::size_t gameOf(OnlinePlayers& players, int id) {
    for (std::size_t i = 0; i < players.size(); ++i)
        if (players[i].app().tableLinks.table != nullptr && players.table(i).localPlayer().mID == id)
            return i;
    ADD_FAILURE() << "no game plays seat " << id;
    return 0;
}

int turnOf(OnlinePlayers& players, std::size_t i) {
    return players.table(i).mCurrentPlayerTurn;
}

/// Plays turns until `turns` have passed: a human's by his own client, a computer seat's on the master. Every
/// client in `who` must agree on the table after each.
void playTurns(OnlinePlayers& players, const std::vector<std::size_t>& who, int turns) {
    const std::size_t lead = who.front();
    for (int played = 0; played < turns && !players.table(lead).mShowMode; ++played) {
        const int mover = turnOf(players, lead);
        std::optional<std::size_t> human;
        for (std::size_t i : who)
            if (players.table(i).localPlayer().mID == mover) human = i;
        if (human) drawAndThrow(players, *human);
        ASSERT_TRUE(players.runUntil(
            [&] { return turnOf(players, lead) != mover || players.table(lead).mShowMode; }, MOVE))
            << "the turn of " << mover << " never ended";
        players.run(1);
        // A show's closing card lies on every client's pile.
        expectSameTable(players, who);
        if (players.table(lead).mShowMode) return;
    }
}

// A long hand at a random table of four with a computer seat: a player leaves after his draw, his seat
// throws once as a computer seat, and every remaining client keeps the same table throughout.
// A human's draw is acknowledged by every other client and changes nothing else; his discard is acknowledged
// by all, and the master then passes the turn on.
TEST(HandProtocol, AHumanMoveGoesOnWhenEveryClientHasAcknowledgedIt) {
    OnlinePlayers players(2);
    seat(players, Constants::PRIVATE_TABLE, 2);
    const std::size_t master = players.master();
    const std::size_t other = 1 - master;
    const int masterId = players.client(master).masterClientId();
    ASSERT_EQ(turnOf(players, master), masterId);

    // The master draws and throws, and the other player has the turn.
    const int otherId = players.table(other).localPlayer().mID;
    drawAndThrow(players, master);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) == otherId; }, 1));
    players.run(1);
    expectSameTable(players, {0, 1});
    EXPECT_EQ(players.table(other).playerById(masterId)->mCards.size(), 13U);

    // The other player draws: one acknowledgement, the master's, and the turn stays.
    const Card drawn = *players.table(other).mTopCard;
    players.table(other).draws.addToPlayerCard(drawn);
    players.run(0.5f);
    EXPECT_EQ(players.table(master).playerById(otherId)->mCards.size(), 14U);
    EXPECT_EQ(players.photon(master).hand.mCardAddedAck, 1);
    EXPECT_EQ(turnOf(players, master), otherId);
    players.table(other).draws.discardPlayerCard(drawn);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) == masterId; }, 1));
    players.run(1);
    expectSameTable(players, {0, 1});
    EXPECT_EQ(pileOf(players.table(other)).back(), drawn.toString());
}

// An acknowledgement of a draw or of a discard counts once for each client, and only for the move in
// progress: one sent twice, or one of an earlier turn, adds nothing.
TEST(HandProtocol, EachAcknowledgementCountsOnceAndOnlyForTheMoveInProgress) {
    OnlinePlayers players(3);
    seat(players, Constants::PRIVATE_TABLE, 3);
    const std::size_t master = players.master();
    HandProtocol& hand = players.photon(master).hand;
    const int masterId = players.client(master).masterClientId();
    ASSERT_EQ(turnOf(players, master), masterId);
    const int turn = hand.mTurn;
    const net::RoomPlayer first =
        *players.client(master).player(players.table((master + 1) % 3).localPlayer().mID);
    const net::RoomPlayer second =
        *players.client(master).player(players.table((master + 2) % 3).localPlayer().mID);
    using Handler = void (HandProtocol::*)(const net::RoomPlayer&, const nlohmann::json&);
    const std::vector<std::pair<Handler, int HandProtocol::*>> acks{
        {&HandProtocol::cardAddedAck, &HandProtocol::mCardAddedAck},
        {&HandProtocol::cardDiscardedAck, &HandProtocol::mCardDiscarded}};
    for (const auto& [ack, count] : acks) {
        (hand.*ack)(first, {masterId, turn});
        (hand.*ack)(first, {masterId, turn});
        EXPECT_EQ(hand.*count, 1) << "twice from one client";
        (hand.*ack)(second, {masterId, turn - 1});
        (hand.*ack)(second, {"1", turn});
        EXPECT_EQ(hand.*count, 1) << "late, or without a seat";
        (hand.*ack)(second, {masterId, turn});
        EXPECT_EQ(hand.*count, 2);
    }
    players.run(1);
    EXPECT_EQ(turnOf(players, master), masterId) << "no move was made, so the turn stays";
}

// A modified client's calls: those that its player may not make, and those whose arguments are unsound,
// change nothing at the others' tables.
TEST(HandProtocol, CallsThatTheSenderMayNotMakeChangeNothing) {
    OnlinePlayers players(2);
    seat(players, Constants::PRIVATE_TABLE, 2);
    const std::size_t master = players.master();
    const std::size_t other = 1 - master;
    const int masterId = players.client(master).masterClientId();
    const int otherId = players.table(other).localPlayer().mID;
    GameManager& table = players.table(master);
    const int turn = players.photon(master).hand.mTurn;
    const Card masters = table.localPlayer().mCards.front();
    std::vector<int> reversed;
    for (int i = static_cast<int>(table.mCardsDeck.cardTexts().size()) - 1; i >= 0; --i)
        reversed.push_back(i);
    const nlohmann::json melds = {
        std::vector<int>{masters.mFaceValue}, std::vector<int>{masters.mValue},
        std::vector<int>{masters.mRank},      std::vector<int>{static_cast<int>(masters.mSymbol)},
        std::vector<int>{masters.mDeck},      std::vector<int>{1}};
    const auto withMelds = [&melds](int id) {
        nlohmann::json args = nlohmann::json::array({id});
        for (const auto& array : melds) args.push_back(array);
        return args;
    };
    nlohmann::json declaration = withMelds(masterId);
    declaration.push_back(1);
    // His whole hand, as he would declare it.
    const auto handOf = [&players, other](int id, std::size_t cards) {
        const Cards& held = players.table(other).localPlayer().mCards;
        nlohmann::json args = nlohmann::json::array({id});
        wire::MeldPayload::of({Meld(Cards(held.begin(), held.begin() + static_cast<long>(cards)))})
            .appendTo(args);
        return args;
    };
    nlohmann::json outOfTurn = handOf(otherId, 13);
    outOfTurn.push_back(1);
    const int hand = players.photon(master).hand.mHand;

    struct Forged {
        std::string why, method;
        nlohmann::json args;
    };
    const std::vector<Forged> forged{
        {"the master's call", "setPlayerTurn", {otherId, turn + 1}},
        {"the master's call", "setCardIndices", {reversed, 2}},
        {"not his seat", "onNewCardTaken", {masterId, turn}},
        {"out of turn", "onNewCardTaken", {otherId, turn}},
        {"out of turn", "onCardDroppedByOtherPlayer", {otherId, 5, 1, 0, turn}},
        {"not his seat", "declarePlayer", declaration},
        {"not his seat", "setPlayerMelds", withMelds(masterId)},
        {"not his own", "changePlayerStatus", {masterId, true}},
        {"not his seat", "sendPlayerInfo", {masterId, 3, "Mallory", ""}},
        {"wrong types", "setNextTurn", {"2", turn}},
        {"out of turn", "declarePlayer", outOfTurn},
        {"not put out", "setPlayerMelds", handOf(otherId, 13)},
        {"nobody has declared", "announceResults", {hand}},
        {"no hand has ended", "rematchRequest", {otherId}},
        {"no request pending", "rematchResponse", {otherId, true}},
    };
    const auto hands = handsOf(table);
    const auto pile = pileOf(table);
    const std::string name = table.playerById(masterId)->mName;
    const auto ignored = [&players, master] {
        return std::ranges::count_if(players[master].logLines(),
                                     [](const std::string& line) { return line.ends_with("ignored"); });
    };
    for (const Forged& call : forged) {
        SCOPED_TRACE(call.method + ": " + call.why);
        const auto before = ignored();
        players.client(other).call(call.method, net::RpcTarget::Others, call.args);
        players.run(0.2f);
        EXPECT_EQ(ignored(), before + 1) << "ignored and logged";
        EXPECT_EQ(handsOf(table), hands);
        EXPECT_EQ(pileOf(table), pile);
        EXPECT_EQ(table.mCurrentPlayerTurn, masterId);
        EXPECT_FALSE(table.playerById(masterId)->mPaused);
        EXPECT_EQ(table.playerById(masterId)->mName, name);
        EXPECT_EQ(players.photon(master).mNumOfPlayersDeclared, 0);
        EXPECT_FALSE(table.animated) << "no results";
        EXPECT_FALSE(table.mRematchRequested);
        EXPECT_EQ(players.photon(master).rematch.mNoOfResponsesReceived, 0);
    }

    // In his own turn, after his draw, he throws a card that he does not hold: nothing is thrown.
    drawAndThrow(players, master);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) == otherId; }, 1));
    const Card drawn = *players.table(other).mTopCard;
    players.table(other).draws.addToPlayerCard(drawn);
    players.run(0.5f);
    // He passes the turn on before his discard, and declares three of his fourteen cards: neither counts.
    const int his = players.photon(other).hand.mTurn;
    nlohmann::json part = handOf(otherId, 3);
    part.push_back(1);
    players.client(other).call("setNextTurn", net::RpcTarget::MasterClient, {otherId, his});
    players.client(other).call("declarePlayer", net::RpcTarget::Others, part);
    players.run(0.5f);
    EXPECT_EQ(turnOf(players, master), otherId);
    EXPECT_EQ(players.photon(master).mNumOfPlayersDeclared, 0);
    EXPECT_FALSE(table.playerById(otherId)->mDeclared);
    const Card notHis = table.localPlayer().mCards.front();
    players.client(other).call("onCardDroppedByOtherPlayer", net::RpcTarget::Others,
                               {otherId, notHis.mFaceValue, static_cast<int>(notHis.mSymbol), notHis.mDeck,
                                players.photon(other).hand.mTurn});
    players.run(0.5f);
    EXPECT_EQ(table.playerById(otherId)->mCards.size(), 14U);
    EXPECT_EQ(turnOf(players, master), otherId);
    players.table(other).draws.discardPlayerCard(drawn);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) == masterId; }, 1));
    players.run(1);
    expectSameTable(players, all(players));

    // The melds of a player put out come once: a second copy would count his cards against him twice.
    players.table(other).setLocalReason("drop");
    for (int copy = 0; copy < 2; ++copy)
        players.client(other).call("setPlayerMelds", net::RpcTarget::Others, handOf(otherId, 13));
    players.run(0.5f);
    EXPECT_EQ(table.playerById(otherId)->mPlayerMelds.size(), 1U);
    EXPECT_TRUE(players[master].hasLogged(
        fmt::format("setPlayerMelds: {} has sent his melds already, ignored", otherId)));
}

// A turn has one draw, before its discard: a draw of the turn that comes after the discard, as the master
// passes the turn on (sent again from another room whose turn had the same number), draws nothing.
TEST(HandProtocol, ADrawAfterTheTurnsDiscardIsIgnored) {
    OnlinePlayers players(3);
    seat(players, Constants::PRIVATE_TABLE, 3);
    const int moverId = turnOf(players, 0);
    const std::size_t mover = gameOf(players, moverId);
    const int turn = players.photon(mover).hand.mTurn;
    drawAndThrow(players, mover);
    players.client(mover).call("onNewCardTaken", net::RpcTarget::Others, {moverId, turn});
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, 0) != moverId; }, 2));
    players.run(1);
    for (std::size_t i = 0; i < players.size(); ++i)
        EXPECT_EQ(players.table(i).playerById(moverId)->mCards.size(), 13U) << "game " << i;
    expectSameTable(players, all(players));
}

// The master's turn calls that skip turns (sent again from an earlier hand, or in another room that the
// master's client sat in) change nothing: the turns go on as the master counts them.
TEST(HandProtocol, AMastersTurnThatIsNotTheNextOneIsIgnored) {
    OnlinePlayers players(2);
    seat(players, Constants::PRIVATE_TABLE, 2);
    const std::size_t master = players.master();
    const std::size_t other = 1 - master;
    const int masterId = players.client(master).masterClientId();
    const int otherId = players.table(other).localPlayer().mID;
    const int turn = players.photon(master).hand.mTurn;
    for (const char* method : {"setPlayerTurn", "setFirstTurn"}) {
        SCOPED_TRACE(method);
        players.client(master).call(method, net::RpcTarget::Others, {masterId, turn + 10});
        players.run(0.2f);
        EXPECT_EQ(players.photon(other).hand.mTurn, turn);
        EXPECT_TRUE(players[other].hasLogged(
            fmt::format("{} {} for turn {}: not the next turn, ignored", method, masterId, turn + 10)));
    }
    drawAndThrow(players, master);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, other) == otherId; }, 1));
    drawAndThrow(players, other);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, other) == masterId; }, 1));
    players.run(1);
    expectSameTable(players, all(players));
}

// So does one that comes while a client deals the next hand, before the master's own first turn of it.
TEST(HandProtocol, AMastersFirstTurnThatIsNotTheNextOneIsIgnoredDuringTheDeal) {
    OnlinePlayers players(2);
    seat(players, Constants::PRIVATE_TABLE, 2);
    const std::size_t master = players.master();
    const std::size_t other = 1 - master;
    const int masterId = players.client(master).masterClientId();
    const int otherId = players.table(other).localPlayer().mID;
    endHand(players);
    players.photon(other).sendRematchRequest(otherId);
    players.run(0.5f);
    players.photon(master).sendRematchResponse(true, otherId);
    const int turn = players.photon(other).hand.mTurn;
    ASSERT_TRUE(
        players.runUntil([&] { return players.photon(other).hand.mHand == 2; }, Rematch::START_DELAY + 3));
    ASSERT_TRUE(players.table(other).mDealing);
    players.client(master).call("setFirstTurn", net::RpcTarget::Others, {masterId, turn + 10});
    ASSERT_TRUE(players.runUntil([&] { return players.photon(other).hand.mTurn > turn; }, 15));
    players.run(1);
    EXPECT_EQ(players.photon(other).hand.mTurn, turn + 1);
    EXPECT_EQ(players.photon(master).hand.mTurn, turn + 1);
    drawAndThrow(players, master);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, other) == otherId; }, 1));
    players.run(1);
    expectSameTable(players, all(players));
}

// A deck order from a player who is not the master changes nothing, not even the moves that a client still
// dealing holds back for the end of its deal.
TEST(HandProtocol, AForgedDeckOrderLosesNoHeldMove) {
    OnlinePlayers players(3);
    seat(players, Constants::PRIVATE_TABLE, 3);
    const std::size_t master = players.master();
    const std::size_t late = (master + 1) % 3;
    const std::size_t forger = (master + 2) % 3;
    const int masterId = players.client(master).masterClientId();
    const int lateId = players.table(late).localPlayer().mID;
    std::vector<int> reversed;
    for (int i = static_cast<int>(players.table(late).mCardsDeck.cardTexts().size()) - 1; i >= 0; --i)
        reversed.push_back(i);
    players.photon(late).setPlayerAsAi(lateId, true);
    players.run(0.5f);
    players.table(late).mDealing = true;
    drawAndThrow(players, master);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, forger) != masterId; }, 1));
    players.client(forger).call("setCardIndices", net::RpcTarget::Others,
                                {reversed, players.photon(forger).hand.mHand + 1});
    players.run(0.5f);
    EXPECT_TRUE(players[late].hasLogged(fmt::format("setCardIndices from {}, who is not the master: ignored",
                                                    players.table(forger).localPlayer().mID)));
    players.table(late).mDealing = false;
    players.run(0.5f);
    expectSameTable(players, all(players));
    EXPECT_EQ(players.photon(late).hand.mTurn, players.photon(master).hand.mTurn);
}

// A client that was still dealing held the moves that came meanwhile: a move that comes in the frame in which
// its deal ends waits behind them, so the draw is applied before the discard that follows it.
TEST(HandProtocol, AMoveAfterTheDealWaitsBehindThoseHeldDuringIt) {
    OnlinePlayers players(2);
    seat(players, Constants::PRIVATE_TABLE, 2);
    const std::size_t mover = gameOf(players, turnOf(players, 0));
    const std::size_t other = 1 - mover;
    const int moverId = players.table(mover).localPlayer().mID;
    GameManager& table = players.table(other);
    PhotonManager& photon = players.photon(other);
    const int turn = photon.hand.mTurn;
    const Card thrown = table.playerById(moverId)->mCards.front();
    net::RoomPlayer sender = *players.client(other).player(moverId);
    sender.sentAsMaster = players.client(other).masterClientId() == moverId;
    nlohmann::json drop = wire::cardNumbers(thrown);
    drop.insert(drop.begin(), moverId);
    drop.push_back(turn);

    table.mDealing = true;
    photon.onRpc(sender, "onNewCardTaken", {moverId, turn});
    table.mDealing = false;
    photon.onRpc(sender, "onCardDroppedByOtherPlayer", drop);
    players.run(0.5f);
    EXPECT_EQ(table.playerById(moverId)->mCards.size(), 13U);
    ASSERT_FALSE(table.mOpenPile.empty());
    EXPECT_EQ(table.mOpenPile.back(), thrown);
}

// The computer seat is played on the master alone, once, and every client sees its moves.
TEST(HandProtocol, AComputerSeatMovesOnceOnTheMaster) {
    OnlinePlayers players(2);
    seat(players, Constants::MULTIPLAYER, 3);
    const std::size_t master = players.master();
    const int computer = 3;
    ASSERT_TRUE(players.table(0).playerById(computer)->mIsAI);
    for (int turn = 0; turn < 2 && turnOf(players, master) != computer; ++turn) {
        drawAndThrow(players, gameOf(players, turnOf(players, master)));
        players.run(1);
    }
    ASSERT_EQ(turnOf(players, master), computer);
    ASSERT_TRUE(players.runUntil(
        [&] { return turnOf(players, master) != computer || players.table(master).mShowMode; }, MOVE));
    players.run(1);
    // Unless it found a show, which lays its closing card on the master's table only.
    if (players.table(master).mShowMode) return;
    for (std::size_t i : all(players)) EXPECT_EQ(players.table(i).playerById(computer)->mCards.size(), 13U);
    expectSameTable(players, all(players));
}

// A player who leaves the table in the middle of his turn: at a random table his seat goes on as a computer
// seat, played by the master, and the hand goes on for the others.
TEST(HandProtocol, ALeaverInHisTurnIsPlayedOnByTheMaster) {
    OnlinePlayers players(3);
    seat(players, Constants::MULTIPLAYER, 3);
    const std::size_t master = players.master();
    const int masterId = players.client(master).masterClientId();
    const int nextId = players.table(master).turns.getNextPlayer(masterId).mID;
    drawAndThrow(players, master);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) == nextId; }, 1));
    const std::size_t leaver = gameOf(players, nextId);
    players[leaver].engine().scenes.replace(Game::INTROSCENENAME);
    players.run(0.5f);
    EXPECT_FALSE(players.client(leaver).inRoom()) << "leaving the table leaves the room";

    std::vector<std::size_t> stay;
    for (std::size_t i : all(players))
        if (i != leaver) stay.push_back(i);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) != nextId; }, MOVE));
    players.run(1);
    EXPECT_TRUE(players.table(master).playerById(nextId)->mIsAI);
    EXPECT_EQ(players.table(master).playerById(nextId)->mCards.size(), 13U);
    expectSameTable(players, stay);
}

// At a private table a player who quits in his turn drops out with 80 points, and the turn passes him by;
// when he was the master, the new master passes it.
class Quitter : public ::testing::TestWithParam<bool> {};

TEST_P(Quitter, DropsOutAtAPrivateTableAndTheTurnGoesOn) {
    const bool isMaster = GetParam();
    OnlinePlayers players(3);
    seat(players, Constants::PRIVATE_TABLE, 3);
    const std::size_t master = players.master();
    const int masterId = players.client(master).masterClientId();
    int quitterId = masterId;
    if (!isMaster) {
        quitterId = players.table(master).turns.getNextPlayer(masterId).mID;
        drawAndThrow(players, master);
        ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) == quitterId; }, 1));
    }
    const std::size_t quitter = gameOf(players, quitterId);
    players.table(quitter).quitApp();
    players.run(1);

    std::vector<std::size_t> stay;
    for (std::size_t i : all(players))
        if (i != quitter) stay.push_back(i);
    for (std::size_t i : stay) {
        const Player& seat = *players.table(i).playerById(quitterId);
        EXPECT_TRUE(seat.mDropped);
        EXPECT_EQ(seat.mRoundPoints, 80);
    }
    ASSERT_NE(turnOf(players, stay.front()), quitterId);
    playTurns(players, stay, 4);
    for (std::size_t i : stay) EXPECT_NE(turnOf(players, i), quitterId) << "a dropped seat has no turn";
}

INSTANTIATE_TEST_SUITE_P(PlayerOrMaster, Quitter, ::testing::Bool());

// The master leaves while he holds the turn: the new master plays his seat on, and the hand goes on.
TEST(HandProtocol, ANewMasterCarriesOnWhatTheOldOneWasDoing) {
    OnlinePlayers players(3);
    seat(players, Constants::MULTIPLAYER, 3);
    const std::size_t master = players.master();
    const int masterId = players.client(master).masterClientId();
    players.run(1);
    players[master].engine().scenes.replace(Game::INTROSCENENAME);
    players.run(0.5f);

    std::vector<std::size_t> stay;
    for (std::size_t i : all(players))
        if (i != master) stay.push_back(i);
    const std::size_t heir = players.master();
    EXPECT_NE(heir, master);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, heir) != masterId; }, MOVE));
    EXPECT_TRUE(players.table(heir).playerById(masterId)->mIsAI);
    // The next player moves, and the turn goes on again.
    const int next = turnOf(players, heir);
    drawAndThrow(players, gameOf(players, next));
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, heir) != next; }, 1));
    players.run(1);
    expectSameTable(players, stay);
}

// The master goes to the background while a computer seat moves: the player he hands the role to plays the
// seat's turn, and what the old master had started does not move it again when he comes back.
TEST(HandProtocol, AMasterInTheBackgroundHandsTheComputerSeatOn) {
    OnlinePlayers players(2);
    seat(players, Constants::MULTIPLAYER, 3);
    const std::size_t master = players.master();
    const std::size_t other = 1 - master;
    const int computer = 3;
    for (int turn = 0; turn < 2 && turnOf(players, master) != computer; ++turn) {
        drawAndThrow(players, gameOf(players, turnOf(players, master)));
        players.run(0.5f);
    }
    ASSERT_EQ(turnOf(players, master), computer);
    players[master].engine().setInBackground(true);
    players.run(0.5f);
    ASSERT_TRUE(players.client(other).isMasterClient());
    ASSERT_TRUE(players.runUntil(
        [&] { return turnOf(players, other) != computer || players.table(other).mShowMode; }, MOVE));
    players.run(0.5f);
    players[master].engine().setInBackground(false);
    players.run(8);
    if (players.table(other).mShowMode) return;
    for (std::size_t i : all(players)) EXPECT_EQ(players.table(i).playerById(computer)->mCards.size(), 13U);
    expectSameTable(players, all(players));
}

// The old master's calls that reach a client after the role has moved on (this one was still dealing, so
// they waited) are his, as they were when the room relayed them: the client takes the turn they give, and the
// new master goes on from the same turn.
TEST(HandProtocol, TheOldMastersLateCallsStillCount) {
    OnlinePlayers players(3);
    seat(players, Constants::PRIVATE_TABLE, 3);
    const std::size_t master = players.master();
    const std::size_t late = (master + 1) % 3;
    const std::size_t heir = (master + 2) % 3;
    const int masterId = players.client(master).masterClientId();
    const int lateId = players.table(late).localPlayer().mID;
    // Paused, so that the others go on without it, and still dealing, as a client back from the background
    // at a new hand: the moves of the hand wait for the end of its deal.
    players.photon(late).setPlayerAsAi(lateId, true);
    players.run(0.5f);
    players.table(late).mDealing = true;
    drawAndThrow(players, master);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, heir) != masterId; }, 1));
    ASSERT_TRUE(players.client(master).setMasterClient(players.table(heir).localPlayer().mID));
    players.run(0.5f);
    ASSERT_TRUE(players.client(heir).isMasterClient());
    players.table(late).mDealing = false;
    players.run(0.5f);
    expectSameTable(players, all(players));
    EXPECT_EQ(players.photon(late).hand.mTurn, players.photon(heir).hand.mTurn);
    players.photon(late).getCurrentStateOfGame(lateId);
    players.run(0.5f);
    playTurns(players, all(players), 4);
}

// The master role comes to a client while it deals. The first turn that it then gives is its own, not one it
// took over: it passes that turn on only once every client has acknowledged the discard.
TEST(HandProtocol, AMasterMadeDuringItsDealWaitsForTheAcknowledgementsOfItsFirstTurn) {
    OnlinePlayers players(2);
    players.openTable(0, Constants::PRIVATE_TABLE, 2);
    ASSERT_TRUE(players.runUntil([&] { return players.client(0).inRoom(); }, 5));
    players.openTable(1, Constants::PRIVATE_TABLE, 2, players.photon(0).mRoomCode);
    const std::size_t master = 0;
    const std::size_t heir = 1;
    ASSERT_TRUE(players.runUntil([&] { return players.table(heir).mDealing; }, 15));
    const int masterId = players.table(master).localPlayer().mID;
    const int heirId = players.table(heir).localPlayer().mID;
    ASSERT_TRUE(players.client(master).setMasterClient(heirId));
    ASSERT_TRUE(
        players.runUntil([&] { return turnOf(players, master) > 0 && turnOf(players, heir) > 0; }, 15));
    ASSERT_EQ(turnOf(players, heir), heirId);
    // The old master holds the discard back (as while it deals), and so does not acknowledge it yet.
    players.table(master).mDealing = true;
    drawAndThrow(players, heir);
    players.run(1);
    EXPECT_EQ(turnOf(players, heir), heirId) << "passed on before the old master acknowledged the discard";
    players.table(master).mDealing = false;
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, heir) == masterId; }, 1));
    players.run(1);
    expectSameTable(players, all(players));
}

// A client away during its deal holds the moves made meanwhile. The master role comes to it with them, and
// the player who made them leaves, his seat now the computer's (a random table) or out of the hand (a
// private one): they are applied all the same, as his own client made them, and the new master goes on
// from where they all leave the hand, not from halfway through them.
class HeldMoves : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(HeldMoves, CountThoughTheirPlayerHasGoneAndTheNewMasterGoesOnAfterThem) {
    const std::int32_t mode = GetParam();
    OnlinePlayers players(3);
    players.openTable(0, mode, 3);
    ASSERT_TRUE(players.runUntil([&] { return players.client(0).inRoom(); }, 5));
    const std::string code = players.photon(0).mRoomCode;
    for (std::size_t i : {1U, 2U})
        players.openTable(i, mode, 3, mode == Constants::PRIVATE_TABLE ? code : "");
    ASSERT_TRUE(players.runUntil([&] { return players.isSeated(1) && players.table(1).mDealing; },
                                 Matchmaking::RANDOM_TIME_OUT));
    const std::size_t master = players.master();
    const std::size_t late = master == 1 ? 2 : 1;
    const std::size_t other = 3 - master - late;
    const int masterId = players.client(master).masterClientId();
    const int lateId = players.table(late).localPlayer().mID;
    players[late].engine().setInBackground(true);
    players.frozen.insert(late);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) == masterId; }, MOVE));
    drawAndThrow(players, master);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, other) != masterId; }, 1));
    ASSERT_TRUE(players.client(master).setMasterClient(lateId));
    players.run(0.5f);
    players[master].engine().scenes.replace(Game::INTROSCENENAME);
    players.run(0.5f);

    players.frozen.clear();
    players[late].engine().setInBackground(false);
    ASSERT_TRUE(players.runUntil([&] { return players.client(late).isMasterClient(); }, 1));
    players.run(MOVE);
    const Player& gone = *players.table(late).playerById(masterId);
    EXPECT_TRUE(mode == Constants::MULTIPLAYER ? gone.mIsAI : gone.mDropped);
    expectSameTable(players, {other, late});
    playTurns(players, {other, late}, 4);
}

INSTANTIATE_TEST_SUITE_P(RandomOrPrivate, HeldMoves,
                         ::testing::Values(Constants::MULTIPLAYER, Constants::PRIVATE_TABLE));

// The player who moved while a client was away through its deal is not the master, and leaves the random
// table before that client applies his moves: his seat is the computer's by then, and only the master moves
// a computer seat, but these moves are his own, made while he sat there, and count.
TEST(HandProtocol, HeldMovesOfAPlayerWhoHasGoneSinceCount) {
    OnlinePlayers players(3);
    players.openTable(0, Constants::MULTIPLAYER, 3);
    ASSERT_TRUE(players.runUntil([&] { return players.client(0).inRoom(); }, 5));
    for (std::size_t i : {1U, 2U}) players.openTable(i, Constants::MULTIPLAYER, 3);
    ASSERT_TRUE(players.runUntil([&] { return players.isSeated(1) && players.table(1).mDealing; },
                                 Matchmaking::RANDOM_TIME_OUT));
    const std::size_t master = players.master();
    const int masterId = players.client(master).masterClientId();
    const int moverId = players.table(master).turns.getNextPlayer(masterId).mID;
    const std::size_t mover = gameOf(players, moverId);
    const std::size_t late = 3 - master - mover;
    players[late].engine().setInBackground(true);
    players.frozen.insert(late);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) == masterId; }, MOVE));
    drawAndThrow(players, master);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, mover) == moverId; }, 1));
    drawAndThrow(players, mover);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) != moverId; }, 1));
    players[mover].engine().scenes.replace(Game::INTROSCENENAME);
    players.run(0.5f);

    players.frozen.clear();
    players[late].engine().setInBackground(false);
    players.run(MOVE);
    EXPECT_TRUE(players.table(late).playerById(moverId)->mIsAI);
    EXPECT_FALSE(players[late].hasLogged(
        fmt::format("A call for seat {} from {}: not the sender's seat, ignored", moverId, moverId)));
    expectSameTable(players, {master, late});
    playTurns(players, {master, late}, 4);
}

// A move that reaches a client as its deal ends, before the moves held during the deal are applied, waits
// behind them: the master's throw comes after its draw.
TEST(HandProtocol, AMoveAsTheDealEndsWaitsBehindTheHeldOnes) {
    OnlinePlayers players(3);
    seat(players, Constants::PRIVATE_TABLE, 3);
    const std::size_t master = players.master();
    const std::size_t late = (master + 1) % 3;
    const int masterId = players.client(master).masterClientId();
    const int lateId = players.table(late).localPlayer().mID;
    players.photon(late).setPlayerAsAi(lateId, true);
    players.run(0.5f);
    players.table(late).mDealing = true;
    GameManager& his = players.table(master);
    const Card drawn = *his.mTopCard;
    his.draws.addToPlayerCard(drawn);
    players.run(0.5f);
    // The deal ends, and in the same frame the throw comes, as the master sends it.
    players.table(late).mDealing = false;
    net::RoomPlayer sender = *players.client(late).player(masterId);
    sender.sentAsMaster = true;
    players.photon(late).onRpc(sender, "onCardDroppedByOtherPlayer",
                               {masterId, drawn.mFaceValue, static_cast<int>(drawn.mSymbol), drawn.mDeck,
                                players.photon(master).hand.mTurn});
    players.run(0.5f);
    EXPECT_EQ(players.table(late).playerById(masterId)->mCards.size(), 13U);
    ASSERT_FALSE(players.table(late).mOpenPile.empty());
    EXPECT_EQ(players.table(late).mOpenPile.back(), drawn);
    his.draws.discardPlayerCard(drawn);
    players.run(1);
    expectSameTable(players, all(players));
}

// A paused player is left out of the threshold: the others' acknowledgements are enough.
TEST(HandProtocol, APauseLowersTheThreshold) {
    OnlinePlayers players(3);
    seat(players, Constants::PRIVATE_TABLE, 3);
    const std::size_t master = players.master();
    const int masterId = players.client(master).masterClientId();
    const int nextId = players.table(master).turns.getNextPlayer(masterId).mID;
    const int lastId = players.table(master).turns.getNextPlayer(nextId).mID;
    const std::size_t sleeper = gameOf(players, lastId);

    // As the table reports its player going to the background, before the app stops.
    players.table(sleeper).setLocalReason("switchtoai");
    players.photon(sleeper).setPlayerAsAi(lastId, true);
    players.client(sleeper).sendOutgoingCommands();
    players[sleeper].engine().setInBackground(true);
    std::vector<std::size_t> awake;
    for (std::size_t i : all(players))
        if (i != sleeper) awake.push_back(i);
    OnlinePlayers& p = players;
    ASSERT_TRUE(p.runUntil([&] { return p.table(master).playerById(lastId)->mPaused; }, 2));
    EXPECT_EQ(p.photon(master).getAckReqdCount(), 2);
    drawAndThrow(players, master);
    ASSERT_TRUE(p.runUntil([&] { return turnOf(p, master) == nextId; }, 1));
    players.run(1);
    expectSameTable(players, awake);
}

// Back within the turn that he had left, a player plays on. Away for longer he has left the table: at a
// private table his hand is dropped and the two others play on, at a random table a computer plays his seat.
// Who goes away is once the master, once another.
TEST(HandProtocol, APauseLongerThanTheTurnLeftLeavesTheTable) {
    struct Case {
        std::string what;
        std::int32_t mode;
        bool isMaster;
        float beyond; ///< Seconds away past the allowance; below 0, within it.
        std::string dialog;
    };
    const std::vector<Case> cases{
        {"private, back in time", Constants::PRIVATE_TABLE, false, -3, ""},
        {"private, too long", Constants::PRIVATE_TABLE, true, 3,
         "Your hand was dropped because you left table"},
        {"random, back in time", Constants::MULTIPLAYER, true, -3, ""},
        {"random, too long", Constants::MULTIPLAYER, false, 3, "You left table"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        OnlinePlayers players(3);
        seat(players, test.mode, 3);
        const std::size_t master = players.master();
        const std::size_t sleeper = test.isMaster ? master : (master + 1) % 3;
        const int sleeperId = players.table(sleeper).localPlayer().mID;
        players[sleeper].engine().setInBackground(true);
        const float allowance = players.table(sleeper).leaving.mBgTimeOut;
        ASSERT_GT(allowance, 3);
        players.run(allowance + test.beyond);
        players[sleeper].engine().setInBackground(false);
        players.run(1);

        const std::size_t other = (sleeper + 1) % 3;
        const Player& seen = *players.table(other).playerById(sleeperId);
        const bool isShown = std::ranges::any_of(
            players[sleeper].engine().stage.root().getAllBelow<Label>(),
            [&](const Label* label) { return label->node().isShown() && label->text() == test.dialog; });
        if (test.dialog.empty()) {
            EXPECT_FALSE(players[sleeper].app().ui.dialogBox.showingDialog());
            EXPECT_TRUE(players.client(sleeper).inRoom());
            EXPECT_FALSE(seen.mPaused || seen.mDropped || seen.mIsAI);
            continue;
        }
        EXPECT_TRUE(isShown);
        EXPECT_FALSE(players.client(sleeper).inRoom());
        if (test.mode == Constants::PRIVATE_TABLE) {
            EXPECT_TRUE(seen.mDropped);
            EXPECT_EQ(seen.mRoundPoints, 80);
        } else {
            EXPECT_TRUE(seen.mIsAI);
        }
        // The two who stay carry on with the hand.
        std::vector<std::size_t> stay;
        for (std::size_t i : all(players))
            if (i != sleeper) stay.push_back(i);
        playTurns(players, stay, 3);
    }
}

// Two declarations that cross on the wire: each client counts the two seats and the results come, once.
TEST(HandProtocol, CrossingDeclarationsBothCount) {
    OnlinePlayers players(2);
    seat(players, Constants::PRIVATE_TABLE, 2);
    for (std::size_t i : all(players)) {
        Player& local = players.table(i).localPlayer();
        players.photon(i).declareShow(local.mID, {Meld(local.mCards)});
    }
    players.run(1);
    for (std::size_t i : all(players)) {
        SCOPED_TRACE(i);
        EXPECT_EQ(players.photon(i).mNumOfPlayersDeclared, 2);
        EXPECT_EQ(std::ranges::count(players[i].logLines(), std::string("announceResults")), 1);
    }
}

// Once the hand's seats have declared, the player to move neither draws nor throws any more.
TEST(HandProtocol, NoMoveCountsAfterTheDeclarations) {
    OnlinePlayers players(2);
    seat(players, Constants::PRIVATE_TABLE, 2);
    const std::size_t master = players.master();
    const std::size_t other = 1 - master;
    const int otherId = players.table(other).localPlayer().mID;
    drawAndThrow(players, master);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) == otherId; }, 1));
    players.run(1);
    for (std::size_t i : all(players)) {
        Player& local = players.table(i).localPlayer();
        players.photon(i).declareShow(local.mID, {Meld(local.mCards)});
    }
    players.run(1);
    GameManager& table = players.table(master);
    const auto hands = handsOf(table);
    const Card top = table.localPlayer().mCards.front();
    const int turn = players.photon(other).hand.mTurn;
    players.client(other).call("onNewCardTaken", net::RpcTarget::All, {otherId, turn});
    players.client(other).call("onCardDroppedByOtherPlayer", net::RpcTarget::All,
                               {otherId, top.mFaceValue, static_cast<int>(top.mSymbol), top.mDeck, turn});
    players.run(0.5f);
    EXPECT_EQ(handsOf(table), hands);
    EXPECT_TRUE(
        players[master].hasLogged(fmt::format("A move of {} after the show began, ignored", otherId)));
}

// The master draws and throws; the next seat draws to a correct show, shows and declares it. The show is
// under way on every client; the shower's id comes back.
int declareTheNextSeatsShow(OnlinePlayers& players, std::size_t master, std::size_t shower) {
    drawAndThrow(players, master);
    const int showerId = players.table(shower).localPlayer().mID;
    EXPECT_TRUE(players.runUntil([&] { return turnOf(players, shower) == showerId; }, 2));
    // The shower holds a show and the card he draws, on every client.
    const Cards show = readCards("2h0 3h0 4h0 5c0 6c0 7c0 8c0 9d0 9s0 9c0 js0 qs0 ks0");
    for (std::size_t i : all(players)) players.table(i).playerById(showerId)->mCards = show;
    GameManager& his = players.table(shower);
    const Card drawn = *his.mTopCard;
    his.draws.addToPlayerCard(drawn);
    players.run(1);
    his.mSelectedCards = {drawn};
    his.declarations.onShow();
    players.run(1);
    Player& local = his.localPlayer();
    local.mPlayerMelds = readGroups("2h0 3h0 4h0 / 5c0 6c0 7c0 8c0 / 9d0 9s0 9c0 / js0 qs0 ks0");
    his.declarations.handleCurrentPlayerDeclaration(local, true);
    players.run(1);
    return showerId;
}

// A player leaves while the first declaration's show is under way: his seat is declared by the master, whom
// every client takes it from, and the results come everywhere.
TEST(HandProtocol, ASeatWhosePlayerLeftDuringTheShowIsDeclaredByTheMaster) {
    OnlinePlayers players(3);
    seat(players, Constants::PRIVATE_TABLE, 3);
    const std::size_t master = players.master();
    const std::size_t shower = (master + 1) % 3;
    const std::size_t leaver = (master + 2) % 3;
    const int showerId = declareTheNextSeatsShow(players, master, shower);
    GameManager& his = players.table(shower);
    ASSERT_TRUE(players.table(master).mShowMode);
    players[leaver].engine().scenes.replace(Game::INTROSCENENAME);
    players.run(2);
    players.table(master).declarations.onDeclare();
    ASSERT_TRUE(players.runUntil([&] { return players.table(master).animated && his.animated; }, 10));
    for (std::size_t i : {master, shower}) EXPECT_EQ(players.photon(i).mNumOfPlayersDeclared, 3);
    EXPECT_EQ(his.mRoundWinner, showerId);
}

// A player leaves during the show just as the master hands its role on: neither the old master nor the new
// one is the master when the leave reaches it, so neither tells the room of his seat's declaration. Each
// declares and counts it all the same, and the results come on both.
TEST(HandProtocol, ALeaversSeatCountsWhileTheMasterChangesHands) {
    OnlinePlayers players(3);
    seat(players, Constants::PRIVATE_TABLE, 3);
    const std::size_t master = players.master();
    const std::size_t shower = (master + 1) % 3;
    const std::size_t leaver = (master + 2) % 3;
    const int showerId = declareTheNextSeatsShow(players, master, shower);
    GameManager& his = players.table(shower);
    players.table(master).declarations.onDeclare();
    players.run(1);
    ASSERT_FALSE(players.table(master).animated);
    players[leaver].engine().scenes.replace(Game::INTROSCENENAME);
    players[leaver].run();
    ASSERT_TRUE(players.client(master).setMasterClient(showerId));
    ASSERT_TRUE(players.runUntil([&] { return players.table(master).animated && his.animated; }, 10));
    for (std::size_t i : {master, shower}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(players.photon(i).mNumOfPlayersDeclared, 3);
        EXPECT_EQ(std::ranges::count(players[i].logLines(), std::string("announceResults")), 1);
    }
}

// A player draws, shows a card and declares: the card lies face down on every client's pile, and his seat
// holds the same thirteen cards everywhere.
TEST(HandProtocol, AShowsClosingCardReachesEveryPile) {
    OnlinePlayers players(2);
    seat(players, Constants::PRIVATE_TABLE, 2);
    const std::size_t shower = gameOf(players, turnOf(players, 0));
    GameManager& table = players.table(shower);
    ASSERT_TRUE(table.mTopCard);
    table.draws.addToPlayerCard(*table.mTopCard);
    players.run(1);
    const Card closing = table.localPlayer().mCards.front();
    table.mSelectedCards = {closing};
    table.declarations.onShow();
    players.run(1);
    table.declarations.onDeclare();
    players.run(1);
    const int showerId = table.localPlayer().mID;
    for (std::size_t i : all(players)) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(players.table(i).playerById(showerId)->mDeclared);
        ASSERT_FALSE(players.table(i).mOpenPile.empty());
        EXPECT_EQ(players.table(i).mOpenPile.back(), closing);
        EXPECT_EQ(players.table(i).playerById(showerId)->mCards.size(), 13U);
    }
    expectSameTable(players, all(players));
}

class LongHand : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(LongHand, StaysTheSameOnEveryClient) {
    OnlinePlayers players(3, GetParam());
    seat(players, Constants::MULTIPLAYER, 4);
    playTurns(players, all(players), 6);

    const std::size_t master = players.master();
    const std::size_t leaver = (master + 1) % 3;
    for (int turn = 0; turn < 4 && turnOf(players, master) != players.table(leaver).localPlayer().mID; ++turn)
        playTurns(players, all(players), 1);
    ASSERT_EQ(turnOf(players, master), players.table(leaver).localPlayer().mID);
    GameManager& his = players.table(leaver);
    const int leaverId = his.localPlayer().mID;
    his.draws.addToPlayerCard(*his.mTopCard);
    players.run(0.5f);
    players[leaver].engine().scenes.replace(Game::INTROSCENENAME);
    std::vector<std::size_t> stay;
    for (std::size_t i : all(players))
        if (i != leaver) stay.push_back(i);
    ASSERT_TRUE(players.runUntil([&] { return turnOf(players, master) != leaverId; }, MOVE));
    players.run(1);
    EXPECT_EQ(players.table(master).playerById(leaverId)->mCards.size(), 13U) << "his seat threw once";
    expectSameTable(players, stay);
    playTurns(players, stay, 8);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LongHand, ::testing::Range<std::uint32_t>(100, 108));

// A random table of two players and two computer seats played until a computer seat shows: every human
// declares, the declarations reach the lineup on every client, and each shows the results once.
class WholeHand : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(WholeHand, EndsInTheResultsOnEveryClient) {
    OnlinePlayers players(2, GetParam());
    seat(players, Constants::MULTIPLAYER, 4);
    const std::size_t master = players.master();
    playTurns(players, all(players), 60);
    if (!players.table(master).mShowMode) GTEST_SKIP() << "no show in this hand";
    players.run(1);
    for (std::size_t i : all(players)) players.table(i).declarations.onDeclare();
    ASSERT_TRUE(
        players.runUntil([&] { return players.table(0).animated && players.table(1).animated; }, MOVE));
    for (std::size_t i : all(players)) {
        SCOPED_TRACE(i);
        EXPECT_EQ(players.photon(i).mNumOfPlayersDeclared, 4);
        EXPECT_EQ(std::ranges::count(players[i].logLines(), std::string("announceResults")), 1);
        EXPECT_EQ(players.table(i).mRoundWinner, players.table(master).mRoundWinner);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeHand, ::testing::Range<std::uint32_t>(100, 104));

// A private table of two asks for a rematch: the other accepts, every client counts both answers once, and
// the master alone starts the rematch, two seconds later.
TEST(Rematch, AcceptedByAllIsStartedByTheMaster) {
    OnlinePlayers players(2);
    seat(players, Constants::PRIVATE_TABLE, 2);
    const std::size_t master = players.master();
    const std::size_t other = 1 - master;
    const int otherId = players.table(other).localPlayer().mID;
    endHand(players);
    players.photon(other).sendRematchRequest(otherId);
    players.run(0.5f);
    EXPECT_TRUE(players.table(master).mRematchRequested);
    EXPECT_EQ(players.photon(master).rematch.mNoOfRematchAccepted, 1);
    players.photon(other).sendRematchRequest(otherId);
    players.photon(master).sendRematchResponse(true, otherId);
    players.photon(master).sendRematchResponse(true, otherId);
    players.run(0.5f);
    for (std::size_t i : all(players)) {
        SCOPED_TRACE(i);
        EXPECT_EQ(players.photon(i).rematch.mNoOfRematchAccepted, 2) << "an answer counts once";
        EXPECT_FALSE(players[i].hasLogged("startRematch"));
    }
    players.run(Rematch::START_DELAY);
    EXPECT_TRUE(players[master].hasLogged("startRematch"));
    EXPECT_FALSE(players[other].hasLogged("startRematch"));

    const int turn = players.photon(other).hand.mTurn;
    ASSERT_TRUE(players.runUntil([&] { return players.photon(other).hand.mHand == 2; }, 3));
    ASSERT_TRUE(players.runUntil([&] { return players.photon(other).hand.mTurn > turn; }, 15));
    expectSameTable(players, all(players));
}

// The next hand at a random table, which the master starts when the countdown ends: the room's humans are
// seated again, without the computer seat of the last hand, and every client deals the new deck order.
TEST(Rematch, TheNextHandAtARandomTableSeatsTheRoomsHumans) {
    OnlinePlayers players(2);
    seat(players, Constants::MULTIPLAYER, 3);
    const std::size_t master = players.master();
    const std::size_t other = 1 - master;
    const int turn = players.photon(other).hand.mTurn;
    players.table(master).startRematch();
    ASSERT_TRUE(players.runUntil([&] { return players.photon(other).hand.mHand == 2; }, 3));
    ASSERT_TRUE(players.runUntil([&] { return players.photon(other).hand.mTurn > turn; }, 15));
    for (std::size_t i : all(players)) EXPECT_EQ(players.table(i).mPlayers.size(), 2U);
    EXPECT_EQ(turnOf(players, other), players.client(master).masterClientId());
    expectSameTable(players, all(players));
}

// A player leaves a random table just as the master seats the next hand: a client that hears of the leave
// before the master's seats seats him all the same, and hands his seat to a computer player with the deal, as
// the master does, so that both deal the same hands to the same seats.
TEST(Rematch, APlayerWhoLeavesAsTheNextHandIsSeatedHasTheSameSeatEverywhere) {
    OnlinePlayers players(3);
    seat(players, Constants::MULTIPLAYER, 3);
    const std::size_t master = players.master();
    const std::size_t leaver = (master + 1) % 3;
    const std::size_t other = (master + 2) % 3;
    const int leaverId = players.table(leaver).localPlayer().mID;
    players.table(leaver).setLocalReason("switchtoai");
    players.client(leaver).leaveRoom();
    players.table(master).nextHand.startPrivateRematch();
    ASSERT_TRUE(players.runUntil(
        [&] { return players.photon(other).hand.mHand == 2 && players.photon(other).hand.mTurn > 0; }, 15));
    players.run(1);
    for (std::size_t i : {master, other}) {
        SCOPED_TRACE("client " + std::to_string(i));
        EXPECT_EQ(players.table(i).mPlayers.size(), 3U);
        const Player* place = players.photon(i).seat(leaverId);
        ASSERT_NE(place, nullptr);
        EXPECT_TRUE(place->mIsAI);
    }
    expectSameTable(players, {master, other});
}

// The master of a random table seats the next hand and goes before its deck order goes out. His last reason
// is still "gameover", from the results. The heir deals and then hears of the leave; the third client hears
// of it between the seats and the deal. Both hand his seat, which is in the coming hand, to a computer
// player.
TEST(Rematch, AMasterWhoGoesBetweenTheSeatsAndTheDealIsAComputerEverywhere) {
    OnlinePlayers players(3);
    seat(players, Constants::MULTIPLAYER, 3);
    const std::size_t master = players.master();
    const int masterId = players.client(master).masterClientId();
    endHand(players);
    players.table(master).setLocalReason("gameover");
    players.run(1);
    nlohmann::json actors = nlohmann::json::array();
    for (const net::RoomPlayer& player : players.client(master).playerList())
        actors.push_back(player.actorNumber);
    players.client(master).call("updateAllPlayers", net::RpcTarget::Others, actors);
    players.client(master).sendOutgoingCommands();
    players.run(0.2f);
    players[master].engine().scenes.replace(Game::INTROSCENENAME);
    std::vector<std::size_t> stayers;
    for (std::size_t i : all(players))
        if (i != master) stayers.push_back(i);
    ASSERT_TRUE(players.runUntil(
        [&] {
            return std::ranges::all_of(stayers, [&](std::size_t i) {
                return players.photon(i).hand.mHand == 2 && players.table(i).mCurrentPlayerTurn > 0;
            });
        },
        15))
        << "the deal never came";
    for (std::size_t i : stayers) {
        SCOPED_TRACE("client " + std::to_string(i));
        const Player* place = players.photon(i).seat(masterId);
        ASSERT_NE(place, nullptr);
        EXPECT_TRUE(place->mIsAI);
    }
    expectSameTable(players, stayers);
    playTurns(players, stayers, 6);
    expectSameTable(players, stayers);
}

// A private table of three where one declines: the others' counts fall short of the room until he has
// gone, and the master then starts the rematch with the two who stay.
TEST(Rematch, ADeclinerIsWaitedForUntilHeHasLeft) {
    OnlinePlayers players(3);
    seat(players, Constants::PRIVATE_TABLE, 3);
    const std::size_t master = players.master();
    const std::size_t asker = (master + 1) % 3;
    const std::size_t decliner = (master + 2) % 3;
    const int askerId = players.table(asker).localPlayer().mID;
    endHand(players);
    players.photon(asker).sendRematchRequest(askerId);
    players.run(0.5f);
    players.photon(master).sendRematchResponse(true, askerId);
    // As the table answers no: the player's reason, the answer, and off the table.
    players.table(decliner).setLocalReason("rematchRejected");
    players.photon(decliner).sendRematchResponse(false, askerId);
    players.run(0.5f);
    for (std::size_t i : {master, asker}) {
        EXPECT_EQ(players.photon(i).rematch.mNoOfResponsesReceived, 3);
        EXPECT_EQ(players.photon(i).rematch.mNoOfRematchAccepted, 2);
    }
    players.run(Rematch::START_DELAY + 1);
    EXPECT_FALSE(players[master].hasLogged("startRematch")) << "started before he left";

    players[decliner].engine().scenes.replace(Game::INTROSCENENAME);
    ASSERT_TRUE(
        players.runUntil([&] { return players.photon(asker).hand.mHand == 2; }, Rematch::START_DELAY + 3));
    ASSERT_TRUE(players.runUntil([&] { return players.table(asker).mCurrentPlayerTurn > 0; }, 15));
    for (std::size_t i : {master, asker}) EXPECT_EQ(players.table(i).mPlayers.size(), 2U);
    expectSameTable(players, {master, asker});
}

// The master goes at the results while a request for the rematch is on its way to him: the request does not
// go with him. At a table of three the new master asks the third player and the rematch is played; at a
// table of two the requester, alone and master now himself, hears that nobody is left to play.
class MasterGoesWithTheRequest : public ::testing::TestWithParam<int> {};

TEST_P(MasterGoesWithTheRequest, AndTheRematchIsJudgedAllTheSame) {
    const int humans = GetParam();
    OnlinePlayers players(humans);
    seat(players, Constants::PRIVATE_TABLE, humans);
    const std::size_t master = players.master();
    const std::size_t asker = (master + 1) % players.size();
    const int askerId = players.table(asker).localPlayer().mID;
    for (std::size_t i : all(players)) players.table(i).results.emergencyDeclaration(askerId);
    players.run(7);
    players.table(asker).sendRematchRequest();
    players[master].engine().scenes.replace(Game::INTROSCENENAME);
    if (humans == 2) {
        const auto isDeclined = [&] {
            return showsText(players[asker], "All opponents declined for a rematch");
        };
        EXPECT_TRUE(players.runUntil(isDeclined, 10));
        return;
    }
    const std::size_t third = (master + 2) % players.size();
    ASSERT_TRUE(players.runUntil(
        [&] { return players[third].hasLogged(fmt::format("showRematchRequest: {}", askerId)); }, 10));
    players.photon(third).sendRematchResponse(true, askerId);
    EXPECT_TRUE(
        players.runUntil([&] { return players.photon(asker).hand.mHand == 2; }, Rematch::START_DELAY + 5));
    for (std::size_t i : {asker, third}) EXPECT_EQ(players.table(i).mPlayers.size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(Humans, MasterGoesWithTheRequest, ::testing::Values(2, 3));

// The other player of a private table of two quits at the results while a rematch is asked for: the
// requester, alone, hears that nobody is left to play.
TEST(Rematch, AQuitterAtTheResultsLeavesTheRequesterToTheDecline) {
    OnlinePlayers players(2);
    seat(players, Constants::PRIVATE_TABLE, 2);
    const std::size_t master = players.master();
    const std::size_t asker = 1 - master;
    const int askerId = players.table(asker).localPlayer().mID;
    for (std::size_t i : all(players)) players.table(i).results.emergencyDeclaration(askerId);
    players.run(7);
    players.table(asker).sendRematchRequest();
    ASSERT_TRUE(
        players.runUntil([&] { return players.photon(asker).rematch.mNoOfResponsesReceived == 1; }, 5));
    players.table(master).setLocalReason("drop");
    players.run(0.5f);
    players[master].engine().scenes.replace(Game::INTROSCENENAME);
    EXPECT_TRUE(players.runUntil(
        [&] { return showsText(players[asker], "All opponents declined for a rematch"); }, 10));
}

// The master has the room seated and goes silent before his deck order goes out: the others wait for a
// deal that he never sends. The new master sends it, and the two who stay play the hand.
TEST(HandProtocol, ANewMasterDealsWhatTheOldOneSeatedButNeverDealt) {
    OnlinePlayers players(3);
    players.openTable(0, Constants::PRIVATE_TABLE, 3);
    ASSERT_TRUE(players.runUntil([&] { return players.client(0).inRoom(); }, 5));
    const std::string code = players.photon(0).mRoomCode;
    players.openTable(1, Constants::PRIVATE_TABLE, 3, code);
    ASSERT_TRUE(players.runUntil([&] { return players.client(1).inRoom(); }, 5));
    ASSERT_TRUE(players.client(0).isMasterClient());
    // From here on the creator's game runs no more frames.
    const auto stayers = [&](float seconds, const std::function<bool()>& done) {
        for (float passed = 0; passed < seconds && !done(); passed += TestGame::FRAME) {
            players[1].run();
            players[2].run();
            players.backend.server.advance(TestGame::FRAME);
        }
        return done();
    };
    players.openTable(2, Constants::PRIVATE_TABLE, 3, code);
    ASSERT_TRUE(stayers(5, [&] { return players.client(2).inRoom(); }));
    players.client(0).call("onPlayersFound", net::RpcTarget::Others, nlohmann::json::array());
    players.client(0).sendOutgoingCommands();
    ASSERT_TRUE(stayers(5, [&] { return players.isSeated(1) && players.isSeated(2); }));
    EXPECT_TRUE(stayers(60, [&] {
        return players.table(1).mCurrentPlayerTurn > 0 && players.table(2).mCurrentPlayerTurn > 0;
    })) << "the deal never came";
    EXPECT_EQ(players.photon(1).hand.mHand, 1);
    expectSameTable(players, {1, 2});
}

// A player whose last reason, from the results of an earlier hand, is still "gameover" goes in his turn:
// he leaves like any other, and the turn goes on without him.
TEST(HandProtocol, ALeaverWhoseLastReasonIsAnEarlierGameoverLeavesLikeAnyOther) {
    OnlinePlayers players(3);
    seat(players, Constants::MULTIPLAYER, 3);
    const std::size_t master = players.master();
    const int masterId = players.client(master).masterClientId();
    players.table(master).setLocalReason("gameover");
    players.run(1);
    players[master].engine().scenes.replace(Game::INTROSCENENAME);
    players.run(0.5f);
    const std::size_t heir = players.master();
    EXPECT_NE(heir, master);
    EXPECT_TRUE(players.runUntil([&] { return turnOf(players, heir) != masterId; }, 60))
        << "the turn of the leaver never ended";
}

// The same leaver goes during the show, once the others have declared: their own hand is over for them, but
// not the table's, so his seat is declared for him and the results come.
TEST(HandProtocol, AnEarlierGameoverLeaverDuringTheShowIsDeclaredForAndTheResultsCome) {
    OnlinePlayers players(3);
    seat(players, Constants::MULTIPLAYER, 3);
    const std::size_t shower = gameOf(players, turnOf(players, 0));
    const std::size_t other = (shower + 1) % players.size();
    const std::size_t leaver = (shower + 2) % players.size();
    players.table(leaver).setLocalReason("gameover");
    // The player to move holds a show, on every client, and declares it as his ring runs out; the cut card,
    // a six, has no part in it.
    const int showerId = players.table(shower).localPlayer().mID;
    Cards show;
    for (const Meld& meld : readGroups("2h0 3h0 4h0 / 7c0 8c0 9c0 / jd0 js0 jc0 jh0 / 3s0 4s0 5s0"))
        show.insert(show.end(), meld.mCards.begin(), meld.mCards.end());
    for (std::size_t i : all(players)) {
        players.table(i).playerById(showerId)->mCards = show;
        players.table(i).mJokerCard = readCard("6d1");
    }
    players.table(shower).declarations.declareOnTimeOut();
    ASSERT_TRUE(players.runUntil([&] { return players.table(other).mShowMode; }, 5));
    players.table(other).declarations.declareOnTimeOut();
    players.run(1);
    const int leaverId = players.table(leaver).localPlayer().mID;
    players[leaver].engine().scenes.replace(Game::INTROSCENENAME);
    for (std::size_t i : {shower, other}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(players.runUntil([&] { return players.table(i).animated; }, 10)) << "no results";
        EXPECT_TRUE(players.table(i).playerById(leaverId)->mDeclared);
    }
}

} // namespace
} // namespace rummy::testing
