/*
 * Writes small sheets of texts into a temporary folder and checks what a Localization built on
 * them answers. The sheet helper puts HEADER before a test's rows, writes the file and builds a
 * new Localization over the fixture's one Assets and store, so a second call acts as a second run
 * that finds the language kept by the first. A faulty sheet must throw while the Localization is
 * being built.
 */
#include "engine/text/localization.h"
#include "tests/engine/fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy {
namespace {

constexpr std::string_view HEADER = "key,English,French,German,Spanish,Italian,Portuguese\n";

class LocalizationTest : public ::testing::Test {
protected:
    Localization sheet(std::string_view rows) {
        folder.write("locale/texts.csv", std::string(HEADER) + std::string(rows));
        return {assets, store};
    }

    static std::filesystem::path withoutArtOrFonts(const TempFolder& folder) {
        folder.write("art/shapes.yaml", "{}\n");
        folder.write("fonts/fonts.yaml", "{}\n");
        return folder.path();
    }

    TempFolder folder;
    FakeRasterizer rasterizer;
    // The helper writes into folder during construction, so folder has to be declared above
    // assets; store likewise needs file and log above it.
    Assets assets{withoutArtOrFonts(folder), rasterizer};
    MemoryStoreFile file;
    LogLines log;
    KeyValueStore store{file, log.log};
};

TEST_F(LocalizationTest, TextsAreInTheChosenLanguageAndTheChoiceIsKept) {
    // A row may end in \r\n or \n, a doubled quote reads as one, a comma or line break within
    // quotes belongs to the text, and a blank line adds no key.
    const std::string rows = "PLAY,Play,Jouer,Spielen,Jugar,Gioca,Jogar\r\n"
                             "QUOTE,\"Say \"\"hi\"\", then go\",Fr,De,Es,It,\"Pt,\nwith a break\"\n"
                             "\n";
    Localization texts = sheet(rows);
    EXPECT_EQ(texts.language(), Language::English);
    EXPECT_EQ(texts.text("PLAY"), "Play");
    EXPECT_EQ(texts.text("QUOTE"), "Say \"hi\", then go");
    EXPECT_EQ(texts.text("MISSING_KEY"), "MISSING_KEY") << "a key that the sheet lacks reads as itself";
    EXPECT_FALSE(texts.hasKey("MISSING_KEY"));

    const Lifetime listener;
    int changes = 0;
    texts.onLanguageChanged.subscribe(listener.scope(), [&] { ++changes; });
    texts.setLanguage(Language::Portuguese);
    EXPECT_EQ(texts.text("PLAY"), "Jogar");
    EXPECT_EQ(texts.text("QUOTE"), "Pt,\nwith a break");
    texts.setLanguage(static_cast<Language>(99));
    EXPECT_EQ(texts.language(), Language::Portuguese) << "no such language";
    // Portuguese counts once; the refused 99 raises no event.
    EXPECT_EQ(changes, 1);

    EXPECT_EQ(store.getString(Localization::STORE_KEY), "Portuguese");
    EXPECT_EQ(sheet(rows).text("PLAY"), "Jogar") << "the next run starts in it";
    // A kept name that matches no language falls back to English.
    store.setString(Localization::STORE_KEY, "Klingon");
    EXPECT_EQ(sheet(rows).language(), Language::English);
}

TEST_F(LocalizationTest, ASheetWithAGapOrADoubleIsRefused) {
    for (const auto& [fault, rows] : std::vector<std::pair<std::string_view, std::string_view>>{
             {"an empty text", "PLAY,Play,,Spielen,Jugar,Gioca,Jogar\n"},
             {"a missing language", "PLAY,Play,Jouer,Spielen,Jugar,Gioca\n"},
             {"a language too many", "PLAY,Play,Jouer,Spielen,Jugar,Gioca,Jogar,Extra\n"},
             {"a key twice", "PLAY,Play,Jouer,Spielen,Jugar,Gioca,Jogar\nPLAY,a,b,c,d,e,f\n"},
             {"an open quotation", "PLAY,\"Play,Jouer,Spielen,Jugar,Gioca,Jogar\n"},
         }) {
        SCOPED_TRACE(fault);
        EXPECT_THROW(sheet(rows), AssetError);
    }
    // Both lines have three fields, so the header alone is at fault.
    folder.write("locale/texts.csv", "key,English,German\nPLAY,Play,Spielen\n");
    EXPECT_THROW(Localization(assets, store), AssetError) << "the header must name every language in order";
}

} // namespace
} // namespace rummy
