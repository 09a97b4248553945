#pragma once

#include "engine/text/text_layout.h"
#include "engine/toolkit/graphic.h"

namespace rummy {

RUMMY_NAMED_ENUM(VerticalAlign, Top, Middle, Bottom)

/// Which of a node's sides follow what is in it.
RUMMY_NAMED_ENUM(Fit, None, Width, Height, Both)

class Label final : public Graphic {
public:
    using Graphic::Graphic;

    /// Shows the text just as it is, whoever wrote it.
    void setText(std::string_view text);

    /// Only for the game's own markup: text from outside goes into it through `escapeMarkup`.
    void setMarkup(std::string_view markup);

    /// Without any markup.
    std::string text() const;

    const TextFormat& format() const { return mFormat; }
    void setFontStyle(FontStyle style);
    void setFontSize(float size);
    void setFont(const Font* font);

    Insets margin() const { return mMargin; }
    void setMargin(Insets margin) { change(mMargin, margin); }

    /// The text as it is broken into lines at the node's present width.
    const TextLayout& layout();

    /// Whether the whole text shows inside the node, with no word split.
    bool fits();

    void load(const Fields& fields) override;
    void layOut() override;
    void draw(const Painter& painter) override;

private:
    using Letterings = std::vector<std::shared_ptr<const Lettering>>;

    void setSpans(std::vector<Span> spans);
    bool fitsWidth() const { return mFit == Fit::Width || mFit == Fit::Both; }
    void drawRun(const Painter& painter, const Span& span, Vec2 origin, Letterings& used) const;

    std::vector<Span> mSpans;
    TextFormat mFormat;
    Insets mMargin;
    VerticalAlign mVerticalAlign = VerticalAlign::Middle;
    Fit mFit = Fit::None;
    float mMaxWidth = 100000; ///< For a label whose width follows its text.

    std::optional<TextLayout> mLayout;
    float mLayoutWidth = 0;
    Letterings mLetterings; ///< Held on to, so that the next frame finds them ready.
};

} // namespace rummy
