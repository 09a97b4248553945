/*
 * Drives the dialog box through its public calls and simulated taps, then checks what is on screen
 * and which answers come back. The fixture builds a small scene around a prefab, and its recorder
 * appends each callback to a shared list. Time passes only through the test game, so the runs
 * between steps decide whether a panel is still sliding or has settled. The later tests reach the
 * box through the code that uses it, the navigator and the share notice, and then try it with a
 * broken prefab and with no scene.
 */
#include "engine/text/unicode.h"
#include "tests/ui/ui_test_support.h"
#include "ui/dialogs/share_notice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rummy::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The Dialog entry ties its fields to the nodes below by name, so renaming a node means changing
// that entry too. The buttons share one row without overlapping: yes spans x from -300 to -100, ok
// from -100 to 100 and no from 100 to 300.
constexpr const char* MESSAGE_BOX = R"(
name: messageBox
anchor: Fill
Dialog: {dialogPanel: dialogPanel, loadingScreen: loadingScreen, scrim: scrim, title: title, body: body,
         loadingText: loadingText, okButton: okButton, yesButton: yesButton, noButton: noButton,
         okButtonText: okLabel, yesButtonText: yesLabel, noButtonText: noLabel}
children:
  - name: scrim
    anchor: Fill
    Image: {color: "#00000080"}
  - name: dialogPanel
    size: [700, 400]
    children:
      - {name: title, position: [0, 150], size: [600, 60], Label: {font: text}, UIText: {style: test/text}}
      - {name: body, size: [600, 150], Label: {font: text}, UIText: {}}
      - name: okButton
        position: [0, -140]
        size: [200, 80]
        Image: {}
        UIButton: {hasAnimationOnEnable: false}
        children: [{name: okLabel, anchor: Fill, Label: {font: text}, UIText: {}}]
      - name: yesButton
        position: [-200, -140]
        size: [200, 80]
        Image: {}
        UIButton: {hasAnimationOnEnable: false}
        children: [{name: yesLabel, anchor: Fill, Label: {font: text}, UIText: {}}]
      - name: noButton
        position: [200, -140]
        size: [200, 80]
        Image: {}
        UIButton: {hasAnimationOnEnable: false}
        children: [{name: noLabel, anchor: Fill, Label: {font: text}, UIText: {}}]
  - name: loadingScreen
    anchor: Fill
    children: [{name: loadingText, size: [600, 60], Label: {font: text}, UIText: {}}]
)";

