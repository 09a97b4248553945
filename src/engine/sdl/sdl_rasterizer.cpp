#include "engine/sdl/sdl_rasterizer.h"

#include "engine/sdl/handles.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace rummy::sdl {

namespace {

/// Text is measured at one large size, so that it breaks into the same lines on every screen.
constexpr float MEASURING_SIZE = 256;

/// Fonts are opened in whole points; at this resolution a point is an eighth of a pixel.
constexpr int POINTS_PER_PIXEL = 8;
constexpr unsigned DOTS_PER_INCH = 72 / POINTS_PER_PIXEL;

// Beyond this the open sizes start afresh, so that resizing the window cannot fill the memory.
constexpr std::size_t MOST_OPEN_SIZES = 32;
/// The widths of words measured lately; a long chat only takes their slots over.
constexpr std::size_t KNOWN_WIDTH_SLOTS = 8192;

/// Copies the surface, with a clear margin of this many pixels round it.
std::optional<Bitmap> premultiplied(const Surface& surface, int margin) {
    if (!surface) return std::nullopt;
    // Opaque pixels are already premultiplied: they are converted in one pass, as a large background is.
    const Uint32 format = surface->format->format;
    if (!SDL_ISPIXELFORMAT_INDEXED(format) && !SDL_ISPIXELFORMAT_ALPHA(format) &&
        SDL_HasColorKey(surface.get()) == SDL_FALSE && surface->w > 0 && surface->h > 0) {
        Bitmap bitmap(surface->w + 2 * margin, surface->h + 2 * margin);
        if (SDL_ConvertPixels(surface->w, surface->h, format, surface->pixels, surface->pitch,
                              SDL_PIXELFORMAT_ARGB8888, &bitmap.at(margin, margin), bitmap.pitch()) == 0)
            return bitmap;
    }
    const Surface argb(SDL_ConvertSurfaceFormat(surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!argb || argb->w <= 0 || argb->h <= 0) return std::nullopt;
    Bitmap bitmap(argb->w + 2 * margin, argb->h + 2 * margin);
    SDL_PremultiplyAlpha(argb->w, argb->h, SDL_PIXELFORMAT_ARGB8888, argb->pixels, argb->pitch,
                         SDL_PIXELFORMAT_ARGB8888, &bitmap.at(margin, margin), bitmap.pitch());
    return bitmap;
}

SDL_RWops* streamOf(std::string_view bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

class TtfTypeface final : public Typeface {
public:
    explicit TtfTypeface(std::string bytes) : mBytes(std::move(bytes)) {
        TTF_Init();
        mMeasuring = open(MEASURING_SIZE);
        int top = 0;
        if (mMeasuring) TTF_GlyphMetrics32(mMeasuring.get(), 'H', nullptr, nullptr, nullptr, &top, nullptr);
        mCapHeight = static_cast<float>(top) / MEASURING_SIZE;
    }

    ~TtfTypeface() override {
        mSizes.clear();
        mMeasuring.reset();
        TTF_Quit();
    }

    bool isOpen() const { return mMeasuring != nullptr; }

    float width(const std::string& text) override {
        KnownWidth& known = mWidths[std::hash<std::string>{}(text) % mWidths.size()];
        if (known.text != text) {
            known.text = text;
            known.width = 0;
            TTF_SizeUTF8(mMeasuring.get(), text.c_str(), &known.width, nullptr);
        }
        return static_cast<float>(known.width) / MEASURING_SIZE;
    }

    float capHeight() const override { return mCapHeight; }

    Lettering render(const std::string& text, float pixelSize) override {
        if (mSizes.size() > MOST_OPEN_SIZES) mSizes.clear();
        OpenFont& font = mSizes[pixelSize];
        if (!font) font = open(pixelSize);
        if (!font) return {};

        const Surface surface(TTF_RenderUTF8_Blended(font.get(), text.c_str(), {255, 255, 255, 255}));
        std::optional<Bitmap> bitmap = premultiplied(surface, 1);
        if (!bitmap) return {};
        return {std::move(*bitmap), {1, 1 + TTF_FontAscent(font.get())}};
    }

private:
    using OpenFont = Handle<TTF_Font, TTF_CloseFont>;

    /// A word and its width at the measuring size. Each word has one slot, picked by its hash, which it takes
    /// from the word before it; the slots are all made at the start, so that measuring never grows them.
    struct KnownWidth {
        std::string text;
        int width = 0;
    };

    OpenFont open(float pixelSize) const {
        const int points =
            std::max(POINTS_PER_PIXEL, static_cast<int>(std::lround(pixelSize * POINTS_PER_PIXEL)));
        OpenFont font(TTF_OpenFontDPIRW(streamOf(mBytes), SDL_TRUE, points, DOTS_PER_INCH, DOTS_PER_INCH));
        // Letters at fractions of a pixel keep a line as wide as it was measured.
        if (font) TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT_SUBPIXEL);
        return font;
    }

    std::string mBytes;
    OpenFont mMeasuring;
    float mCapHeight = 0;
    std::map<float, OpenFont> mSizes;
    std::vector<KnownWidth> mWidths = std::vector<KnownWidth>(KNOWN_WIDTH_SLOTS);
};

class SdlRasterizer final : public Rasterizer {
public:
    std::unique_ptr<Typeface> openTypeface(std::string bytes) override {
        auto typeface = std::make_unique<TtfTypeface>(std::move(bytes));
        return typeface->isOpen() ? std::move(typeface) : nullptr;
    }

    std::optional<Bitmap> decodePicture(std::string_view bytes) override {
        return premultiplied(Surface(IMG_Load_RW(streamOf(bytes), SDL_TRUE)), 0);
    }
};

} // namespace

std::unique_ptr<Rasterizer> makeRasterizer() {
    return std::make_unique<SdlRasterizer>();
}

bool savePng(const Bitmap& bitmap, const std::filesystem::path& file) {
    const Surface surface = surfaceOver(bitmap, SDL_PIXELFORMAT_RGB888);
    return surface && IMG_SavePNG(surface.get(), file.c_str()) == 0;
}

} // namespace rummy::sdl
