#pragma once

#include "tests/support/game/test_game.h"

namespace rummy::testing {

/// The table scene under the display, with nothing of its own but the felt.
inline void openBareTable(TestGame& game) {
    static constexpr const char* TABLE = R"(
name: table
anchor: Fill
CanvasScaler: {reference: [1280, 720]}
children:
  - {name: rail, anchor: Fill, Image: {color: "#0d1a33"}}
  - {name: felt, anchor: Fill, inset: [90, 70, 90, 70], Image: {color: "#1b7a4e"}}
)";
    game.engine().loader.prefab("test/table", Data::parse(TABLE, "test/table"));
    game.engine().scenes.replace("test/table");
    game.engine().scenes.addOnTop("GameSceneHUD");
}

} // namespace rummy::testing
