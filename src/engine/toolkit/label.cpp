#include "engine/toolkit/label.h"

#include "engine/scene/fields.h"
#include "engine/text/unicode.h"
#include "engine/toolkit/canvas_scaler.h"

#include <cmath>

namespace rummy {

namespace {

constexpr float ITALIC_SLANT = 0.2f;

bool isUprightAt(const Transform& transform, float scale) {
    const float tolerance = scale * 0.001f;
    return glm::length(transform.xAxis - Vec2(scale, 0)) < tolerance &&
           glm::length(transform.yAxis - Vec2(0, scale)) < tolerance;
}

/// Text that is scaled or turned is rendered a little too large, in steps of two, so that it stays crisp and
/// a tween does not render it anew in every frame.
float oversampling(float scale) {
    return std::exp2(std::ceil(std::log2(glm::clamp(scale * 1.2f, 0.25f, 4.0f))));
}

} // namespace

void Label::setText(std::string_view text) {
    setSpans({{std::string(text)}});
}

void Label::setMarkup(std::string_view markup) {
    setSpans(parseMarkup(markup));
}

std::string Label::text() const {
    std::string whole;
    for (const Span& span : mSpans) whole += span.text;
    return whole;
}

void Label::setFontStyle(FontStyle style) {
    if (change(mFormat.style, style)) mLayout.reset();
}

void Label::setFontSize(float size) {
    if (change(mFormat.size, size)) mLayout.reset();
}

void Label::setFont(const Font* font) {
    if (change(mFormat.font, font)) mLayout.reset();
}

const TextLayout& Label::layout() {
    const float width = (fitsWidth() ? mMaxWidth : node().size().x) - mMargin.total().x;
    if (!mLayout || width != mLayoutWidth) mLayout = TextLayout::of(mSpans, mFormat, width);
    mLayoutWidth = width;
    return *mLayout;
}

bool Label::fits() {
    const Vec2 spare = node().size() - mMargin.total() - layout().size;
    return !layout().isCut && spare.x > -1 && spare.y > -1;
}

void Label::load(const Fields& fields) {
    Graphic::load(fields);
    fields.read("font", mFormat.font);
    fields.read("size", mFormat.size);
    fields.read("bold", mFormat.style.isBold);
    fields.read("align", mFormat.align);
    fields.read("overflow", mFormat.overflow);
    fields.read("verticalAlign", mVerticalAlign);
    fields.read("fit", mFit);
    fields.read("maxWidth", mMaxWidth);
    if (fields.has("text")) setMarkup(fields.require<std::string>("text"));
    if (mFormat.font == nullptr) mFormat.font = &fields.assets().font("default");
}

void Label::layOut() {
    // The fit is set once, at load.
    if (mFit == Fit::None) return endLayout();
    const Vec2 wanted = layout().size + mMargin.total();
    const Vec2 present = node().sizeDelta();
    node().setSizeDelta({fitsWidth() ? wanted.x : present.x, mFit == Fit::Width ? present.y : wanted.y});
}

void Label::draw(const Painter& painter) {
    const TextLayout& text = layout();
    const Rect area = mMargin.inside(node().rect());
    float top = area.max.y - (area.size().y - text.size.y) * static_cast<float>(mVerticalAlign) / 2;

    Letterings used;
    for (const TextLayout::Line& line : text.lines) {
        const float left = area.min.x + (area.size().x - line.width) * static_cast<float>(line.align) / 2;
        // Capitals, not the font's own line box, are centred: that is what looks level in every font.
        const float baseline = top - (text.lineHeight + mFormat.font->capHeight() * mFormat.size) / 2;
        if (painter.canShow({{left, top - text.lineHeight}, {left + line.width, top}}))
            for (const TextLayout::Run& run : line.runs)
                drawRun(painter, run.span, {left + run.x, baseline}, used);
        top -= text.lineHeight;
    }
    mLetterings = std::move(used);
}

void Label::setSpans(std::vector<Span> spans) {
    for (Span& span : spans) span.text = unicode::cleaned(span.text);
    if (change(mSpans, spans)) mLayout.reset();
}

void Label::drawRun(const Painter& painter, const Span& span, Vec2 origin, Letterings& used) const {
    const float canvas = CanvasScaler::pixelsPerUnit(node());
    const bool isOnPixels = isUprightAt(painter.transform(), canvas) && !mFormat.style.isItalic;
    const float scale = canvas * (isOnPixels ? 1 : oversampling(painter.transform().largestScale() / canvas));
    const auto& lettering =
        used.emplace_back(mFormat.font->lettering(span.text, span.isBold, mFormat.size * scale));

    const Transform fromPixels{
        {1 / scale, 0}, {mFormat.style.isItalic ? ITALIC_SLANT / scale : 0, 1 / scale}, origin};
    const Painter pen =
        isOnPixels ? painter.inPixels().nested({.origin = glm::round(painter.transform().point(origin))}, 1)
                   : painter.nested(fromPixels, 1);
    const Vec2 size = lettering->bitmap.size();
    const Vec2 corner{-lettering->origin.x, lettering->origin.y - size.y};
    const Color ink = span.color ? span.color->withAlpha(span.color->a * color().a) : color();
    pen.quad({lettering, &lettering->bitmap}, {corner, corner + size}, ink);
}

} // namespace rummy
