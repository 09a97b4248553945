#include "engine/sdl/renderer.h"

#include "engine/sdl/window.h"

#include <algorithm>

namespace rummy::sdl {

namespace {

SDL_BlendMode premultipliedBlending() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

SDL_Rect wholePixels(const Rect& rect) {
    const glm::ivec2 min(glm::round(rect.min));
    const glm::ivec2 max(glm::round(rect.max));
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

bool isOpaque(const DrawList& list, const DrawList::Batch& batch) {
    const auto first = list.vertices.begin() + static_cast<std::ptrdiff_t>(batch.firstVertex);
    return std::all_of(first, first + static_cast<std::ptrdiff_t>(batch.vertexCount),
                       [](const DrawList::Vertex& vertex) { return vertex.color[3] == SDL_ALPHA_OPAQUE; });
}

} // namespace

// SDL's software renderer is left out: it is jagged, slow, and cannot blend premultiplied colours.
Renderer::Renderer(SDL_Window* window)
    : mRenderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)) {
    if (!mRenderer || SDL_SetRenderDrawBlendMode(mRenderer.get(), premultipliedBlending()) != 0)
        throw DisplayError(std::string("cannot draw in the window: ") + SDL_GetError());
}

Vec2 Renderer::size() const {
    glm::ivec2 size(0);
    SDL_GetRendererOutputSize(mRenderer.get(), &size.x, &size.y);
    return size;
}

void Renderer::draw(const DrawList& list) {
    // First, because a new bitmap may lie at the address of one that is gone.
    std::erase_if(mTextures, [](const auto& entry) { return entry.second.source.expired(); });

    SDL_Renderer* renderer = mRenderer.get();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    for (const DrawList::Batch& batch : list.batches) {
        const Upload* upload = batch.bitmap ? &textureOf(batch.bitmap) : nullptr;
        SDL_Texture* texture = upload ? upload->texture.get() : nullptr;
        const SDL_Rect clip = wholePixels(batch.clip);
        if ((upload && texture == nullptr) || SDL_RectEmpty(&clip) == SDL_TRUE) continue;

        const DrawList::Vertex& first = list.vertices[batch.firstVertex];
        if (texture) {
            // Drawing over without blending spares reading what lies under it.
            const bool covers = upload->isOpaque && isOpaque(list, batch);
            SDL_SetTextureBlendMode(texture, covers ? SDL_BLENDMODE_NONE : premultipliedBlending());
        }
        constexpr int STRIDE = sizeof(DrawList::Vertex);
        SDL_RenderSetClipRect(renderer, &clip);
        SDL_RenderGeometryRaw(renderer, texture, &first.position.x, STRIDE,
                              reinterpret_cast<const SDL_Color*>(first.color.data()), STRIDE, &first.uv.x,
                              STRIDE, static_cast<int>(batch.vertexCount), nullptr, 0, 0);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

Bitmap Renderer::readPixels() const {
    const glm::ivec2 pixels(size());
    Bitmap bitmap(pixels.x, pixels.y);
    SDL_RenderReadPixels(mRenderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, bitmap.pixels.data(),
                         bitmap.pitch());
    return bitmap;
}

const Renderer::Upload& Renderer::textureOf(const std::shared_ptr<const Bitmap>& bitmap) {
    const auto [entry, isNew] = mTextures.try_emplace(bitmap.get());
    Upload& upload = entry->second;
    if (!isNew) return upload;

    upload.source = bitmap;
    upload.texture.reset(SDL_CreateTexture(mRenderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, bitmap->width, bitmap->height));
    if (upload.texture) {
        SDL_UpdateTexture(upload.texture.get(), nullptr, bitmap->pixels.data(), bitmap->pitch());
        upload.isOpaque = bitmap->isOpaque();
        SDL_SetTextureScaleMode(upload.texture.get(), SDL_ScaleModeLinear);
    }
    return upload;
}

} // namespace rummy::sdl
