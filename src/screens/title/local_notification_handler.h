#pragma once

#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "hub/game.h"
#include "services/preference_manager.h"

namespace rummy {

/// Where local notifications would be set up: this build schedules none, so it only notes, once in a run,
/// that the set-up has happened, with the launch count that a schedule would go by.
class LocalNotificationHandler final : public Component {
public:
    LocalNotificationHandler(Node& owner, Game& game, const PreferenceManager& preferences, const Log& log)
        : Component(owner), mGame(game), mPreferences(preferences), mLog(log) {}

private:
    void onStart() override {
        if (mGame.didInitializeNotification) return;
        mGame.didInitializeNotification = true;
        mLog.debug("Notifications set up at launch {}", mPreferences.launchCount());
    }

    Game& mGame;
    const PreferenceManager& mPreferences;
    const Log& mLog;
};

} // namespace rummy
