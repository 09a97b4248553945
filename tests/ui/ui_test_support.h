#pragma once

#include "tests/support/game/test_game.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace rummy::testing {

/// A folder of the built assets, with these files replaced or added; made once for each name.
std::filesystem::path mirroredAssets(std::string_view name, const std::map<std::string, std::string>& files);

/// The built assets with styles of the tests' own, named "test/...", added to those of the game. Each family
/// has two entries, one for each skin, so that a skin past the end finds none.
std::filesystem::path styledAssets();

/// A game over `styledAssets()`.
TestGame::Options styledGame(std::optional<int> skin = {});

/// Takes the game's own scenes off the stage, so that a test's scenes are all there is, and forgets the
/// sounds played so far.
void clearStage(TestGame& game);

/// Makes a prefab of this YAML, so that scenes can name it.
Prefab definePrefab(TestGame& game, std::string_view name, const std::string& yaml);

/// Builds this YAML onto the stage, over the game's scenes.
Node& addScene(TestGame& game, std::string_view name, const std::string& yaml);

/// Frames until `isDone`, and the time that they took; fails the test after `limit` seconds.
float secondsUntil(TestGame& game, const std::function<bool()>& isDone, float limit = 5);

/// Timings are met to within this, in frames of the test game.
inline constexpr float FRAMES_OF_SLACK = 2.5f * TestGame::FRAME;

} // namespace rummy::testing
