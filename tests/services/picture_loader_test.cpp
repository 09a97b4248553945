/*
 * Drives PictureLoader with a fake fetcher and the real decoder, and checks how a download becomes
 * either a picture or a reason for having none. The picture bytes are built here: PNGs by pngOf, a
 * JPEG from a constant, and false headers by rewriting the size fields. In the Loads fixture, load
 * starts a download, the test ends it through the fetcher, and loader.update hands the outcome to
 * a callback that fills answer. That order matters, because answers are looked for only after an
 * update.
 */
#include "engine/sdl/sdl_rasterizer.h"
#include "services/picture_loader.h"
#include "tests/support/game/fake_picture_fetcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rummy::testing {
namespace {

using namespace std::literals;

/// A JPEG of 3 x 2 pixels, as an image editor writes one: its frame header follows the JFIF and quantisation
/// segments.
constexpr std::string_view SMALL_JPEG =
    "\xff\xd8\xff\xe0\x00\x10\x4a\x46\x49\x46\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00\xff\xdb\x00\x43\x00"
    "\x03\x02\x02\x03\x02\x02\x03\x03\x03\x03\x04\x03\x03\x04\x05\x08\x05\x05\x04\x04\x05\x0a\x07\x07\x06"
    "\x08\x0c\x0a\x0c\x0c\x0b\x0a\x0b\x0b\x0d\x0e\x12\x10\x0d\x0e\x11\x0e\x0b\x0b\x10\x16\x10\x11\x13\x14"
    "\x15\x15\x15\x0c\x0f\x17\x18\x16\x14\x18\x12\x14\x15\x14\xff\xdb\x00\x43\x01\x03\x04\x04\x05\x04\x05"
    "\x09\x05\x05\x09\x14\x0d\x0b\x0d\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14"
    "\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14\x14"
    "\x14\x14\x14\x14\x14\x14\x14\x14\xff\xc0\x00\x11\x08\x00\x02\x00\x03\x03\x01\x11\x00\x02\x11\x01\x03"
    "\x11\x01\xff\xc4\x00\x14\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x07\xff"
    "\xc4\x00\x14\x10\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\xc4\x00\x15"
    "\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x07\x08\xff\xc4\x00\x14\x11\x01"
    "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\xff\xda\x00\x0c\x03\x01\x00\x02\x11"
    "\x03\x11\x00\x3f\x00\x2f\x54\x02\x47\xff\xd9"sv;

/// The real decoder, counted: a picture refused by its header is never decoded.
class CountingRasterizer final : public Rasterizer {
public:
    std::unique_ptr<Typeface> openTypeface(std::string bytes) override {
        return mReal->openTypeface(std::move(bytes));
    }
    std::optional<Bitmap> decodePicture(std::string_view bytes) override {
        // Counted before the real decoder runs, so an attempt that fails is counted as well; the
        // PNG that is cut short relies on this.
        ++decodes;
        return mReal->decodePicture(bytes);
    }
    int decodes = 0;

private:
    std::unique_ptr<Rasterizer> mReal = sdl::makeRasterizer();
};

// Gives the bytes of a PNG in one opaque colour. savePng takes a path, so the picture goes through
// a file in the temporary directory, which is read back in binary mode and removed before the
// bytes are returned.
std::string pngOf(int width, int height) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / fmt::format("picture-loader-{}-{}.png", width, height);
    Bitmap bitmap(width, height);
    std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), 0xFF336699);
    EXPECT_TRUE(sdl::savePng(bitmap, file));
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    std::filesystem::remove(file);
    return bytes.str();
}

