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

/// A bitmap goes onto the atlas once it has been drawn this many frames: what changes every frame, as a
/// counter or a clip does, keeps to textures of its own and leaves the pages to what stays.
constexpr std::uint64_t SETTLING_FRAMES = 30;

// SDL's software renderer is left out: it is jagged, slow, and cannot blend premultiplied colours.
Renderer::Renderer(SDL_Window* window)
    : mRenderer(SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)),
      mAtlas(mRenderer.get(), premultipliedBlending()),
      mCovering([this](const std::shared_ptr<const Bitmap>& bitmap) -> std::optional<Rect> {
          // A bitmap that the device could not take is not drawn, and so hides nothing.
          const Upload& upload = textureOf(bitmap);
          return upload.texture || upload.place ? upload.opaqueArea : std::nullopt;
      }) {
    if (!mRenderer || SDL_SetRenderDrawBlendMode(mRenderer.get(), premultipliedBlending()) != 0)
        throw DisplayError(std::string("cannot draw in the window: ") + SDL_GetError());
}

Vec2 Renderer::size() const {
    glm::ivec2 size(0);
    SDL_GetRendererOutputSize(mRenderer.get(), &size.x, &size.y);
    return size;
}

void Renderer::draw(const DrawList& frame) {
    ++mFrame;
    // First, because a new bitmap may lie at the address of one that is gone.
    std::erase_if(mTextures, [this](auto& entry) {
        if (!entry.second.source.expired()) return false;
        if (entry.second.place) mAtlas.remove(*entry.second.place);
        return true;
    });
    const DrawList& list = mCovering.shown(frame);

    SDL_Renderer* renderer = mRenderer.get();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, SDL_ALPHA_OPAQUE);
    SDL_RenderClear(renderer);
    for (const DrawList::Batch& batch : list.batches) {
        Rect uv{{0, 0}, {1, 1}};
        const std::optional<Run> run = runOf(list, batch, uv);
        if (!run) continue;
        if (!run->goesOn(mRun)) {
            flush();
            mRun = *run;
        }
        const auto first = list.vertices.begin() + static_cast<std::ptrdiff_t>(batch.firstVertex);
        for (auto vertex = first; vertex != first + static_cast<std::ptrdiff_t>(batch.vertexCount); ++vertex)
            mRunVertices.push_back({vertex->position, vertex->color, uv.min + vertex->uv * uv.size()});
    }
    flush();
    SDL_RenderSetClipRect(renderer, nullptr);
    // Once the frame has gone, since moving a bitmap may empty a page that its triangles still read.
    for (const DrawList::Batch& batch : list.batches)
        if (batch.bitmap) settle(textureOf(batch.bitmap), *batch.bitmap);
}

std::optional<Renderer::Run> Renderer::runOf(const DrawList& list, const DrawList::Batch& batch, Rect& uv) {
    Run run{nullptr, wholePixels(batch.clip), premultipliedBlending()};
    if (SDL_RectEmpty(&run.clip) == SDL_TRUE) return std::nullopt;
    if (!batch.bitmap) return run;
    Upload& upload = textureOf(batch.bitmap);
    if (upload.place) {
        run.texture = mAtlas.texture(upload.place->page);
        uv = upload.place->uv;
    } else {
        run.texture = upload.texture.get();
        // Drawing over without blending spares reading what lies under it.
        if (upload.isOpaque && isOpaque(list, batch)) run.blending = SDL_BLENDMODE_NONE;
    }
    if (run.texture == nullptr) return std::nullopt;
    return run;
}

void Renderer::flush() {
    if (mRunVertices.empty()) return;
    SDL_Renderer* renderer = mRenderer.get();
    if (mRun.texture != nullptr) SDL_SetTextureBlendMode(mRun.texture, mRun.blending);
    SDL_RenderSetClipRect(renderer, &mRun.clip);
    const DrawList::Vertex& first = mRunVertices.front();
    constexpr int STRIDE = sizeof(DrawList::Vertex);
    SDL_RenderGeometryRaw(renderer, mRun.texture, &first.position.x, STRIDE,
                          reinterpret_cast<const SDL_Color*>(first.color.data()), STRIDE, &first.uv.x, STRIDE,
                          static_cast<int>(mRunVertices.size()), nullptr, 0, 0);
    mRunVertices.clear();
    mRun = {};
}

void Renderer::forgetTextures() {
    mTextures.clear();
    mAtlas.forget();
}

Bitmap Renderer::readPixels() const {
    const glm::ivec2 pixels(size());
    Bitmap bitmap(pixels.x, pixels.y);
    SDL_RenderReadPixels(mRenderer.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, bitmap.pixels.data(),
                         bitmap.pitch());
    return bitmap;
}

Renderer::Upload& Renderer::textureOf(const std::shared_ptr<const Bitmap>& bitmap) {
    const auto [entry, isNew] = mTextures.try_emplace(bitmap.get());
    Upload& upload = entry->second;
    if (!isNew) return upload;

    upload.source = bitmap;
    upload.firstFrame = mFrame;
    upload.isOpaque = bitmap->isOpaque();
    if (const std::optional<Rect> area = bitmap->opaqueArea(); area && !area->grown(Vec2(-1)).isEmpty())
        upload.opaqueArea = Rect{(area->min + 1.0f) / bitmap->size(), (area->max - 1.0f) / bitmap->size()};
    uploadAlone(upload, *bitmap);
    return upload;
}

void Renderer::uploadAlone(Upload& upload, const Bitmap& bitmap) {
    upload.texture.reset(SDL_CreateTexture(mRenderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STATIC, bitmap.width, bitmap.height));
    if (!upload.texture) return;
    SDL_UpdateTexture(upload.texture.get(), nullptr, bitmap.pixels.data(), bitmap.pitch());
    SDL_SetTextureScaleMode(upload.texture.get(), SDL_ScaleModeLinear);
}

// Tried again every so many frames, since a page may have room by then.
void Renderer::settle(Upload& upload, const Bitmap& bitmap) {
    const std::uint64_t age = mFrame - upload.firstFrame;
    if (upload.place || age == 0 || age % SETTLING_FRAMES != 0 || !TextureAtlas::takes(bitmap)) return;
    upload.place = mAtlas.add(bitmap);
    if (!upload.place) {
        // Pages full of what is no longer drawn are emptied; what is still on them gets its own texture.
        const std::optional<std::size_t> page = mAtlas.pageMostlyGone();
        if (!page) return;
        for (auto& entry : mTextures) {
            Upload& each = entry.second;
            if (each.place && each.place->page == *page) standAlone(each);
        }
        mAtlas.clear(*page);
        upload.place = mAtlas.add(bitmap);
    }
    if (upload.place) upload.texture.reset();
}

void Renderer::standAlone(Upload& upload) {
    upload.place.reset();
    upload.firstFrame = mFrame;
    if (const std::shared_ptr<const Bitmap> bitmap = upload.source.lock()) uploadAlone(upload, *bitmap);
}

} // namespace rummy::sdl
