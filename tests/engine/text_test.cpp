/*
 * Follows text from raw strings to drawn vertices: markup and colours are parsed, characters
 * counted and cleaned, spans laid out in lines, and labels sized and drawn. Fake typefaces give
 * each code point a fixed width, a fraction of the font size, so the expected widths can be worked
 * out by hand. The layout tests call TextLayout directly, while the label tests go through a scene
 * and need a step before sizes are read.
 */
#include "engine/scene/stage.h"
#include "engine/text/markup.h"
#include "engine/text/text_layout.h"
#include "engine/text/unicode.h"
#include "engine/toolkit/label.h"
#include "tests/engine/fakes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

namespace rummy {

// Lets GoogleTest show a span readably when a match fails. The printer is found through the
// namespace of its argument, so it has to stand in rummy itself and not in the unnamed namespace
// below. Fields that are not set are left out.
static void PrintTo(const Span& span, std::ostream* out) {
    *out << '"' << span.text << '"';
    if (span.color)
        *out << " rgba(" << span.color->r << ", " << span.color->g << ", " << span.color->b << ", "
             << span.color->a << ")";
    if (span.align) *out << ' ' << enumName(*span.align);
    if (span.isBold) *out << " bold";
}

namespace {

using ::testing::ElementsAre;

constexpr Color RED{1, 0, 0};
constexpr Color YELLOW{1, 1, 0};

// The two empty values are the colour and the alignment, which stay unset so that the label or
// format decides them.
Span bold(std::string text) {
    return {std::move(text), std::nullopt, std::nullopt, true};
}
Span colored(std::string text, Color color) {
    return {std::move(text), color};
}

TEST(Markup, ReadsColourAlignmentAndBoldAndTheirClosingTags) {
    // Colours nest: closing the yellow brings back the red around it and not the default. Quotes
    // around a value are optional.
    EXPECT_THAT(
        parseMarkup("plain <b>bold</b> <color=#ff0000>red <color=\"yellow\">yellow</color> red</color>"),
        ElementsAre(Span{"plain "}, bold("bold"), Span{" "}, colored("red ", RED), colored("yellow", YELLOW),
                    colored(" red", RED)));
    // The second align is never closed and holds to the end of the text.
    EXPECT_THAT(
        parseMarkup("<align=\"center\">mid</align><align=right>end"),
        ElementsAre(Span{"mid", std::nullopt, Align::Center}, Span{"end", std::nullopt, Align::Right}));
    // The last two of eight digits are the alpha, and tags around the same text add up in one
    // span.
    EXPECT_THAT(parseMarkup("<color=#4da6ff80><b>both</b></color>"),
                ElementsAre(Span{"both", Color::ofBytes(0x4d, 0xa6, 0xff, 0x80), std::nullopt, true}));
    // Only &lt; and &amp; are decoded, so &gt; stays as written. It is done in a single pass:
    // &amp;lt; gives &lt; and is not decoded again to a bare <.
    EXPECT_THAT(parseMarkup("a &lt;b&gt; &amp;lt;"), ElementsAre(Span{"a <b&gt; &lt;"}));
    EXPECT_THAT(parseMarkup(""), ElementsAre());
}

TEST(Markup, WhatIsNoTagOfOursIsText) {
    for (const std::string_view text :
         {"<i>slanted</i>", "<b", "a < b > c", "<color=nope>x", "<color=#12345>x", "<>", "<align=middle>x",
          "& alone", "<B>x", "</i>"}) {
        // The text comes back whole as one span, so a rejected tag neither splits it nor loses a
        // character. Tag names are case-sensitive, hence <B>.
        EXPECT_THAT(parseMarkup(text), ElementsAre(Span{std::string(text)})) << text;
    }
    // A closing tag that was never opened changes nothing.
    EXPECT_THAT(parseMarkup("</color></align>x"), ElementsAre(Span{"x"}));
}

TEST(Markup, EscapedTextShowsJustAsItWasWritten) {
    for (const std::string_view name : {"<b>Boss</b>", "<color=red>x", "a < b && c > d", "&lt;", "&amp;amp;",
                                        "<align=\"right\">", "Zoë <3", "&", "<"}) {
        SCOPED_TRACE(name);
        EXPECT_THAT(parseMarkup(escapeMarkup(name)), ElementsAre(Span{std::string(name)}));
        // Inside a tag of ours, a name that holds "</b>" must not end the bold early, and the "!"
        // after the real closing tag must be plain again.
        EXPECT_THAT(parseMarkup("<b>" + escapeMarkup(name) + "</b>!"),
                    ElementsAre(bold(std::string(name)), Span{"!"}));
    }
}

TEST(Label, ShowsTextFromOutsideAsItIsAndReadsMarkupOnlyWhenAsked) {
    Stage stage(Screen::ofSize({800, 600}));
    const Font font(std::make_shared<FakeTypeface>(0.5f), std::make_shared<FakeTypeface>(0.6f));
    auto& label = stage.root().addChild("name").add<Label>();
    label.setFont(&font);
    label.node().setSizeDelta({1000, 50});

    label.setText("<b>Zoë</b> &lt;3");
    // With setText neither tags nor escapes are read, so text() gives back just what went in.
    EXPECT_EQ(label.text(), "<b>Zoë</b> &lt;3");
    ASSERT_EQ(label.layout().lines.size(), 1U);
    EXPECT_THAT(label.layout().lines[0].runs,
                ElementsAre(::testing::Field(&TextLayout::Run::span, Span{"<b>Zoë</b> &lt;3"})));

    label.setMarkup("<b>Zoë</b> &lt;3");
    // After setMarkup, text() gives what is shown: tags removed and escapes decoded.
    EXPECT_EQ(label.text(), "Zoë <3");

    // Escaping the inner part is what lets a name from outside stand within our own markup: the
    // bold is read and the colour tag is shown.
    label.setMarkup("<b>" + escapeMarkup("<color=red>Łukasz") + "</b>");
    EXPECT_EQ(label.text(), "<color=red>Łukasz");

    // Whatever comes in is made fit to show.
    label.setText("tab\there\a bell\x7f, broken \xff");
    // The tab becomes a blank, the bell and the delete character vanish, and the broken byte turns
    // into U+FFFD.
    EXPECT_EQ(label.text(), "tab here bell, broken \uFFFD");
}

TEST(Color, ReadsHexadecimalAndAFewNames) {
    EXPECT_EQ(Color::parse("#ff8000"), Color::ofBytes(255, 128, 0));
    EXPECT_EQ(Color::parse("#FF800040"), Color::ofBytes(255, 128, 0, 64));
    EXPECT_EQ(Color::parse("yellow"), YELLOW);
    EXPECT_EQ(Color::parse("black"), (Color{0, 0, 0}));
    // Hexadecimal needs a # and exactly six or eight digits. A sign or a blank among the digits is
    // refused, as are names with a capital or a trailing blank.
    for (const std::string_view text :
         {"", "#", "#fff", "#ff80001", "#gg8000", "#-f8000", "#ff 800", "Yellow", "yellow ", "ff8000"}) {
        EXPECT_EQ(Color::parse(text), std::nullopt) << text;
    }
}

TEST(Unicode, CountsAndCutsCharactersNotBytes) {
    struct Case {
        std::string_view text;
        std::size_t length;
        std::string_view firstTwo;
    };
    // A character is what a reader sees as one: a letter with its mark, a thumb with its skin
    // tone, a joined family or the pair of code points that makes a flag.
    for (const Case& test : {
             Case{"Zoë", 3, "Zo"},
             Case{"Zoe\u0308", 3, "Zo"}, // the diaeresis as a mark of its own
             Case{"Łukasz", 6, "Łu"},
             Case{"👍🏽ok", 3, "👍🏽o"},
             Case{"👨‍👩‍👧!", 2, "👨‍👩‍👧!"},
             Case{"🇫🇷🇩🇪x", 3, "🇫🇷🇩🇪"},
             Case{"a", 1, "a"},
             Case{"", 0, ""},
         }) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(unicode::length(test.text), test.length);
        EXPECT_EQ(unicode::prefix(test.text, 2), test.firstTwo);
        EXPECT_EQ(unicode::prefix(test.text, 0), "");
        // Asking for more characters than there are gives the whole text.
        EXPECT_EQ(unicode::prefix(test.text, 99), test.text);

        // Joining the characters again must give the same bytes, so the split neither drops nor
        // repeats any.
        std::string joined;
        for (const std::string_view character : unicode::characters(test.text)) joined += character;
        EXPECT_EQ(joined, test.text);
    }
}

TEST(Unicode, UpperCaseWorksOnCharacters) {
    // The result can be longer than the input, as ß becomes SS, so it cannot be done in place
    // letter by letter.
    for (const auto& [text, upper] : std::vector<std::pair<std::string_view, std::string_view>>{
             {"Zoë", "ZOË"},
             {"łukasz", "ŁUKASZ"},
             {"straße", "STRASSE"},
             {"ça va, 👍 ok", "ÇA VA, 👍 OK"},
             {"ωμέγα", "ΩΜΈΓΑ"},
             {"ALREADY 123", "ALREADY 123"},
             {"bro\xffken", "BRO\uFFFDKEN"},
         }) {
        EXPECT_EQ(unicode::toUpper(text), upper) << text;
    }
}

TEST(Unicode, CleanedTextHasNoBrokenBytesAndNoControlsButLineBreaks) {
    // The second text is written in two pieces because b is a hexadecimal digit: in one piece
    // \x07b would be read as a single escape. A tab leaves a blank, while a carriage return leaves
    // nothing. A sequence cut off at the end becomes one U+FFFD.
    for (const auto& [text, clean] : std::vector<std::pair<std::string_view, std::string_view>>{
             {"a\tb", "a b"},
             {"a\x07"
              "b\rc\x7f",
              "abc"},
             {"line\nbreak", "line\nbreak"},
             {"Zo\xff", "Zo\uFFFD"},
             {"cut \xc3", "cut \uFFFD"},
             {"Zoë 👍🏽", "Zoë 👍🏽"},
             {"zero\u200bwidth", "zero\u200bwidth"},
         }) {
        EXPECT_EQ(unicode::cleaned(text), clean) << text;
    }
}

class TextLayoutTest : public ::testing::Test {
protected:
    /// Regular letters are 5 units wide at this size, bold ones 6; lines are 12.5 high.
    TextFormat format(Overflow overflow = Overflow::Wrap) const {
        // The format points to the fixture's own font, so it must not outlive the test.
        return {&font, 10, {}, Align::Left, overflow};
    }

