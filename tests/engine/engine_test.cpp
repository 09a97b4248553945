/*
 * Runs a whole Engine on fakes, with its assets written to a temporary folder and its store kept
 * in memory. A test makes an engine with start(), changes something and moves time on with step(),
 * then reads the outcome from the fakes or from the list that the Arrival components write.
 * Covered are the background and quitting, the order in which scenes come on, and the check of the
 * assets. The engine is a local of the test, so it is gone before the fixture's fakes and lists
 * are.
 */
#include "engine/engine.h"
#include "tests/engine/fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

namespace rummy {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Remembers only whether it is suspended, for the test of the background to read. No effect can be
// loaded and no music plays.
class SilentAudio final : public Audio {
public:
    std::optional<Effect> loadEffect(const std::filesystem::path& /*file*/) override { return std::nullopt; }
    void playEffect(Effect /*effect*/) override {}
    void setEffectsVolume(float /*volume*/) override {}
    void playMusic(const std::filesystem::path& /*file*/) override {}
    bool isMusicPlaying() const override { return false; }
    void setMusicVolume(float /*volume*/) override {}
    void setSuspended(bool suspended) override { isSuspended = suspended; }

    bool isSuspended = false;
};

/// Writes down when it comes on the stage and when it starts.
class Arrival final : public Component {
public:
    Arrival(Node& owner, std::vector<std::string>& log) : Component(owner), mLog(log) {}

private:
    void onEnable() override { mLog.push_back(node().name() + " on"); }
    void onStart() override { mLog.push_back(node().name() + " started"); }

    // One list of the fixture, shared by the components of all scenes, so that it shows the order
    // across scenes; it must outlive them.
    std::vector<std::string>& mLog;
};

/// Notes how a drag ends.
class Dragged final : public Component, public DragHandler {
public:
    Dragged(Node& owner, std::vector<std::string>& log) : Component(owner), mLog(log) {}

private:
    // The flag on the pointer is what tells a drag cut short from one that was let go.
    void onEndDrag(const Pointer& pointer) override {
        mLog.emplace_back(pointer.isCancelled ? "cancelled" : "ended");
    }

    std::vector<std::string>& mLog;
};

class EngineTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 60;

    EngineTest() {
        folder.write("art/shapes.yaml", "{}\n");
        folder.write("fonts/fonts.yaml", "default: {regular: regular.ttf, bold: bold.ttf}\n");
        // Plain words and not font data, which will do because the rasterizer is a fake.
        folder.write("fonts/regular.ttf", "regular");
        folder.write("fonts/bold.ttf", "bold");
        folder.write("locale/texts.csv", "key,English,French,German,Spanish,Italian,Portuguese\n"
                                         "PLAY,Play,Jouer,Spielen,Jugar,Gioca,Jogar\n");
        // The doubled braces are an escape of fmt: for menu the file reads "name: menu" and
        // "Arrival: {}".
        for (const std::string_view scene : {"menu", "dialog", "game", "hud"})
            folder.write(fmt::format("scenes/{}.yaml", scene),
                         fmt::format("name: {}\nArrival: {{}}\n", scene));
    }

    Platform platform() {
        // The values are matched by position, so their order has to follow the members of
        // Platform.
        return {device, audio, rasterizer, file, clock, log.log, folder.path(), Screen::ofSize({800, 600}),
                7};
    }

    std::unique_ptr<Engine> start() {
        auto engine = std::make_unique<Engine>(platform());
        // Must come before any scene is loaded: a component that the loader does not know is an
        // AssetError.
        engine->loader.define<Arrival>("Arrival", arrivals);
        return engine;
    }

    static std::vector<std::string> names(const Node& parent) {
        std::vector<std::string> result;
        for (const auto& child : parent.children()) result.push_back(child->name());
        return result;
    }

    TempFolder folder;
    FakeDevice device;
    SilentAudio audio;
    FakeRasterizer rasterizer;
    MemoryStoreFile file;
    StoppedClock clock;
    LogLines log;
    Lifetime listener;
    std::vector<std::string> arrivals;
};

TEST_F(EngineTest, TheStoreIsSavedOnGoingToTheBackgroundAndOnQuitting) {
    const auto engine = start();
    engine->store.setInt("coins", 5);
    engine->step(FRAME);
    EXPECT_EQ(file.replaces, 0) << "only when asked";

    std::vector<bool> pauses;
    engine->onApplicationPause.subscribe(listener.scope(),
                                         [&](bool isPaused) { pauses.push_back(isPaused); });
    engine->setInBackground(true);
    // The repeated call must change nothing: one save and one pause are expected from the two.
    engine->setInBackground(true);
    EXPECT_EQ(file.replaces, 1);
    EXPECT_TRUE(audio.isSuspended);
    engine->setInBackground(false);
    EXPECT_FALSE(audio.isSuspended);
    EXPECT_THAT(pauses, ElementsAre(true, false));

    int quits = 0;
    engine->onQuit.subscribe(listener.scope(), [&] { ++quits; });
    // Changed after the save above, so reading 6 back proves that quitting saves as well.
    engine->store.setInt("coins", 6);
    engine->quit();
    engine->quit();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(engine->hasQuit());
    // A second store on the same file sees what was saved, not what the engine holds in memory.
    EXPECT_EQ(KeyValueStore(file, log.log).getInt("coins"), 6);
}

