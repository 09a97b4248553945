/*
 * Checks the table's scene by itself, with no HUD over it and no hand being played. The Table
 * fixture loads the scene and can bring it into two states: everything shown at once, or a hand in
 * progress. The tests compare the scene's nodes with a list of names, measure the shown parts
 * against each other and against the corners kept for the HUD, look for clipped labels in each
 * language, and save pictures. Sizes come in two units, layout units and screen pixels, and
 * Table::scale() leads from one to the other.
 */
#include "engine/toolkit/image.h"
#include "engine/toolkit/label.h"
#include "rules/card.h"
#include "table/cards/card_factory.h"
#include "tests/support/game/fit_checks.h"
#include "tests/support/game/test_game.h"
#include "ui/dialogs/toast.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace rummy::testing {
namespace {

constexpr std::string_view SCENE = "GameScene4P";
// Node names directly below the scene's root; each seat holds the same SEAT_PARTS.
constexpr std::array SEATS{"leftPlayer", "topPlayer", "rightPlayer", "localProfile"};
constexpr std::array SEAT_PARTS{"profileMask", "profileMask/profile", "timer",       "turnglow", "selected",
                                "declared",    "nameLabel",           "declareText", "leftLabel"};

/// What the table controller finds by name, and whether it starts hidden.
struct Named {
    // Relative to the scene's root, as Table::part() takes it.
    const char* path;
    // The node's own state, not whether it can be seen: discardButtonImg counts as not hidden
    // although its parent discardButton starts hidden.
    bool hidden;
};
// The size is written out and must follow the list. Too small a number does not compile, while too
// large a one fills the end with null paths.
constexpr std::array<Named, 28> NAMED{{
    {"background", false},
    {"table", false},
    {"table/deckBG", false},
    {"table/deck", false},
    {"table/stockLabel", false},
    {"table/jokerTarget", false},
    {"table/jokerLabel", false},
    {"table/discardArea", false},
    {"table/discardButton", true},
    {"table/discardButton/discardButtonImg", false},
    {"table/deckHand", true},
    {"table/discardHand", true},
    {"table/closingCard", false},
    {"hand", false},
    {"localProfile/scorebg", false},
    {"localProfile/scorebg/score", false},
    {"sortButton", true},
    {"groupButton", true},
    {"showButton", true},
    {"declareButton", true},
    {"dealButton", true},
    {"hintToast", true},
    {"turnHint", true},
    {"soundToggle", false},
    {"soundToggle/sound", false},
    {"soundToggle/mute", true},
    {"progressDialog", true},
    {"progressDialog/panel/progressMsg", false},
}};

/// The parts of the screen that the HUD's scene, laid over the table, keeps for itself.
constexpr Vec2 HUD_TOP_LEFT{100, 100};
// Width and height in layout units, measured from the top right corner as the one above is from
// the top left.
constexpr Vec2 HUD_TOP_RIGHT{200, 90};

class Table : public TestGame {
public:
    explicit Table(const Options& options) : TestGame(options) {
        engine().scenes.replace(SCENE);
        run();
    }

    // An empty path stands for the scene's root itself.
    Node& part(std::string_view path) {
        return path.empty() ? node(SCENE) : node(fmt::format("{}/{}", SCENE, path));
    }

    /// Shows everything that the game would show at some time, with Group and Declare in place of Sort
    /// and Show as during a show.
    void showAll() {
        // Goes by the NAMED list, so an entry added there as hidden is shown here as well.
        for (const Named& named : NAMED)
            if (named.hidden) part(named.path).setActive(true);
        // Has to come after the loop above, which has just turned three of these on. Sort and Show
        // give their places to Group and Declare, and the mute picture replaces the sound one.
        for (const char* hidden : {"sortButton", "showButton", "soundToggle/sound", "progressDialog"})
            part(hidden).setActive(false);
        for (const char* seat : SEATS)
            for (const char* each : {"timer", "turnglow", "selected", "declared", "declareText", "leftLabel"})
                part(fmt::format("{}/{}", seat, each)).setActive(true);
        part("hintToast").get<Toast>()->setText("Select at least 3 cards to group");
        part("turnHint").get<Toast>()->setText("Group your cards and declare");
        run(1);
    }

