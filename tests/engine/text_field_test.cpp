/*
 * Types, pastes and taps into a text field built from scene text, then checks its text, caret,
 * scrolling, focus and keyboard. The tests act through the fake input and read the results from
 * the field, its child nodes and the fake device. Text and focus can be read at once, but the
 * caret's place and the scroll come from layout, so a step must run before they are measured.
 */
#include "engine/text/unicode.h"
#include "tests/engine/fakes.h"

#include <fmt/core.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy {
namespace {

/// A field 300 wide at (100, 100). Its letters are 10 units wide, one per code point.
class TextFieldTest : public SceneTest {
protected:
    // Builds a field and counts its events. Doubled braces in the scene text are fmt's escape for
    // single ones. The last step lays the field out, so a test can tap it straight away.
    TextField& makeField(int characterLimit = 60, bool isDigitsOnly = false) {
        Node& node = build(fmt::format(R"(
name: field
anchor: BottomLeft
pivot: 0
position: [100, 100]
size: [300, 60]
TextField: {{label: label, caret: caret, placeholder: hint, characterLimit: {}, digitsOnly: {}}}
children:
  - name: viewport
    anchor: Fill
    clip: true
    children:
      - {{name: label, anchor: Fill, Label: {{size: 20, align: Left, overflow: Spill}}}}
      - {{name: caret, anchor: Left, size: [2, 30]}}
  - {{name: hint, anchor: Fill, Label: {{text: Your name}}}}
)",
                                       characterLimit, isDigitsOnly));
        TextField& field = *node.get<TextField>();
        field.onValueChanged.subscribe(listener.scope(), [this] { ++changes; });
        field.onSubmit.subscribe(listener.scope(), [this] { ++submits; });
        step();
        return field;
    }

    // The path leaves out the viewport that stands between the field and the caret.
    Node& caret() { return *stage.root().find("field/caret"); }

    /// How far from the text's start the caret stands, after the frame has laid it out.
    float caretX() {
        // The step comes first, as both the bounds and the scroll below are read from the laid-out
        // frame. The 101 is the field's left edge at 100 plus half of the caret's width of 2.
        // Adding the scroll turns a place on the screen into one in the text: 399 - 101 + 52 =
        // 350.
        step();
        return caret().worldBounds().centre().x - 101 + scroll();
    }

    /// How far the text has moved left to keep the caret in view.
    float scroll() { return 100 - stage.root().find("field/label")->worldBounds().min.x; }

    // Press and release come with no step between them.
    void tap(Vec2 position) {
        input.pointerDown(position);
        input.pointerUp(position);
    }

    void press(Key key, int times = 1) {
        for (int time = 0; time < times; ++time) input.pressKey(key);
    }

    // Owns the subscriptions made in makeField. The two counts run on over each field a test
    // makes.
    Lifetime listener;
    int changes = 0;
    int submits = 0;
};

TEST_F(TextFieldTest, TypingAndEditingWorkOnWholeCharacters) {
    TextField& field = makeField();
    tap({200, 130});
    ASSERT_TRUE(field.hasFocus());

    input.typeText("Zoe\u0308");
    input.typeText("👍🏽");
    EXPECT_EQ(field.text(), "Zoe\u0308👍🏽");
    // Four code points for the name and two for the thumb, at 10 units each. The caret is measured
    // in code points here, though editing goes by whole characters.
    EXPECT_EQ(caretX(), 60);
    press(Key::Backspace);
    EXPECT_EQ(field.text(), "Zoe\u0308") << "the thumb goes with its skin tone";
    press(Key::Backspace);
    EXPECT_EQ(field.text(), "Zo") << "the letter goes with its accent";

    press(Key::Left);
    EXPECT_EQ(caretX(), 10);
    input.typeText("ł");
    EXPECT_EQ(field.text(), "Zło");
    press(Key::Home);
    // Left at the start and Delete at the end, further down, have nothing to act on. They must
    // neither move the caret wrongly nor count as a change.
    press(Key::Left);
    input.typeText("<b>");
    EXPECT_EQ(field.text(), "<b>Zło") << "typed text is never markup";
    press(Key::End);
    press(Key::Delete);
    EXPECT_EQ(field.text(), "<b>Zło");
    press(Key::Home);
    press(Key::Delete, 3);
    // Only three characters follow the caret, so the extra presses stop at the end.
    press(Key::Right, 5);
    input.typeText("!");
    EXPECT_EQ(field.text(), "Zło!");
    // Five up to the ł (two typed, two erased, one typed), then "<b>", three Deletes and "!". A
    // call to typeText counts once, however many characters it brings.
    EXPECT_EQ(changes, 10) << "one for each edit that changed the text";
    EXPECT_EQ(stage.root().find("field/label")->get<Label>()->text(), "Zło!");
}

