#include "ui/skins/style_library.h"

#include "engine/assets/assets.h"

namespace rummy {
inline namespace VantoUiFramework {

namespace {

template <class Entry>
void loadFamily(std::map<std::string, UIStyle<Entry>>& family, Assets& assets, const GameSkins& skins) {
    const Data file = assets.readData(Entry::FILE);
    for (const Data& entries : file.members()) {
        UIStyle<Entry>& style = family.try_emplace(entries.key(), skins).first->second;
        Record(file, assets).convert(entries, style.allStyles());
        entries.checkAllRead();
    }
}

} // namespace

StyleLibrary::StyleLibrary(Assets& assets, const GameSkins& skins) {
    std::apply([&](auto&... families) { (loadFamily(families, assets, skins), ...); }, mFamilies);
}

} // namespace VantoUiFramework
} // namespace rummy
