#pragma once

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/scene_loader.h"
#include "hub/game.h"
#include "online/online_services.h"
#include "services/player_profile.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace rummy {

class ScrollView;
class TextField;

/// The table's chat: the room's lines, one label each, the player's own on the right, and the unread mark
/// on the chat button while the window is closed. It sits on a node that stays active, above the window, so
/// that lines arriving with the window closed are kept.
class UIChatPopup final : public Component {
public:
    /// The history keeps this many lines; older ones go.
    static constexpr std::size_t MAX_LINES = 60;
    /// A sender's name is cut to this many characters on the screen.
    static constexpr std::size_t MAX_NAME_CHARACTERS = 24;

    UIChatPopup(Node& owner, Game& game, OnlineServices& online, PlayerProfile& profile, const Log& log);

    void load(const Fields& fields) override;

    /// Sends one line to the room; it shows when the chat service delivers it back.
    void SubmitMessage(std::string_view message);
    void ClearChat();
    void ClearNotifications();
    void OnMessageRecieved(const std::string& sender, const std::string& message);

    bool showingChatWindow() const;
    bool showsUnreadMark() const;
    /// The lines shown, oldest first.
    std::size_t lineCount() const;

    /// What is sent of a typed line: trimmed, without its runs of non-ASCII characters, and cut to length.
    static std::string cleaned(std::string_view typed);

private:
    void onCreate() override;
    void onEnable() override;

    void appendLine(const Prefab& prefab, const std::string& name, const std::string& line);
    /// Sends a line that is ready to go; nothing when it is empty.
    void sendLine(const std::string& line);
    void sendPresetLine(int index);
    void keepNewestLineInView();

    Game& mGame;
    OnlineServices& mOnline;
    PlayerProfile& mProfile;
    const Log& mLog;

    Node* chatPopUpRoot = nullptr;
    ScrollView* chatHistory = nullptr;
    TextField* inputField = nullptr;
    Node* messageNotificationIcon = nullptr;
    Node* presetLines = nullptr;
    Prefab mOwnLinePrefab;
    Prefab mOtherLinePrefab;
    Lifetime mScrollDown;
    bool mScrollPending = false;
    bool mWasShowing = false;
};

} // namespace rummy
