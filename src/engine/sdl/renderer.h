#pragma once

#include "engine/draw/covering.h"
#include "engine/draw/draw_list.h"
#include "engine/sdl/handles.h"
#include "engine/sdl/texture_atlas.h"

#include <map>

namespace rummy::sdl {

/// Draws draw lists, keeping each bitmap on the graphics device for as long as the game keeps it: the small
/// ones that last on the pages of an atlas, so that neighbours go in one call. What opaque pictures above it
/// hide is left out.
class Renderer {
public:
    /// Throws `DisplayError`.
    explicit Renderer(SDL_Window* window);

    Vec2 size() const;

    void draw(const DrawList& frame);
    void present() { SDL_RenderPresent(mRenderer.get()); }
    Bitmap readPixels() const;

    void forgetTextures();

private:
    /// A bitmap on the graphics device: in a texture of its own at first, on a page of the atlas once it has
    /// been drawn for a while.
    struct Upload {
        std::weak_ptr<const Bitmap> source;
        Handle<SDL_Texture, SDL_DestroyTexture> texture;
        std::optional<TextureAtlas::Place> place;
        std::uint64_t firstFrame = 0;
        bool isOpaque = false;
        /// In fractions of the bitmap, a texel inside its opaque pixels, which filtering mixes with nothing.
        std::optional<Rect> opaqueArea;
    };

    /// What goes to SDL in one call: consecutive batches with one texture, clip and blending.
    struct Run {
        SDL_Texture* texture = nullptr;
        SDL_Rect clip{};
        SDL_BlendMode blending = SDL_BLENDMODE_NONE;

        bool goesOn(const Run& run) const {
            return texture == run.texture && SDL_RectEquals(&clip, &run.clip) == SDL_TRUE &&
                   blending == run.blending;
        }
    };

    /// How the batch is drawn, and where its texture coordinates lie in the texture; nothing when it is not.
    std::optional<Run> runOf(const DrawList& list, const DrawList::Batch& batch, Rect& uv);
    Upload& textureOf(const std::shared_ptr<const Bitmap>& bitmap);
    void uploadAlone(Upload& upload, const Bitmap& bitmap);
    /// Moves a bitmap that has been drawn for a while onto the atlas.
    void settle(Upload& upload, const Bitmap& bitmap);
    /// Back to a texture of its own, from a page that is emptied.
    void standAlone(Upload& upload);
    /// Sends the triangles gathered since the last call.
    void flush();

    Handle<SDL_Renderer, SDL_DestroyRenderer> mRenderer;
    std::map<const Bitmap*, Upload> mTextures;
    TextureAtlas mAtlas;
    Covering mCovering;
    std::uint64_t mFrame = 0;

    Run mRun;
    std::vector<DrawList::Vertex> mRunVertices;
};

} // namespace rummy::sdl
