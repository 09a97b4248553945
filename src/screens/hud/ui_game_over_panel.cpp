/*
 * Shows the win or the loss screen after a hand and plays its clip once, then a looping one. Init
 * switches both screens, so it can follow an earlier result, and parts the scene does not supply
 * are skipped.
 */
#include "screens/hud/ui_game_over_panel.h"

#include "engine/scene/fields.h"

namespace rummy {

void UIGameOverPanel::load(const Fields& fields) {
    winAnimationScreen = fields.optionalNode("winAnimationScreen");
    looseAnimationScreen = fields.optionalNode("looseAnimationScreen");
    winAnimation = fields.optionalComponent<ClipPlayer>("winAnimation");
    loseAnimation = fields.optionalComponent<ClipPlayer>("loseAnimation");
}

void UIGameOverPanel::onCreate() {
    if (winAnimationScreen != nullptr) winAnimationScreen->setActive(false);
    if (looseAnimationScreen != nullptr) looseAnimationScreen->setActive(false);
}

void UIGameOverPanel::Init(bool won) {
    if (winAnimationScreen != nullptr) winAnimationScreen->setActive(won);
    if (looseAnimationScreen != nullptr) looseAnimationScreen->setActive(!won);
    if (won)
        play(winAnimation, WIN_ONCE, WIN_LOOP);
    else
        play(loseAnimation, LOST_ONCE, LOST_LOOP);
}

void UIGameOverPanel::play(ClipPlayer* player, std::string_view once, std::string_view loop) {
    if (player == nullptr) return;
    const Scope playing = mPlaying.restart();
    // Subscribed before the clip starts, so its stop is not missed. The handler ends its own
    // subscription first, so it answers one stop only.
    player->onStopped.subscribe(playing, [this, player, loop] {
        mPlaying.end();
        player->play(loop, ClipPlayer::Repeat::Loop);
    });
    player->play(once);
}

} // namespace rummy
