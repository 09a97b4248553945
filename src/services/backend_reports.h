#pragma once

#include "engine/core/lifetime.h"
#include "engine/core/log.h"
#include "hub/game.h"
#include "services/preference_manager.h"
#include "services/profile_backend.h"

#include <array>
#include <optional>

namespace rummy {

/// Tells the backend how the player's coins, games and wins changed. Every change is kept on the device
/// until the backend has taken it: a change made while the backend cannot be reached waits for the next
/// login, which adds it to the values that the backend gives. Each figure has at most one report out at a
/// time, and the report is stored, with the value that it was sent to change, before it goes. A report
/// whose answer never came (the server went away, the app ended) is settled by the next login: if the
/// backend's value has moved from that one, the report arrived; if not, it is sent again. So nothing is
/// lost and nothing is counted twice.
class BackendReports {
public:
    BackendReports(PreferenceManager& preferences, const Game& game, ProfileBackend& backend, const Log& log);

    void setBackend(ProfileBackend& backend) { mBackend = &backend; }

    /// A change made on the device, reported at once when that can be done, else kept.
    void add(Figure figure, int amount);

    /// The backend's value at a login: settles the report left from before, reports what the backend still
    /// lacks, and returns the value with it.
    int atLogin(Figure figure, int backendValue);

private:
    struct Tally {
        std::optional<int> known; ///< The backend's value as this run last learnt it.
        bool isOut = false;       ///< A report has gone and has not been answered.
        bool isStalled = false;   ///< A report failed, and only the next login can tell whether it arrived.
        int login = 0;            ///< Counts the logins of this run, to tell an old answer from a new one.
    };

    Tally& tallyOf(Figure figure) { return mTallies.at(static_cast<std::size_t>(figure)); }
    bool canSend(const Tally& tally) const;
    void send(Figure figure);
    void sendReport(Figure figure, const SentReport& report, int login);
    void onAnswer(Figure figure, int login, bool success, std::optional<int> value);

    PreferenceManager& mPreferences;
    const Game& mGame;
    ProfileBackend* mBackend;
    const Log& mLog;
    std::array<Tally, 3> mTallies;
    Lifetime mLifetime; ///< Of the answers.
};

} // namespace rummy
