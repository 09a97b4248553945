#pragma once

#include "engine/assets/clip.h"
#include "engine/assets/data.h"
#include "engine/draw/picture.h"
#include "engine/text/font.h"

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rummy {

/// The folder of assets. Each is loaded once, when it is first asked for; one that is missing or broken
/// throws `AssetError`.
class Assets {
public:
    /// With a cache, data files that other games in this process parsed already are copied, not parsed.
    Assets(std::filesystem::path root, Rasterizer& rasterizer, DataCache* dataCache = nullptr);

    std::filesystem::path path(std::string_view file) const { return mRoot / file; }
    std::string read(std::string_view file) const;
    Data readData(std::string_view file) const;

    /// The names, without ".yaml" and in alphabetical order, of the data files directly in `folder`.
    std::vector<std::string> listData(std::string_view folder) const;

    /// "cards/face" is art/cards/face.png, with its slices and bleed from art/shapes.yaml.
    PictureRef picture(std::string_view name);

    /// Opens every picture of the art folder, so that a broken one stops the start.
    void checkPictures();

    /// A family of fonts/fonts.yaml.
    const Font& font(std::string_view name);

    /// "coin" is clips/coin.json.
    ClipRef clip(std::string_view name);

    /// "FX/Slide" is sounds/FX/Slide.ogg, whether or not it is there.
    std::filesystem::path soundPath(std::string_view name) const;

    /// The same, for a sound that must be there and whole.
    std::filesystem::path checkedSoundPath(std::string_view name) const;

private:
    template <class T>
    using ByName = std::map<std::string, T, std::less<>>;

    void loadShapes();
    void loadFonts();
    std::shared_ptr<Typeface> typeface(const Data& name);
    PictureRef loadPicture(std::string_view name) const;

    std::filesystem::path mRoot;
    Rasterizer& mRasterizer;
    DataCache* mDataCache;
    ByName<PictureShape> mShapes;
    ByName<PictureRef> mPictures;
    ByName<std::shared_ptr<Typeface>> mTypefaces;
    ByName<Font> mFonts;
    ByName<ClipRef> mClips;
};

} // namespace rummy
