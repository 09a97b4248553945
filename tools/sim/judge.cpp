#include "tools/sim/judge.h"

#include "rules/deck.h"
#include "screens/hud/result_screen.h"
#include "table/game_manager.h"
#include "tests/support/game/test_game.h"
#include "tests/support/plain_rules.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace rummy::sim {

namespace {

constexpr int CARDS = 106;
constexpr int MOST_POINTS = 80;
/// Chips under the least stake come back with this bonus.
constexpr std::int64_t LEAST_STAKE = 80;
constexpr std::int64_t BONUS_CHIPS = 5000;
/// A card node that stands still this long, out of the place that the table gives its card, is lost there.
constexpr double SETTLED_SECONDS = 0.5;
/// How near its place a card node must lie, in units of its parent.
constexpr float PLACE_TOLERANCE = 1;
/// The cards of a result row stand this far apart within a group, and further between groups.
constexpr float ROW_CARD_STEP = 40;

std::vector<Card> everyCard() {
    Deck deck;
    deck.createDeck();
    std::vector<Card> all;
    for (const std::string& text : deck.cardTexts())
        if (const std::optional<Card> card = Card::parse(text)) all.push_back(*card);
    return all;
}

const std::vector<Card>& allCards() {
    static const std::vector<Card> ALL = everyCard();
    return ALL;
}

std::string cardsText(const Cards& cards) {
    std::string text;
    for (const Card& card : cards) text += (text.empty() ? "" : " ") + card.toString();
    return text;
}

std::string setText(const std::set<int>& numbers) {
    std::string text;
    for (const int number : numbers) text += (text.empty() ? "" : " or ") + std::to_string(number);
    return text;
}

const Player* seatOf(const GameManager& table, int id) {
    for (const Player& seat : table.mPlayers)
        if (seat.mID == id) return &seat;
    return nullptr;
}

const Player& localOf(const GameManager& table) {
    for (const Player& seat : table.mPlayers)
        if (table.isLocal(seat)) return seat;
    return table.mPlayers.front();
}

std::vector<Cards> groupsOf(const Player& seat) {
    std::vector<Cards> groups;
    for (const Meld& meld : seat.mPlayerMelds) groups.push_back(meld.mCards);
    return groups;
}

const Label* labelAt(const Node& row, std::string_view path) {
    const Node* node = row.find(path);
    return node != nullptr ? node->get<Label>() : nullptr;
}

/// "-$35" as 35, "+$120" as 120; nothing for any other text.
std::optional<int> amountOf(const std::string& text, char sign) {
    if (text.size() < 3 || text[0] != sign || text[1] != '$') return std::nullopt;
    char* end = nullptr;
    const long amount = std::strtol(text.c_str() + 2, &end, 10);
    if (end == text.c_str() + 2 || *end != '\0') return std::nullopt;
    return static_cast<int>(amount);
}

/// The groups that a result row shows, by where its cards lie: a wider step starts a new group.
std::vector<Cards> rowGroups(const Node& row) {
    const Node* target = row.find("cardsTarget");
    if (target == nullptr) return {};
    std::vector<std::pair<float, Card>> placed;
    for (const Node* child : target->childList())
        if (const CardObject* object = child->get<CardObject>(); object != nullptr && child->isActive())
            placed.emplace_back(child->anchoredPosition().x, object->card());
    std::ranges::sort(placed, [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Cards> groups;
    float last = 0;
    for (const auto& [x, card] : placed) {
        if (groups.empty() || x - last > ROW_CARD_STEP + PLACE_TOLERANCE) groups.emplace_back();
        groups.back().push_back(card);
        last = x;
    }
    return groups;
}

} // namespace

void compareHands(const HandRecord& first, const HandRecord& other,
                  const std::function<void(const std::string& what)>& differs) {
    if (other.deck != first.deck) differs("deck order");
    if (other.pile != first.pile) differs("open pile");
    if (other.winner != first.winner) differs("winner");
    if (other.points != first.points) differs("points");
    if (other.shown && first.shown) {
        if (other.shown->winner != first.shown->winner) differs("winner's row");
        if (other.shown->amounts != first.shown->amounts) differs("amounts that the rows show");
    }
    for (const auto& [number, turn] : other.turns)
        if (const auto seen = first.turns.find(number); seen != first.turns.end() && seen->second != turn) {
            differs(fmt::format("seat to play turn {}", number));
            break;
        }
}

Judge::Judge(testing::TestGame& game, Report& report, const double& clock, Complaint complain)
    : mGame(game), mReport(report), mClock(clock), mComplain(std::move(complain)) {}

void Judge::startHand() {
    mHand = Hand{};
}

bool Judge::check(const GameManager& table) {
    if (table.mPlayers.empty()) return false;
    bool isNew = false;
    if (!mHand.isSeen) {
        // Until the new hand's deal begins, the seats are those of the hand before.
        if (!table.mGameBegun || table.animated) return false;
        seeHand(table);
        isNew = true;
    }
    if (mHand.firstDeclared.empty())
        for (const Player& seat : table.mPlayers)
            if (seat.mDeclared) mHand.firstDeclared.insert(seat.mID);
    checkCards(table);
    checkSeats(table);
    checkCoins(table);
    watchCoinFlights(table);
    watchProgress(table);
    checkPile(table);
    checkHandRow(table);
    readResultRows(table);
    checkSeating(table);
    return isNew;
}

void Judge::seeHand(const GameManager& table) {
    mHand.isSeen = true;
    mHand.startCoins = mGame.app().profile.totalCoins();
    mHand.startChips = table.mPlayers.front().mChips;
    mHand.lastProgress = mClock;
    if (!mChipsAtLastEnd) return;
    const std::int64_t expected =
        *mChipsAtLastEnd < LEAST_STAKE ? *mChipsAtLastEnd + BONUS_CHIPS : *mChipsAtLastEnd;
    if (mHand.startChips != expected)
        mComplain(fmt::format("the hand starts with {} chips, the last ended with {}", mHand.startChips,
                              *mChipsAtLastEnd));
}

void Judge::checkCards(const GameManager& table) {
    std::vector<int> seen(CARDS, 0);
    for (const Card& card : table.cardsOnTable()) ++seen.at(CardNodes::keyOf(card));
    const std::vector<std::string>& texts = table.mCardsDeck.cardTexts();
    if (texts != mDeckTexts) {
        // Read again only when the deck's order changes, not at every frame.
        mDeckTexts = texts;
        mDeckKeys.clear();
        for (const std::string& text : texts) {
            const std::optional<Card> card = Card::parse(text);
            mDeckKeys.push_back(card ? std::optional(CardNodes::keyOf(*card)) : std::nullopt);
        }
    }
    const std::size_t left = table.mCardsDeck.cardsLeft();
    for (std::size_t i = texts.size() - left; i < texts.size(); ++i)
        if (mDeckKeys[i]) ++seen.at(*mDeckKeys[i]);
    for (const Card& card : allCards()) {
        const int count = seen.at(CardNodes::keyOf(card));
        if (count != 1) {
            mComplain(fmt::format("{} is in {} places", card.toString(), count));
            return;
        }
    }
}

void Judge::checkSeats(const GameManager& table) {
    int turns = 0;
    int fourteens = 0;
    for (const Player& seat : table.mPlayers) {
        turns += seat.mIsTurn ? 1 : 0;
        if (seat.mRoundPoints < 0 || seat.mRoundPoints > MOST_POINTS)
            mComplain(fmt::format("seat {} loses {} points", seat.mID, seat.mRoundPoints));
        // A seat that dropped out keeps the cards that it held, out of play.
        if (!table.mGameBegun || table.mDealing || seat.mDropped) continue;
        const std::size_t held = seat.mCards.size() + (table.isLocal(seat) && table.mClosingCard ? 1 : 0);
        fourteens += held == 14 ? 1 : 0;
        if (held != 13 && held != 14)
            mComplain(fmt::format("seat {} holds {} cards: {}", seat.mID, held, cardsText(seat.mCards)));
    }
    if (turns > 1) mComplain(fmt::format("{} seats have the turn", turns));
    if (fourteens > 1) mComplain(fmt::format("{} seats hold 14 cards", fourteens));
}

// Offline, the local seat pays when it declares; the winnings are credited by the result table. What a win
// is worth is reckoned here from the losers' points, not taken from the table's own sum.
void Judge::checkCoins(const GameManager& table) {
    const Player& local = table.mPlayers.front();
    const int charged = local.mDeclared ? local.mRoundPoints : 0;
    // The result table credits a local win, once, as it shows; the credit stays when the results go, as
    // when a return from a long pause leaves the table.
    const ResultTable* results =
        mGame.app().tableLinks.hud != nullptr ? mGame.app().tableLinks.hud->resultScreen() : nullptr;
    if (results != nullptr && results->isShowing() && table.mRoundWinner == local.mID) {
        int owed = 0;
        for (const Player& seat : table.mPlayers)
            if (seat.mID != local.mID) owed += seat.mRoundPoints;
        mHand.credited = owed;
    }
    const int credited = mHand.credited;
    const int coins = mGame.app().profile.totalCoins() - mHand.startCoins - mHand.rewards;
    const std::int64_t chips = local.mChips - mHand.startChips;
    if (coins != credited - charged || chips != credited - charged)
        mComplain(fmt::format(
            "the coins moved by {} and the chips by {}, the hand charged {} and the losers owed {}", coins,
            chips, charged, credited));
}

void Judge::watchCoinFlights(const GameManager& table) {
    if (!table.animated) return;
    const Node* parent = table.mPlaces.front().mProfile->parent();
    for (const Node* child : parent->childList()) {
        if (child->name() != "coinFlight" || mHand.coinsSeen.contains(child)) continue;
        mHand.coinsSeen.insert(child);
        const Node* label = child->find("coins");
        const Label* text = label != nullptr ? label->get<Label>() : nullptr;
        mHand.coinsFlown += text != nullptr ? std::atoi(text->text().c_str()) : 0;
    }
}

void Judge::watchProgress(const GameManager& table) {
    std::size_t signature = std::hash<std::size_t>()(table.mOpenPile.size());
    auto mix = [&signature](std::size_t value) { signature = signature * 1000003U ^ value; };
    mix(table.mCardsDeck.cardsLeft());
    mix(table.mTopCard ? CardNodes::keyOf(*table.mTopCard) : CARDS);
    mix(static_cast<std::size_t>(table.mCurrentPlayerTurn));
    mix(static_cast<std::size_t>(table.declarations.mNoOfPlayersDeclared));
    mix(table.animated ? 1 : 0);
    mix(table.mShowMode ? 1 : 0);
    for (const Player& seat : table.mPlayers) mix(seat.mCards.size() * 2 + (seat.mIsTurn ? 1 : 0));
    if (signature != mHand.signature) {
        mHand.signature = signature;
        mHand.lastProgress = mClock;
    }
}

// Every losing seat pays what its groups cost, and the coins that fly to the winner are what they lost.
void Judge::checkResults(const GameManager& table) {
    int points = 0;
    const Player* winner = seatOf(table, table.mRoundWinner);
    for (const Player& seat : table.mPlayers) {
        if (&seat == winner) {
            if (seat.mRoundPoints != 0) mComplain(fmt::format("the winner loses {}", seat.mRoundPoints));
            continue;
        }
        points += seat.mRoundPoints > 0 ? seat.mRoundPoints : 0;
        if (winner != nullptr) checkLoss(table, seat);
    }
    if (winner == nullptr) points = 0;
    if (mHand.coinsFlown != points)
        mComplain(
            fmt::format("coins for {} flew to the winner, the losers lost {}", mHand.coinsFlown, points));
    if (winner != nullptr) checkRules(table);
    if (winner != nullptr && table.isLocal(*winner)) ++mReport.localWins;
}

void Judge::checkLoss(const GameManager& table, const Player& seat) {
    // A seat that dropped out of the hand pays 80, unless it had declared before it went: then what its
    // declaration cost, judged below.
    const bool hasDeclared = seat.mDeclared && !seat.mPlayerMelds.empty();
    if (seat.mDropped && seat.mRoundPoints == MOST_POINTS) return;
    if (seat.mDropped && !hasDeclared) {
        mComplain(fmt::format("seat {} dropped out and loses {}", seat.mID, seat.mRoundPoints));
        return;
    }
    if (!hasDeclared) return;
    // A wrong first show costs 80 whatever it holds; every other declaration, what its groups cost.
    // Seats first seen declared together (the game was away) may each have been the first.
    const plain::Verdict verdict = plain::judge(groupsOf(seat), table.wild().mFaceValue);
    std::set<int> allowed = verdict.costs;
    if (mHand.firstDeclared.contains(seat.mID)) {
        if (mHand.firstDeclared.size() == 1) allowed = {MOST_POINTS};
        allowed.insert(MOST_POINTS);
    }
    if (!allowed.contains(seat.mRoundPoints))
        mComplain(fmt::format("seat {} loses {}, its groups cost {}", seat.mID, seat.mRoundPoints,
                              setText(allowed)));
}

// The first declaration decides the hand: the winner's groups win, and a first declarer who lost did not.
void Judge::checkRules(const GameManager& table) {
    if (mHand.firstDeclared.size() != 1) return;
    const Player* first = seatOf(table, *mHand.firstDeclared.begin());
    if (first == nullptr || first->mPlayerMelds.empty()) return;
    const plain::Verdict verdict = plain::judge(groupsOf(*first), table.wild().mFaceValue);
    const bool hasWon = first->mID == table.mRoundWinner;
    if (!verdict.wins.contains(hasWon))
        mComplain(fmt::format("seat {}'s first show {} the hand, though its groups {}", first->mID,
                              hasWon ? "won" : "lost", hasWon ? "do not win" : "win"));
}

// The top card of the open pile shows, over the others, whenever the pile does.
void Judge::checkPile(const GameManager& table) {
    if (mHand.isPileReported || table.mOpenPile.empty() || table.mShowMode || table.animated ||
        table.mDealing)
        return;
    if (table.mDiscardArea == nullptr || !table.mDiscardArea->isShown()) return;
    const Card& top = table.mOpenPile.back();
    const CardObject* object = table.cards.find(top);
    std::string fault;
    if (object == nullptr) {
        fault = "has no node";
    } else if (!object->node().isShown()) {
        fault = "does not show";
    } else {
        const Node& node = object->node();
        for (const Card& card : table.mOpenPile) {
            const CardObject* other = table.cards.find(card);
            if (card == top || other == nullptr || !other->node().isShown()) continue;
            if (other->node().parent() == node.parent() && other->node().siblingIndex() > node.siblingIndex())
                fault = "lies under " + card.toString();
        }
    }
    if (fault.empty()) return;
    mHand.isPileReported = true;
    mComplain(fmt::format("the open pile's top card {} {}", top.toString(), fault));
}

// Each card of the local hand lies in the hand's row at its place, once it has settled; nothing else rests
// in the row.
void Judge::checkHandRow(const GameManager& table) {
    if (table.mDealing || !table.mGameBegun || table.animated || table.mPlayerTarget == nullptr ||
        !table.mPlayerTarget->isShown())
        return;
    // A dialog or the pause screen stops the table behind it; an app in the background runs no frames. The
    // cards are judged again once the table goes on.
    if (mGame.app().ui.dialogBox.showingDialog() || mGame.engine().isInBackground() ||
        mGame.app().game.uiState() != UIState::GameplayScreen) {
        mHand.still.clear();
        return;
    }
    const Player& local = localOf(table);
    const std::optional<Card>& dragged = table.hand.mDragged;
    for (std::size_t place = 0; place < local.mCards.size(); ++place)
        checkHandCard(table, local.mCards[place], place);
    for (const Node* child : table.mPlayerTarget->childList()) {
        const CardObject* object = child->get<CardObject>();
        if (object == nullptr || !child->isActive() || contains(local.mCards, object->card())) continue;
        if (dragged && *dragged == object->card()) continue;
        if (isMisplaced(*child, CardNodes::keyOf(object->card()), false))
            mComplain(fmt::format("{} rests in the hand's row, but the hand does not hold it",
                                  object->card().toString()));
    }
}

void Judge::checkHandCard(const GameManager& table, const Card& card, std::size_t place) {
    const CardObject* object = table.cards.find(card);
    const std::size_t key = CardNodes::keyOf(card);
    if (object == nullptr) {
        if (mHand.misplaced.insert(key).second)
            mComplain(fmt::format("the hand's card {} has no node", card.toString()));
        return;
    }
    // While a card is dragged, the row keeps a gap for it; a card is judged still from the drag's end on.
    if (table.hand.mDragged) {
        mHand.still.erase(key);
        return;
    }
    const Node& node = object->node();
    const Vec2 at = table.hand.slot(static_cast<int>(place));
    const Vec2 lies = node.localPosition();
    const bool isAtPlace = node.parent() == table.mPlayerTarget && node.isShown() &&
                           std::abs(lies.x - at.x) < PLACE_TOLERANCE &&
                           std::abs(lies.y - at.y) < PLACE_TOLERANCE;
    if (!isMisplaced(node, key, isAtPlace)) return;
    const Player& local = localOf(table);
    mComplain(
        fmt::format("the hand's card {} rests at ({:.0f}, {:.0f}) under \"{}\"{}, not at place {} ({:.0f}, "
                    "{:.0f}) (show mode {}, declared {}, seats {}, its turn {})",
                    card.toString(), lies.x, lies.y, node.parent() != nullptr ? node.parent()->name() : "",
                    node.isShown() ? "" : " hidden", place, at.x, at.y, table.mShowMode, local.mDeclared,
                    table.mTotalPlayers, local.mIsTurn));
}

bool Judge::isMisplaced(const Node& node, std::size_t key, bool isAtPlace) {
    const Vec2 now = node.worldPosition();
    const auto [found, isNew] = mHand.still.try_emplace(key, Still{now.x, now.y, mClock});
    Still& still = found->second;
    const bool hasMoved = std::abs(still.x - now.x) > 0.01 || std::abs(still.y - now.y) > 0.01;
    if (isNew || hasMoved || isAtPlace) {
        still = Still{now.x, now.y, mClock};
        if (isAtPlace) mHand.misplaced.erase(key);
        return false;
    }
    return mClock - still.since > SETTLED_SECONDS && mHand.misplaced.insert(key).second;
}

// Each row of the result screen: a loser's "-$" is what the groups on its row cost (80 for a seat that
// dropped out before it declared or a lone first wrong show), and the winner's "+$" is what the others'
// rows show.
void Judge::readResultRows(const GameManager& table) {
    if (mHand.shown || mGame.app().tableLinks.hud == nullptr) return;
    const auto* screen = dynamic_cast<const ResultScreen*>(mGame.app().tableLinks.hud->resultScreen());
    if (screen == nullptr || !screen->isShowing() || screen->rows().empty()) return;
    ++mReport.resultsChecked;
    ShownResults shown;
    std::optional<int> won;
    int lost = 0;
    for (const Node* row : screen->rows()) {
        const int winnerBefore = shown.winner;
        const std::optional<int> amount = readRow(table, *row, shown);
        if (!amount) continue;
        if (shown.winner != winnerBefore)
            won = *amount;
        else
            lost += *amount;
    }
    if (screen->rows().size() != table.mPlayers.size())
        mComplain(fmt::format("the result screen has {} rows for {} seats", screen->rows().size(),
                              table.mPlayers.size()));
    const Player* winner = seatOf(table, table.mRoundWinner);
    if ((winner != nullptr ? winner->mID : 0) != shown.winner)
        mComplain(fmt::format("the winner's row is seat {}'s, the hand's winner is {}", shown.winner,
                              table.mRoundWinner));
    if (won && *won != lost)
        mComplain(fmt::format("the winner's row shows +${}, the others' rows -${}", *won, lost));
    mHand.shown = shown;
}

// One row: its seat, and the amount that it shows once judged; nothing for a row that cannot be read.
std::optional<int> Judge::readRow(const GameManager& table, const Node& row, ShownResults& shown) {
    const Label* idLabel = labelAt(row, "points");
    const Label* chipsLabel = labelAt(row, "chipsInfo/chips");
    const Player* seat = idLabel != nullptr ? seatOf(table, std::atoi(idLabel->text().c_str())) : nullptr;
    if (seat == nullptr || chipsLabel == nullptr) {
        mComplain("a result row names no seat of the table");
        return std::nullopt;
    }
    const std::string& text = chipsLabel->text();
    shown.amounts[seat->mID] = text;
    const Node* band = row.find("winnerBg");
    const bool isWinner = band != nullptr && band->isActive();
    const std::optional<int> amount = amountOf(text, isWinner ? '+' : '-');
    if (!amount) {
        mComplain(fmt::format("seat {}'s row shows \"{}\"", seat->mID, text));
        return std::nullopt;
    }
    if (isWinner) {
        shown.winner = seat->mID;
        return amount;
    }
    std::set<int> allowed;
    if (seat->mDropped && !(seat->mDeclared && !seat->mPlayerMelds.empty())) {
        allowed = {MOST_POINTS};
    } else if (seatOf(table, table.mRoundWinner) == nullptr) {
        // Nobody won (the others all went): nobody pays, but for a first wrong show, which costs 80 whatever
        // follows it.
        allowed = {0};
        if (mHand.firstDeclared.contains(seat->mID)) {
            if (mHand.firstDeclared.size() == 1) allowed.clear();
            allowed.insert(MOST_POINTS);
        }
    } else {
        allowed = plain::judge(rowGroups(row), table.wild().mFaceValue).costs;
        if (seat->mDropped) allowed.insert(MOST_POINTS); // dropped after its declaration
        if (mHand.firstDeclared.contains(seat->mID)) {
            if (mHand.firstDeclared.size() == 1) allowed.clear();
            allowed.insert(MOST_POINTS);
        }
    }
    if (!allowed.contains(*amount))
        mComplain(
            fmt::format("seat {}'s row shows {}, its groups cost {}", seat->mID, text, setText(allowed)));
    return amount;
}

// Once an online hand is dealt (after a rematch too), every player of the room has a seat of his own, and
// every seat that no computer plays is a player's of the room. One who came in as the others were named is
// not among them: he leaves for another room, within a stalled link's time if he was on his way out anyway.
void Judge::checkSeating(const GameManager& table) {
    if (!table.isNetworkPlay() || table.mDealing || table.mCurrentPlayerTurn <= 0) return;
    const net::RoomClient& client = table.mPhotonMgr->roomClient();
    if (!client.inRoom()) return;
    std::set<int> seated;
    for (const Player& seat : table.mPlayers)
        if (!seat.mIsAI && !seat.mDropped) seated.insert(seat.mID);
    std::set<int> players;
    for (const net::RoomPlayer& player : client.playerList()) players.insert(player.actorNumber);
    std::erase_if(mHand.unseatedSince, [&](const auto& entry) { return !players.contains(entry.first); });
    for (const int player : players) {
        if (seated.contains(player)) continue;
        const auto [since, isNew] = mHand.unseatedSince.try_emplace(player, mClock);
        if (!isNew && since->second >= 0 && mClock - since->second > LEAVE_HEARD_MOST) {
            mComplain(fmt::format("player {} of the room has had no seat at the table for {:.0f} s", player,
                                  mClock - since->second));
            since->second = -1;
        }
    }
    // The seats are checked against the room once, at the first turn seen. A game away through that turn may
    // see it first only with the hand's end, after which its players are free to go.
    if (mHand.isSeatingChecked) return;
    mHand.isSeatingChecked = true;
    if (table.animated || table.mGameFinished) return;
    for (const int seat : seated)
        if (!players.contains(seat)) mComplain(fmt::format("seat {} is played by nobody of the room", seat));
}

// The chips from one table or hand to the next.

std::int64_t Judge::storedChips() const {
    return std::stoll(mGame.engine().store.getString(GameManager::PREF_CURRENCY, "5000"));
}

void Judge::handEnded(const GameManager& table) {
    if (!table.mPlayers.empty()) mChipsAtLastEnd = table.mPlayers.front().mChips;
}

// A hand that was quit may still have come to its results and their credit meanwhile: what the table
// stored as it was left is what the next one must start from.
void Judge::tableLeft() {
    mChipsAtLastEnd = storedChips();
}

void Judge::watchTableChips(const GameManager* table) {
    if (table != nullptr && !table->mPlayers.empty()) mTableChips = table->mPlayers.front().mChips;
}

// However the table ended (a dialog, a declined rematch, the continue button), it stored what it held, and
// the next one starts from that.
void Judge::backAtTitle() {
    if (!mTableChips) return;
    const std::int64_t stored = storedChips();
    if (stored != *mTableChips)
        mComplain(fmt::format("the table ended with {} chips, {} are stored", *mTableChips, stored));
    mChipsAtLastEnd = stored;
    mTableChips.reset();
}

} // namespace rummy::sim
