#pragma once

#include "engine/draw/shelf_packer.h"
#include "engine/sdl/handles.h"

#include <optional>
#include <vector>

namespace rummy::sdl {

/// A few large textures that small bitmaps share, so that the pieces of a card, or a row of buttons, are
/// drawn in one call: a renderer without a graphics card pays for every call that it is given.
class TextureAtlas {
public:
    /// Where a bitmap lies: its page, and its rectangle in fractions of the page.
    struct Place {
        std::size_t page = 0;
        Rect uv;
    };

    /// A bitmap wider or higher than this keeps a texture of its own.
    static constexpr int LARGEST = 512;

    static bool takes(const Bitmap& bitmap) {
        return bitmap.width > 0 && bitmap.height > 0 && bitmap.width <= LARGEST && bitmap.height <= LARGEST;
    }

    /// `blending` is that of every page.
    TextureAtlas(SDL_Renderer* renderer, SDL_BlendMode blending) : mRenderer(renderer), mBlending(blending) {}

    /// Copies the bitmap onto a page, with a border of its own edge pixels so that filtering at its edge
    /// reads what a texture of its own would; nothing when it is too large or every page is full.
    std::optional<Place> add(const Bitmap& bitmap);
    /// The bitmap is no longer drawn. A page on which nothing is left is cleared for new ones.
    void remove(const Place& place);

    SDL_Texture* texture(std::size_t page) const { return mPages[page].texture.get(); }

    /// A full page on which most bitmaps are gone, to be emptied for new ones; nothing when no page is.
    std::optional<std::size_t> pageMostlyGone() const;
    /// Empties the page; what lay on it must be drawn from elsewhere.
    void clear(std::size_t page);

    /// The graphics device lost its textures.
    void forget() { mPages.clear(); }

private:
    struct Page {
        Handle<SDL_Texture, SDL_DestroyTexture> texture;
        ShelfPacker packer;
        int bitmaps = 0; ///< On the page and still drawn.
        int placed = 0;  ///< Since the page was last cleared.
    };

    std::optional<Place> addTo(std::size_t page, const Bitmap& bitmap);

    SDL_Renderer* mRenderer;
    SDL_BlendMode mBlending;
    std::vector<Page> mPages;
};

} // namespace rummy::sdl
