/*
 * Carries the player's lines to the room and lists the lines that come back. Typed text passes
 * through cleaned and a ready line only through trimmed, then both meet in sendLine, which adds
 * nothing to the history itself. The history grows in OnMessageRecieved alone, which unpacks a
 * message, picks the row prefab by the sender's id and hands it to appendLine. Scrolling is
 * separate: appendLine raises mScrollPending, and a check on each frame acts on it once the window
 * is open.
 */
#include "screens/hud/ui_chat_popup.h"

#include "engine/scene/fields.h"
#include "engine/text/unicode.h"
#include "engine/time/scheduler.h"
#include "engine/toolkit/label.h"
#include "engine/toolkit/scroll_view.h"
#include "engine/toolkit/text_field.h"
#include "hub/chat_texts.h"
#include "online/photon_manager.h"

namespace rummy {

namespace {

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

/// Puts the text into the line's label, cut to length: what a peer sends is shown as it is, never read as
/// markup.
void setLabel(Node& line, std::string_view path, std::string_view text, std::size_t characters) {
    if (Node* node = line.find(path))
        if (auto* label = node->get<Label>()) label->setText(unicode::prefix(text, characters));
}

} // namespace

UIChatPopup::UIChatPopup(Node& owner, Game& game, OnlineServices& online, PlayerProfile& profile,
                         const Log& log)
    : Component(owner), mGame(game), mOnline(online), mProfile(profile), mLog(log) {
    // The scene can reach this handler before load has set the field, hence the test.
    expose("SubmitChatMessage", [this] {
        if (inputField != nullptr) SubmitMessage(inputField->text());
    });
    expose("SendPresetLine", std::function<void(int)>([this](int index) { sendPresetLine(index); }));
    expose("ClearChat", [this] { ClearChat(); });
}

void UIChatPopup::load(const Fields& fields) {
    chatPopUpRoot = &fields.node("chatPopUpRoot");
    chatHistory = &fields.component<ScrollView>("chatHistory");
    inputField = &fields.component<TextField>("inputField");
    messageNotificationIcon = &fields.node("messageNotificationIcon");
    presetLines = fields.optionalNode("presetLines");
    mOwnLinePrefab = fields.prefab(fields.data().at("ownLinePrefab"));
    mOtherLinePrefab = fields.prefab(fields.data().at("otherLinePrefab"));
}

void UIChatPopup::onCreate() {
    messageNotificationIcon->setActive(false);
}

void UIChatPopup::onEnable() {
    // The subscriptions and the frame check all share this scope, so they end together and a later
    // enable does not double them.
    const Scope running = whileRunning();
    mGame.onMessageRecievedEvent.subscribe(running,
                                           [this](const std::string& sender, const std::string& message) {
                                               OnMessageRecieved(sender, message);
                                           });
    mGame.onClearChatEvent.subscribe(running, [this] { ClearChat(); });
    mGame.onClearNotifications.subscribe(running, [this] { ClearNotifications(); });
    scheduler().everyFrame(running, [this](float /*seconds*/) { keepNewestLineInView(); });
}

// The newest line is at the bottom, brought into view once the open window has laid the history out: a
// closed window lays nothing out.
void UIChatPopup::keepNewestLineInView() {
    const bool showing = showingChatWindow();
    // Opening counts as a reason to scroll even when no line came in meanwhile.
    if (showing && !mWasShowing) mScrollPending = true;
    mWasShowing = showing;
    // The order of the two tests matters: while the window is closed the exchange is not reached,
    // so a pending scroll survives until it opens.
    if (!showing || !std::exchange(mScrollPending, false)) return;
    // Put off through the scheduler rather than done here, so the new row can be laid out first.
    // Restarting the lifetime drops a scroll still waiting.
    scheduler().after(mScrollDown.restart(), 0, [this] { chatHistory->setNormalizedPosition(Vec2(0, 0)); });
}

bool UIChatPopup::showingChatWindow() const {
    return chatPopUpRoot->isShown();
}

bool UIChatPopup::showsUnreadMark() const {
    return messageNotificationIcon->isActive();
}

// Counts every child of the content node, so nothing but chat lines may be placed there.
std::size_t UIChatPopup::lineCount() const {
    return chatHistory->content().children().size();
}

// A non-ASCII character in UTF-8 consists wholly of bytes from 0x80 up, so it vanishes without
// leaving a stray byte. The second trim is needed because this can bare a space: "é hi" becomes "
// hi" and then "hi". Text with no ASCII at all ends empty, and sendLine ignores it.
std::string UIChatPopup::cleaned(std::string_view typed) {
    std::string kept;
    for (const char c : trimmed(typed))
        if (static_cast<unsigned char>(c) < 0x80) kept += c;
    return std::string(unicode::prefix(trimmed(kept), ChatTexts::MAX_LINE_CHARACTERS));
}

void UIChatPopup::SubmitMessage(std::string_view message) {
    sendLine(cleaned(message));
}

void UIChatPopup::sendLine(const std::string& line) {
    if (line.empty()) return;
    if (mOnline.instance == nullptr) {
        mLog.debug("No chat to send the line to");
        return;
    }
    mOnline.instance->SendMessageToRoomChat(ChatTexts::chatLine(mProfile.playerName(), line));
    // Reached only after the line was handed on, so text typed while there is no chat stays in the
    // field.
    inputField->setText("");
}

// A ready line goes out as the player reads it, in his language: its accents are the sheet's, which every
// font of the game draws, so it is not cleaned as a typed line is.
void UIChatPopup::sendPresetLine(int index) {
    if (presetLines == nullptr || index < 0) return;
    // The index is a button's place among the children, from 0, so reordering them in the scene
    // changes which line is sent. With three buttons, index 3 sends nothing.
    const auto& buttons = presetLines->children();
    if (static_cast<std::size_t>(index) >= buttons.size()) return;
    if (Node* label = buttons[static_cast<std::size_t>(index)]->find("label"))
        if (const Label* text = label->get<Label>()) sendLine(std::string(trimmed(text->text())));
}

void UIChatPopup::OnMessageRecieved(const std::string& sender, const std::string& message) {
    if (mOnline.instance == nullptr) {
        mLog.debug("OnMessageRecieved without a chat: {}", sender);
        return;
    }
    if (message.empty()) return;
    const auto fields = ChatTexts::readLenient(message);
    const std::string name = ChatTexts::field(fields, "name");
    const std::string line = ChatTexts::field(fields, "message");
    if (line.empty()) return;
    // Whose line it is depends on the sender's id, not on the name inside the message, which is
    // only shown. A line of one's own also clears the unread mark.
    if (sender == mProfile.playFabID) {
        messageNotificationIcon->setActive(false);
        appendLine(mOwnLinePrefab, name, line);
        return;
    }
    appendLine(mOtherLinePrefab, name, line);
    if (!showingChatWindow()) messageNotificationIcon->setActive(true);
}

void UIChatPopup::appendLine(const Prefab& prefab, const std::string& name, const std::string& line) {
    Node& content = chatHistory->content();
    while (content.children().size() >= MAX_LINES) content.children().front()->destroy();
    Node& row = prefab.instantiate(content);
    setLabel(row, "name", name, MAX_NAME_CHARACTERS);
    setLabel(row, "line", line, ChatTexts::MAX_LINE_CHARACTERS);
    mScrollPending = true;
}

void UIChatPopup::ClearChat() {
    for (Node* line : chatHistory->content().childList()) line->destroy();
    // With the history empty there is nothing left to be unread.
    messageNotificationIcon->setActive(false);
}

void UIChatPopup::ClearNotifications() {
    messageNotificationIcon->setActive(false);
}

} // namespace rummy
