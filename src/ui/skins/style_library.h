#pragma once

#include "ui/skins/styles.h"

#include <map>
#include <tuple>

namespace rummy {
inline namespace VantoUiFramework {

/// Every style of the game, by family and name.
class StyleLibrary {
public:
    /// Throws `AssetError` for a fault in any skin's entries.
    StyleLibrary(Assets& assets, const GameSkins& skins);

    /// The style that a widget's field "style" names; null when it has no such field.
    template <class Entry>
    UIStyle<Entry>* named(const Record& fields) {
        const Data* name = fields.data().find("style");
        if (name == nullptr) return nullptr;
        auto& family = std::get<Family<Entry>>(mFamilies);
        const auto found = family.find(name->text());
        if (found == family.end())
            name->fail(fmt::format("{} has no style \"{}\"", Entry::FILE, name->text()));
        return &found->second;
    }

private:
    template <class Entry>
    using Family = std::map<std::string, UIStyle<Entry>>;

    std::tuple<Family<ButtonStyle>, Family<ImageStyle>, Family<SpriteRendererStyle>, Family<TextStyle>,
               Family<TextDataStyle>, Family<TransformStyle>, Family<FlashStyle>>
        mFamilies;
};

} // namespace VantoUiFramework
} // namespace rummy
