/*
 * Drives buttons, styled labels and images, animations, page controls, a chat button and a toast
 * through small YAML scenes, with simulated taps and drags. Most tests use a game over the tests'
 * own styles, whose entries differ by skin, so that the look of a widget shows which entry it
 * took. Time passes only when the game is run, so the checks placed between runs pin down what
 * happens at once and what waits. Clicks are counted through subscriptions, and sounds are read
 * from the list of those played.
 */
#include "engine/toolkit/clip_player.h"
#include "engine/toolkit/page_view.h"
#include "engine/toolkit/scroll_view.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialogs/toast.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The entrance animation is off for "play" and "quit", so that their scale is 1 from the start,
// and left on for "popping". The badge carries a tag that the plain icon lacks, which lets the
// dimming of the two be compared.
constexpr const char* BUTTONS = R"(
name: buttons
anchor: Fill
children:
  - name: play
    position: [-300, 0]
    size: [240, 100]
    Image: {}
    UIButton: {style: test/button, hasAnimationOnEnable: false}
    children:
      - {name: label, anchor: Fill, Label: {font: text, text: Play}}
      - {name: icon, size: [40, 40], Image: {}}
  - name: quit
    position: [300, 0]
    size: [240, 100]
    Image: {}
    UIButton: {style: test/button, hasAnimationOnEnable: false}
    children:
      - {name: label, anchor: Fill, Label: {font: text, text: Quit}}
      - {name: badge, size: [40, 40], tag: NonButtonChild, Image: {}}
  - name: popping
    position: [0, -250]
    size: [240, 100]
    Image: {}
    UIButton: {style: test/button}
)";

/// Three buttons with the tests' button style; the clicks of "play" are counted.
class ButtonTest : public ::testing::Test {
protected:
    // The subscription is made before the first frame, and the sounds are cleared after it, so
    // that each test starts with nothing played.
    ButtonTest() {
        clearStage(game);
        addScene(game, "test/buttons", BUTTONS);
        play().onButtonPressAction.subscribe(clicks.scope(), [this] { ++playClicks; });
        game.run();
        game.audio.played.clear();
    }

    Node& node(std::string_view name) { return game.node(std::string("buttons/").append(name)); }
    UIButton& play() { return *node("play").get<UIButton>(); }
    Image& image(std::string_view name) { return *node(name).get<Image>(); }
    // Laying out first makes sure that the position is up to date even when no frame has run since
    // the last change.
    Vec2 centre() {
        game.engine().stage.layOut();
        return TestGame::centreOf(node("play"));
    }

    TestGame game{styledGame()};
    // Declared after the game and before the counter's first use, so it is destroyed ahead of the
    // game that holds the button it listens to.
    Lifetime clicks;
    int playClicks = 0;
};

// The same colours as in the tests' button style for skin 0: 3c is 60, 60 is 96 and 96 is 150 in
// decimal.
constexpr Color PRESSED = Color::ofBytes(60, 60, 60);
constexpr Color DISABLED = Color::ofBytes(96, 96, 96, 150);

// The tolerance of 0.01 is a little over two steps of a colour byte, each about 0.004, so rounding
// passes and a visibly different colour does not.
MATCHER_P(IsColor, expected, "") {
    return std::abs(arg.r - expected.r) < 0.01f && std::abs(arg.g - expected.g) < 0.01f &&
           std::abs(arg.b - expected.b) < 0.01f && std::abs(arg.a - expected.a) < 0.01f;
}

TEST_F(ButtonTest, ATapSoundsAtOnceShrinksAndBackAndClicksATenthOfASecondAfterTheRelease) {
    Input& input = game.engine().input;
    const Vec2 at = centre();
    input.pointerDown(at);
    // No frame has run since the press, so the sound must come from the press itself and not from
    // the click.
    EXPECT_THAT(game.audio.played, ElementsAre("ButtonTap"));
    game.run();
    input.pointerUp(at);

    // Timed from the release, as the press and one frame lie before it. The slack of a few frames
    // is needed because time moves in whole frames.
    const float untilClick = secondsUntil(game, [&] { return playClicks > 0; });
    EXPECT_NEAR(untilClick, 0.1f, FRAMES_OF_SLACK);
    // One channel is enough, as both the normal and the pressed colour are grey. It must have left
    // 1 without having reached 60 / 255, about 0.24.
    const float red = image("play").color().r;
    EXPECT_TRUE(red > PRESSED.r && red < 0.9f) << "on its way to the pressed colour: " << red;

    // One frame passed before the release and untilClick after it, so this brings the time since
    // the press to 0.2 s, where the button is smallest. Another 0.2 s brings it back to full size.
    game.run(0.2f - TestGame::FRAME - untilClick);
    EXPECT_NEAR(node("play").scale().x, 0.9f, 0.01f);
    game.run(0.2f);
    EXPECT_EQ(node("play").scale(), Vec2(1));
    EXPECT_THAT(image("play").color(), IsColor(Color()));
    // A further second shows that the one tap does not click again later.
    game.run(1);
    EXPECT_EQ(playClicks, 1);
}

