#pragma once

#include "engine/core/log.h"
#include "engine/scene/node.h"
#include "engine/time/easing.h"
#include "hub/game.h"
#include "ui/ui_events.h"

namespace rummy {
inline namespace VantoUiFramework {

/// What screens and windows have in common: they slide and fade under one lock, `Game::tweeningUI`.
class UIPanel : public Component {
public:
    UIPanel(Node& owner, Game& game, const UIEvents& events, const Log& log)
        : Component(owner), mGame(game), mEvents(events), mLog(log) {}

    bool isActive() const { return node().isActive(); }

    void load(const Fields& fields) override;

    Vec2 panelEntryPos{0};
    Vec2 panelExitPos{0};
    bool showBannerAd = true;

protected:
    struct Slide {
        Vec2 from;
        Vec2 to;
        float duration;
        Ease ease;
    };

    /// Logs the request; false when it must be dropped.
    bool accepts(std::string_view request, std::string_view key) const;

    /// Takes the lock on the slide's first step, after `onStart`, and frees it at the end, after
    /// `beforeUnlock` and before `onComplete`.
    void slide(const Slide& path, Action onStart, Action onComplete, Action beforeUnlock = {});
    void fade(float from, float to, float duration, Ease ease);
    void deactivate(const Action& callback);

    void onDisable() override { node().setAlpha(0); }

    Game& mGame;
    const UIEvents& mEvents;
    const Log& mLog;

private:
    void onDestroy() override;

    bool mHoldsLock = false;
};

} // namespace VantoUiFramework
} // namespace rummy
