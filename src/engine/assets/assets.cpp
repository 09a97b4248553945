/*
 * Finds, checks and keeps the assets below one root folder. The constructor reads shapes and fonts
 * at once, since loading a picture looks up its shape and `font` searches just what is already
 * there. Pictures, clips and typefaces go through `cached`, which loads a name on its first
 * request and then finds it in a map. Sounds are not kept: callers get a path, and the checked
 * variant reads the file merely to judge it.
 */
#include "engine/assets/assets.h"

#include "engine/assets/png.h"
#include "engine/assets/record.h"
#include "engine/core/files.h"

#include <fmt/core.h>

#include <algorithm>

namespace rummy {

namespace {

/// The build renders the art at twice its size in layout units.
constexpr float ART_PIXELS_PER_UNIT = 2;

constexpr std::string_view SHAPES_FILE = "art/shapes.yaml";
constexpr std::string_view FONTS_FILE = "fonts/fonts.yaml";

std::string soundFile(std::string_view name) {
    return fmt::format("sounds/{}.ogg", name);
}

/// An Ogg stream is a row of pages, and the last one says that it is the last.
bool isWholeOgg(std::string_view bytes) {
    constexpr std::size_t HEADER_SIZE = 27;
    constexpr std::size_t FLAGS_AT = 5;
    constexpr unsigned END_OF_STREAM = 4;
    // A page is its header, a table of segment lengths counted by the header's last byte, and the
    // segments themselves. Two segments of 255 and 10 bytes make a page of 27 + 2 + 265 = 294
    // bytes.
    while (bytes.size() >= HEADER_SIZE && bytes.starts_with("OggS")) {
        const std::size_t segments = static_cast<unsigned char>(bytes[HEADER_SIZE - 1]);
        std::size_t pageSize = HEADER_SIZE + segments;
        for (const char length : bytes.substr(HEADER_SIZE, segments))
            pageSize += static_cast<unsigned char>(length);
        // Tested before the flag, so that a last page cut short does not pass as the end.
        if (pageSize > bytes.size()) break;
        if ((static_cast<unsigned char>(bytes[FLAGS_AT]) & END_OF_STREAM) != 0) return true;
        bytes.remove_prefix(pageSize);
    }
    return false;
}

template <class Map, class Load>
auto& cached(Map& cache, std::string_view name, Load load) {
    auto found = cache.find(name);
    // If `load` throws, nothing is stored and the next request tries again. Map entries stay in
    // place as others join, so the returned reference keeps its target.
    if (found == cache.end()) found = cache.emplace(name, load()).first;
    return found->second;
}

} // namespace

Assets::Assets(std::filesystem::path root, Rasterizer& rasterizer, DataCache* dataCache)
    : mRoot(std::move(root)), mRasterizer(rasterizer), mDataCache(dataCache) {
    if (std::error_code error; !std::filesystem::is_directory(mRoot, error))
        throw AssetError(mRoot.string(), "the folder of assets is missing");
    loadShapes();
    loadFonts();
}

std::string Assets::read(std::string_view file) const {
    std::error_code error;
    std::string bytes = readFile(path(file), error);
    if (error) throw AssetError(file, error.message());
    return bytes;
}

Data Assets::readData(std::string_view file) const {
    const std::string yaml = read(file);
    return mDataCache != nullptr ? mDataCache->parse(yaml, file) : Data::parse(yaml, file);
}

std::vector<std::string> Assets::listData(std::string_view folder) const {
    std::vector<std::string> names;
    std::error_code error;
    // With `error` passed, a folder that cannot be opened gives an empty list instead of throwing.
    // Directory order is unspecified, hence the sort.
    for (const auto& entry : std::filesystem::directory_iterator(path(folder), error))
        if (entry.path().extension() == ".yaml") names.push_back(entry.path().stem().string());
    std::ranges::sort(names);
    return names;
}

PictureRef Assets::picture(std::string_view name) {
    return cached(mPictures, name, [&] { return loadPicture(name); });
}

void Assets::checkPictures() {
    const std::filesystem::path art = path("art");
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(art, error)) {
        if (entry.path().extension() != ".png") continue;
        // art/cards/face.png becomes "cards/face", the form that `picture` takes, so this fills
        // its cache too. The PNG is checked here but not yet decoded.
        picture(entry.path().lexically_relative(art).replace_extension().generic_string());
    }
}