TEST_F(ButtonTest, AReleaseOutsideTheButtonGivesTheFeedbackButNoClick) {
    Input& input = game.engine().input;
    input.pointerDown(centre());
    game.run();
    // The style makes the button 80 high, so its edge is 40 from the centre and a pointer 250 away
    // is well outside.
    input.pointerMove(centre() + Vec2(0, 250));
    game.run();
    input.pointerUp(centre() + Vec2(0, 250));
    game.run(0.5f);
    EXPECT_THAT(game.audio.played, ElementsAre("ButtonTap"));
    EXPECT_EQ(playClicks, 0);
}

TEST_F(ButtonTest, ReleasesWithinATenthOfASecondGiveOneClick) {
    // The second tap comes while the click of the first is still waiting, and does not add
    // another. After half a second the wait is over, so the third tap counts again.
    game.tapAt(centre());
    game.tapAt(centre());
    game.run(0.5f);
    EXPECT_EQ(playClicks, 1);
    game.tapAt(centre());
    game.run(0.5f);
    EXPECT_EQ(playClicks, 2);
}

TEST_F(ButtonTest, ADisabledButtonIsDimmedAndIgnoresTaps) {
    play().ChangeButtonState(UIButton::ButtonState::Disabled);
    node("quit").get<UIButton>()->ChangeButtonState(UIButton::ButtonState::Disabled);
    // These checks come before any frame, so the dimming has to be in place as soon as the state
    // changes. The label fades through the alpha of its node, the icon through the alpha of its
    // own colour.
    EXPECT_THAT(image("play").color(), IsColor(DISABLED));
    EXPECT_FLOAT_EQ(node("play/label").alpha(), 0.5f);
    EXPECT_FLOAT_EQ(image("play/icon").color().a, 0.5f);
    EXPECT_FLOAT_EQ(image("quit/badge").color().a, 1) << "a tagged inner image keeps its transparency";

    game.tapAt(centre());
    EXPECT_EQ(node("play").scale(), Vec2(1));
    game.run(0.5f);
    EXPECT_THAT(game.audio.played, IsEmpty());
    EXPECT_EQ(playClicks, 0);

    // Enabling must undo each part of the dimming, or a button switched off and on would stay
    // faint.
    play().ChangeButtonState(UIButton::ButtonState::Enabled);
    EXPECT_THAT(image("play").color(), IsColor(Color()));
    EXPECT_FLOAT_EQ(node("play/label").alpha(), 1);
    EXPECT_FLOAT_EQ(image("play/icon").color().a, 1);
    game.tapAt(centre());
    game.run(0.5f);
    EXPECT_EQ(playClicks, 1);
}

TEST_F(ButtonTest, PopsInEachTimeItIsShown) {
    Node& popping = node("popping");
    // Two rounds, because the animation has to start again with each showing and not just with the
    // first.
    for (int time = 0; time < 2; ++time) {
        popping.setActive(false);
        popping.setActive(true);
        // Flat at once, before a frame has run, so that the button is not seen at full size for a
        // moment.
        EXPECT_EQ(popping.scale(), Vec2(1, 0));
        game.run(0.1f);
        EXPECT_EQ(popping.scale(), Vec2(1, 0)) << "it waits a tenth of a second";
        game.run(0.45f);
        EXPECT_EQ(popping.scale(), Vec2(1));
    }
}

