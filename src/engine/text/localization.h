#pragma once

#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/store/key_value_store.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rummy {

class Assets;

/// The values are the language codes, and the names are the sheet's column headings.
RUMMY_NAMED_ENUM(Language, English, French, German, Spanish, Italian, Portuguese)

/// The texts of the localisation sheet, in the language that the player has chosen.
class Localization {
public:
    static constexpr std::string_view SHEET = "locale/texts.csv";
    static constexpr std::string_view STORE_KEY = "language";

    /// Throws `AssetError` unless every row of the sheet has a text in every language.
    Localization(const Assets& assets, KeyValueStore& store);

    Language language() const { return mLanguage; }
    void setLanguage(Language language);

    bool hasKey(std::string_view key) const { return mRows.contains(key); }

    /// A key that the sheet lacks reads as itself.
    std::string text(std::string_view key) const;

    Event<> onLanguageChanged;

private:
    KeyValueStore& mStore;
    std::map<std::string, std::vector<std::string>, std::less<>> mRows;
    Language mLanguage;
};

} // namespace rummy