const Font& Assets::font(std::string_view name) {
    const auto found = mFonts.find(name);
    if (found == mFonts.end()) throw AssetError(FONTS_FILE, fmt::format("there is no font \"{}\"", name));
    return found->second;
}

ClipRef Assets::clip(std::string_view name) {
    const std::string file = fmt::format("clips/{}.json", name);
    return cached(mClips, name, [&] { return std::make_shared<const Clip>(read(file), file); });
}

std::filesystem::path Assets::soundPath(std::string_view name) const {
    return path(soundFile(name));
}

std::filesystem::path Assets::checkedSoundPath(std::string_view name) const {
    if (!isWholeOgg(read(soundFile(name)))) throw AssetError(soundFile(name), "not a whole Ogg file");
    return soundPath(name);
}

void Assets::loadShapes() {
    const Data shapes = readData(SHAPES_FILE);
    for (const Data& entry : shapes.members()) {
        const Record record(entry, *this);
        record.read("slice", mShapes[entry.key()].slice);
        record.read("bleed", mShapes[entry.key()].bleed);
        // Must follow both reads, because it throws at a key that has not been looked up.
        entry.checkAllRead();
    }
}

void Assets::loadFonts() {
    const Data families = readData(FONTS_FILE);
    for (const Data& family : families.members())
        mFonts.emplace(family.key(), Font(typeface(family.at("regular")), typeface(family.at("bold"))));
}

std::shared_ptr<Typeface> Assets::typeface(const Data& name) {
    return cached(mTypefaces, name.text(), [&] {
        const std::string file = "fonts/" + name.text();
        std::shared_ptr<Typeface> opened = mRasterizer.openTypeface(read(file));
        if (!opened) throw AssetError(file, "not a font");
        return opened;
    });
}

PictureRef Assets::loadPicture(std::string_view name) const {
    const std::string file = fmt::format("art/{}.png", name);
    std::error_code error;
    const std::size_t size = readFileInto(path(file), mReadRoom, error);
    if (error) throw AssetError(file, error.message());
    const std::string_view read(mReadRoom.data(), size);
    auto [bytes, pixels] = mDataCache != nullptr ? mDataCache->png(read, file) : checkPng(read);
    if (!pixels) throw AssetError(file, "not a whole PNG picture");

    // The skins' pictures of one name share their shape, so the folder can be left open with "*".
    auto found = mShapes.find(name);
    if (found == mShapes.end()) found = mShapes.find(fmt::format("*/{}", name.substr(name.rfind('/') + 1)));
    PictureShape shape = found == mShapes.end() ? PictureShape() : found->second;
    // `shape` is a copy, because pictures that share a "*" entry can differ in size. A PNG of 300
    // by 200 pixels measures 150 by 100 units.
    shape.size = *pixels / ART_PIXELS_PER_UNIT;

    // Holds the encoded bytes and refers to the rasterizer itself, not to this object, so the
    // rasterizer must outlive the pictures. A decoding fault surfaces when this runs, not when the
    // picture is loaded.
    auto decode = [&rasterizer = mRasterizer, file, png = std::move(bytes)] {
        std::optional<Bitmap> bitmap = rasterizer.decodePicture(*png);
        if (!bitmap) throw AssetError(file, "cannot be decoded");
        return std::move(*bitmap);
    };
    return std::make_shared<const Picture>(std::string(name), shape, std::move(decode));
}

} // namespace rummy
