/*
 * Prepares games for the UI tests: assets with extra styles, an empty stage, and scenes written as
 * YAML. The styles are appended to the game's own style files, and the results are laid over a
 * temporary folder of links to the built assets, so the originals stay untouched. Each such folder
 * is made once for its name and kept until the program ends. The stage helpers build on each
 * other: a scene is a prefab that is defined and then placed under the stage's root.
 */
#include "tests/ui/ui_test_support.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

namespace rummy::testing {

namespace {

// Each style has an entry for skin 0 and one for skin 1.
const std::map<std::string, std::string> TEST_STYLES{
    {"styles/buttons.yaml", R"yaml(
test/button:
  - {sprite: common/rounded, normalColor: "#ffffff", disabledColor: "#60606096", pressedColor: "#3c3c3c",
     buttonHeight: 80, verticalPivot: 0.5, buttonTapAudioClip: ButtonTap}
  - {sprite: common/rounded, buttonHeight: 60, buttonTapAudioClip: Slide}
)yaml"},
    {"styles/images.yaml", R"yaml(
test/image:
  - {sprite: common/coin, normalColor: "#ff0000"}
  - {normalColor: "#00ff00"}
)yaml"},
    {"styles/texts.yaml", R"yaml(
test/text:
  - {uiFontAsset: title, fontSize: 40, normalColor: "#102030"}
  - {uiFontAsset: text, fontSize: 30}
)yaml"},
    {"styles/text_data.yaml", R"yaml(
test/words:
  - {text: "Deal me in"}
  - {text: "Shuffle up"}
)yaml"},
    {"styles/clips.yaml", R"yaml(
test/flash:
  - {clip: coin}
  - ~
)yaml"},
    {"styles/transforms.yaml", R"yaml(
test/twoRects:
  - transformJson: '[{"anchoredPosition":"(10.0, 20.0)","anchorMax":"(0.5, 0.5)","anchorMin":"(0.5, 0.5)","localScale":"(2.0, 2.0, 1.0)","sizeDelta":"(100.0, 50.0)","pivot":"(0.5, 0.5)","eulerAngles":"(0.0, 0.0, 30.0)"},{"anchoredPosition":"(-5.0, 7.5)","anchorMax":"(1.0, 1.0)","anchorMin":"(0.0, 0.0)","sizeDelta":"(-20.0, -20.0)","pivot":"(0.0, 1.0)"}]'
  - ~
test/blank:
  - {transformJson: ""}
  - ~
)yaml"},
};

// A file that cannot be opened gives an empty text and no error.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The game's own styles of a family, with the tests' after them.
std::string mergedStyles(const std::filesystem::path& builtFile, const std::string& ours) {
    // Comment lines and blank lines are dropped so that an empty family is left as exactly "{}"
    // and can be recognised below.
    std::string kept;
    std::istringstream lines(readFile(builtFile));
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with('#') && line.find_first_not_of(" \t") != std::string::npos) kept += line + "\n";
    // An empty family is written "{}", which no block of styles can follow.
    if (kept == "{}\n") kept.clear();
    return kept + ours;
}

/// A folder of links to the built assets, in which some files are replaced or added.
class MirroredAssets {
public:
    // The process id keeps test programs that run side by side out of each other's folders, and
    // anything left under the same name is removed first. A directory is visited before its
    // contents, so the parent of each link exists by the time it is made.
    MirroredAssets(std::string_view name, const std::map<std::string, std::string>& files) {
        const std::filesystem::path built = builtAssets();
        mRoot = std::filesystem::path(::testing::TempDir()) /
                fmt::format("rummy-ui-{}-{}", name, static_cast<long>(::getpid()));
        std::filesystem::remove_all(mRoot);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(built)) {
            const std::filesystem::path target = mRoot / std::filesystem::relative(entry.path(), built);
            if (entry.is_directory())
                std::filesystem::create_directories(target);
            else
                std::filesystem::create_symlink(entry.path(), target);
        }
        for (const auto& [file, contents] : files) {
            // The link must go before the file is written, or the stream would follow it and
            // overwrite the built asset itself. The directory of an added file must already be
            // among the built assets, as none is made here.
            std::filesystem::remove(mRoot / file);
            std::ofstream(mRoot / file) << contents;
        }
    }
    // Removes the links and not what they point to. The error code keeps a failure from throwing
    // out of a destructor.
    ~MirroredAssets() {
        std::error_code ignored;
        std::filesystem::remove_all(mRoot, ignored);
    }
    // A copy would delete the folder while the other still used it.
    MirroredAssets(const MirroredAssets&) = delete;
    MirroredAssets& operator=(const MirroredAssets&) = delete;

    const std::filesystem::path& root() const { return mRoot; }

private:
    std::filesystem::path mRoot;
};

} // namespace

std::filesystem::path mirroredAssets(std::string_view name, const std::map<std::string, std::string>& files) {
    // Later calls with the same name get the first folder and their files are ignored, so each set
    // of files needs a name of its own. The pointer is there because the folder object can be
    // neither copied nor moved.
    static std::map<std::string, std::unique_ptr<MirroredAssets>, std::less<>> made;
    auto found = made.find(name);
    if (found == made.end())
        found = made.emplace(std::string(name), std::make_unique<MirroredAssets>(name, files)).first;
    return found->second->root();
}

std::filesystem::path styledAssets() {
    // Merged once, on the first call; later calls return the same path.
    static const std::filesystem::path ROOT = [] {
        std::map<std::string, std::string> styles;
        for (const auto& [file, ours] : TEST_STYLES) styles[file] = mergedStyles(builtAssets() / file, ours);
        return mirroredAssets("styled", styles);
    }();
    return ROOT;
}

TestGame::Options styledGame(std::optional<int> skin) {
    TestGame::Options options;
    options.skin = skin;
    options.assets = styledAssets();
    return options;
}

void clearStage(TestGame& game) {
    definePrefab(game, "test/nothing", "{name: nothing}");
    // The frame after this lets the change of scenes take effect, and the sounds are cleared last
    // so that those of that frame are forgotten too.
    game.engine().scenes.replace("test/nothing");
    game.run();
    game.audio.played.clear();
}

Prefab definePrefab(TestGame& game, std::string_view name, const std::string& yaml) {
    return game.engine().loader.prefab(name, Data::parse(yaml, name));
}

Node& addScene(TestGame& game, std::string_view name, const std::string& yaml) {
    return definePrefab(game, name, yaml).instantiate(game.engine().stage.root());
}

// The condition is tested before the first frame, so the result is 0 if it already holds. Running
// out of time records a failure but still returns, so the test goes on with its remaining checks.
float secondsUntil(TestGame& game, const std::function<bool()>& isDone, float limit) {
    float elapsed = 0;
    while (!isDone()) {
        if (elapsed > limit) {
            ADD_FAILURE() << "still waiting after " << limit << " s";
            break;
        }
        game.run();
        elapsed += TestGame::FRAME;
    }
    return elapsed;
}

} // namespace rummy::testing