struct Answer {
    bool response;
    bool didCancel;
    // ElementsAre compares recorded answers with the expected ones through this operator.
    bool operator==(const Answer&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Answer.
// A failed check then prints a cancel as (0, 1).
void PrintTo(const Answer& answer, std::ostream* out) {
    *out << "(" << answer.response << ", " << answer.didCancel << ")";
}

constexpr Answer YES{true, false};
constexpr Answer NO{false, false};
// A cancel carries a false response just as No does, so only the second flag tells the two apart.
constexpr Answer CANCELLED{false, true};

/// A scene with a dialog box, whose message box is made on first use.
class DialogBoxTest : public ::testing::Test {
protected:
    DialogBoxTest() {
        clearStage(game);
        // The prefab is defined before the scene that names it, and the run lets the scene start
        // before a test asks for a dialog.
        definePrefab(game, "test/messageBox", MESSAGE_BOX);
        addScene(game, "test/dialogScene",
                 "{name: dialogScene, anchor: Fill, DialogBox: {messageBox: test/messageBox}}");
        game.run();
    }

    DialogBox& box() { return game.app().ui.dialogBox; }

    /// Each answer lands in `answers`.
    Dialog::Callback recorder() {
        // The callback holds a pointer to the fixture, so an answer that comes late still lands in
        // the list, even after a test has cleared it.
        return [this](bool response, bool didCancel) { answers.push_back({response, didCancel}); };
    }

    void showQuestion(bool skipAnimation = false) {
        box().Show("Leave?", "The hand is lost.", "Yes", "No", recorder(), false, true, skipAnimation);
        // 0.6 s outlasts the slide in, so the panel is at rest and its buttons can be pressed when
        // this returns.
        game.run(0.6f);
    }

    void showMessage(std::string_view body = "Done") {
        box().Show("Title", body, "OK", recorder());
        game.run(0.6f);
    }

    /// Down and up on the button; its click follows 0.1 s later.
    void press(std::string_view button) { game.tap(std::string("dialogScene/").append(button)); }

    // The path gives just the scene and the part, although okLabel, for one, lies under
    // dialogPanel and okButton. Part names must therefore stay unique within the prefab.
    Node& part(std::string_view name) { return game.node(std::string("dialogScene/").append(name)); }
    // The label is dereferenced without a check, so the name must be that of a node with a Label.
    std::string textOf(std::string_view label) { return part(label).get<Label>()->text(); }
    bool isShown(std::string_view name) { return part(name).isShown(); }

    TestGame game{styledGame()};
    std::vector<Answer> answers;
};

// Capitals reach accented letters, so é becomes É. Markup is treated as plain text: the title's
// tags are capitalised with the rest, and the body keeps its colour tag as typed.
TEST_F(DialogBoxTest, ShowsTextsAsTheyAreWithTheTitleInCapitals) {
    box().Show("élodie's <b>table</b>", "<color=red>Sam</color> left", "Fine", recorder());
    game.run(0.6f);
    EXPECT_TRUE(box().showingDialog());
    EXPECT_TRUE(isShown("okButton"));
    EXPECT_FALSE(isShown("yesButton"));
    EXPECT_EQ(textOf("title"), "ÉLODIE'S <B>TABLE</B>");
    EXPECT_EQ(textOf("body"), "<color=red>Sam</color> left");
    EXPECT_EQ(textOf("okLabel"), "Fine");
    EXPECT_EQ(part("dialogPanel").anchoredPosition(), Vec2(0));
}

TEST_F(DialogBoxTest, EachButtonGivesItsAnswerOnceThePanelHasSlidOut) {
    struct Case {
        const char* button;
        bool isQuestion;
        Answer expected;
    };
    for (const Case& test :
         {Case{"okButton", false, YES}, Case{"yesButton", true, YES}, Case{"noButton", true, NO}}) {
        SCOPED_TRACE(test.button);
        // The three cases share one box and one list, so the last case's answer has to go before
        // the next dialog is shown.
        answers.clear();
        test.isQuestion ? showQuestion() : showMessage();
        press(test.button);
        // The click comes 0.1 s after the release, and the answer after the 0.5 s slide.
        const float waited = secondsUntil(game, [&] { return !answers.empty(); });
        EXPECT_NEAR(waited, 0.6f - TestGame::FRAME, FRAMES_OF_SLACK);
        EXPECT_THAT(answers, ElementsAre(test.expected));
        // The box is free again by the time the answer has been given, which is what lets the next
        // case show its dialog.
        EXPECT_FALSE(box().showingDialog());
        EXPECT_FALSE(isShown("dialogPanel"));
    }
}

// Yes is answered on the click, 0.1 s after the tap. No still waits for the 0.5 s slide, so its
// answer is due at about 0.6 s: absent at 0.3 s and there at 0.7 s.
TEST_F(DialogBoxTest, AQuestionThatSkipsTheAnimationAnswersYesAtOnceButNoStillSlides) {
    showQuestion(true);
    press("yesButton");
    game.run(0.1f);
    EXPECT_THAT(answers, ElementsAre(YES));
    EXPECT_FALSE(isShown("dialogPanel"));

    answers.clear();
    showQuestion(true);
    press("noButton");
    game.run(0.3f);
    EXPECT_THAT(answers, IsEmpty());
    game.run(0.4f);
    EXPECT_THAT(answers, ElementsAre(NO));

    // A message with one button keeps what the last question set.
    answers.clear();
    showMessage();
    press("okButton");
    game.run(0.1f);
    EXPECT_THAT(answers, ElementsAre(YES));
}

TEST_F(DialogBoxTest, AMessageIsAnsweredOnlyOnce) {
    showMessage();
    press("okButton");
    // The click lands at 0.1 s and the panel slides until about 0.6 s, so the second tap and the
    // cancel both arrive while it is leaving and must add nothing.
    game.run(0.2f);
    press("okButton");
    box().CloseDialogWithCancelCallback();
    game.run(1);
    EXPECT_THAT(answers, ElementsAre(YES));

    answers.clear();
    showQuestion();
    // This cancel answers at once. The second cancel and the tap on yes come while the panel is
    // still sliding out, and the list must stay at one entry.
    box().CloseDialogWithCancelCallback();
    game.run(0.1f);
    box().CloseDialogWithCancelCallback();
    press("yesButton");
    game.run(1);
    EXPECT_THAT(answers, ElementsAre(CANCELLED));
}

TEST_F(DialogBoxTest, TheBackKeyCancelsAtOnceWhileThePanelIsStillLeaving) {
    showQuestion();
    box().CloseDialogWithCancelCallback();
    EXPECT_THAT(answers, ElementsAre(CANCELLED));
    // The answer has been given, yet the box counts as showing until the panel is gone. That is
    // why the request below is dropped.
    EXPECT_TRUE(box().showingDialog());

    // A message asked for meanwhile is dropped.
    box().Show("Again", "Later", "OK", recorder());
    game.run(0.6f);
    EXPECT_FALSE(box().showingDialog());
    EXPECT_FALSE(isShown("dialogPanel"));
    EXPECT_THAT(answers, ElementsAre(CANCELLED));
}

TEST_F(DialogBoxTest, AnAnswerCanAskForTheNextMessage) {
    bool isFollowUpAnswered = false;
    // The second request is made from inside the first answer, so the box must have finished with
    // the first dialog before it calls back; otherwise the request would be dropped as one made
    // while a message shows.
    box().Show("First", "One", "Yes", "No", [&](bool, bool) {
        box().Show("Second", "Two", "OK", [&](bool, bool) { isFollowUpAnswered = true; });
    });
    game.run(0.6f);
    press("noButton");
    // The first answer comes about 0.6 s after the tap, which leaves another 0.6 s for the second
    // panel to slide in.
    game.run(1.2f);
    ASSERT_TRUE(box().showingDialog());
    EXPECT_EQ(textOf("title"), "SECOND");
    press("okButton");
    game.run(0.7f);
    EXPECT_TRUE(isFollowUpAnswered);
}

TEST_F(DialogBoxTest, ARequestWhileAMessageShowsIsDropped) {
    showMessage("First");
    game.audio.played.clear();
    // The last argument closes the message after 2 s. The request still plays its tap sound and
    // starts that timer, although its text and its callback are dropped.
    box().Show("Other", "Second", "OK", recorder(), false, true, 2);
    EXPECT_THAT(game.audio.played, ElementsAre("ButtonTap"));
    EXPECT_EQ(textOf("body"), "First");

    // Its auto-close still hides the message that shows, without an answer.
    game.run(1.9f);
    EXPECT_TRUE(box().showingDialog());
    // This passes the 2 s mark, at 2.1 s. The panel is already hidden then, so the automatic close
    // does not wait for a 0.5 s slide.
    game.run(0.2f);
    EXPECT_FALSE(box().showingDialog());
    EXPECT_FALSE(isShown("dialogPanel"));
    EXPECT_THAT(answers, IsEmpty());
}

// The two take turns: asking for the overlay sends the message away without an answer, and asking
// for a message removes the overlay within the call.
TEST_F(DialogBoxTest, TheLoadingOverlayAndAMessageNeverShowTogether) {
    showMessage();
    box().ShowLoadingScreen("Connecting");
    game.run(0.6f);
    EXPECT_FALSE(box().showingDialog());
    EXPECT_TRUE(box().showingLoadingScreen());
    EXPECT_FALSE(isShown("dialogPanel"));
    EXPECT_TRUE(isShown("loadingScreen"));
    EXPECT_THAT(answers, IsEmpty()) << "a message that the overlay hides gives no answer";

    box().ShowLoadingScreen("Dealing");
    EXPECT_EQ(textOf("loadingText"), "Dealing");
    EXPECT_EQ(part("loadingScreen").anchoredPosition(), Vec2(0)) << "only the text changes";

    box().Show("Leave?", "Sure?", "Yes", "No", recorder());
    EXPECT_TRUE(box().showingDialog());
    EXPECT_FALSE(box().showingLoadingScreen());
    EXPECT_FALSE(isShown("loadingScreen"));
    game.run(0.6f);
    EXPECT_TRUE(isShown("dialogPanel"));

    // Unlike the cancelling close, this one gives no answer, as the empty list at the end shows.
    // The overlay can be asked for right after it, while the panel has had no time to leave.
    box().CloseDialog();
    box().ShowLoadingScreen("Saving");
    game.run(0.6f);
    box().HideLoadingScreen();
    // The flag drops at once, but the overlay's node is checked only after another 0.6 s.
    EXPECT_FALSE(box().showingLoadingScreen());
    game.run(0.6f);
    EXPECT_FALSE(isShown("loadingScreen"));
    EXPECT_THAT(answers, IsEmpty());
}

// With no overlay up, hiding it must not touch the state of the dialog. The box still refuses a
// second message and still passes the cancel to the first one's callback.
TEST_F(DialogBoxTest, HidingTheOverlayLeavesAShownMessageShownAndAnswerable) {
    showMessage("Stays");
    box().HideLoadingScreen();
    EXPECT_TRUE(box().showingDialog());
    box().Show("Other", "Second", "OK", recorder());
    EXPECT_EQ(textOf("body"), "Stays");
    box().CloseDialogWithCancelCallback();
    EXPECT_THAT(answers, ElementsAre(CANCELLED));
}

TEST_F(DialogBoxTest, WithoutANetworkTheNavigatorSaysSoAndTheAnswerRunsTheCallback) {
    Node& scene = addScene(game, "test/nav", "{name: nav, UIController: {}}");
    game.run();
    const UIController& controller = *scene.get<UIController>();
    int calls = 0;
    // With a network the call returns true and leaves the callback alone; the final count of 1
    // comes from the OK button below.
    EXPECT_TRUE(controller.IsConnectedToInternet([&] { ++calls; }));
    EXPECT_FALSE(box().showingDialog());

    game.device.networkReachable = false;
    EXPECT_FALSE(controller.IsConnectedToInternet([&] { ++calls; }));
    game.run(0.6f);
    const Game& hub = game.app().game;
    // The box capitalises its titles, so the expected text is put through the same conversion.
    EXPECT_EQ(textOf("title"), unicode::toUpper(hub.GetLocTxt(LKeys::NONET)));
    EXPECT_EQ(textOf("body"), hub.GetLocTxt(LKeys::CHECKCONNECTION));
    EXPECT_EQ(textOf("okLabel"), hub.GetLocTxt(LKeys::OK));
    press("okButton");
    game.run(0.7f);
    // The callback runs on OK although the network is still unreachable: the answer does not test
    // the connection again.
    EXPECT_EQ(calls, 1);
}

TEST_F(DialogBoxTest, ShareNoticeTellsWhetherTheTextWasCopiedAndGoes) {
    addScene(game, "test/share", R"(
name: share
ShareNotice: {toast: toast, copiedKey: SUCCESS, failedKey: SOMETHINGWENTWRONG}
children:
  - name: toast
    active: false
    Toast: {label: text, background: background}
    children: [{name: background, Image: {}}, {name: text, Label: {font: text, fit: Both}}]
)");
    game.run();
    Node& toast = game.node("share/toast");
    const Localization& localization = game.engine().localization;
    // Both rounds use the same toast. It is fully opaque at 0.3 s and inactive by 3.1 s, so the
    // second round starts from a hidden one.
    for (const bool canCopy : {true, false}) {
        game.device.canCopy = canCopy;
        game.engine().sharing.share("Join my table: 4321");
        game.run(0.3f);
        EXPECT_TRUE(toast.isActive());
        EXPECT_EQ(toast.get<Toast>()->text(), localization.text(canCopy ? "SUCCESS" : "SOMETHINGWENTWRONG"));
        EXPECT_FLOAT_EQ(toast.alpha(), 1);
        game.run(2.8f);
        EXPECT_FALSE(toast.isActive());
    }
}

// The prefab lacks a Dialog. The first request logs the failure and removes what was made; the
// second request and the cancel add no log line and call nothing back.
TEST(DialogBoxWithABrokenMessageBox, LogsOnceAndThenShowsNothing) {
    TestGame game;
    clearStage(game);
    definePrefab(game, "test/notAMessageBox", "{name: notAMessageBox}");
    addScene(game, "test/broken", "{name: broken, DialogBox: {messageBox: test/notAMessageBox}}");
    game.run();
    DialogBox& box = game.app().ui.dialogBox;
    bool answered = false;
    box.Show("Title", "Body", "OK", [&](bool, bool) { answered = true; });
    box.Show("Title", "Body", "Yes", "No", [&](bool, bool) { answered = true; });
    box.CloseDialogWithCancelCallback();
    game.run(1);
    EXPECT_EQ(std::ranges::count(game.logLines(), "No message box found"), 1);
    EXPECT_EQ(game.node("broken").children().size(), 0U) << "what was made from it is gone";
    EXPECT_FALSE(box.showingDialog());
    EXPECT_FALSE(answered);
}

// The box belongs to the app and can be called with no scene behind it. Requests are then dropped,
// and neither flag is left set, which would otherwise suggest something is on screen.
TEST(DialogBoxWithoutAScene, ShowsNothingAndAnswersNothing) {
    TestGame game;
    clearStage(game);
    DialogBox& box = game.app().ui.dialogBox;
    bool answered = false;
    box.Show("Title", "Body", "OK", [&](bool, bool) { answered = true; });
    box.ShowLoadingScreen("Loading");
    box.CloseDialogWithCancelCallback();
    game.run(1);
    EXPECT_FALSE(box.showingDialog());
    EXPECT_FALSE(box.showingLoadingScreen());
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace rummy::testing
