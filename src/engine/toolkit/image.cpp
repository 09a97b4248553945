#include "engine/toolkit/image.h"

#include "engine/draw/shapes.h"
#include "engine/scene/fields.h"

namespace rummy {

void Image::load(const Fields& fields) {
    Graphic::load(fields);
    fields.read("picture", mPicture);
    fields.read("mode", mMode);
    fields.read("fill", mFill);
}

void Image::draw(const Painter& painter) {
    const Rect rect = node().rect();
    if (rect.isEmpty() || color().a <= 0) return;
    if (!mPicture) {
        painter.quad(nullptr, rect, color());
        return;
    }
    const Picture& picture = *mPicture;
    switch (mMode) {
    case ImageMode::Stretch: paintStretched(painter, picture, rect, color()); break;
    case ImageMode::Contain:
        paintStretched(painter, picture, fittedInside(rect, picture.shape().visibleSize()), color());
        break;
    case ImageMode::Cover: paintCovering(painter, picture, rect, color()); break;
    case ImageMode::Round: paintRound(painter, picture, rect, color()); break;
    case ImageMode::Radial: paintSwept(painter, picture, rect, color(), mFill); break;
    }
}

} // namespace rummy
