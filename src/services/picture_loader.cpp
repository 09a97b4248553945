/*
 * Downloads PNG and JPEG pictures and hands them, decoded, to the callback of each request whose
 * scope is still open. `LoadImage` files a request under the fetcher's id; `update` cancels those
 * whose scope has closed, then drives the fetcher, whose answers reach `finish` and, after a good
 * download, `decode`. The size is read from the file's header and checked before the rasterizer
 * runs, so a small file that declares a huge picture is refused before its pixels are unpacked.
 */
#include "services/picture_loader.h"

#include <fmt/core.h>

#include <memory>

namespace rummy {

namespace {

constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";

// The caller checks that `at + count` lies within `bytes`; up to 4 bytes fit the result. The bytes
// 00 00 02 80 give 2 * 256 + 128 = 640. Without the cast, a byte of 0x80 or more could be
// sign-extended and spoil the higher bits.
unsigned bigEndian(std::string_view bytes, std::size_t at, std::size_t count) {
    unsigned value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value << 8U | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

/// The header chunk comes first: its length, "IHDR", then the width and the height in four bytes each.
std::optional<std::pair<unsigned, unsigned>> pngSize(std::string_view bytes) {
    // Signature 8 bytes, chunk length 4, type 4, width 4 and height 4 make 24, which puts the type
    // at 12.
    constexpr std::size_t HEADER_END = 24;
    if (bytes.size() < HEADER_END || bytes.substr(12, 4) != "IHDR") return std::nullopt;
    return std::pair(bigEndian(bytes, 16, 4), bigEndian(bytes, 20, 4));
}

/// The first frame header (SOF0 to SOF15, apart from the markers that share their codes) gives the size:
/// segments before it are skipped by their lengths.
std::optional<std::pair<unsigned, unsigned>> jpegSize(std::string_view bytes) {
    // Skips the opening FF D8. From here `at` must stand on a marker's 0xFF at each turn, with
    // room for the marker and a length.
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) { // padding
            ++at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length follows
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt; // the end, or the data, before a frame
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // is followed by one at 2 + 2 + 16 = 20.
        const std::size_t length = bigEndian(bytes, at + 2, 2);
        const bool isFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (isFrame) {
            // Length (2), precision (1), height (2) and width (2) make the least length 7, or 9
            // bytes with the marker. The height comes first in the file, so the reads below are
            // swapped to return the width first.
            if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
            return std::pair(bigEndian(bytes, at + 7, 2), bigEndian(bytes, at + 5, 2));
        }
        if (length < 2) return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::pair<int, int>> declaredPictureSize(std::string_view bytes) {
    std::optional<std::pair<unsigned, unsigned>> size;
    if (bytes.starts_with(PNG_SIGNATURE))
        size = pngSize(bytes);
    else if (bytes.starts_with("\xFF\xD8"))
        size = jpegSize(bytes);
    // Beyond this no picture is wanted, and the numbers stay clear of any overflow.
    constexpr unsigned LARGEST = 1U << 20U;
    // A side of 0 still passes here; `decode` refuses it.
    if (!size || size->first > LARGEST || size->second > LARGEST) return std::nullopt;
    return std::pair(static_cast<int>(size->first), static_cast<int>(size->second));
}

PictureLoader::PictureLoader(net::PictureFetcher* fetcher, Rasterizer& rasterizer, const Log& log)
    : mFetcher(fetcher), mRasterizer(rasterizer), mLog(log) {}

// The fetcher's callbacks hold `this`, so pending downloads are cancelled before it goes. The
// fetcher must therefore outlive the loader.
PictureLoader::~PictureLoader() {
    if (mFetcher != nullptr)
        for (const auto& [id, request] : mRequests) mFetcher->cancel(id);
}

void PictureLoader::LoadImage(Scope scope, const std::string& url, Loaded loaded) {
    if (mFetcher == nullptr) {
        // Answered by the next `update` rather than here, so that a caller is not called back from
        // inside its own call.
        mRefused.push_back({std::move(scope), std::move(loaded)});
        return;
    }
    // Answers come only from the fetcher's `update`, by which time the id is known.
    auto known = std::make_shared<net::PictureFetcher::Id>();
    const net::PictureFetcher::Id id =
        mFetcher->fetch(url, [this, known](bool ok, const std::string& bytes, const std::string& error) {
            finish(*known, ok, bytes, error);
        });
    *known = id;
    mRequests[id] = {std::move(scope), std::move(loaded)};
}

void PictureLoader::update() {
    // The list is emptied before the callbacks run, so one that calls `LoadImage` again adds to a
    // fresh list, answered a frame later, and does not disturb this loop.
    for (Request& refused : std::exchange(mRefused, {}))
        if (refused.scope.isOpen() && refused.loaded)
            refused.loaded(nullptr, "pictures cannot be downloaded");
    if (mFetcher == nullptr) return;
    // Closed requests go before the fetcher runs, so that it does no more work for them.
    std::erase_if(mRequests, [this](const auto& entry) {
        if (entry.second.scope.isOpen()) return false;
        mFetcher->cancel(entry.first);
        return true;
    });
    mFetcher->update();
}

void PictureLoader::finish(net::PictureFetcher::Id id, bool ok, const std::string& bytes,
                           const std::string& error) {
    const auto found = mRequests.find(id);
    if (found == mRequests.end()) return;
    // Taken out of the map before the callback, which may itself start another load and change
    // `mRequests`.
    Request request = std::move(found->second);
    mRequests.erase(found);
    if (!request.scope.isOpen() || !request.loaded) return;
    if (!ok) {
        mLog.debug("A picture could not be downloaded: {}", error);
        request.loaded(nullptr, error);
        return;
    }
    auto [picture, problem] = decode(bytes);
    if (!picture) mLog.debug("A downloaded picture is refused: {}", problem);
    request.loaded(std::move(picture), problem);
}

std::pair<PictureRef, std::string> PictureLoader::decode(const std::string& bytes) const {
    const std::optional<std::pair<int, int>> size = declaredPictureSize(bytes);
    if (!size) return {nullptr, "not a PNG or JPEG picture"};
    const auto [width, height] = *size;
    // The sides are checked first, which bounds the product at 4096 * 4096. A picture of 4096 x
    // 1024 holds exactly `MOST_PIXELS` and passes; 4096 x 1025 does not.
    if (width <= 0 || height <= 0 || width > MOST_SIDE || height > MOST_SIDE ||
        static_cast<long>(width) * height > MOST_PIXELS) {
        return {nullptr, fmt::format("a picture of {} x {} pixels is too large", width, height)};
    }
    std::optional<Bitmap> bitmap = mRasterizer.decodePicture(bytes);
    // The limits were checked against the header, so a bitmap of another size is refused too.
    if (!bitmap || bitmap->width != width || bitmap->height != height)
        return {nullptr, "the picture cannot be decoded"};
    PictureShape shape;
    // Read before the bitmap is moved away below. A picture of 200 x 100 pixels takes 100 x 50
    // layout units.
    shape.size = bitmap->size() / PIXELS_PER_UNIT;
    auto pixels = std::make_shared<Bitmap>(std::move(*bitmap));
    return {
        std::make_shared<const Picture>("downloaded picture", shape, [pixels] { return std::move(*pixels); }),
        std::string()};
}

} // namespace rummy
