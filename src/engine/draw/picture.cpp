#include "engine/draw/picture.h"

#include <utility>

namespace rummy {

namespace {

/// Linear filtering averages two texels; beyond about that it skips some, and edges sparkle.
constexpr float MOST_TEXELS_PER_PIXEL = 2.3f;
constexpr int SMALLEST_LEVEL = 8;

} // namespace

Picture::Picture(std::string name, PictureShape shape, std::function<Bitmap()> decode)
    : mName(std::move(name)), mShape(shape), mDecode(std::move(decode)) {}

const std::shared_ptr<const Bitmap>& Picture::bitmap(float pixelsPerUnit) const {
    if (mLevels.empty()) mLevels.push_back(std::make_shared<const Bitmap>(std::exchange(mDecode, nullptr)()));
    const float widest = mShape.size.x * pixelsPerUnit * MOST_TEXELS_PER_PIXEL;
    for (std::size_t level = 0;; ++level) {
        const Bitmap& candidate = *mLevels[level];
        if (candidate.size().x <= widest || candidate.width <= SMALLEST_LEVEL) return mLevels[level];
        if (level + 1 == mLevels.size())
            mLevels.push_back(std::make_shared<const Bitmap>(candidate.halved()));
    }
}

} // namespace rummy
