/*
 * Queues the game's notification texts and shows them one at a time in a sliding panel.
 * OnGameNotification adds to messagesStack and starts HandleMessages unless handlingStack says
 * that one is running; HandleMessages then awaits ShowMessage for each text. onDisable resets the
 * flag, and onEnable starts the handler again if the queue is not empty.
 */
#include "screens/notifications/ui_game_notification.h"

#include "engine/scene/fields.h"
#include "engine/scene/tweens.h"
#include "engine/toolkit/label.h"

namespace rummy {

UIGameNotification::UIGameNotification(Node& owner, Game& game, SoundManager& sound)
    : Component(owner), mGame(game), mSound(sound) {}

void UIGameNotification::load(const Fields& fields) {
    notificationRoot = &fields.node("notificationRoot");
    statusLabel = &fields.component<Label>("statusLabel");
    fields.read("hideDelay", hideDelay);
    fields.read("hideYPosition", hideYPosition);
}

void UIGameNotification::onCreate() {
    notificationRoot->setAnchoredPosition(Vec2(0, 200));
}

void UIGameNotification::onEnable() {
    mGame.onGameNotificationEvent.subscribe(
        whileRunning(), [this](const std::string& message) { OnGameNotification(message); });
    if (!messagesStack.empty()) start(HandleMessages());
}

// The steps end with the component; the texts still waiting show when it runs again.
void UIGameNotification::onDisable() {
    handlingStack = false;
    mSlide.end();
    notificationRoot->setAnchoredPosition(Vec2(0, hideYPosition));
}

void UIGameNotification::OnGameNotification(const std::string& message) {
    // Texts of the batch on show count towards the limit too, since they are erased after the
    // whole batch.
    if (messagesStack.size() >= MAX_WAITING) return;
    messagesStack.push_back(message);
    if (!handlingStack) start(HandleMessages());
}

Steps UIGameNotification::HandleMessages() {
    handlingStack = true;
    // The loop runs over a copy because a text may arrive during a wait, and push_back could move
    // the strings of messagesStack. If C arrives while A and B are shown, the erase below takes
    // the first two and C starts the next batch.
    const std::vector<std::string> batch = messagesStack;
    for (const std::string& text : batch) {
        Steps showing = ShowMessage(text);
        co_await showing;
    }
    handlingStack = false;
    messagesStack.erase(messagesStack.begin(),
                        messagesStack.begin() + static_cast<std::ptrdiff_t>(batch.size()));
    if (!messagesStack.empty()) start(HandleMessages());
}

// Each text takes `hideDelay` and the gap: the wait counts from the start of the slide in.
Steps UIGameNotification::ShowMessage(std::string message) {
    mSound.PlayOneShot(AudioClips::ButtonTap);
    slide(hideYPosition, 0);
    statusLabel->setText(message);
    // With the default delay of 3 seconds, the slide in ends at 0.2 + 0.5 = 0.7, the slide out
    // runs from 3.2 to 3.7, and the text is done at 4.
    co_await seconds(hideDelay);
    slide(0, hideYPosition);
    co_await seconds(GAP);
}

void UIGameNotification::slide(float from, float to) {
    tweenPosition(*notificationRoot, Vec2(0, from), Vec2(0, to), SLIDE_SECONDS)
        .ease(Ease::OutBack)
        .delay(SLIDE_DELAY)
        .within(mSlide.restart());
}

} // namespace rummy
