/*
 * Loads the text sheet once, checks it whole and then serves texts by key. The constructor turns
 * the CSV into one row of texts for each key, in the order of the languages, so that the chosen
 * language is simply an index into the row. A change of language goes to the store and then to the
 * listeners.
 */
#include "engine/text/localization.h"

#include "engine/assets/assets.h"
#include "engine/text/unicode.h"

#include <algorithm>

namespace rummy {

namespace {

using Row = std::vector<std::string>;

[[noreturn]] void fail(std::string_view fault) {
    throw AssetError(Localization::SHEET, fault);
}

std::vector<Row> parseCsv(std::string_view text) {
    std::vector<Row> rows{{""}};
    bool isQuoted = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // Within quotes, two quotation marks stand for one: `"a""b"` reads as `a"b`. This must
        // come before the test for a single mark, which would end the quoted part.
        if (isQuoted && text.substr(at, 2) == "\"\"")
            rows.back().back() += text[at++];
        else if (c == '"')
            isQuoted = !isQuoted;
        else if (!isQuoted && c == ',')
            rows.back().emplace_back();
        else if (!isQuoted && c == '\n')
            rows.push_back({""});
        else if (c != '\r')
            rows.back().back() += c;
    }
    if (isQuoted) fail("a quotation mark is never closed");
    // A blank line parses as one empty cell, and so does the end of a sheet that closes with a
    // line break.
    std::erase(rows, Row{""});
    return rows;
}

} // namespace

Localization::Localization(const Assets& assets, KeyValueStore& store)
    : mStore(store), mLanguage(parseEnum<Language>(store.getString(STORE_KEY)).value_or(Language::English)) {
    std::vector<Row> rows = parseCsv(assets.read(SHEET));
    const auto languages = enumNames<Language>();
    if (rows.empty() || !std::ranges::equal(std::span(rows.front()).subspan(1), languages))
        fail(fmt::format("the header must name a key and then {}", listedNames(Language{})));

    for (Row& row : std::span(rows).subspan(1)) {
        const std::string key = unicode::cleaned(row.front());
        // Without the key, the index of a text equals the index of its language.
        row.erase(row.begin());
        if (row.size() != languages.size() || std::ranges::count(row, "") > 0)
            fail(fmt::format("{} must have one text in each language", key));
        if (!mRows.emplace(key, std::move(row)).second) fail(fmt::format("{} has two rows", key));
    }
}

void Localization::setLanguage(Language language) {
    // `text` indexes the row with this value unchecked, so one out of range must not get in.
    if (static_cast<std::size_t>(language) >= enumNames<Language>().size()) return;
    mLanguage = language;
    mStore.setString(STORE_KEY, enumName(language));
    // Raised last, so that a listener that calls `text` already gets the new language.
    onLanguageChanged.raise();
}

std::string Localization::text(std::string_view key) const {
    const auto row = mRows.find(key);
    return row == mRows.end() ? std::string(key) : row->second[static_cast<std::size_t>(mLanguage)];
}

} // namespace rummy
