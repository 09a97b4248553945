#pragma once

#include "engine/toolkit/clip_player.h"

namespace rummy {

/// The win or the lose picture of the game-over screen: a clip that plays its opening once and then loops.
class UIGameOverPanel final : public Component {
public:
    static constexpr std::string_view WIN_ONCE = "win_once";
    static constexpr std::string_view WIN_LOOP = "win_after_once_loop";
    static constexpr std::string_view LOST_ONCE = "lost_once";
    static constexpr std::string_view LOST_LOOP = "lost_loop";

    using Component::Component;

    void Init(bool won);

    void load(const Fields& fields) override;

private:
    void onCreate() override;
    void play(ClipPlayer* player, std::string_view once, std::string_view loop);

    Node* winAnimationScreen = nullptr;
    Node* looseAnimationScreen = nullptr;
    ClipPlayer* winAnimation = nullptr;
    ClipPlayer* loseAnimation = nullptr;
    Lifetime mPlaying;
};

} // namespace rummy