/// The same file claiming another size in its header.
std::string withDeclaredSize(std::string bytes, std::size_t widthAt, std::size_t fieldBytes, unsigned width,
                             unsigned height) {
    for (std::size_t i = 0; i < fieldBytes; ++i) {
        // Writes the most significant byte first, as PNG and JPEG do. With 4 bytes the shifts are
        // 24, 16, 8 and 0, so 5000 (0x1388) becomes 00 00 13 88; the second field follows directly
        // after the first.
        const unsigned shift = 8U * static_cast<unsigned>(fieldBytes - 1 - i);
        bytes[widthAt + i] = static_cast<char>(width >> shift & 0xFFU);
        bytes[widthAt + fieldBytes + i] = static_cast<char>(height >> shift & 0xFFU);
    }
    return bytes;
}

struct Loads : ::testing::Test {
    struct Answer {
        PictureRef picture;
        std::string error;
        int count = 0;
    };

    void load(const std::string& url = "https://pictures.example.org/a.png") {
        // The callback counts its calls, so a test can tell no answer from an answer without a
        // picture, and would notice a second one.
        loader.LoadImage(caller.scope(), url, [this](PictureRef picture, const std::string& error) {
            answer.picture = std::move(picture);
            answer.error = error;
            ++answer.count;
        });
    }

    FakePictureFetcher fetcher;
    CountingRasterizer rasterizer;
    Log log{[](Log::Level, std::string_view) {}};
    // Built from the three members above, which therefore have to be declared first and are
    // destroyed after it.
    PictureLoader loader{&fetcher, rasterizer, log};
    Lifetime caller;
    Answer answer;
};

TEST(PictureSize, IsReadFromTheHeadersOfPngAndJpeg) {
    EXPECT_EQ(declaredPictureSize(pngOf(5, 3)), std::pair(5, 3));
    EXPECT_EQ(declaredPictureSize(SMALL_JPEG), std::pair(3, 2));
    EXPECT_EQ(declaredPictureSize(SMALL_JPEG.substr(0, 100)), std::nullopt) << "cut before the frame";
    // The width of a PNG ends at byte 20 and the height would follow, so half of the size is
    // missing.
    EXPECT_EQ(declaredPictureSize(pngOf(5, 3).substr(0, 20)), std::nullopt);
    // The sv suffix keeps the zero bytes that a plain C string would end at. The data carries a
    // size of 5 x 3, but not in a format that is read here.
    EXPECT_EQ(declaredPictureSize("GIF89a\x05\x00\x03\x00"sv), std::nullopt);
    EXPECT_EQ(declaredPictureSize(""), std::nullopt);
}

TEST_F(Loads, AGoodPictureComesDecodedAtItsOwnSize) {
    const struct {
        std::string bytes;
        Vec2 pixels;
    } pictures[] = {{pngOf(40, 20), {40, 20}}, {std::string(SMALL_JPEG), {3, 2}}};
    for (const auto& [bytes, pixels] : pictures) {
        // Cleared for each picture, or the count would reach 2 on the second pass.
        answer = {};
        load();
        EXPECT_EQ(fetcher.downloads.back().url, "https://pictures.example.org/a.png");
        loader.update();
        EXPECT_EQ(answer.count, 0) << "nothing before the download ends";
        fetcher.answerAll(bytes);
        loader.update();
        ASSERT_EQ(answer.count, 1);
        ASSERT_NE(answer.picture, nullptr) << answer.error;
        // The shape is measured in units: pixels divided by PIXELS_PER_UNIT. Asking for the bitmap
        // at that same ratio gives the picture's own pixels back, 40 x 20 for the PNG.
        EXPECT_EQ(answer.picture->shape().size, pixels / PictureLoader::PIXELS_PER_UNIT);
        const Bitmap& bitmap = *answer.picture->bitmap(PictureLoader::PIXELS_PER_UNIT);
        EXPECT_EQ(bitmap.size(), pixels);
        EXPECT_TRUE(std::ranges::all_of(bitmap.pixels, [](std::uint32_t pixel) {
            return pixel >> 24 == 0xFF;
        })) << "an opaque picture stays opaque";
        if (pixels.x == 40) {
            EXPECT_EQ(bitmap.pixels.front(), 0xFF336699U) << "the PNG's colour, as saved";
        }
    }
}