TEST(ButtonSkins, EachSkinTakesItsOwnEntryAndOnePastTheEndKeepsTheSceneLook) {
    // The expected heights are those of the style's two entries. Skin 7 has none, so the button
    // keeps the 100 of the scene and makes no sound, but it must still click.
    struct Case {
        int skin;
        float height;
        std::vector<std::string> sounds;
    };
    for (const Case& test : {Case{0, 80, {"ButtonTap"}}, Case{1, 60, {"Slide"}}, Case{7, 100, {}}}) {
        SCOPED_TRACE(test.skin);
        TestGame game(styledGame(test.skin));
        clearStage(game);
        addScene(game, "test/buttons", BUTTONS);
        int clicks = 0;
        // Declared after the counter, so the subscription's lifetime ends while the counter it
        // refers to still exists.
        const Lifetime counting;
        game.node("buttons/play").get<UIButton>()->onButtonPressAction.subscribe(counting.scope(), [&] {
            ++clicks;
        });
        game.run();
        game.audio.played.clear();
        EXPECT_FLOAT_EQ(game.node("buttons/play").size().y, test.height);
        game.tap("buttons/play");
        game.run(0.5f);
        EXPECT_EQ(game.audio.played, test.sounds);
        EXPECT_EQ(clicks, 1);
    }
}

// The labels differ in two ways: whether the style may shrink them, and in which order the two
// text components are listed. The last two hold the same components in opposite order, to show
// that the result does not depend on which loads first.
constexpr const char* TEXTS = R"(
name: texts
anchor: Fill
children:
  - {name: scaled, size: [400, 60], Label: {font: text, size: 20}, UIText: {style: test/text}}
  - {name: fixed, size: [400, 60], Label: {font: text, size: 20}, UIText: {style: test/text, scaleNonEnglishTexts: false}}
  - name: localised
    size: [400, 60]
    Label: {font: text}
    UIText: {style: test/text, scaleNonEnglishTexts: false}
    UILocalizedText: {key: SETTINGS}
  - name: localisedFirst
    size: [400, 60]
    Label: {font: text}
    UILocalizedText: {key: SETTINGS}
    UIText: {style: test/text, scaleNonEnglishTexts: false}
)";

TEST(TextStyles, OtherLanguagesThanEnglishAreFivePointsSmaller) {
    // The style's size is 40, so the smaller size is 35. A localised label shrinks even though
    // scaling is turned off in its style component, while "fixed" keeps the full 40.
    struct Case {
        Language language;
        float scaled;
        float fixed;
        float localised;
    };
    for (const Case& test : {Case{Language::English, 40, 40, 40}, Case{Language::French, 35, 40, 35},
                             Case{Language::German, 35, 40, 35}}) {
        SCOPED_TRACE(enumName(test.language));
        TestGame game(styledGame());
        clearStage(game);
        // Set before the scene is built, so that the labels meet the language as they load and not
        // through a later change.
        game.engine().localization.setLanguage(test.language);
        addScene(game, "test/texts", TEXTS);
        game.run(0.2f);
        const auto sizeOf = [&](std::string_view name) {
            return game.node(std::string("texts/").append(name)).get<Label>()->format().size;
        };
        // The same when shown again, whichever of its two components a label lists first.
        for (const char* showing : {"first shown", "shown again"}) {
            SCOPED_TRACE(showing);
            EXPECT_FLOAT_EQ(sizeOf("scaled"), test.scaled);
            EXPECT_FLOAT_EQ(sizeOf("fixed"), test.fixed);
            EXPECT_FLOAT_EQ(sizeOf("localised"), test.localised);
            EXPECT_FLOAT_EQ(sizeOf("localisedFirst"), test.localised);
            game.node("texts").setActive(false);
            game.node("texts").setActive(true);
            game.run();
        }
    }
}

TEST(TextStyles, AStyleGivesColourAndFontAndALocalisedLabelFollowsTheLanguage) {
    TestGame game(styledGame());
    clearStage(game);
    Localization& localization = game.engine().localization;
    addScene(game, "test/texts", TEXTS);
    game.run();
    const Label& scaled = *game.node("texts/scaled").get<Label>();
    // The style's colour 102030 is 16, 32 and 48 in decimal.
    EXPECT_EQ(scaled.color(), Color::ofBytes(16, 32, 48));
    EXPECT_EQ(scaled.format().font, &game.engine().assets.font("title"));

    const Label& localised = *game.node("texts/localised").get<Label>();
    // A copy, since the label's text is about to change and the old one is needed for the
    // comparison.
    const std::string english = localised.text();
    EXPECT_EQ(english, localization.text("SETTINGS"));
    localization.setLanguage(Language::Italian);
    // No frame runs after the change of language, so the label has to follow it at once. The check
    // that the text differs from the English one rules out a key that reads the same in both.
    EXPECT_EQ(localised.text(), localization.text("SETTINGS"));
    EXPECT_NE(localised.text(), english);
    EXPECT_FLOAT_EQ(localised.format().size, 35);
}

