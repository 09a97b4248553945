/*
 * Times a computer player's decisions on turns recorded from whole played hands. The recording is
 * done before the timed loop, which then cycles through the turns, either all of them or the last
 * of each hand.
 */
#include "rules/computer_player.h"
#include "tests/support/hands.h"

#include <benchmark/benchmark.h>

namespace rummy {
namespace {

constexpr int HANDS = 500;

enum class Turns { All, LastOfEachHand };

std::vector<Turn> recordTurns(Turns which) {
    // The fixed seed gives both benchmarks the same hands on every run.
    std::mt19937 random(1);
    std::vector<Turn> turns;
    for (int i = 0; i < HANDS; ++i) {
        const std::vector<Turn> hand = playHand(random);
        // `hand.end() - 1` needs a hand with at least one turn.
        turns.insert(turns.end(), which == Turns::All ? hand.begin() : hand.end() - 1, hand.end());
    }
    return turns;
}

// Take, declare and throw, over positions from real play. The last turn of a hand has the most groups to
// judge.
void computerTurn(benchmark::State& state, Turns which) {
    const std::vector<Turn> turns = recordTurns(which);
    std::size_t next = 0;
    for ([[maybe_unused]] auto iteration : state) {
        // Wraps around: with 500 turns, step 500 reads turn 0 again.
        const Turn& turn = turns[next++ % turns.size()];
        const ComputerPlayer computer(turn.mHand.mWild);
        // A copy, since the taken card is added and the recorded turn is used again.
        Cards hand = turn.mHand.mCards;
        hand.push_back(computer.isDiscardCardUseful(hand, turn.mOpenCard) ? turn.mOpenCard : turn.mStockCard);
        benchmark::DoNotOptimize(computer.isShowCorrect(hand));
        benchmark::DoNotOptimize(computer.getDiscardCard(hand));
    }
    state.SetLabel("budget 20 us");
}

BENCHMARK_CAPTURE(computerTurn, any, Turns::All)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(computerTurn, last, Turns::LastOfEachHand)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rummy
