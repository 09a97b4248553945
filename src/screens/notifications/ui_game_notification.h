#pragma once

#include "engine/scene/component.h"
#include "hub/game.h"
#include "services/sound_manager.h"

#include <string>
#include <vector>

namespace rummy {

class Label;

/// The online layer's news (a friend came online, a request was answered, a message came) in a panel that
/// slides down from the top edge, one text after another, never stopping play.
class UIGameNotification final : public Component {
public:
    static constexpr float SLIDE_SECONDS = 0.5f;
    static constexpr float SLIDE_DELAY = 0.2f;
    /// After the panel has gone, before the next text comes.
    static constexpr float GAP = 1;
    /// Texts waiting beyond this many are dropped: a flood of news cannot grow without end.
    static constexpr std::size_t MAX_WAITING = 50;

    UIGameNotification(Node& owner, Game& game, SoundManager& sound);

    void load(const Fields& fields) override;

    void OnGameNotification(const std::string& message);

    float hideDelay = 3;
    float hideYPosition = 200;
    std::vector<std::string> messagesStack;
    bool handlingStack = false;

private:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    Steps HandleMessages();
    Steps ShowMessage(std::string message);
    void slide(float from, float to);

    Game& mGame;
    SoundManager& mSound;
    Node* notificationRoot = nullptr;
    Label* statusLabel = nullptr;
    Lifetime mSlide;
};

} // namespace rummy