TEST(TextData, TheSkinsTextReplacesOnlyTextsThatAreNotLocalised) {
    // With skin 1 the second entry of the style applies, "Shuffle up".
    TestGame game(styledGame(1));
    clearStage(game);
    addScene(game, "test/textData", R"(
name: textData
anchor: Fill
children:
  - {name: alone, size: [400, 60], Label: {font: text, text: Authored}, UITextData: {style: test/words}}
  - name: overriding
    size: [400, 60]
    Label: {font: text, text: Authored}
    UIText: {overrideLocalization: true}
    UITextData: {style: test/words}
  - name: localised
    size: [400, 60]
    Label: {font: text, text: Authored}
    UIText: {}
    UITextData: {style: test/words}
)");
    game.run();
    const auto textOf = [&](std::string_view name) {
        return game.node(std::string("textData/").append(name)).get<Label>()->text();
    };
    EXPECT_EQ(textOf("alone"), "Shuffle up");
    EXPECT_EQ(textOf("overriding"), "Shuffle up");
    // A label counts as localised merely by having a UIText that does not say otherwise, and then
    // keeps the scene's text. "alone" has no such component, and "overriding" sets the flag.
    EXPECT_EQ(textOf("localised"), "Authored");
}

TEST(ImageStyles, GiveThePictureAndColourUnlessThePictureIsTheScenes) {
    TestGame game(styledGame());
    clearStage(game);
    addScene(game, "test/images", R"(
name: images
anchor: Fill
children:
  - {name: styled, size: [100, 100], Image: {picture: common/disc}, UIImage: {style: test/image}}
  - {name: kept, size: [100, 100], Image: {picture: common/disc}, UIImage: {style: test/image, overrideSprite: true}}
)");
    game.run();
    const Image& styled = *game.node("images/styled").get<Image>();
    const Image& kept = *game.node("images/kept").get<Image>();
    EXPECT_EQ(styled.picture(), game.engine().assets.picture("common/coin"));
    // Only the picture is held back by overrideSprite; the style's red still applies to both
    // images.
    EXPECT_EQ(kept.picture(), game.engine().assets.picture("common/disc"));
    EXPECT_EQ(styled.color(), Color::ofBytes(255, 0, 0));
    EXPECT_EQ(kept.color(), Color::ofBytes(255, 0, 0));
}

TEST(Animator, RunsTheChannelsThatAreOnAndUndoesThemWhenHidden) {
    TestGame game;
    clearStage(game);
    // "still" is given starting values but no channel is turned on, so it must stay as the scene
    // put it. The others use one channel each, with different times, so that each can be checked
    // by itself.
    addScene(game, "test/animated", R"(
name: animated
anchor: Fill
children:
  - {name: still, position: [10, 20], rotation: 5, UIAnimator: {translateFrom: [1, 1], scaleFrom: [3, 3]}}
  - name: sliding
    position: [300, 100]
    UIAnimator: {translate: true, translateFrom: [-500, 100], translateToCurrentPostion: true, translateTime: 0.5}
  - name: growing
    UIAnimator: {scale: true, scaleFrom: [0, 0], scaleTo: [2, 2], scaleTime: 0.4, scaleDelay: 0.2}
  - name: turning
    UIAnimator: {rotate: true, rotateZFrom: 0, rotateZTo: 90, rotateTime: 1, rotateLoopType: PingPong}
  - name: fading
    size: [100, 40]
    Label: {font: text, text: Hi}
    UIAnimator: {color: true, componentType: Text, colorFrom: "#ffffff00", colorTo: "#ffffffff", colorTweenTime: 0.5,
                 useRandomColorTime: true, randomColorTime: [1, 2]}
)");
    const auto part = [&](std::string_view name) -> Node& {
        return game.node(std::string("animated/").append(name));
    };
    const auto alpha = [&] { return part("fading").get<Label>()->color().a; };
    // The starting values are in place as soon as the scene is built, before any frame.
    EXPECT_EQ(part("sliding").anchoredPosition(), Vec2(-500, 100));
    EXPECT_EQ(part("growing").scale(), Vec2(0));

    game.run(0.15f);
    EXPECT_EQ(part("growing").scale(), Vec2(0)) << "it waits for its delay";
    // Now at 0.65 s: the slide took 0.5 s, and the growth ended at 0.2 + 0.4 = 0.6 s. The fade
    // takes between 1 and 2 s, so it cannot be over yet.
    game.run(0.5f);
    EXPECT_EQ(part("sliding").anchoredPosition(), Vec2(300, 100)) << "to where the scene put it";
    EXPECT_EQ(part("growing").scale(), Vec2(2));
    EXPECT_LT(alpha(), 1) << "the random time of at least 1 s replaces the plain 0.5 s";
    // This makes 1 s in all, the end of the first turn. The next second covers the way back and
    // also the longest time that the fade can take.
    game.run(0.35f);
    EXPECT_NEAR(part("turning").eulerAngles().z, 90, 1) << "a second in";
    game.run(1);
    EXPECT_NEAR(part("turning").eulerAngles().z, 0, 1) << "and back";
    EXPECT_FLOAT_EQ(alpha(), 1);

    EXPECT_EQ(part("still").anchoredPosition(), Vec2(10, 20));
    EXPECT_EQ(part("still").scale(), Vec2(1));
    EXPECT_FLOAT_EQ(part("still").eulerAngles().z, 5);

    // Hiding puts each running channel back to its starting value, not to where the scene had the
    // node, while "still" is again left alone.
    game.node("animated").setActive(false);
    EXPECT_EQ(part("sliding").anchoredPosition(), Vec2(-500, 100));
    EXPECT_EQ(part("growing").scale(), Vec2(0));
    EXPECT_FLOAT_EQ(part("turning").eulerAngles().z, 0);
    EXPECT_FLOAT_EQ(alpha(), 0);
    EXPECT_EQ(part("still").anchoredPosition(), Vec2(10, 20));
}