    /// A table in mid-hand: fourteen cards in the hand, the cut joker, the stock and the open pile, the
    /// local timer half run and the Show button up.
    void deal() {
        // The factory is needed only to make cards, so its own node is switched off; makeCard() is
        // still used on it afterwards.
        Node& factoryNode = engine().loader.prefab("cards/factory").instantiate(part("table"));
        factoryNode.setActive(false);
        const CardFactory& factory = *factoryNode.get<CardFactory>();
        constexpr std::array HAND{"3,c, 0", "4,c, 0", "5,c, 0",  "k,c, 0", "7,d, 0", "8,d, 0", "9,d, 1",
                                  "q,d, 0", "2,s, 0", "10,s, 0", "j,s, 1", "6,h, 0", "k,h, 0", "a,h, 1"};
        // The nines are wild, as the cut joker says.
        for (std::size_t i = 0; i < HAND.size(); ++i) {
            const CardObject& card = factory.makeCard(*Card::parse(HAND[i]), part("hand"));
            // Anchored to the middle of the hand's left edge, so that x counts from there: the
            // first card lies at 60 and the fourteenth at 60 + 75 * 13 = 1035.
            card.node().setAnchors({0, 0.5f}, {0, 0.5f});
            card.node().setAnchoredPosition({60 + 75 * static_cast<float>(i), 0});
            // Matches the rank with its comma; "9,d, 1" is the one card of this hand that gets the
            // icon.
            if (std::string_view(HAND[i]).starts_with("9,")) card.showJokerIcon();
        }
        factory.makeCard(*Card::parse("9,c, 1"), part("table/jokerTarget")).showJokerIcon();
        factory.makeCard(*Card::parse("j,h, 0"), part("table/discardArea"));
        CardFactory::turnFaceDown(factory.makeCard(*Card::parse("5,s, 1"), part("table/deck")));
        part("localProfile/timer").setActive(true);
        part("localProfile/timer").get<Image>()->setFill(0.3f);
        part("localProfile/turnglow").setActive(true);
        part("showButton").setActive(true);
        part("table/discardButton").setActive(true);
        part("table/discardHand").setActive(true);
        run(1);
    }

    /// Screen pixels per layout unit.
    float scale() { return part("").worldBounds().size().y / part("").rect().size().y; }
};

// The smallest rectangle around both; glm takes the minimum and maximum for x and y separately.
Rect unite(const Rect& one, const Rect& other) {
    return {glm::min(one.min, other.min), glm::max(one.max, other.max)};
}

/// A seat's portrait, ring and plates; its glow and highlight are soft and may spread under its neighbours.
Rect seatExtent(Node& seat) {
    // Starts from the timer, which every seat must have. The other parts are optional here: one
    // that a seat lacks is passed over.
    Rect extent = seat.find("timer")->worldBounds();
    for (const char* each : {"profileMask", "namePlate", "declareText", "leftLabel", "declared", "scorebg"})
        if (const Node* node = seat.find(each)) extent = unite(extent, node->worldBounds());
    return extent;
}

TEST(TableScene, HasEveryNodeThatTheTableFindsWithTheHiddenOnesHidden) {
    Table table({});
    for (const Named& named : NAMED) {
        // find() gives null for a missing node, so the assertion can name the path before anything
        // is read from it.
        const Node* node = table.find(fmt::format("{}/{}", SCENE, named.path));
        ASSERT_NE(node, nullptr) << named.path;
        EXPECT_EQ(node->isActive(), !named.hidden) << named.path;
    }
    for (const char* seat : SEATS)
        for (const char* each : SEAT_PARTS)
            EXPECT_NE(table.find(fmt::format("{}/{}/{}", SCENE, seat, each)), nullptr) << seat << "/" << each;
    EXPECT_EQ(table.part("hand").children().size(), 0U) << "the hand holds only the cards that code deals";
}

using Parts = std::vector<std::pair<std::string, Rect>>;

/// The seats, the table's labels and the buttons that must stay apart, where they lie on the screen.
Parts partsApart(Table& table) {
    // The names do more than label failures: expectOnTheScreenAndApart() knows the hand and the
    // Deal button by them.
    Parts parts;
    for (const char* seat : SEATS) parts.emplace_back(seat, seatExtent(table.part(seat)));
    for (const char* each : {"table/stockLabel", "table/jokerLabel", "table/discardButton", "groupButton",
                             "declareButton", "soundToggle", "hand"})
        parts.emplace_back(each, table.part(each).worldBounds());
    // Deal lies over the empty hand, before any card is dealt.
    parts.emplace_back("dealButton", table.part("dealButton").worldBounds());
    return parts;
}

void expectOnTheScreenAndApart(const Parts& parts, Vec2 screen, float unit, const std::string& where) {
    // The screen's y grows upwards, so the top corners end at screen.y. At 1280x720 with a unit of
    // 1 the left corner covers x 0 to 100 and y 620 to 720, and the right one x 1080 to 1280 and y
    // 630 to 720.
    const Rect hudLeft{{0, screen.y - HUD_TOP_LEFT.y * unit}, {HUD_TOP_LEFT.x * unit, screen.y}};
    const Rect hudRight{screen - HUD_TOP_RIGHT * unit, screen};
    const Rect whole{{0, 0}, screen};
    for (const auto& [name, extent] : parts) {
        EXPECT_TRUE(whole.contains(extent.min) && whole.contains(extent.max))
            << where << ": " << name << " leaves the screen";
        EXPECT_TRUE(extent.intersection(hudLeft).isEmpty()) << where << ": " << name << " under the HUD";
        EXPECT_TRUE(extent.intersection(hudRight).isEmpty()) << where << ": " << name << " under the HUD";
    }
    // The single overlap allowed, accepted in either order so that the order of the list does not
    // matter.
    const auto isDealOverHand = [](const std::string& one, const std::string& other) {
        return (one == "hand" && other == "dealButton") || (one == "dealButton" && other == "hand");
    };
    // Each pair is compared once, since the inner index starts behind the outer one.
    for (std::size_t one = 0; one < parts.size(); ++one)
        for (std::size_t other = one + 1; other < parts.size(); ++other) {
            if (isDealOverHand(parts[one].first, parts[other].first)) continue;
            EXPECT_TRUE(parts[one].second.intersection(parts[other].second).isEmpty())
                << where << ": " << parts[one].first << " overlaps " << parts[other].first;
        }
}

TEST(TableScene, KeepsSeatsButtonsAndLabelsApartAndOnTheScreenInEveryLanguage) {
    // The shapes 16:9, 4:3 and 20:9.
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(1024, 768), Vec2(1600, 720)}) {
        for (const int skin : {0, 1}) {
            Table table({.screen = screen, .skin = skin});
            // Everything must be showing before it is measured or its labels are checked.
            table.showAll();
            const auto where = fmt::format("{}x{} in skin {}", screen.x, screen.y, skin);
            expectOnTheScreenAndApart(partsApart(table), screen, table.scale(), where);
            for (const std::string_view language : enumNames<Language>()) {
                // The names come from the enumeration itself, so parsing them back gives a value
                // each time.
                table.engine().localization.setLanguage(*parseEnum<Language>(language));
                // Brings back what showAll() had put away, so that these labels are checked in
                // each language too. The positions have been measured by then, so the overlap with
                // Group and Declare does no harm.
                table.part("sortButton").setActive(true);
                table.part("showButton").setActive(true);
                table.part("progressDialog").setActive(true);
                table.run(1);
                EXPECT_EQ(clippedLabels(table.part("")), std::vector<std::string>{})
                    << where << " " << language;
            }
        }
    }
}

