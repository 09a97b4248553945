#include "engine/sdl/window.h"
#include "rules/deck.h"
#include "table/cards/card_factory.h"
#include "tests/bench/whole_frame.h"
#include "tests/support/game/online_game.h"

#include <benchmark/benchmark.h>

namespace rummy::testing {
namespace {

constexpr int CARDS = 40;
constexpr float CARD_STEP = 75;

/// The title's main menu with forty cards laid over it in three rows, each of which moves a little every
/// frame, as cards do while they are dealt.
struct BusyTable {
    BusyTable() {
        signUp(game);
        Node& title = game.node(Game::INTROSCENENAME);
        const CardFactory& factory =
            *game.engine().loader.prefab("cards/factory").instantiate(title).get<CardFactory>();
        Deck deck;
        deck.createDeck();
        for (int index = 0; index < CARDS; ++index) {
            CardObject* card = factory.getCard(deck, title.addChild("c"));
            cards.push_back(&card->node());
        }
    }

    void moveCards(int frame) {
        for (std::size_t index = 0; index < cards.size(); ++index) {
            const auto i = static_cast<float>(index);
            const float x =
                -600 + CARD_STEP / 2 * (i - 13 * std::floor(i / 13)) * 2 + static_cast<float>(frame % 7);
            cards[index]->setLocalPosition({x, 200 - 180 * std::floor(i / 13)});
        }
    }

    TestBackend backend;
    TestGame game{backend.game()};
    std::vector<Node*> cards;
};

// Laying out the frame and listing what it draws, without the graphics device.
void frameWithFortyCards(benchmark::State& state) {
    BusyTable table;
    int frame = 0;
    for ([[maybe_unused]] auto iteration : state) {
        table.moveCards(++frame);
        table.game.engine().step(TestGame::FRAME);
        benchmark::DoNotOptimize(table.game.engine().stage.draw());
    }
}
BENCHMARK(frameWithFortyCards)->Unit(benchmark::kMicrosecond);

// The same, drawn by OpenGL in an offscreen window, as the game presents it: without a GPU, Mesa draws.
void drawnFrameWithFortyCards(benchmark::State& state) {
    BusyTable table;
    sdl::Window window(sdl::Window::Kind::Offscreen, "bench", 1280, 720);
    int frame = 0;
    for ([[maybe_unused]] auto iteration : state) {
        table.moveCards(++frame);
        table.game.engine().step(TestGame::FRAME);
        window.present(table.game.engine().stage.draw());
        awaitWholeFrame();
    }
}
BENCHMARK(drawnFrameWithFortyCards)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace rummy::testing