TEST_F(TextFieldTest, APasteIsCleanedAndKeptOnOneLine) {
    TextField& field = makeField();
    device.clipboardText = "two\nlines\tand a\x07 bell\xff";
    input.paste();
    EXPECT_EQ(field.text(), "") << "nothing without the focus";
    field.focus();
    input.paste();
    // The line break and the tab turn into blanks, the bell is dropped and the broken byte becomes
    // U+FFFD.
    EXPECT_EQ(field.text(), "two lines and a bell\uFFFD");
}

TEST_F(TextFieldTest, TheLimitCountsCharactersNotBytes) {
    TextField& name = makeField(4);
    name.focus();
    input.typeText("Łukasz");
    // Four characters but five bytes, as Ł takes two.
    EXPECT_EQ(name.text(), "Łuka");
    press(Key::Home);
    input.typeText("X");
    EXPECT_EQ(name.text(), "Łuka") << "a full field takes nothing more, wherever the caret";
    name.setText("123456789");
    EXPECT_EQ(name.text(), "1234");
    // Each field is built with the same name and place, so the old one goes before the next is
    // made.
    name.node().destroy();

    TextField& emoji = makeField(3);
    emoji.focus();
    input.typeText("👨‍👩‍👧👍🏽ab");
    // The family and the thumb are one character each, which leaves room for the a but not for the
    // b.
    EXPECT_EQ(emoji.text(), "👨‍👩‍👧👍🏽a");
    emoji.node().destroy();

    // Accents can be heaped on a letter without end; the field stops them.
    TextField& heap = makeField(3);
    heap.focus();
    input.typeText("e");
    for (int accent = 0; accent < 40; ++accent) input.typeText("\u0301");
    EXPECT_EQ(unicode::length(heap.text()), 1U);
    // The e is one byte and each accent two, so whole accents give an odd size: 31 bytes, or 15
    // accents, is the one that falls between 30 and 32. Forty accents would have made 81.
    EXPECT_LE(heap.text().size(), 32U);
    EXPECT_GE(heap.text().size(), 30U);
    std::string heaped = "e";
    for (int accent = 0; accent < 20; ++accent) heaped += "\u0301";
    // This heap is 1 + 20 * 2 = 41 bytes. The limit of 3 has room for another character, so it is
    // the heap's size that refuses it.
    input.typeText(heaped);
    EXPECT_EQ(unicode::length(heap.text()), 1U) << "a heap in one go is refused whole";
}

TEST_F(TextFieldTest, ADigitsOnlyFieldTakesNothingButDigits) {
    TextField& code = makeField(6, true);
    code.focus();
    input.typeText("a1b2 3½٣\n4");
    // The fraction and the Arabic-Indic digit are numeric in Unicode but are refused: just 0 to 9
    // count. The limit of 6 plays no part.
    EXPECT_EQ(code.text(), "1234");
}

