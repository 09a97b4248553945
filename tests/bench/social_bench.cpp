#include "engine/sdl/window.h"
#include "engine/toolkit/scroll_view.h"
#include "tests/bench/whole_frame.h"
#include "tests/support/game/online_game.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace rummy::testing {
namespace {

constexpr int ACCOUNTS = 100;

/// The weekly leaderboard of a server with a hundred other players, each with wins and an avatar, open on
/// the title. Each frame scrolls it on, down the whole board and back up, as a finger flicking through it.
struct WeeklyBoard {
    static constexpr float FRAMES_PER_PASS = 240;

    WeeklyBoard() {
        for (int index = 0; index < ACCOUNTS; ++index) {
            LoopbackPlayer player(backend.server, fmt::format("bench-device-{:020}", index));
            player.call(net::ops::UpdateDisplayName, {{"displayName", fmt::format("Player{:03}", index)}});
            player.call(net::ops::UpdateStatistics,
                        {{"statistics", {{{"name", "wincount"}, {"value", 1000 - index}}}}});
            player.call(net::ops::UpdateUserData,
                        {{"data", {{"guestAvatarID", std::to_string(index % 16)}}}, {"public", true}});
        }
        signUp(game);
        game.run(1);
        game.tap("IntroScene/leaderboardButton/button");
        game.run(1);
        game.tap("IntroScene/weeklyTabHit");
        game.run(1);
        list = game.node("IntroScene/leaderboardList").get<ScrollView>();
    }

    void scroll() {
        const float phase = std::fmod(static_cast<float>(++frame), 2 * FRAMES_PER_PASS) / FRAMES_PER_PASS;
        list->setNormalizedPosition({0, std::abs(1 - phase)});
        game.engine().step(TestGame::FRAME);
    }

    std::size_t rowObjects() { return game.node("IntroScene/leaderboardContent").children().size(); }

    TestBackend backend;
    TestGame game{backend.game()};
    ScrollView* list = nullptr;
    int frame = 0;
};

// One frame of the scrolling board: the recycling of its rows, the layout and the draw list.
void leaderboardScrollFrame(benchmark::State& state) {
    WeeklyBoard board;
    for ([[maybe_unused]] auto iteration : state) {
        board.scroll();
        benchmark::DoNotOptimize(board.game.engine().stage.draw());
    }
    state.counters["rows"] = static_cast<double>(board.rowObjects());
}
BENCHMARK(leaderboardScrollFrame)->Unit(benchmark::kMicrosecond);

// The same frame drawn by OpenGL offscreen, with the rows' avatars, as the window shows it.
void drawnLeaderboardScrollFrame(benchmark::State& state) {
    WeeklyBoard board;
    sdl::Window window(sdl::Window::Kind::Offscreen, "bench", 1280, 720);
    for ([[maybe_unused]] auto iteration : state) {
        board.scroll();
        window.present(board.game.engine().stage.draw());
        awaitWholeFrame();
    }
    state.counters["rows"] = static_cast<double>(board.rowObjects());
}
BENCHMARK(drawnLeaderboardScrollFrame)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rummy::testing