TEST_F(Loads, PicturesTooLargeForTheirHeadersOrBrokenAreRefusedWithTheReason) {
    const std::string png = pngOf(8, 8);
    // A PNG has 8 bytes of signature, then 4 of chunk length and 4 of chunk type, before the
    // width: 8 + 4 + 4 = 16.
    constexpr std::size_t PNG_WIDTH_AT = 16;
    // The sides start 5 bytes after the frame marker begins: 2 for the marker, 2 for the length
    // and 1 for the precision. JPEG puts the height first, so withDeclaredSize would swap unequal
    // sides; the case below uses 60000 for both.
    const std::size_t jpegFrame = SMALL_JPEG.find("\xff\xc0"sv);
    const struct {
        const char* what;
        std::string bytes;
        // True where the header passes and only the decoder finds the damage.
        bool isDecoded;
        const char* error;
    } cases[] = {
        {"too wide", withDeclaredSize(png, PNG_WIDTH_AT, 4, 5000, 8), false, "too large"},
        {"too many pixels", withDeclaredSize(png, PNG_WIDTH_AT, 4, 3000, 3000), false, "too large"},
        {"huge in a small JPEG", withDeclaredSize(std::string(SMALL_JPEG), jpegFrame + 5, 2, 60000, 60000),
         false, "too large"},
        {"empty", withDeclaredSize(png, PNG_WIDTH_AT, 4, 0, 8), false, "too large"},
        {"no picture", "<html>not found</html>", false, "not a PNG or JPEG"},
        {"cut short", png.substr(0, png.size() / 2), true, "cannot be decoded"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.what);
        answer = {};
        // The counter keeps rising over the cases, so each one compares it with its own start.
        const int decodesBefore = rasterizer.decodes;
        load();
        fetcher.answerAll(bad.bytes);
        loader.update();
        ASSERT_EQ(answer.count, 1);
        EXPECT_EQ(answer.picture, nullptr);
        EXPECT_NE(answer.error.find(bad.error), std::string::npos) << answer.error;
        EXPECT_EQ(rasterizer.decodes - decodesBefore, bad.isDecoded ? 1 : 0);
    }
}

TEST_F(Loads, AFailedDownloadGivesItsReason) {
    load();
    fetcher.answer(0, false, {}, "The requested URL returned error: 404");
    loader.update();
    ASSERT_EQ(answer.count, 1);
    EXPECT_EQ(answer.picture, nullptr);
    EXPECT_EQ(answer.error, "The requested URL returned error: 404");
}

TEST_F(Loads, ACallerThatWentIsNotAnsweredAndItsDownloadIsCancelled) {
    load();
    load();
    caller.end();
    // The second download ends after the caller does but before the update, so a finished download
    // must be dropped as well as the pending first one.
    fetcher.answer(1, true, pngOf(4, 4));
    loader.update();
    EXPECT_EQ(answer.count, 0);
    EXPECT_TRUE(fetcher.downloads.at(0).isCancelled);
    EXPECT_TRUE(fetcher.downloads.at(1).isCancelled);
}

TEST(PictureLoader, WithoutAFetcherEveryLoadFailsOnTheNextFrame) {
    CountingRasterizer rasterizer;
    const Log log{[](Log::Level, std::string_view) {}};
    PictureLoader loader(nullptr, rasterizer, log);
    Lifetime caller;
    int failures = 0;
    loader.LoadImage(caller.scope(), "https://pictures.example.org/a.png",
                     [&failures](const PictureRef& picture, const std::string& /*error*/) {
                         if (picture == nullptr) ++failures;
                     });
    EXPECT_EQ(failures, 0) << "never from within the call";
    loader.update();
    EXPECT_EQ(failures, 1);
}

} // namespace
} // namespace rummy::testing
