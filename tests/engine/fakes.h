#pragma once

// What the engine's tests give it in place of the machine: a folder of their own, a device that records what
// it is asked, fonts whose letters all have one width, and a stage with the toolkit that is built from YAML.

#include "engine/assets/assets.h"
#include "engine/core/log.h"
#include "engine/platform/device.h"
#include "engine/platform/rasterizer.h"
#include "engine/platform/wall_clock.h"
#include "engine/scene/input.h"
#include "engine/scene/scene_loader.h"
#include "engine/store/store_file.h"
#include "engine/toolkit/canvas_scaler.h"
#include "engine/toolkit/image.h"
#include "engine/toolkit/label.h"
#include "engine/toolkit/layout_groups.h"
#include "engine/toolkit/page_view.h"
#include "engine/toolkit/scroll_view.h"
#include "engine/toolkit/slider.h"
#include "engine/toolkit/text_field.h"
#include "engine/toolkit/toolkit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace rummy {

inline void PrintTo(const Rect& rect, std::ostream* out) {
    *out << "(" << rect.min.x << ", " << rect.min.y << ")-(" << rect.max.x << ", " << rect.max.y << ")";
}

/// A rectangle within a thousandth of each coordinate, for lay-outs that round.
MATCHER_P(IsNear, expected, "is near " + ::testing::PrintToString(expected)) {
    const auto near = [](Vec2 a, Vec2 b) {
        return std::abs(a.x - b.x) < 1e-3f && std::abs(a.y - b.y) < 1e-3f;
    };
    return near(arg.min, expected.min) && near(arg.max, expected.max);
}

/// A folder under the test's temporary path, for this test alone, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "." + test->name();
        std::ranges::replace(name, '/', '_');
        mPath = std::filesystem::path(::testing::TempDir()) / ("rummy-engine-" + std::to_string(::getpid())) /
                name;
        std::filesystem::remove_all(mPath);
        std::filesystem::create_directories(mPath);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mPath, ignored);
        std::filesystem::remove(mPath.parent_path(), ignored); // once the program's last test is done
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return mPath; }
    std::filesystem::path operator/(std::string_view file) const { return mPath / file; }

    void write(std::string_view file, std::string_view contents) const {
        const std::filesystem::path whole = mPath / file;
        std::filesystem::create_directories(whole.parent_path());
        std::ofstream(whole, std::ios::binary) << contents;
    }

    std::string read(std::string_view file) const {
        std::ifstream stream(mPath / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    }

private:
    std::filesystem::path mPath;
};

/// A store file in memory, which can be told to fail.
class MemoryStoreFile final : public StoreFile {
public:
    std::string name() const override { return "memory.json"; }

    std::string read(std::error_code& error) override {
        error = readError;
        if (!error && !contents) error = std::make_error_code(std::errc::no_such_file_or_directory);
        return error ? "" : *contents;
    }

    std::error_code replace(std::string_view text) override {
        ++replaces;
        if (!replaceError) contents = std::string(text);
        return replaceError;
    }

    std::string setAside(std::error_code& error) override {
        error = setAsideError;
        if (!error) asides.push_back(contents.value_or(""));
        return "memory.json.old";
    }

    std::optional<std::string> contents;
    std::error_code readError;
    std::error_code replaceError;
    std::error_code setAsideError;
    int replaces = 0;
    std::vector<std::string> asides;
};

/// Keeps the lines that the engine logs.
struct LogLines {
    std::vector<std::pair<Log::Level, std::string>> lines;
    Log log{[this](Log::Level level, std::string_view line) { lines.emplace_back(level, line); }};

    bool has(Log::Level level, std::string_view part) const {
        return std::ranges::any_of(lines, [&](const auto& line) {
            return line.first == level && line.second.find(part) != std::string::npos;
        });
    }
};

class FakeDevice final : public Device {
public:
    bool isNetworkReachable() const override { return true; }
    bool openAddress(const std::string& address) override {
        opened.push_back(address);
        return opensAddresses;
    }
    std::string clipboard() const override { return clipboardText; }
    bool setClipboard(const std::string& text) override {
        if (!copies) return false;
        clipboardText = text;
        return true;
    }
    void showKeyboard(const Rect& field) override {
        isKeyboardShown = true;
        keyboardField = field;
    }
    void hideKeyboard() override { isKeyboardShown = false; }

    std::vector<std::string> opened;
    bool opensAddresses = true;
    std::string clipboardText;
    bool copies = true;
    bool isKeyboardShown = false;
    Rect keyboardField;
};

/// The engine itself never reads the time of day.
class StoppedClock final : public WallClock {
public:
    double now() const override { return 0; }
};

/// Every code point is `em` wide, so a test can count widths on its fingers.
class FakeTypeface final : public Typeface {
public:
    explicit FakeTypeface(float em) : mEm(em) {}

    float width(const std::string& text) override {
        const auto isLead = [](char c) { return (static_cast<unsigned char>(c) & 0xc0U) != 0x80U; };
        return mEm * static_cast<float>(std::ranges::count_if(text, isLead));
    }
    float capHeight() const override { return 0.7f; }
    Lettering render(const std::string& text, float pixelSize) override {
        ++renders;
        const int columns = std::max(1, static_cast<int>(std::ceil(width(text) * pixelSize)));
        return {Bitmap(columns, static_cast<int>(std::ceil(pixelSize * 1.25f))), {0, pixelSize}};
    }

    int renders = 0;

private:
    float mEm;
};

/// Font files hold one word: "regular" letters are half an em wide, "bold" ones 0.6 em.
class FakeRasterizer final : public Rasterizer {
public:
    std::unique_ptr<Typeface> openTypeface(std::string bytes) override {
        if (bytes == "regular") return std::make_unique<FakeTypeface>(0.5f);
        if (bytes == "bold") return std::make_unique<FakeTypeface>(0.6f);
        return nullptr;
    }
    std::optional<Bitmap> decodePicture(std::string_view /*bytes*/) override { return Bitmap(4, 4); }
};

/// A stage of 800 by 600 pixels, its input, and a loader that knows the toolkit's components.
class SceneTest : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 60;

    SceneTest() { defineToolkit(loader, input); }

    /// Builds a scene from its YAML and puts it on the stage.
    Node& build(const std::string& yaml) {
        const Data data = Data::parse(yaml, "test.yaml");
        return loader.prefab("test" + std::to_string(++mBuilt), data).instantiate(stage.root());
    }

    /// One frame, as the engine runs it.
    void step(float seconds = FRAME) {
        stage.startComponents();
        input.step();
        stage.step(seconds);
    }

    void steps(int count, float seconds = FRAME) {
        for (int frame = 0; frame < count; ++frame) step(seconds);
    }

    TempFolder folder;
    FakeRasterizer rasterizer;
    FakeDevice device;
    Stage stage{Screen::ofSize({800, 600})};
    Input input{stage, device};
    Assets assets{preparedAssets(folder), rasterizer};
    SceneLoader loader{stage, assets};

private:
    static std::filesystem::path preparedAssets(const TempFolder& folder) {
        folder.write("assets/art/shapes.yaml", "{}\n");
        folder.write("assets/fonts/fonts.yaml", "default: {regular: regular.ttf, bold: bold.ttf}\n");
        folder.write("assets/fonts/regular.ttf", "regular");
        folder.write("assets/fonts/bold.ttf", "bold");
        return folder / "assets";
    }

    int mBuilt = 0;
};

} // namespace rummy
