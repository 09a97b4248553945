/*
 * Runs one message panel and one loading overlay, which slide in and out and share a scrim. Each
 * new message, and the overlay when it first appears, begins with ForceHideDialog, which resets
 * flags, slides and buttons, so the two replace each other. A button press or a cancel takes the
 * stored callback and slides the message out. mAwaitsAnswer lets only the first of them through,
 * while mShowingDialog stays set until the panel is gone.
 */
#include "ui/dialogs/dialog.h"

#include "engine/scene/fields.h"
#include "engine/scene/tweens.h"
#include "engine/text/unicode.h"

#include <cmath>

namespace rummy {
inline namespace VantoUiFramework {

namespace {

constexpr float SLIDE_DISTANCE = 2000;

void write(const UIText& text, std::string_view content) {
    text.applyFont();
    text.label().setText(content);
}

/// From 1 for a panel in its place to 0 for one that is hidden or far away.
float presence(const Node& panel) {
    // Linear in the distance from the centre: y 0 gives 1, y 1000 or -1000 gives 0.5, and y 2000
    // gives 0.
    return panel.isActive() ? 1 - std::abs(panel.anchoredPosition().y) / SLIDE_DISTANCE : 0;
}

} // namespace

void Dialog::showMessage(std::string_view titleText, std::string_view bodyText, std::string_view ok,
                         Callback answer) {
    open(titleText, bodyText, std::move(answer));
    // Comes after open, which hides all three buttons.
    okButton->node().setActive(true);
    write(*okButtonText, ok);
}

void Dialog::showQuestion(std::string_view titleText, std::string_view bodyText, std::string_view yes,
                          std::string_view no, Callback answer, bool answersYesAtOnce) {
    skipAnimation = answersYesAtOnce;
    open(titleText, bodyText, std::move(answer));
    yesButton->node().setActive(true);
    noButton->node().setActive(true);
    write(*yesButtonText, yes);
    write(*noButtonText, no);
}

void Dialog::cancel() {
    if (!std::exchange(mAwaitsAnswer, false)) return;
    // The slide starts before the callback runs. A message that the callback opens then ends this
    // slide; in the other order the slide would carry the new message off.
    slideMessageOut();
    if (const Callback answered = std::exchange(callback, nullptr)) answered(false, true);
}

void Dialog::showLoading(std::string_view status) {
    // While the overlay is up, a further call changes only its text, with no second slide.
    if (!mShowingLoading) {
        ForceHideDialog();
        mShowingLoading = true;
        mEvents.onSoundWanted.raise(AudioClips::Slide);
        slideIn(*loadingScreen, mLoadingSlide);
    }
    write(*loadingText, status);
}

// A message that shows stays counted as shown: clearing its flag here would leave it on the screen with the
// back key and the next message going past it.
void Dialog::hideLoading() {
    mShowingLoading = false;
    slideOut(*loadingScreen, Vec2(0), mLoadingSlide).onComplete([this] { loadingScreen->setActive(false); });
}

void Dialog::ForceHideDialog() {
    // The callback stays stored, but with mAwaitsAnswer clear neither answer nor cancel can reach
    // it, and the next open replaces it.
    mShowingDialog = mShowingLoading = mAwaitsAnswer = false;
    // A slide-in left alive could still switch its panel on from onStart after the panel was
    // hidden here.
    mMessageSlide.end();
    mLoadingSlide.end();
    for (Node* part : {dialogPanel, &okButton->node(), &yesButton->node(), &noButton->node(), loadingScreen})
        part->setActive(false);
    mEvents.onNativeAdWanted.raise(false);
    mLog.debug("ForceHideDialog");
}

void Dialog::load(const Fields& fields) {
    dialogPanel = &fields.node("dialogPanel");
    loadingScreen = &fields.node("loadingScreen");
    mScrim = &fields.node("scrim");
    title = &fields.component<UIText>("title");
    body = &fields.component<UIText>("body");
    loadingText = &fields.component<UIText>("loadingText");
    okButton = &fields.component<UIButton>("okButton");
    yesButton = &fields.component<UIButton>("yesButton");
    noButton = &fields.component<UIButton>("noButton");
    okButtonText = &fields.component<UIText>("okButtonText");
    yesButtonText = &fields.component<UIText>("yesButtonText");
    noButtonText = &fields.component<UIText>("noButtonText");
}

void Dialog::layOut() {
    mScrim->setActive(dialogPanel->isActive() || loadingScreen->isActive());
    // The stronger panel decides, so the scrim stays at full strength while one panel is in place
    // and the other is still leaving.
    mScrim->setAlpha(std::max(presence(*dialogPanel), presence(*loadingScreen)));
}

void Dialog::onEnable() {
    okButton->onButtonPressAction.subscribe(whileRunning(), [this] { answer(true); });
    yesButton->onButtonPressAction.subscribe(whileRunning(), [this] { answer(true); });
    noButton->onButtonPressAction.subscribe(whileRunning(), [this] { answer(false); });
}

void Dialog::open(std::string_view titleText, std::string_view bodyText, Callback answer) {
    mLog.debug("Showing Dialog");
    ForceHideDialog();
    callback = std::move(answer);
    // Set after ForceHideDialog, which clears both flags.
    mShowingDialog = mAwaitsAnswer = true;
    mEvents.onSoundWanted.raise(AudioClips::Slide);
    write(*title, unicode::toUpper(titleText));
    write(*body, bodyText);
    slideIn(*dialogPanel, mMessageSlide);
}

void Dialog::answer(bool response) {
    // A second press, or the back key during the slide out, ends here, so a callback runs once at
    // most.
    if (!std::exchange(mAwaitsAnswer, false)) return;
    mEvents.onSoundWanted.raise(AudioClips::Slide);
    // The callback moves into the closure now, because a message opened before delivery stores its
    // own in the same field.
    const auto deliver = [answered = std::exchange(callback, nullptr), response] {
        if (answered) answered(response, false);
    };
    if (response && skipAnimation) {
        // Hiding comes first, so that a message opened by the callback is not hidden along with
        // this one.
        ForceHideDialog();
        deliver();
        return;
    }
    // Timed apart from the slide: the answer has been given, whatever takes the panel's place meanwhile.
    slideMessageOut();
    scheduler().after(lifetime(), TWEENSPEED, deliver);
}

void Dialog::slideMessageOut() {
    // Leaves from where the panel is now, so a message answered while still sliding in does not
    // jump to the centre first.
    slideOut(*dialogPanel, dialogPanel->anchoredPosition(), mMessageSlide).onComplete([this] {
        ForceHideDialog();
    });
}

void Dialog::slideIn(Node& panel, Lifetime& slide) {
    tweenPosition(panel, {0, -SLIDE_DISTANCE}, Vec2(0), TWEENSPEED)
        .ease(Ease::OutCirc)
        .within(slide.restart())
        .onStart([&panel] { panel.setActive(true); });
}

// Goes on in the direction of slideIn: a panel enters from y -2000, rests at 0 and leaves to 2000.
// The tween is returned so that each caller can add its own ending.
Tween& Dialog::slideOut(Node& panel, Vec2 from, Lifetime& slide) {
    return tweenPosition(panel, from, {0, SLIDE_DISTANCE}, TWEENSPEED)
        .ease(Ease::InCirc)
        .within(slide.restart());
}

} // namespace VantoUiFramework
} // namespace rummy
