#include "engine/sdl/texture_atlas.h"

#include <algorithm>

namespace rummy::sdl {

namespace {

constexpr int PAGE_SIDE = 2048;
constexpr std::size_t MOST_PAGES = 2;
/// Linear filtering reads a texel beyond the edge, and a reduced picture a little more.
constexpr int BORDER = 2;
/// A page is emptied once no more than this share of what was placed on it is still drawn.
constexpr int MOST_KEPT_PERCENT = 25;

/// The bitmap with its edge pixels repeated round it, as a texture clamped at its edges reads them.
Bitmap withBorder(const Bitmap& bitmap) {
    Bitmap bordered(bitmap.width + 2 * BORDER, bitmap.height + 2 * BORDER);
    for (int y = 0; y < bordered.height; ++y) {
        const int fromY = std::clamp(y - BORDER, 0, bitmap.height - 1);
        for (int x = 0; x < bordered.width; ++x)
            bordered.at(x, y) = bitmap.at(std::clamp(x - BORDER, 0, bitmap.width - 1), fromY);
    }
    return bordered;
}

} // namespace

std::optional<TextureAtlas::Place> TextureAtlas::add(const Bitmap& bitmap) {
    if (!takes(bitmap)) return std::nullopt;
    for (std::size_t page = 0; page < mPages.size(); ++page)
        if (auto place = addTo(page, bitmap)) return place;
    if (mPages.size() == MOST_PAGES) return std::nullopt;

    Handle<SDL_Texture, SDL_DestroyTexture> texture(SDL_CreateTexture(
        mRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, PAGE_SIDE, PAGE_SIDE));
    if (!texture) return std::nullopt;
    SDL_SetTextureBlendMode(texture.get(), mBlending);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    mPages.push_back({std::move(texture), ShelfPacker(PAGE_SIDE), 0});
    return addTo(mPages.size() - 1, bitmap);
}

std::optional<TextureAtlas::Place> TextureAtlas::addTo(std::size_t page, const Bitmap& bitmap) {
    Page& on = mPages[page];
    const std::optional<glm::ivec2> corner = on.packer.place(bitmap.size() + Vec2(2 * BORDER));
    if (!corner) return std::nullopt;
    // Counted as placed even when the copy fails, since its room on the page is taken.
    ++on.placed;
    const Bitmap bordered = withBorder(bitmap);
    const SDL_Rect area{corner->x, corner->y, bordered.width, bordered.height};
    if (SDL_UpdateTexture(on.texture.get(), &area, bordered.pixels.data(), bordered.pitch()) != 0)
        return std::nullopt;
    ++on.bitmaps;
    const Vec2 inside = Vec2(*corner) + static_cast<float>(BORDER);
    return Place{page, {inside / float(PAGE_SIDE), (inside + bitmap.size()) / float(PAGE_SIDE)}};
}

void TextureAtlas::remove(const Place& place) {
    if (place.page >= mPages.size()) return;
    if (--mPages[place.page].bitmaps == 0) clear(place.page);
}

std::optional<std::size_t> TextureAtlas::pageMostlyGone() const {
    for (std::size_t page = 0; page < mPages.size(); ++page)
        if (mPages[page].placed > 0 && mPages[page].bitmaps * 100 <= mPages[page].placed * MOST_KEPT_PERCENT)
            return page;
    return std::nullopt;
}

void TextureAtlas::clear(std::size_t page) {
    mPages[page].packer.clear();
    mPages[page].bitmaps = 0;
    mPages[page].placed = 0;
}

} // namespace rummy::sdl