    // Joins the runs of each line and drops their styles, so a test can compare plain text.
    static std::vector<std::string> lines(const TextLayout& layout) {
        std::vector<std::string> texts;
        for (const TextLayout::Line& line : layout.lines) {
            std::string text;
            for (const TextLayout::Run& run : line.runs) text += run.span.text;
            texts.push_back(text);
        }
        return texts;
    }

    // Lays out a single span without any style of its own.
    static TextLayout of(std::string_view text, const TextFormat& format, float width) {
        const std::vector<Span> spans{Span{std::string(text)}};
        return TextLayout::of(spans, format, width);
    }

    // Kept beside the font so that tests can read their render counts. They stand before it
    // because members are built in order and the font is made from them.
    std::shared_ptr<FakeTypeface> regular = std::make_shared<FakeTypeface>(0.5f);
    std::shared_ptr<FakeTypeface> heavy = std::make_shared<FakeTypeface>(0.6f);
    Font font{regular, heavy};
};

TEST_F(TextLayoutTest, WrapsAtBlanksAndLeavesTheBlanksAtTheBreak) {
    struct Case {
        std::string_view text;
        float width;
        std::vector<std::string> expected;
    };
    // "hello world" is 11 * 5 = 55 wide, so it breaks at 54 and fits at 55. Blanks at a break go
    // to neither line, however many there are, while an empty line between two line breaks is
    // kept.
    for (const Case& test : {
             Case{"hello world", 40, {"hello", "world"}},
             Case{"hello world", 54, {"hello", "world"}},
             Case{"hello world", 55, {"hello world"}}, // exactly as wide as the text
             Case{"hello   world", 40, {"hello", "world"}},
             Case{"a b c d", 15, {"a b", "c d"}},
             Case{"a\n\nb", 100, {"a", "", "b"}},
             Case{"Łukasz Zoë", 30, {"Łukasz", "Zoë"}},
         }) {
        SCOPED_TRACE(::testing::Message() << test.text << " in " << test.width);
        const TextLayout layout = of(test.text, format(), test.width);
        EXPECT_EQ(lines(layout), test.expected);
        EXPECT_FALSE(layout.isCut);
        EXPECT_EQ(layout.lineHeight, 12.5f);
        EXPECT_EQ(layout.size.y, 12.5f * static_cast<float>(test.expected.size()));
    }
    // The size is that of the widest line, 5 * 5 = 25, and not the 40 on offer.
    EXPECT_EQ(of("hello world", format(), 40).size.x, 25);
}

TEST_F(TextLayoutTest, AWordWiderThanTheLineIsSplitBetweenCharactersAndMarkedCut) {
    const TextLayout split = of("abcdefghij", format(), 20);
    EXPECT_THAT(lines(split), ElementsAre("abcd", "efgh", "ij"));
    // No letter is lost here, yet isCut is set, because a word was broken.
    EXPECT_TRUE(split.isCut);
    EXPECT_THAT(lines(of("Zoe\u0308Zoe\u0308", format(), 15)), ElementsAre("Zo", "e\u0308Z", "oe\u0308"))
        << "a letter keeps its accent; the fake counts the accent's width";
}

TEST_F(TextLayoutTest, AnEllipsisCutsALineToFitAndSpillLetsItRun) {
    for (const float width : {12.0f, 30.0f, 38.0f, 54.0f}) {
        SCOPED_TRACE(width);
        const TextLayout cut = of("hello world", format(Overflow::Ellipsis), width);
        ASSERT_EQ(cut.lines.size(), 1U);
        EXPECT_TRUE(cut.isCut);
        EXPECT_TRUE(lines(cut)[0].ends_with("…"));
        EXPECT_LE(cut.lines[0].width, width);
    }
    // Five letters and the ellipsis make 6 * 5 = 30, just the width given. At 55 the whole text
    // fits and no ellipsis is added.
    EXPECT_THAT(lines(of("hello world", format(Overflow::Ellipsis), 30)), ElementsAre("hello…"));
    EXPECT_THAT(lines(of("hello world", format(Overflow::Ellipsis), 55)), ElementsAre("hello world"));

    const TextLayout spilt = of("hello world", format(Overflow::Spill), 10);
    EXPECT_THAT(lines(spilt), ElementsAre("hello world"));
    EXPECT_FALSE(spilt.isCut);
    // Spill ignores the width of 10, and the size tells how far the text really runs.
    EXPECT_EQ(spilt.size.x, 55);
}

TEST_F(TextLayoutTest, StylesMakeRunsAndTheFirstSpanOfALineAlignsIt) {
    const std::vector<Span> spans{Span{"ab"}, bold("cd"), colored("ef\n", RED),
                                  Span{"centred", std::nullopt, Align::Center}};
    const TextLayout layout = TextLayout::of(spans, format(Overflow::Spill), 100);
    ASSERT_EQ(layout.lines.size(), 2U);
    const TextLayout::Line& first = layout.lines[0];
    ASSERT_EQ(first.runs.size(), 3U);
    EXPECT_EQ(first.runs[0].x, 0);
    EXPECT_EQ(first.runs[1].span, bold("cd"));
    EXPECT_EQ(first.runs[1].x, 10);
    EXPECT_EQ(first.runs[2].span, colored("ef", RED));
    // Two regular letters take 10 and two bold ones 12, so the third run starts at 22 and ends at
    // 32. The line break that closes its span is not part of the run.
    EXPECT_EQ(first.runs[2].x, 22);
    EXPECT_EQ(first.width, 32);
    // The first span sets no alignment, so the line takes the format's.
    EXPECT_EQ(first.align, Align::Left);
    EXPECT_EQ(layout.lines[1].align, Align::Center);

    TextFormat loud = format();
    loud.style = {.isBold = true, .isUpperCase = true};
    const TextLayout shouted = of("Zoë straße", loud, 1000);
    EXPECT_THAT(lines(shouted), ElementsAre("ZOË STRASSE"));
    // Capitals are made before measuring: ß has become SS, which gives 11 bold characters of 6
    // units.
    EXPECT_EQ(shouted.size.x, 11 * 6);

    EXPECT_TRUE(TextLayout::of(spans, TextFormat{}, 100).lines.empty()) << "no font, no lines";
}

TEST_F(TextLayoutTest, LabelsThatShowTheSameTextShareItsPixelsWhileTheyHoldThem) {
    auto first = font.lettering("Zoë", false, 20);
    auto second = font.lettering("Zoë", false, 20);
    // The same text, weight and size give the same object, and the typeface renders once.
    EXPECT_EQ(first, second);
    EXPECT_EQ(regular->renders, 1);
    EXPECT_NE(font.lettering("Zoë", true, 20), first);
    EXPECT_NE(font.lettering("Zoë", false, 40), first);
    EXPECT_EQ(heavy->renders, 1);
    EXPECT_EQ(regular->renders, 2);

    // Both holders have to let go before the pixels are dropped. The font does not keep them
    // alive, so the next request renders again, the third time for the regular typeface.
    first.reset();
    second.reset();
    const auto again = font.lettering("Zoë", false, 20);
    EXPECT_EQ(regular->renders, 3);
    EXPECT_EQ(again->bitmap.width, 30);
}

using LabelTest = SceneTest;

TEST_F(LabelTest, ALabelCanTakeTheSizeOfItsText) {
    Node& scene = build(R"(
name: labels
size: [800, 600]
children:
  - {name: both, Label: {text: hello world, size: 10, fit: Both}}
  - {name: height, size: [40, 0], Label: {text: hello world, size: 10, fit: Height}}
  - {name: fixed, size: [40, 10], Label: {text: hello world, size: 10}}
  - {name: margins, Label: {text: hi, size: 10, fit: Both}}
)");
    scene.find("margins")->get<Label>()->setMargin({1, 2, 3, 4});
    step();
    EXPECT_EQ(scene.find("both")->size(), Vec2(55, 12.5f));
    EXPECT_EQ(scene.find("height")->size(), Vec2(40, 25)) << "two lines at its width";
    // The margins 1 and 3 add 4 to the width, and 2 and 4 add 6 to the height.
    EXPECT_EQ(scene.find("margins")->size(), Vec2(10 + 4, 12.5f + 6));
    EXPECT_TRUE(scene.find("both")->get<Label>()->fits());
    EXPECT_TRUE(scene.find("height")->get<Label>()->fits());
    EXPECT_FALSE(scene.find("fixed")->get<Label>()->fits()) << "two lines do not fit in 10";

    Label& grown = *scene.find("both")->get<Label>();
    grown.setText("hello world, again");
    // The new text changes the node's size at the next step: 18 characters of 5 make 90.
    step();
    EXPECT_EQ(grown.node().size(), Vec2(90, 12.5f));
}

TEST_F(LabelTest, EachRunIsDrawnInItsColourTimesTheLabels) {
    Node& node = build(R"(
name: label
size: [400, 100]
Label: {text: "<color=#ff0000>red</color> plain", size: 20, color: "#ffffff80"}
)");
    step();
    const DrawList& list = stage.draw();
    ASSERT_EQ(list.batches.size(), 2U);
    ASSERT_EQ(list.vertices.size(), 12U);
    EXPECT_EQ(list.batches[0].bitmap->width, 30) << "three letters of 10 pixels";
    EXPECT_EQ(list.batches[1].bitmap->width, 60);
    // The label's alpha of 0x80 is 128, and the colour is multiplied by it, so full red is stored
    // as 128 and not as 255. Each run has six vertices, which puts the start of the second at
    // index 6.
    EXPECT_EQ(list.vertices[0].color, (std::array<std::uint8_t, 4>{128, 0, 0, 128}));
    EXPECT_EQ(list.vertices[6].color, (std::array<std::uint8_t, 4>{128, 128, 128, 128}));

    // The scene's text was read as markup, but setText takes the same tags literally, so no colour
    // splits the text into runs.
    node.get<Label>()->setText("<color=#ff0000>red</color>");
    EXPECT_EQ(stage.draw().batches.size(), 1U) << "a player's text is one run";
}

} // namespace
} // namespace rummy
