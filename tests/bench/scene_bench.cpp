#include "engine/sdl/main_loop.h"
#include "tests/support/game/online_game.h"

#include <benchmark/benchmark.h>

namespace rummy::testing {
namespace {

// The frame that opens a four-seat table from the title, as its menu does: the table and its heads-up
// display built from their scene files, their components started, laid out and listed for drawing.
void tableSceneLoaded(benchmark::State& state) {
    TestBackend backend;
    TestGame game{backend.game()};
    signUp(game);
    Engine& engine = game.engine();
    for ([[maybe_unused]] auto iteration : state) {
        state.PauseTiming();
        engine.scenes.replace(Game::INTROSCENENAME);
        game.run(1);
        game.app().tableLaunch = TableLaunch{Constants::OFFLINE, 4, ""};
        state.ResumeTiming();

        engine.scenes.replace(Game::GAMESCENENAME);
        engine.scenes.addOnTop(Game::GAMESCENEHUDNAME);
        engine.step(TestGame::FRAME);
        benchmark::DoNotOptimize(engine.stage.draw());
    }
    const Node* table = game.find("GameScene4P");
    if (table == nullptr || game.find("GameSceneHUD") == nullptr) {
        state.SkipWithError("the table did not open");
        return;
    }
    std::size_t nodes = 0;
    table->visit([&nodes](const Node&) { ++nodes; });
    state.counters["tableNodes"] = static_cast<double>(nodes);
}
BENCHMARK(tableSceneLoaded)->Unit(benchmark::kMillisecond);

// The window's own loop over the first-run window once its entrance is over, where nothing moves: each
// frame reads the events and steps the game, and must draw nothing.
void unchangedFrame(benchmark::State& state) {
    TestGame game;
    game.run(TITLE_BOOT + 5);
    for (int frame = 0; frame < 60; ++frame) {
        game.run();
        if (game.lastFrameDrew()) {
            state.SkipWithError("the first-run window does not come to rest");
            return;
        }
    }
    sdl::Window window(sdl::Window::Kind::Offscreen, "bench", 1280, 720);
    sdl::MainLoop loop(window, game.engine());
    long long drawn = 0;
    for ([[maybe_unused]] auto iteration : state)
        if (loop.runFrame(TestGame::FRAME)) ++drawn;
    state.counters["drawn"] = static_cast<double>(drawn);
}
BENCHMARK(unchangedFrame)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace rummy::testing