/// Pictures of a dealt table for a look at each skin and shape of screen; RUMMY_TABLE_PICTURES names a
/// folder to keep them in.
TEST(TableScene, SavesAPictureOfADealtTableInEachSkin) {
    const char* kept = std::getenv("RUMMY_TABLE_PICTURES");
    // Without the variable the pictures go to the temporary folder, so the test runs either way.
    const std::filesystem::path folder = kept != nullptr ? kept : ::testing::TempDir();
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(1024, 768), Vec2(1600, 720)}) {
        for (const int skin : {0, 1}) {
            Table table({.screen = screen, .skin = skin});
            table.deal();
            const auto file = folder / fmt::format("table-{}x{}-{}.png", screen.x, screen.y, skin);
            table.savePng(file);
            // PNG packs an even surface very small, so the size is a rough sign that a detailed
            // table was drawn.
            EXPECT_GT(std::filesystem::file_size(file), 100'000U) << file;
        }
    }
    // Everything that the game shows at one time or another, with a coin in flight and a group's bar.
    for (const int skin : {0, 1}) {
        Table table({.skin = skin});
        table.deal();
        // Comes after deal(), which turns the Show button on; the other way round it would stand
        // on top of Declare.
        table.showAll();
        Node& coin = table.engine().loader.prefab("table/coin_flight").instantiate(table.part(""));
        coin.setAnchoredPosition({-420, 40});
        Node& bar = table.engine().loader.prefab("table/group_bar").instantiate(table.part("hand"));
        bar.setAnchors({0, 0.5f}, {0, 0.5f});
        bar.setPivot({0, 0.5f});
        // Two steps of 75 between cards and 82 more make 232. With the pivot on its left edge the
        // bar runs from -5 to 227 in the hand.
        bar.setSizeDelta({75 * 2 + 82, 15});
        bar.setAnchoredPosition({-5, -100});
        bar.get<Image>()->setColor(Color::ofBytes(15, 125, 0));
        table.run();
        table.savePng(folder / fmt::format("table-everything-{}.png", skin));
    }
}

} // namespace
} // namespace rummy::testing