TEST(FlashAnimation, PlaysTheSkinsClipAndJumpsToItsEndsWhenHiddenAndShown) {
    const char* burst = R"(
name: burst
size: [96, 96]
ClipPlayer: {}
UIFlashAnimation: {style: test/flash, animationKey: com_coin_deduct, resetToStartOnEnable: true,
                   jumpToEndFrameOnDisable: true}
)";
    TestGame game(styledGame());
    clearStage(game);
    Node& node = addScene(game, "test/burst", burst);
    game.run();
    const ClipPlayer& player = *node.get<ClipPlayer>();
    // The clip comes from the style's entry for the skin, while the animation key selects the part
    // of it to play, here frames 30 to 59.
    EXPECT_EQ(player.clip(), game.engine().assets.clip("coin"));
    EXPECT_TRUE(player.isPlaying());
    game.run(0.5f);
    EXPECT_GT(player.frame(), 35);
    // Both jumps are checked without running a frame, so they belong to the hiding and the showing
    // themselves.
    node.setActive(false);
    EXPECT_EQ(player.frame(), 59) << "the last frame of the sequence";
    node.setActive(true);
    EXPECT_EQ(player.frame(), 30) << "its first frame";

    TestGame otherSkin(styledGame(1));
    clearStage(otherSkin);
    // The style's second entry is empty, so under skin 1 the player is left without a clip.
    EXPECT_FALSE(addScene(otherSkin, "test/burst", burst).get<ClipPlayer>()->clip()) << "no entry, no clip";

    // Back in the first game, where the skin does have a clip, a key that does not fit it is
    // refused while the scene is being built.
    EXPECT_THROW(
        addScene(
            game, "test/wrongKey",
            "{name: wrongKey, ClipPlayer: {}, UIFlashAnimation: {style: test/flash, animationKey: spin}}"),
        AssetError);
}

