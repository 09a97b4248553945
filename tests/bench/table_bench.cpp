#include "engine/sdl/window.h"
#include "tests/bench/whole_frame.h"
#include "tests/support/game/test_game.h"
#include "tools/sim/sim.h"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

// Every allocation of the process is counted, with its bytes, so that a long run can show whether anything
// piles up: a vector that only grows keeps its one allocation.
namespace {
std::atomic<long long> liveAllocations{0};
std::atomic<long long> liveBytes{0};
} // namespace

// Not inlined, so that the compiler does not take the malloc inside for one that a delete meets.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (void* memory = std::malloc(size == 0 ? 1 : size)) {
        ++liveAllocations;
        liveBytes += static_cast<long long>(malloc_usable_size(memory));
        return memory;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    if (memory != nullptr) {
        --liveAllocations;
        liveBytes -= static_cast<long long>(malloc_usable_size(memory));
    }
    std::free(memory);
}
void operator delete(void* memory, std::size_t /*size*/) noexcept {
    operator delete(memory);
}

namespace rummy::testing {
namespace {

/// A four-seat table in the middle of a hand: dealt, the turn rings and glows running, the computers
/// playing once the local ring runs out. It is opened afresh before the hand can end.
struct MidHand {
    static constexpr int FRAMES_PER_TABLE = 40 * 60;

    MidHand() { open(); }

    void open() {
        game.app().tableLaunch = TableLaunch{Constants::OFFLINE, 4, ""};
        game.engine().scenes.replace("GameScene4P");
        game.run(8);
        frames = 0;
    }

    /// True when the table had to be opened again.
    bool step() {
        game.engine().step(TestGame::FRAME);
        return ++frames >= FRAMES_PER_TABLE;
    }

    TestGame game;
    int frames = 0;
};

// Our own work for one frame: the step of the table, the layout and the draw list; nothing is rasterised.
void tableFrameMidHand(benchmark::State& state) {
    MidHand table;
    for ([[maybe_unused]] auto iteration : state) {
        if (table.step()) {
            state.PauseTiming();
            table.open();
            state.ResumeTiming();
        }
        table.game.engine().stage.invalidate();
        benchmark::DoNotOptimize(table.game.engine().stage.draw());
    }
}
BENCHMARK(tableFrameMidHand)->Unit(benchmark::kMicrosecond);

// The same frame drawn by OpenGL offscreen, as the game presents it.
void drawnTableFrame(benchmark::State& state) {
    MidHand table;
    sdl::Window window(sdl::Window::Kind::Offscreen, "bench", 1280, 720);
    for ([[maybe_unused]] auto iteration : state) {
        if (table.step()) {
            state.PauseTiming();
            table.open();
            state.ResumeTiming();
        }
        table.game.engine().stage.invalidate();
        window.present(table.game.engine().stage.draw());
        awaitWholeFrame();
    }
}
BENCHMARK(drawnTableFrame)->Unit(benchmark::kMillisecond);

// What SDL alone takes for the background and forty cards, through the same renderer: the floor under the
// frame above.
void bareSdlFrame(benchmark::State& state) {
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Init(SDL_INIT_VIDEO);
    SDL_Window* window = SDL_CreateWindow("bare", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    const std::filesystem::path art = builtAssets() / "art";
    SDL_Texture* background = IMG_LoadTexture(renderer, (art / "offline/background.png").c_str());
    if (background == nullptr) background = IMG_LoadTexture(renderer, (art / "common/rounded.png").c_str());
    SDL_Texture* face = IMG_LoadTexture(renderer, (art / "cards/face.png").c_str());
    if (renderer == nullptr || face == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    int frame = 0;
    for ([[maybe_unused]] auto iteration : state) {
        ++frame;
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        for (int card = 0; card < 40; ++card) {
            const SDL_Rect place{40 + (card % 13) * 75 + frame % 7, 60 + (card / 13) * 190, 130, 180};
            SDL_RenderCopy(renderer, face, nullptr, &place);
        }
        SDL_RenderPresent(renderer);
        awaitWholeFrame();
    }
    SDL_DestroyTexture(face);
    SDL_DestroyTexture(background);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
}
BENCHMARK(bareSdlFrame)->Unit(benchmark::kMillisecond);

// What malloc has handed out and not had back, to every library of the process and not only through new. A
// leak grows it by its bytes; resident memory rises by whole pages as the allocator first reaches further,
// and shows a leak only once the allocator's free memory has run out.
long long mallocKilobytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>((info.uordblks + info.hblkhd) / 1024);
}

std::size_t nodesOnStage(App& app) {
    std::size_t count = 0;
    app.engine.stage.root().visit([&count](const Node&) { ++count; });
    return count;
}

// Nothing may pile up from hand to hand: nodes on the stage, live allocations and their bytes, and what
// malloc holds are read at the end of the 10th hand and of the 500th.
void handsDoNotGrow(benchmark::State& state) {
    for ([[maybe_unused]] auto iteration : state) {
        sim::Options options;
        options.seats = 4;
        options.hands = 500;
        options.seed = 5;
        options.onHandEnded = [&state](int hands, App& app) {
            if (hands != 10 && hands != 500) return;
            const std::string at = std::to_string(hands);
            state.counters["nodes@" + at] = static_cast<double>(nodesOnStage(app));
            state.counters["tasks@" + at] = static_cast<double>(app.engine.stage.scheduler().taskCount());
            state.counters["allocs@" + at] = static_cast<double>(liveAllocations.load());
            state.counters["heapKB@" + at] = static_cast<double>(liveBytes.load()) / 1024;
            state.counters["mallocKB@" + at] = static_cast<double>(mallocKilobytes());
        };
        const sim::Report report = sim::run(options);
        if (!report.isClean()) state.SkipWithError("the simulation found a fault");
    }
}
BENCHMARK(handsDoNotGrow)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
} // namespace rummy::testing
