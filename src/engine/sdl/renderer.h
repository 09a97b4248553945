#pragma once

#include "engine/draw/draw_list.h"
#include "engine/sdl/handles.h"

#include <map>

namespace rummy::sdl {

/// Draws draw lists, keeping a texture for each bitmap for as long as the game keeps the bitmap.
class Renderer {
public:
    /// Throws `DisplayError`.
    explicit Renderer(SDL_Window* window);

    Vec2 size() const;

    void draw(const DrawList& list);
    void present() { SDL_RenderPresent(mRenderer.get()); }
    Bitmap readPixels() const;

    void forgetTextures() { mTextures.clear(); }

private:
    struct Upload {
        std::weak_ptr<const Bitmap> source;
        Handle<SDL_Texture, SDL_DestroyTexture> texture;
        bool isOpaque = false;
    };

    const Upload& textureOf(const std::shared_ptr<const Bitmap>& bitmap);

    Handle<SDL_Renderer, SDL_DestroyRenderer> mRenderer;
    std::map<const Bitmap*, Upload> mTextures;
};

} // namespace rummy::sdl