TEST(PageControls, NeitherButtonLeadsPastAnEnd) {
    TestGame game;
    clearStage(game);
    addScene(game, "test/pages", R"(
name: pages
size: [600, 400]
PageView: {content: content}
UIPageControls: {previous: previous, next: next, dots: dots}
children:
  - {name: content, anchor: Fill, children: [{name: one, anchor: Fill}, {name: two, anchor: Fill}, {name: three, anchor: Fill}]}
  - {name: previous, anchor: Left, size: [60, 60], Image: {}, UIButton: {hasAnimationOnEnable: false, onButtonPress: PreviousPage}}
  - {name: next, anchor: Right, size: [60, 60], Image: {}, UIButton: {hasAnimationOnEnable: false, onButtonPress: NextPage}}
  - {name: dots, anchor: Bottom, children: [{name: a}, {name: b}, {name: c}]}
)");
    game.run();
    const PageView& pages = *game.node("pages").get<PageView>();
    const auto state = [&](std::string_view button) {
        return game.node(std::string("pages/").append(button)).get<UIButton>()->state();
    };
    // The dot of the current page is opaque and the others are at 0.3, so the list of alphas shows
    // the page as the player sees it.
    const auto dots = [&] {
        std::vector<float> alphas;
        for (const auto& dot : game.node("pages/dots").children()) alphas.push_back(dot->alpha());
        return alphas;
    };
    using State = UIButton::ButtonState;
    EXPECT_EQ(state("previous"), State::Disabled);
    EXPECT_EQ(state("next"), State::Enabled);
    EXPECT_THAT(dots(), ElementsAre(1, 0.3f, 0.3f));

    game.tap("pages/next");
    // A click comes a tenth of a second after the release, so the page does not change within the
    // tap itself.
    game.run(0.5f);
    EXPECT_EQ(pages.page(), 1);
    EXPECT_EQ(state("previous"), State::Enabled);
    EXPECT_THAT(dots(), ElementsAre(0.3f, 1, 0.3f));

    game.tap("pages/next");
    game.run(0.5f);
    // This tap falls on the button that the last page has disabled, so the page stays at 2, the
    // index of the third page.
    game.tap("pages/next");
    game.run(0.5f);
    EXPECT_EQ(pages.page(), 2);
    EXPECT_EQ(state("next"), State::Disabled);
    EXPECT_EQ(state("previous"), State::Enabled);
}

TEST(ChatPresetButton, ADragOnItScrollsTheListInsteadOfClicking) {
    TestGame game;
    clearStage(game);
    // The content is 1000 high in a view of 300 and pinned to the top, so the list starts at 1 and
    // has 700 to scroll. The preset lies inside the list and names it as the one to scroll.
    addScene(game, "test/chat", R"(
name: chat
size: [400, 300]
ScrollView: {content: content}
children:
  - name: content
    anchor: TopEdge
    pivot: [0.5, 1]
    size: [0, 1000]
    children:
      - {name: preset, anchor: Top, position: [0, -100], size: [300, 80], Image: {},
         UIChatPresetButton: {scrollRect: chat, hasAnimationOnEnable: false}}
)");
    game.run();
    const ScrollView& view = *game.node("chat").get<ScrollView>();
    int clicks = 0;
    const Lifetime counting;
    game.node("chat/content/preset").get<UIButton>()->onButtonPressAction.subscribe(counting.scope(), [&] {
        ++clicks;
    });
    ASSERT_FLOAT_EQ(view.normalizedPosition().y, 1);

    // The drag must start on the button, so its place has to be laid out before it is read.
    game.engine().stage.layOut();
    const Vec2 from = TestGame::centreOf(game.node("chat/content/preset"));
    game.drag(from, from + Vec2(0, 200));
    game.run(0.5f);
    // Each step moves it by the frame's time, times 100, times the share of the screen's height dragged.
    EXPECT_NEAR(view.normalizedPosition().y, 1 - TestGame::FRAME * 100 * 200 / 720, 0.01f);
    EXPECT_EQ(clicks, 0);
}

TEST(ToastLayout, TheBackgroundFollowsTheLabelWithMargins) {
    TestGame game;
    clearStage(game);
    // The label takes its size from its text in both directions, and the background is given no
    // size, so what is measured below comes from the toast.
    Node& scene = addScene(game, "test/toast", R"(
name: toast
Toast: {label: text, background: background}
children:
  - {name: background, Image: {}}
  - {name: text, Label: {font: text, size: 24, fit: Both}}
)");
    game.run();
    Toast& toast = *scene.get<Toast>();
    Node& background = game.node("toast/background");
    Label& label = *game.node("toast/text").get<Label>();

    toast.setText("<b>Mia</b> drew a card");
    EXPECT_EQ(label.text(), "<b>Mia</b> drew a card") << "shown as it is";
    EXPECT_EQ(toast.text(), "<b>Mia</b> drew a card");
    const Vec2 first = label.node().size();
    EXPECT_GT(first.x, 0);
    // Margins of 50 across and 35 down in total, already applied when setText returns, with no
    // frame in between.
    EXPECT_EQ(background.size(), first + Vec2(50, 35));

    // The font is changed on the label directly, behind the toast's back, so the background can
    // only follow once a frame has run.
    label.setFontSize(48);
    game.run();
    EXPECT_GT(label.node().size().x, first.x);
    EXPECT_EQ(background.size(), label.node().size() + Vec2(50, 35));
}

} // namespace
} // namespace rummy::testing
