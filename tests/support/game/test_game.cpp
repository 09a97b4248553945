/*
 * Runs a whole game without a visible window, on fake devices and a clock that moves one frame at
 * a time. The constructor builds the platform from the options and starts the app; after that a
 * test taps, drags or presses back, and these calls run the frames that let the game react. Nodes
 * are found by their path below the stage's root. Pictures are drawn in an offscreen window that
 * exists only once one is asked for.
 */
#include "tests/support/game/test_game.h"

#include "engine/sdl/sdl_rasterizer.h"
#include "engine/sdl/window.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace rummy::testing {

namespace {

/// Mesa's drivers keep memory until the process ends; loaded for good now, LeakSanitizer does not count it.
void keepGraphicsDrivers() {
    // The static's initialiser runs once per process, however many games take pictures. A library
    // that is not there is passed over, as the result of dlopen is not used.
    static const bool ONCE = [] {
        for (const char* library : {"libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
        return true;
    }();
    (void)ONCE;
}

} // namespace

std::filesystem::path builtAssets() {
    return RUMMY_BUILT_ASSETS;
}

TestGame::TestGame() : TestGame(Options()) {}

TestGame::TestGame(const Options& options)
    : mLog([this, keeps = options.keepsLog](Log::Level, std::string_view line) {
          if (keeps) mLines.emplace_back(line);
      }),
      mRasterizer(sdl::makeRasterizer()), mDraws(options.draws) {
    // The stored contents must be in place before the app is built and started, so that it finds
    // them as a returning player's.
    store.contents = options.stored;
    audio.records = options.keepsLog;
    const Platform platform{device,
                            audio,
                            *mRasterizer,
                            store,
                            options.wallClock != nullptr ? *options.wallClock : clock,
                            mLog,
                            options.assets,
                            Screen::ofSize(options.screen),
                            options.seed,
                            options.dataCache};
    mApp = std::make_unique<App>(platform, LaunchOptions{.skinIndex = options.skin,
                                                         .backend = options.backend,
                                                         .deviceIdentifier = options.deviceIdentifier,
                                                         .pictures = options.pictures,
                                                         .ads = options.ads});
    mApp->start();
    run();
}

TestGame::~TestGame() = default;

void TestGame::run(float seconds) {
    // The small subtraction absorbs rounding: a quotient of 10.0004 gives 10 frames, not 11. Zero
    // seconds still give one frame, which is why run() without a time is a single step.
    int frames = std::max(1, static_cast<int>(std::ceil(seconds / FRAME - 1e-3f)));
    while (frames-- > 0) {
        // As the window does: a frame is drawn only when it would show something new.
        clock.advance(FRAME);
        // The clock has already moved, so code in this step reads the new time. A wall clock
        // passed in the options is not moved here; its owner has to do that.
        engine().step(FRAME);
        mLastFrameDrew = mDraws && engine().stage.needsDrawing();
        if (mLastFrameDrew) engine().stage.draw();
    }
}

Node* TestGame::find(std::string_view path) {
    return engine().stage.root().find(path);
}

Node& TestGame::node(std::string_view path) {
    Node* found = find(path);
    // A mistyped path ends the test with the path in the message, where find() would return null.
    if (found == nullptr) throw std::runtime_error(fmt::format("there is no node \"{}\"", path));
    return *found;
}

void TestGame::tap(std::string_view path) {
    // Positions may be out of date after a change since the last frame, so the layout is brought
    // up to date before the centre is taken.
    engine().stage.layOut();
    tapAt(centreOf(node(path)));
}

void TestGame::tapAt(Vec2 world) {
    engine().input.pointerDown(world);
    // The press gets a frame of its own, so the game sees the pointer down before it goes up.
    run();
    engine().input.pointerUp(world);
    run();
}

void TestGame::drag(Vec2 from, Vec2 to, int moves) {
    engine().input.pointerDown(from);
    run();
    // With four moves the pointer stops at 1/4, 2/4, 3/4 and the end, with a frame after each.
    // With none it is released at the end point without having moved.
    for (int move = 1; move <= moves; ++move) {
        engine().input.pointerMove(from +
                                   (to - from) * (static_cast<float>(move) / static_cast<float>(moves)));
        run();
    }
    engine().input.pointerUp(to);
    run();
}

void TestGame::pressBack() {
    engine().input.pressBack();
    run();
    engine().input.releaseBack();
    run();
}

Bitmap TestGame::capture() {
    const Vec2 size = engine().stage.screen().size;
    // The window is made on the first capture and kept, and the drivers are loaded just before it.
    if (!mWindow) {
        keepGraphicsDrivers();
        mWindow = std::make_unique<sdl::Window>(sdl::Window::Kind::Offscreen, "test",
                                                static_cast<int>(size.x), static_cast<int>(size.y));
    }
    engine().stage.layOut();
    // Draws in any case, even in a game whose options turn drawing off for its frames.
    return mWindow->capture(engine().stage.draw());
}

void TestGame::savePng(const std::filesystem::path& file) {
    const Bitmap pixels = capture();
    // A bare file name has an empty parent path, for which there is no folder to create.
    if (!file.parent_path().empty()) std::filesystem::create_directories(file.parent_path());
    if (!sdl::savePng(pixels, file)) throw std::runtime_error("cannot save " + file.string());
}

// Lines are kept only if the options ask for the log; otherwise this is false for any text that is
// looked for.
bool TestGame::hasLogged(std::string_view text) const {
    return std::ranges::any_of(
        mLines, [text](const std::string& line) { return line.find(text) != std::string::npos; });
}

// The whole text must match, not a part of it, and the label must be shown.
bool showsText(TestGame& game, std::string_view text) {
    return std::ranges::any_of(game.engine().stage.root().getAllBelow<Label>(), [text](const Label* label) {
        return label->node().isShown() && label->text() == text;
    });
}

} // namespace rummy::testing
