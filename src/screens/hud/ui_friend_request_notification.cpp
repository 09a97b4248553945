/*
 * Queues incoming friend requests and asks about them one by one. OnFriendRequest adds to
 * messagesStack and starts HandleMessages unless it is already running; that takes the waiting
 * requests as a batch and awaits ShowMessage for each. ShowMessage sets sender and then waits for
 * respondedToButtons, which Accept and Reject raise after sending their answer. handlingStack
 * tells whether a batch is under way, and both the buttons and new arrivals depend on it.
 */
#include "screens/hud/ui_friend_request_notification.h"

#include "engine/scene/fields.h"
#include "engine/scene/tweens.h"
#include "engine/text/unicode.h"
#include "engine/toolkit/label.h"
#include "hub/chat_texts.h"
#include "online/photon_manager.h"

namespace rummy {

namespace {

/// A requester's name is cut to this many characters in the popup.
constexpr std::size_t MAX_NAME_CHARACTERS = 24;

} // namespace

UIFriendRequestNotification::UIFriendRequestNotification(Node& owner, Game& game, OnlineServices& online,
                                                         PlayerProfile& profile, PlayFabRecords& records,
                                                         SoundManager& sound, const Log& log)
    : Component(owner), mLinks{game, online, profile, records, sound, log} {
    expose("AcceptFriendRequest", [this] { Accept(); });
    expose("RejectFriendRequest", [this] { Reject(); });
}

void UIFriendRequestNotification::load(const Fields& fields) {
    root = &fields.node("root");
    statusLabel = &fields.component<Label>("statusLabel");
    fields.read("hideYPosition", hideYPosition);
}

void UIFriendRequestNotification::onCreate() {
    root->setAnchoredPosition(Vec2(0, 200));
}

void UIFriendRequestNotification::onEnable() {
    mLinks.game.onFriendRequestEvent.subscribe(
        whileRunning(), [this](const std::string& message) { OnFriendRequest(message); });
    // A batch cut short by onDisable was not yet erased from the stack, so its requests are still
    // here to be asked.
    if (!messagesStack.empty()) start(HandleMessages());
}

// The steps end with the component: the requests still waiting are shown when it runs again.
void UIFriendRequestNotification::onDisable() {
    // The steps that were cut off never reach their own reset. Left raised, the flag would keep
    // OnFriendRequest from starting them again.
    handlingStack = false;
    // Ended before the panel is placed, or a running slide would move it away again.
    mSlide.end();
    root->setAnchoredPosition(Vec2(0, hideYPosition));
}

void UIFriendRequestNotification::OnFriendRequest(const std::string& message) {
    // The requests of the current batch count too, since they leave the stack only when the whole
    // batch is done.
    if (messagesStack.size() >= MAX_WAITING) {
        mLinks.log.debug("A friend request dropped: too many wait");
        return;
    }
    messagesStack.push_back(message);
    if (!handlingStack) start(HandleMessages());
}

Steps UIFriendRequestNotification::HandleMessages() {
    handlingStack = true;
    // A copy, because OnFriendRequest may append to the stack during the waits, and that can move
    // its elements.
    const std::vector<std::string> batch = messagesStack;
    for (const std::string& entry : batch) {
        respondedToButtons = false;
        Steps showing = ShowMessage(entry);
        co_await showing;
    }
    handlingStack = false;
    // Newcomers stand behind the batch, so erasing from the front spares them. If one arrives
    // during a batch of two, the stack holds three, loses two, and a new round starts for the
    // last.
    messagesStack.erase(messagesStack.begin(),
                        messagesStack.begin() + static_cast<std::ptrdiff_t>(batch.size()));
    if (!messagesStack.empty()) start(HandleMessages());
}

// The message is taken by value so that the coroutine holds its own copy across its waits.
Steps UIFriendRequestNotification::ShowMessage(std::string message) {
    const auto fields = ChatTexts::readLenient(message);
    sender = ChatTexts::field(fields, "sender");
    const std::string name = ChatTexts::field(fields, "senderName");
    mLinks.sound.PlayOneShot(AudioClips::ButtonTap);
    slide(hideYPosition, 0);
    statusLabel->setText(std::string(unicode::prefix(name, MAX_NAME_CHARACTERS)) + " " +
                         mLinks.game.GetLocTxt(LKeys::SENDINGFREIENDREQUEST));
    while (!respondedToButtons) co_await nextFrame();
    // The flag stays raised during this second, so further taps are ignored. The slide out needs
    // 0.2 + 0.5 = 0.7 seconds and is over before the next request restarts mSlide.
    co_await seconds(AFTER_ANSWER);
}

void UIFriendRequestNotification::Accept() {
    // A second tap, or a tap while nothing is asked, answers nothing.
    if (!handlingStack || respondedToButtons) return;
    answer(LKeys::ACCEPTEDREQUEST, "ACCEPTED");
    mLinks.records.AddFriend(sender);
    respondedToButtons = true;
    slide(0, hideYPosition);
}

void UIFriendRequestNotification::Reject() {
    if (!handlingStack || respondedToButtons) return;
    answer(LKeys::REJECTEDREQUEST, "REJECTED");
    respondedToButtons = true;
    slide(0, hideYPosition);
}

// Does nothing without a sender or an online instance. The text is in this player's language,
// while the tag is the same fixed word in every language.
void UIFriendRequestNotification::answer(LKeys text, std::string_view tag) {
    if (sender.empty() || mLinks.online.instance == nullptr) return;
    const std::string namePart = mLinks.profile.playerName() + " " + mLinks.game.GetLocTxt(text);
    mLinks.online.instance->SendPrivateMessage(sender, ChatTexts::privateMessage(namePart, tag));
}

// Restarting mSlide ends the slide before, so two never pull at the panel together. OutBack runs a
// little past its target and settles back.
void UIFriendRequestNotification::slide(float from, float to) {
    tweenPosition(*root, Vec2(0, from), Vec2(0, to), SLIDE_SECONDS)
        .ease(Ease::OutBack)
        .delay(SLIDE_DELAY)
        .within(mSlide.restart());
}

} // namespace rummy
