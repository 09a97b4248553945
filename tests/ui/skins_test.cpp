/*
 * Covers how the chosen skin index selects a game record and a style entry, and how the two differ
 * past the end. A game is started with a given index, in one test over a changed copy of the
 * assets, and its skin data is read directly. A record falls back to the last skin, while a style
 * entry gives nothing.
 */
#include "tests/ui/ui_test_support.h"

#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

TEST(SkinChoice, AnIndexPastTheEndRunsWithTheLastSkinsRecord) {
    for (const auto& [index, chosen] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{7, 1}}) {
        TestGame game({.skin = index});
        const GameSkins& skins = game.app().ui.skinData.gameSkin();
        ASSERT_EQ(skins.skins().size(), 2U);
        EXPECT_EQ(skins.currentSkinIndex(), index);
        // Addresses are compared because the record must be the very one in the list. Index 7
        // stays 7 as the current index, yet it uses the record of skin 1, the last of the two.
        EXPECT_EQ(&skins.currentGameData(), &skins.skins()[static_cast<std::size_t>(chosen)].gameData)
            << index;
        EXPECT_EQ(game.hasLogged("There is no skin 7"), index == 7);
    }
}

TEST(SkinChoice, ASkinSetThatListsNoSkinsTakesEveryRecordInNameOrder) {
    // The braces are doubled because the text goes through fmt, and fmt::runtime is needed as it
    // is an ordinary string, not a compile-time constant.
    const std::string record = "{{gameTitleAndroid: {}, gameMode: Offline, guestAvatars: [avatars/anna]}}";
    TestGame game({.skin = 0,
                   .assets = mirroredAssets(
                       "unlisted", {{"skins/skins.yaml", "skins: []\nskinIndex: 0\n"},
                                    {"skins/games/aaa.yaml", fmt::format(fmt::runtime(record), "First")},
                                    {"skins/games/zzz.yaml", fmt::format(fmt::runtime(record), "Last")}})});
    const GameSkins& skins = game.app().ui.skinData.gameSkin();
    // Records of the built assets may lie between the two added ones, so only the first and the
    // last are compared. Their file names, not their titles, put them there.
    ASSERT_GE(skins.skins().size(), 2U);
    EXPECT_EQ(skins.skins().front().gameData.gameTitle(), "First");
    EXPECT_EQ(skins.skins().back().gameData.gameTitle(), "Last");
    EXPECT_EQ(skins.currentGameData().gameTitle(), "First");
}

TEST(StyleEntries, OnlyTheSkinsOwnSlotCountsAndAnEmptyOneGivesNothing) {
    struct Case {
        int skin;
        std::vector<std::optional<TextDataStyle>> entries;
        const char* expected;
    };
    const auto entry = [](const char* text) { return std::optional(TextDataStyle{text}); };
    // Skin 3 is one past three entries and skin 1 has an empty slot; neither borrows a neighbour's
    // entry.
    for (const Case& test :
         {Case{2, {entry("a"), entry("b"), entry("c")}, "c"},
          Case{3, {entry("a"), entry("b"), entry("c")}, nullptr},
          Case{1, {entry("a"), std::nullopt, entry("c")}, nullptr}, Case{0, {entry("a")}, "a"}}) {
        SCOPED_TRACE(test.skin);
        TestGame game({.skin = test.skin});
        UITextDataStyle style(game.app().ui.skinData.gameSkin());
        style.allStyles() = test.entries;
        const TextDataStyle* current = style.currentStyle();
        if (test.expected == nullptr) {
            EXPECT_EQ(current, nullptr);
        } else {
            // Stops the test before the pointer is followed.
            ASSERT_NE(current, nullptr);
            EXPECT_EQ(current->text, test.expected);
        }
    }
}

} // namespace
} // namespace rummy::testing
