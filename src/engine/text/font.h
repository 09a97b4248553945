#pragma once

#include "engine/platform/rasterizer.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace rummy {

/// A family in two weights.
class Font {
public:
    Font(std::shared_ptr<Typeface> regular, std::shared_ptr<Typeface> bold);

    /// In ems.
    float width(const std::string& text, bool isBold) const { return typeface(isBold).width(text); }
    float capHeight() const { return mRegular->capHeight(); }

    /// Labels that show the same text share its pixels, for as long as any of them holds on to these.
    std::shared_ptr<const Lettering> lettering(const std::string& text, bool isBold, float pixelSize) const;

private:
    Typeface& typeface(bool isBold) const { return isBold ? *mBold : *mRegular; }

    std::shared_ptr<Typeface> mRegular;
    std::shared_ptr<Typeface> mBold;
    mutable std::map<std::tuple<std::string, bool, float>, std::weak_ptr<const Lettering>> mInUse;
};

struct FontStyle {
    bool isBold = false;
    bool isItalic = false;
    bool isUpperCase = false;

    bool operator==(const FontStyle&) const = default;
};

} // namespace rummy
