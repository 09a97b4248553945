/*
 * Plays the first scene through `TestGame`, with taps, keys and simulated time, and checks what a
 * player would see and what is stored. Each test builds its own game and lets it run before
 * touching anything, so that entrances are over and buttons have settled. The helpers above the
 * tests wrap the waits that a tap needs, because a button's click comes a moment after the
 * release. Nodes are found by their scene path, so renaming a node in the scene breaks the tests
 * that name it.
 */
#include "app/first_scene.h"
#include "tests/support/game/test_game.h"
#include "ui/dialogs/toast.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace rummy::testing {
namespace {

/// Long enough for any window, dialog or button to have come in.
constexpr float SETTLE = 1;

/// A tap on the visible strip of a card of the hand, which its right-hand neighbour does not cover.
void tapCard(TestGame& game, const Node& card) {
    // The card's place is read from its world transform, so the layout must be up to date before
    // the point is worked out.
    game.engine().stage.layOut();
    // 40 units to the left of the card's origin, in the card's own space, so the point follows a
    // card that is turned or moved.
    game.tapAt(card.toWorld().point({-40, 0}));
    game.run(0.5f);
}

/// Taps a button and waits for its click and for what it opens.
void press(TestGame& game, std::string_view path) {
    game.tap(path);
    game.run(SETTLE);
}

/// Empties the name field as a player would, and types into it.
void clearAndType(TestGame& game, std::string_view text) {
    game.tap("FirstScene/nameField");
    // Backspace deletes to the left. With the caret anywhere but at the end, some text would stay
    // and the loop below would not finish.
    game.engine().input.pressKey(Key::End);
    while (!game.node("FirstScene/nameField").get<TextField>()->text().empty())
        game.engine().input.pressKey(Key::Backspace);
    game.engine().input.typeText(text);
    game.run();
}

// The path must lead to a node that has a label, as the pointer is used without a check.
std::string labelOf(TestGame& game, std::string_view path) {
    return game.node(path).get<Label>()->text();
}

/// The shown labels below `node` whose text is cut or runs out of them.
std::vector<std::string> clippedLabels(const Node& node) {
    std::vector<std::string> clipped;
    node.visit([&](const Node& each) {
        // Hidden labels are passed over, so a window must be open before its texts can be tested.
        if (auto* label = each.get<Label>(); label != nullptr && each.isShown() && !label->fits())
            clipped.push_back(fmt::format("{} \"{}\"", each.name(), label->text()));
    });
    return clipped;
}

/// The bounds of a node and of all that is shown below it.
Rect extentOf(const Node& node) {
    // Starts from the node's own bounds, so the result covers the node even if nothing below it is
    // shown.
    Rect extent = node.worldBounds();
    node.visit([&](const Node& each) {
        // Leaves only this node out. Those below it are asked in their own turn.
        if (!each.isShown()) return;
        const Rect bounds = each.worldBounds();
        extent = {glm::min(extent.min, bounds.min), glm::max(extent.max, bounds.max)};
    });
    return extent;
}

// Read as raw bytes, since the contents are a picture.
std::string fileContents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(FirstScene, DrawsOnlyWhenSomethingChanged) {
    TestGame game;
    // A second of running lets the entrances end; after that a still scene must not draw.
    game.run(1);
    EXPECT_FALSE(game.lastFrameDrew());
}

TEST(FirstScene, SavesAPictureOfEachSkinWithoutADisplay) {
    std::vector<std::string> pictures;
    for (const int skin : {0, 1}) {
        TestGame game({.skin = skin});
        game.run(1);
        // The skin's number is part of the name, so the second picture does not overwrite the
        // first.
        const auto file =
            std::filesystem::path(::testing::TempDir()) / fmt::format("first-scene-{}.png", skin);
        game.savePng(file);
        // A rough lower bound, to catch a picture that is blank or nearly so.
        EXPECT_GT(std::filesystem::file_size(file), 10'000U);
        pictures.push_back(fileContents(file));
    }
    // Compares the encoded files, so this shows that the skins differ somewhere, not where.
    EXPECT_NE(pictures[0], pictures[1]) << "the two skins look alike";
}

TEST(FirstScene, DealsAHandWhoseWildCardsAreMarked) {
    TestGame game;
    game.run(1);
    struct Case {
        std::string card;
        bool isWild;
        bool isPrintedJoker;
    };
    const std::vector<Case> cases{
        {"C2, 0", true, false},  // the twos are wild
        {"N-5, 0", false, true}, // a printed joker has its own mark, not the wild one
        {"H12, 0", false, false},
        {"C7, 0", false, false},
    };
    for (const Case& test : cases) {
        // `get` is dereferenced at once: each name in the table must be a card of the dealt hand.
        const CardParts& parts = *game.node("FirstScene/hand/" + test.card).get<CardParts>();
        EXPECT_EQ(parts.jokerIcon->isShown(), test.isWild) << test.card;
        // Both marks are checked for each card, so one that shows the wrong mark, or both, fails
        // too.
        EXPECT_EQ(parts.jokerIconTop->isShown(), test.isPrintedJoker) << test.card;
        EXPECT_TRUE(parts.cardFace->isShown()) << test.card;
    }
    // Counts the whole hand, as the table above names only four of its cards.
    EXPECT_EQ(game.node("FirstScene/hand").children().size(), 9U);
}

TEST(FirstScene, ATapSelectsACardAndASecondTapPutsItBack) {
    TestGame game;
    game.run(1);
    Node& queen = game.node("FirstScene/hand/H12, 0");
    // The king is watched because a tap that landed on the wrong card of the hand could select it
    // instead.
    const CardObject& king = *game.node("FirstScene/hand/H13, 0").get<CardObject>();
    const CardObject& card = *queen.get<CardObject>();
    // Noted before the first tap, as the last check wants the card back at exactly this height.
    const float resting = queen.anchoredPosition().y;

    tapCard(game, queen);
    EXPECT_TRUE(card.mSelected);
    EXPECT_TRUE(card.parts().colorTint->isShown());
    // Asks for more than 10 units and not for an exact lift, so the distance can be tuned without
    // touching the test.
    EXPECT_GT(queen.anchoredPosition().y, resting + 10) << "a selected card stands out of the hand";
    EXPECT_FALSE(king.mSelected) << "the card under the finger is the one selected";

    tapCard(game, queen);
    EXPECT_FALSE(card.mSelected);
    EXPECT_FALSE(card.parts().colorTint->isShown());
    EXPECT_FLOAT_EQ(queen.anchoredPosition().y, resting);
}

TEST(FirstScene, TheSettingsSwitchesTurnTheSoundOffAndOnForGood) {
    TestGame game;
    game.run(SETTLE);
    PreferenceManager& preferences = game.app().preferences;
    press(game, "FirstScene/menu/settings/button");
    ASSERT_TRUE(game.node("FirstScene/settingsScreen").isShown());

    // `isOn` is a function and `volume` a reference, so each check reads the present value and not
    // the one from when the table was made. Both point into `game`, which must outlive the table.
    struct Case {
        std::string row;
        std::string key;
        std::function<bool()> isOn;
        const float& volume;
    };
    const std::vector<Case> cases{
        {"musicRow", "isMusicEnabled", [&] { return preferences.isMusicEnabled(); }, game.audio.musicVolume},
        {"effectsRow", "isSFXEnabled", [&] { return preferences.isSFXEnabled(); }, game.audio.effectsVolume},
    };
    for (const Case& test : cases) {
        const std::string path = "FirstScene/" + test.row + "/switch";
        const Slider& fill = *game.node(path).get<Slider>();
        // The presses below flip the switch, so the round makes sense only if it starts switched
        // on.
        ASSERT_TRUE(test.isOn()) << test.row;
        EXPECT_FLOAT_EQ(fill.value(), 1) << test.row;

        press(game, path);
        EXPECT_FALSE(test.isOn()) << test.row;
        EXPECT_FLOAT_EQ(test.volume, 0) << test.row;
        EXPECT_FLOAT_EQ(fill.value(), 0) << test.row << ": the switch shows it";
        // A missing key gives -1 and an empty store is read as an empty object, so only a written
        // 0 passes. The store is read with the game still running, which shows that the write does
        // not wait for the end.
        EXPECT_EQ(nlohmann::json::parse(game.store.contents.value_or("{}")).value(test.key, -1), 0)
            << test.row << ": it is written at once";

        press(game, path);
        EXPECT_TRUE(test.isOn()) << test.row;
        // Only above 0, because the exact volume is not this test's concern.
        EXPECT_GT(test.volume, 0) << test.row;
        EXPECT_FLOAT_EQ(fill.value(), 1) << test.row;
    }
}

TEST(FirstScene, TheBackKeyClosesAWindowFirstAndThenAsksBeforeQuitting) {
    TestGame game;
    game.run(SETTLE);
    const DialogBox& dialog = game.app().ui.dialogBox;
    press(game, "FirstScene/menu/settings/button");

    game.pressBack();
    game.run(SETTLE);
    EXPECT_FALSE(game.node("FirstScene/settingsScreen").isShown());
    EXPECT_FALSE(dialog.showingDialog()) << "closing the window is all that the key does";

    // The same key again, now with no window open: this time it must bring up the question.
    game.pressBack();
    game.run(SETTLE);
    ASSERT_TRUE(dialog.showingDialog());
    // Read only after the dialog is known to be showing, since these labels belong to it.
    EXPECT_EQ(labelOf(game, "FirstScene/dialogTitle"), "QUIT");
    EXPECT_EQ(labelOf(game, "FirstScene/dialogBody"), "Are you sure you want to quit?");

    game.pressBack();
    game.run(SETTLE);
    EXPECT_FALSE(dialog.showingDialog()) << "the back key answers the question with a cancel";

    press(game, "FirstScene/menu/quit/button");
    ASSERT_TRUE(dialog.showingDialog()) << "the quit button asks the same";
    press(game, "FirstScene/noButton");
    EXPECT_FALSE(dialog.showingDialog());
    // The question has been turned down twice by now, once with the key and once with the button,
    // and the game must still be running.
    EXPECT_FALSE(game.engine().hasQuit());

    // Asks once more, so that the last press can answer yes.
    game.pressBack();
    game.run(SETTLE);
    press(game, "FirstScene/yesButton");
    EXPECT_TRUE(game.engine().hasQuit());
}

TEST(FirstScene, AChosenLanguageRelabelsTheSceneAndIsThereAfterARestart) {
    // Declared outside the block so that it outlives the first game, which is gone before the
    // second starts.
    std::optional<std::string> stored;
    {
        TestGame game;
        game.run(SETTLE);
        // Pins the starting language, without which the change to German would prove little.
        EXPECT_EQ(labelOf(game, "FirstScene/menu/settings/label"), "Settings");
        press(game, "FirstScene/menu/settings/button");
        EXPECT_TRUE(game.node("FirstScene/english/mark").isShown());

        press(game, "FirstScene/german");
        // One label of the menu, which was showing before, and two of the settings: all must
        // follow without the scene being loaded again.
        EXPECT_EQ(labelOf(game, "FirstScene/menu/settings/label"), "Einstellungen");
        EXPECT_EQ(labelOf(game, "FirstScene/settingsScreen/title"), "Einstellungen");
        EXPECT_EQ(labelOf(game, "FirstScene/musicRow/label"), "Musik");
        EXPECT_TRUE(game.node("FirstScene/german/mark").isShown());
        EXPECT_FALSE(game.node("FirstScene/english/mark").isShown());
        stored = game.store.contents;
    }
    TestGame again({.stored = stored});
    // The second game gets nothing from the first but the stored text, so the language can only
    // have come from there.
    again.run(SETTLE);
    EXPECT_EQ(again.engine().localization.language(), Language::German);
    EXPECT_EQ(labelOf(again, "FirstScene/menu/settings/label"), "Einstellungen");
    press(again, "FirstScene/menu/settings/button");
    EXPECT_TRUE(again.node("FirstScene/german/mark").isShown());
}

TEST(FirstScene, NoTextIsCutInAnyLanguageOrSkin) {
    for (const int skin : {0, 1}) {
        TestGame game({.skin = skin});
        game.run(SETTLE);
        // Goes through the names of the enum, so a language added there is tested without a change
        // here.
        for (const std::string_view language : enumNames<Language>()) {
            const std::string name = fmt::format("{} in skin {}", language, skin);
            game.engine().localization.setLanguage(*parseEnum<Language>(language));
            // Gives the relabelled texts time to settle before they are measured.
            game.run(SETTLE);
            EXPECT_EQ(clippedLabels(game.node("FirstScene/hud")), std::vector<std::string>{}) << name;

            // Pairs the name of a menu button with that of the window it opens, as the two do not
            // follow one pattern.
            for (const auto& [button, panel] :
                 {std::pair{"settings", "settingsScreen"}, {"profile", "profileWindow"}}) {
                press(game, fmt::format("FirstScene/menu/{}/button", button));
                EXPECT_EQ(clippedLabels(game.node(fmt::format("FirstScene/{}", panel))),
                          std::vector<std::string>{})
                    << name << " " << panel;
                // Closes the window again, so that the next press finds the menu free.
                game.pressBack();
                game.run(SETTLE);
            }

            press(game, "FirstScene/menu/quit/button");
            EXPECT_EQ(clippedLabels(game.node("FirstScene/dialogBox")), std::vector<std::string>{}) << name;
            // The back key cancels the question, so the game goes on to the next language.
            game.pressBack();
            game.run(SETTLE);

            press(game, "FirstScene/menu/share/button");
            EXPECT_EQ(clippedLabels(game.node("FirstScene/toast")), std::vector<std::string>{}) << name;
            // Waits for the toast to leave, or it could still be there when the next language is
            // measured.
            game.run(3);
        }
    }
}

TEST(FirstScene, LaysOutWithinTheScreenFromFourByThreeToTwentyByNine) {
    for (const Vec2 screen : {Vec2(1024, 768), Vec2(1280, 720), Vec2(1600, 720), Vec2(2560, 1080)}) {
        // A new game for each size, so that no layout is carried over from the last.
        TestGame game({.screen = screen});
        game.run(SETTLE);
        const auto where = fmt::format("{}x{}", screen.x, screen.y);
        const std::vector<std::string> parts{"player", "wallet", "logo", "subtitle", "hand", "menu"};
        // Kept in the order of `parts`, so that one index serves both lists in the overlap check.
        std::vector<Rect> extents;
        for (const std::string& part : parts) {
            // Takes in all that is shown below a part, so a child that sticks out counts even if
            // the part itself fits.
            const Rect extent = extentOf(game.node("FirstScene/" + part));
            extents.push_back(extent);
            EXPECT_GE(extent.min.x, 0) << where << " " << part;
            EXPECT_GE(extent.min.y, 0) << where << " " << part;
            EXPECT_LE(extent.max.x, screen.x) << where << " " << part;
            EXPECT_LE(extent.max.y, screen.y) << where << " " << part;
        }
        // The inner loop starts one further on, so each pair is compared once and no part with
        // itself: six parts make 15 pairs.
        for (std::size_t one = 0; one < parts.size(); ++one)
            for (std::size_t other = one + 1; other < parts.size(); ++other)
                EXPECT_TRUE(extents[one].intersection(extents[other]).isEmpty())
                    << where << ": " << parts[one] << " overlaps " << parts[other];
    }
}

TEST(FirstScene, TheProfileKeepsTheChosenAvatarAndATidyName) {
    TestGame game;
    game.run(SETTLE);
    const PreferenceManager& preferences = game.app().preferences;
    press(game, "FirstScene/menu/profile/button");

    // The last avatar lies below the end of the list, which must be scrolled to it.
    game.engine().input.wheel(TestGame::centreOf(game.node("FirstScene/avatarList")), -40);
    // The scroll must come to rest before the rows are read, because rows are reused for other
    // entries as the list moves.
    game.run(SETTLE);
    const auto& rows = game.node("FirstScene/avatarList").get<AvatarList>()->cells();
    // Searches by the entry that a row shows and not by its place in the list, which says nothing
    // about the entry once rows are reused.
    const auto found = std::ranges::find(rows, 15, &ReuseScroller::Cell::dataIndex);
    ASSERT_NE(found, rows.end());
    // The list reorders its chain of rows as it refreshes them, but keeps the rows themselves.
    const ReuseScroller::Cell* ted = *found;
    EXPECT_EQ(ted->node().find("name")->get<Label>()->text(), "Ted");
    // Tapped at its centre on the screen, so the row must have been scrolled into view first.
    game.tapAt(TestGame::centreOf(ted->node()));
    game.run(SETTLE);
    EXPECT_TRUE(ted->node().find("mark")->isShown());
    // The mark has moved but the stored choice has not, which tells selecting apart from saving.
    EXPECT_EQ(preferences.avatarIndex(), 0) << "nothing is kept before the player saves";

    struct Case {
        std::string typed;
        std::string kept;
    };
    // Blanks at the ends go and 16 characters stay: "Bartholomew Magn" is 11 + 1 + 4. The last
    // name is 16 characters as well, but more in bytes, so a cut by bytes would be shorter or
    // split a letter.
    const std::vector<Case> cases{
        {"  Ted Fox  ", "Ted Fox"},
        {"Bartholomew Magnificent", "Bartholomew Magn"},
        {"Zoë Ångström-Ünal", "Zoë Ångström-Üna"}, // counted in characters, not in bytes
    };
    for (const Case& test : cases) {
        // The window is still open in the first round. Each save closes it, so the later rounds
        // must open it again.
        if (!game.node("FirstScene/profileWindow").isShown()) press(game, "FirstScene/menu/profile/button");
        clearAndType(game, test.typed);
        press(game, "FirstScene/saveButton");

        EXPECT_EQ(preferences.playerName(), test.kept);
        // The stored name and the label in the scene are checked apart, as one could be right
        // without the other.
        EXPECT_EQ(labelOf(game, "FirstScene/playerName"), test.kept);
        // The avatar was picked once, before the loop, so the later saves must not reset it.
        EXPECT_EQ(preferences.avatarIndex(), 15);
        EXPECT_EQ(game.node("FirstScene/playerAvatar").get<Image>()->picture()->name(), "avatars/ted");
        EXPECT_FALSE(game.node("FirstScene/profileWindow").isShown()) << test.typed;
    }

    // A name of blanks alone cannot be saved.
    press(game, "FirstScene/menu/profile/button");
    clearAndType(game, "   ");
    EXPECT_EQ(game.node("FirstScene/saveButton").get<UIButton>()->state(), UIButton::ButtonState::Disabled);
    // Pressed although it is disabled: the name from the last round must stay and the window must
    // not close.
    press(game, "FirstScene/saveButton");
    EXPECT_EQ(preferences.playerName(), "Zoë Ångström-Üna");
    EXPECT_TRUE(game.node("FirstScene/profileWindow").isShown());
}

TEST(FirstScene, SharingCopiesTheGameAndSaysSoInAToast) {
    struct Case {
        bool canCopy;
        std::string notice;
    };
    // Both outcomes show a toast and differ in its words, so a failed copy is not passed over in
    // silence.
    for (const Case& test : {Case{true, "Copied to the clipboard"}, Case{false, "Could not copy"}}) {
        TestGame game;
        game.run(SETTLE);
        // Set before the press, as the copy is tried when the click arrives.
        game.device.canCopy = test.canCopy;
        press(game, "FirstScene/menu/share/button");
        // The reference is kept over the wait, so the last check asks the same node whether it has
        // gone.
        const Node& toast = game.node("FirstScene/toast");
        EXPECT_TRUE(toast.isShown());
        EXPECT_EQ(toast.get<Toast>()->text(), test.notice);
        EXPECT_EQ(game.device.clipboardText, test.canCopy ? "Rummy https://rummy.example.com/community" : "");
        // `press` has already run for a second, so the toast has about four seconds in all to go.
        game.run(3);
        EXPECT_FALSE(toast.isShown()) << "the toast goes by itself";
    }
}

} // namespace
} // namespace rummy::testing
