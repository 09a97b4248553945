/*
 * Renders text in one of two weights and shares the result through weak pointers, so the pixels go
 * with their last holder.
 */
#include "engine/text/font.h"

#include <utility>

namespace rummy {

Font::Font(std::shared_ptr<Typeface> regular, std::shared_ptr<Typeface> bold)
    : mRegular(std::move(regular)), mBold(std::move(bold)) {}

std::shared_ptr<const Lettering> Font::lettering(const std::string& text, bool isBold,
                                                 float pixelSize) const {
    std::weak_ptr<const Lettering>& entry = mInUse[{text, isBold, pixelSize}];
    if (auto shared = entry.lock()) return shared;
    auto made = std::make_shared<const Lettering>(typeface(isBold).render(text, pixelSize));
    entry = made;
    // `made` still holds the new entry, so this drops only those that nobody uses.
    std::erase_if(mInUse, [](const auto& other) { return other.second.expired(); });
    return made;
}

} // namespace rummy
