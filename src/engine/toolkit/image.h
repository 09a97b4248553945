#pragma once

#include "engine/core/enum_names.h"
#include "engine/draw/picture.h"
#include "engine/toolkit/graphic.h"

namespace rummy {

/// How a picture takes up its node: see engine/draw/shapes.h.
RUMMY_NAMED_ENUM(ImageMode, Stretch, Contain, Cover, Round, Radial)

/// A picture multiplied by a colour; without a picture, a plain rectangle of that colour.
class Image final : public Graphic {
public:
    using Graphic::Graphic;

    const PictureRef& picture() const { return mPicture; }
    void setPicture(const PictureRef& picture) { change(mPicture, picture); }

    /// How much of a radial image shows, from 0 to 1.
    float fill() const { return mFill; }
    void setFill(float fill) { change(mFill, glm::clamp(fill, 0.0f, 1.0f)); }

    void load(const Fields& fields) override;
    void draw(const Painter& painter) override;

private:
    PictureRef mPicture;
    ImageMode mMode = ImageMode::Stretch;
    float mFill = 1;
};

} // namespace rummy
