#include "engine/draw/picture.h"

#include <utility>

namespace rummy {

namespace {

/// The smallest level that still has a texel for each pixel it covers is drawn: a larger one costs its fill
/// in texels read, and a smaller one blurs. A hair under one, so that rounding keeps an exact half.
constexpr float FEWEST_TEXELS_PER_PIXEL = 0.99f;
constexpr int SMALLEST_LEVEL = 8;

} // namespace

Picture::Picture(std::string name, PictureShape shape, std::function<Bitmap()> decode)
    : mName(std::move(name)), mShape(shape), mDecode(std::move(decode)) {}

const std::shared_ptr<const Bitmap>& Picture::bitmap(float pixelsPerUnit) const {
    if (mLevels.empty()) mLevels.push_back(std::make_shared<const Bitmap>(std::exchange(mDecode, nullptr)()));
    const float narrowest = mShape.size.x * pixelsPerUnit * FEWEST_TEXELS_PER_PIXEL;
    for (std::size_t level = 0;; ++level) {
        const Bitmap& candidate = *mLevels[level];
        if (candidate.size().x < 2 * narrowest || candidate.width <= SMALLEST_LEVEL) return mLevels[level];
        if (level + 1 == mLevels.size())
            mLevels.push_back(std::make_shared<const Bitmap>(candidate.halved()));
    }
}

} // namespace rummy