TEST_F(EngineTest, NoTimePassesInTheBackgroundOrAfterQuitting) {
    const auto engine = start();
    int calls = 0;
    engine->stage.scheduler().after(listener.scope(), 0.5f, [&] { ++calls; });
    engine->stage.scheduler().after(listener.scope(), 1.5f, [&] { ++calls; });
    // Taken here, so that the other thread works with a copy of the scope and not with the
    // listener.
    const Scope scope = listener.scope();
    engine->setInBackground(true);
    std::thread([&engine, scope, &calls] {
        // Adds ten where a timer adds one, so the sum tells what ran: 11 is this action and the
        // first timer.
        engine->mainThreadQueue.enqueue(scope, [&calls] { calls += 10; });
    }).join();
    // Ten seconds would be past both timers if time passed in the background.
    for (int frame = 0; frame < 10; ++frame) engine->step(1);
    EXPECT_EQ(calls, 0);

    engine->setInBackground(false);
    // Exactly the delay of the first timer, which shows that the ten seconds above were not
    // counted.
    engine->step(0.5f);
    EXPECT_EQ(calls, 11) << "the queue is drained in the first frame back";
    engine->quit();
    // Would bring the time to 1.5 seconds and run the second timer, had quitting not stopped it.
    engine->step(1);
    EXPECT_EQ(calls, 11);
}

TEST_F(EngineTest, GoingToTheBackgroundEndsADragAsCancelled) {
    const auto engine = start();
    std::vector<std::string> drags;
    Node& card = engine->stage.root().addChild("card");
    card.setSizeDelta({200, 200});
    card.add<Dragged>(drags);
    // The middle of the 800 by 600 screen, where the card lies; the move of 100 pixels then begins
    // the drag.
    engine->input.pointerDown({400, 300});
    engine->input.pointerMove({400, 400});
    engine->setInBackground(true);
    EXPECT_THAT(drags, ElementsAre("cancelled"));
}

TEST_F(EngineTest, RequestedScenesComeOnTogetherAtTheNextFrame) {
    const auto engine = start();
    const Node& scenes = *engine->stage.root().find("scenes");
    // Both requests wait for the next step and are carried out in the order they were made.
    engine->scenes.replace("menu");
    engine->scenes.addOnTop("dialog");
    EXPECT_THAT(names(scenes), IsEmpty()) << "the code that asked runs to its end first";
    engine->step(FRAME);
    EXPECT_THAT(names(scenes), ElementsAre("menu", "dialog"));
    EXPECT_THAT(arrivals, ElementsAre("menu on", "dialog on", "menu started", "dialog started"))
        << "all are on the stage before any starts";

    // An overlay is built within the call, unlike the scenes above, so a reference to it can be
    // returned.
    Node& hud = engine->scenes.addOverlay("hud");
    EXPECT_EQ(hud.parent(), engine->stage.root().find("overlays")) << "at once";
    // Takes away both menu and dialog but leaves the overlay, which has a parent of its own.
    engine->scenes.replace("game");
    engine->step(FRAME);
    EXPECT_THAT(names(scenes), ElementsAre("game"));
    EXPECT_THAT(names(engine->stage.root()), ElementsAre("scenes", "overlays")) << "overlays are drawn last";
    EXPECT_THAT(names(*engine->stage.root().find("overlays")), ElementsAre("hud"));
}

TEST_F(EngineTest, AFaultInAnySceneStopsTheStartWithOneLineThatNamesIt) {
    // Nonsense stands on the fourth line of this text, the line that the error has to name.
    folder.write("scenes/broken.yaml", "name: broken\nchildren:\n  - name: part\n    Nonsense: {}\n");
    const auto engine = start();
    try {
        engine->checkAssets();
        FAIL() << "a scene with a component that does not exist";
    } catch (const AssetError& error) {
        EXPECT_THAT(error.what(), ::testing::HasSubstr("scenes/broken.yaml:4"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("Nonsense"));
    }
    // The scene would come on only at the next step, but a missing file is reported at the request
    // itself.
    EXPECT_THROW(engine->scenes.replace("missing"), AssetError);

    // With the broken file gone a new engine accepts the folder, so the fault lay in that file
    // alone.
    std::filesystem::remove(folder / "scenes/broken.yaml");
    EXPECT_NO_THROW(start()->checkAssets());
}

} // namespace
} // namespace rummy