TEST_F(TextFieldTest, TheFocusShowsTheKeyboardAndABlinkingCaret) {
    TextField& field = makeField();
    EXPECT_FALSE(caret().isActive());
    tap({200, 130});
    EXPECT_TRUE(device.isKeyboardShown);
    // The device is told the field's bounds in the world: 300 by 60 from (100, 100).
    EXPECT_EQ(device.keyboardField, (Rect{{100, 100}, {400, 160}}));
    EXPECT_TRUE(caret().isActive());

    std::vector<bool> shown;
    // The caret is sampled 0.5, 0.55, 1.05 and 1.1 seconds after the tap. It goes dark just after
    // half a second and comes back after about as long again.
    for (const float seconds : {0.5f, 0.05f, 0.5f, 0.05f}) {
        step(seconds);
        shown.push_back(caret().isActive());
    }
    EXPECT_THAT(shown, ::testing::ElementsAre(true, false, false, true));
    // Another 0.55 seconds takes the caret into its next dark spell, so the key has something to
    // bring back.
    step(0.5f);
    step(0.05f);
    input.typeText("a");
    EXPECT_TRUE(caret().isActive()) << "a key shows the caret at once";

    press(Key::Enter);
    EXPECT_EQ(submits, 1);
    EXPECT_FALSE(field.hasFocus());
    EXPECT_FALSE(device.isKeyboardShown);
    EXPECT_FALSE(caret().isActive());
    input.typeText("b");
    EXPECT_EQ(field.text(), "a") << "no focus, no typing";

    tap({200, 130});
    EXPECT_TRUE(field.hasFocus());
    tap({600, 500});
    EXPECT_FALSE(field.hasFocus()) << "a touch elsewhere takes the focus away";
    EXPECT_FALSE(device.isKeyboardShown);

    field.focus();
    // The field is destroyed while it holds the focus, and the keyboard must be gone after the
    // next step.
    field.node().destroy();
    step();
    EXPECT_FALSE(device.isKeyboardShown) << "the keyboard goes with its field";
}

TEST_F(TextFieldTest, ATapPutsTheCaretAtTheNearestCharacterBoundary) {
    TextField& field = makeField();
    field.setText("abcdef");
    // Letters meet at every 10 units and the middle of one decides: 24 into the text goes back to
    // 20, and 26 goes on to 30. A tap at 390 is far past the text and lands at its end.
    for (const auto& [x, boundary] :
         std::vector<std::pair<float, float>>{{124, 20}, {126, 30}, {101, 0}, {390, 60}}) {
        SCOPED_TRACE(x);
        tap({x, 130});
        EXPECT_EQ(caretX(), boundary);
    }
    tap({124, 130});
    input.typeText("X");
    EXPECT_EQ(field.text(), "abXcdef");
}

TEST_F(TextFieldTest, TheTextScrollsToKeepTheCaretInView) {
    TextField& field = makeField();
    field.focus();
    input.typeText("abcdefghijabcdefghijabcdefghijabcde");
    EXPECT_EQ(caretX(), 350);
    // 350 for the text plus 2 for the caret, less the field's 300, leaves 52 to scroll.
    EXPECT_EQ(scroll(), 52) << "the caret's right edge at the field's";
    EXPECT_EQ(caret().worldBounds().max.x, 400);

    press(Key::Left, 3);
    EXPECT_EQ(caretX(), 320);
    // At 320 the caret stands 320 - 52 = 268 into the field.
    EXPECT_EQ(scroll(), 52) << "still in view, so nothing moves";
    press(Key::Home);
    EXPECT_EQ(caretX(), 0);
    EXPECT_EQ(scroll(), 0);
    press(Key::End);
    EXPECT_EQ(caretX(), 350);
    EXPECT_EQ(scroll(), 52);
    press(Key::Backspace, 30);
    EXPECT_EQ(caretX(), 50);
    // Five letters are left, which fit in the field, so the scroll has to go back to 0 and not
    // stay where it was.
    EXPECT_EQ(scroll(), 0);
}

TEST_F(TextFieldTest, ThePlaceholderShowsWhileTheFieldIsEmpty) {
    TextField& field = makeField();
    Node& hint = *stage.root().find("field/hint");
    EXPECT_TRUE(hint.isActive());
    field.setText("Zoë");
    // The hint follows the text at once, without a step.
    EXPECT_FALSE(hint.isActive());
    field.setText("");
    EXPECT_TRUE(hint.isActive());
}

} // namespace
} // namespace rummy
