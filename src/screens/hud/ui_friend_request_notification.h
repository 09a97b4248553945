#pragma once

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "hub/game.h"
#include "online/online_services.h"
#include "services/play_fab_records.h"
#include "services/player_profile.h"
#include "services/sound_manager.h"

#include <string>
#include <vector>

namespace rummy {

class Label;

/// The friend requests that other players send through the chat, one at a time: the panel slides down from
/// the top edge, waits for Accept or Decline, and a second after the answer the next one comes.
class UIFriendRequestNotification final : public Component {
public:
    static constexpr float SLIDE_SECONDS = 0.5f;
    static constexpr float SLIDE_DELAY = 0.2f;
    /// After an answer, before the next request slides in.
    static constexpr float AFTER_ANSWER = 1;
    /// Requests waiting beyond this many are dropped: a peer cannot bury the table in popups.
    static constexpr std::size_t MAX_WAITING = 20;

    struct Links {
        Game& game;
        OnlineServices& online;
        PlayerProfile& profile;
        PlayFabRecords& records;
        SoundManager& sound;
        const Log& log;
    };

    UIFriendRequestNotification(Node& owner, Game& game, OnlineServices& online, PlayerProfile& profile,
                                PlayFabRecords& records, SoundManager& sound, const Log& log);

    void load(const Fields& fields) override;

    void OnFriendRequest(const std::string& message);
    void Accept();
    void Reject();

    float hideYPosition = 200;
    std::vector<std::string> messagesStack;
    bool handlingStack = false;
    bool respondedToButtons = false;
    std::string sender; ///< The backend id of the request shown.

private:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    Steps HandleMessages();
    Steps ShowMessage(std::string message);
    void answer(LKeys text, std::string_view tag);
    void slide(float from, float to);

    Links mLinks;
    Node* root = nullptr;
    Label* statusLabel = nullptr;
    Lifetime mSlide;
};

} // namespace rummy
