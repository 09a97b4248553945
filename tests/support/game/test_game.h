#pragma once

#include "app/app.h"
#include "tests/support/game/fakes.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rummy::sdl {
class Window;
}

namespace rummy::testing {

/// The assets as the build makes them.
std::filesystem::path builtAssets();

/// A whole game on a virtual clock, with fake sound, device and store, driven as a player would: taps and
/// drags at the places where nodes are drawn, and the back key. It draws only when asked for a picture.
class TestGame {
public:
    static constexpr float FRAME = 1.0f / 60;
    /// The device that a test game is, unless it says otherwise.
    static constexpr std::string_view TEST_DEVICE = "0123456789abcdef0123456789abcdef";

    struct Options {
        Vec2 screen{1280, 720};
        std::optional<int> skin{};
        std::filesystem::path assets = builtAssets();
        std::uint32_t seed = 1;
        std::optional<std::string>
            stored{};         ///< What the store file holds at the start, as after an earlier run.
        bool keepsLog = true; ///< Long runs keep no log and no list of sounds, which would only grow.
        net::Connector* backend = nullptr;       ///< Null: no server, and every login fails.
        net::PictureFetcher* pictures = nullptr; ///< Null: no picture from the network loads.
        std::string deviceIdentifier = std::string(TEST_DEVICE);
        /// The stand-in ad networks load nothing unless a test asks them to.
        ads::TestAdsMode ads = ads::TestAdsMode::None;
        /// The time of day that the game reads. Null: `clock`, which `run` moves on.
        const WallClock* wallClock = nullptr;
        /// Whether `run` draws the frames that show something new, as the window does. A game whose frames
        /// its driver steps by the engine alone can leave it off: its start then draws nothing either.
        bool draws = true;
        /// Shared by the games of one test or run that read the same assets, which then parse them once.
        DataCache* dataCache = nullptr;
    };

    TestGame();
    explicit TestGame(const Options& options);
    ~TestGame();

    App& app() { return *mApp; }
    Engine& engine() { return mApp->engine; }

    /// Frames of `FRAME` until `seconds` have passed; at least one. In the background the time passes
    /// without frames.
    void run(float seconds = FRAME);

    /// The node at this path below the stage ("FirstScene/buttons/play"); fails the test if there is none.
    Node& node(std::string_view path);
    Node* find(std::string_view path);

    /// Down and up at the middle of the node, a frame apart, then the frame after.
    void tap(std::string_view path);
    void tapAt(Vec2 world);

    /// Down at `from`, a move in `moves` equal frames to `to`, and up there.
    void drag(Vec2 from, Vec2 to, int moves = 8);
    static Vec2 centreOf(const Node& node) { return node.worldBounds().centre(); }

    void pressBack();

    /// Draws the stage as it stands, without a display, and reads it back. Throws `sdl::DisplayError`.
    Bitmap capture();
    /// The same, saved.
    void savePng(const std::filesystem::path& file);

    /// Whether the last frame changed anything on the screen, and so was drawn.
    bool lastFrameDrew() const { return mLastFrameDrew; }

    /// The lines logged so far, at every level.
    const std::vector<std::string>& logLines() const { return mLines; }
    bool hasLogged(std::string_view text) const;

    FakeDevice device;
    FakeAudio audio;
    MemoryStoreFile store;
    /// The game's time of day, unless its options gave another: every frame of `run` moves it on.
    VirtualClock clock;

private:
    std::vector<std::string> mLines;
    Log mLog;
    std::unique_ptr<Rasterizer> mRasterizer;
    std::unique_ptr<App> mApp;
    std::unique_ptr<sdl::Window> mWindow;
    bool mLastFrameDrew = false;
    bool mDraws = true;
};

/// Whether a label that shows this text is on the screen.
bool showsText(TestGame& game, std::string_view text);

} // namespace rummy::testing
