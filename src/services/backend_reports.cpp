/*
 * Moves each figure's changes from the device to the backend in stored steps: an unsent amount
 * becomes one stored report, the report goes out, and its answer clears it and sends what has
 * gathered since. `atLogin` must come first in a run, as it supplies the known value that every
 * report is based on, and it also settles a report left without an answer. The preferences hold
 * the amounts that must survive a restart, while the tallies hold only this run's state.
 */
#include "services/backend_reports.h"

#include "net/wire.h"

#include <algorithm>
#include <limits>

namespace rummy {

namespace {

/// The most that one report may change a figure by, as the backend takes it.
int largestReport(Figure figure) {
    // A larger change is split over several reports. If the limit were 100, a change of 250 would
    // go as 100, 100 and 50, each sent once the one before is answered.
    switch (figure) {
    case Figure::Coins: return net::limits::MAX_CURRENCY_CHANGE;
    case Figure::Wins: return net::limits::MAX_STATISTIC_CHANGE;
    case Figure::Played: break;
    }
    return std::numeric_limits<int>::max(); // the games are written whole
}

/// The backend's value once the report has arrived: the coins stop at 0.
int valueAfter(Figure figure, const SentReport& report) {
    // For example, 30 coins with a report of -50 give 0, not -20.
    const int value = report.base + report.amount;
    return figure == Figure::Coins ? std::max(0, value) : value;
}

} // namespace

BackendReports::BackendReports(PreferenceManager& preferences, const Game& game, ProfileBackend& backend,
                               const Log& log)
    : mPreferences(preferences), mGame(game), mBackend(&backend), mLog(log) {}

void BackendReports::add(Figure figure, int amount) {
    if (amount == 0) return;
    // Changes that wait are merged: +50 and then -20 leave as a single report of +30.
    mPreferences.setUnsentChange(figure, mPreferences.unsentChange(figure) + amount);
    send(figure);
}

int BackendReports::atLogin(Figure figure, int backendValue) {
    Tally& tally = tallyOf(figure);
    // The new number makes `onAnswer` ignore every answer to a report sent before this login.
    ++tally.login;
    tally.isOut = false;
    tally.isStalled = false;
    // Take a stored report of +20 on a base of 100. A backend value of 120 means that it arrived;
    // a value of 100 puts the 20 back among the unsent. Both ways the method returns 120.
    if (const std::optional<SentReport> report = mPreferences.sentReport(figure)) {
        // A change that could not move the value (coins at 0 that lose more) needs no second try either.
        const bool arrived = backendValue != report->base || valueAfter(figure, *report) == report->base;
        mLog.debug("The report of {} {:+} on {} {}", enumName(figure), report->amount, report->base,
                   arrived ? "arrived" : "is sent again");
        if (!arrived)
            mPreferences.setUnsentChange(figure, mPreferences.unsentChange(figure) + report->amount);
        mPreferences.setSentReport(figure, std::nullopt);
        mPreferences.save();
    }
    tally.known = backendValue;
    // Worked out before `send`, which moves the amount out of the unsent change.
    const int value = backendValue + mPreferences.unsentChange(figure);
    send(figure);
    return value;
}

bool BackendReports::canSend(const Tally& tally) const {
    // The known value is required because it is stored as the report's base, without which the
    // next login could not settle it.
    return tally.known && !tally.isOut && !tally.isStalled && mBackend->isLoggedInToCurrentSession() &&
           mGame.isConnectedToInternet();
}

void BackendReports::send(Figure figure) {
    Tally& tally = tallyOf(figure);
    const int unsent = mPreferences.unsentChange(figure);
    if (unsent == 0 || !canSend(tally)) return;
    const int most = largestReport(figure);
    const SentReport report{std::clamp(unsent, -most, most), *tally.known};
    mPreferences.setUnsentChange(figure, unsent - report.amount);
    mPreferences.setSentReport(figure, report);
    // On the device before it goes: whenever the app ends, the next login finds the report and settles it.
    mPreferences.save();
    // Set before the call goes out, so that even an answer given during the call finds the report
    // marked as out.
    tally.isOut = true;
    sendReport(figure, report, tally.login);
}

void BackendReports::sendReport(Figure figure, const SentReport& report, int login) {
    const Scope scope = mLifetime.scope();
    const auto answer = [this, figure, login, scope](bool success) {
        if (scope.isOpen()) onAnswer(figure, login, success, std::nullopt);
    };
    switch (figure) {
    case Figure::Coins: {
        // The log is captured on its own, so the outcome can be logged without touching `this`,
        // which is used only while the scope is open.
        const auto coinsAnswer = [this, login, scope, &log = mLog](bool success, int balance,
                                                                   const std::string& error) {
            if (success)
                log.debug("Coins Updated. Balance : {}", balance);
            else
                log.debug("Coins Updated Failed. Balance : {}", error);
            if (scope.isOpen()) onAnswer(Figure::Coins, login, success, balance);
        };
        // The backend has separate calls for adding and subtracting, so a loss is passed as a
        // positive amount.
        if (report.amount >= 0)
            mBackend->AddUserVirtualCurrency(Game::CURRENCY_COINS, report.amount, coinsAnswer);
        else
            mBackend->SubtractUserVirtualCurrency(Game::CURRENCY_COINS, -report.amount, coinsAnswer);
        return;
    }
    case Figure::Played:
        mBackend->WriteUserData(Game::PLAYERDATA_PLAYED, std::to_string(valueAfter(figure, report)), true,
                                answer);
        return;
    case Figure::Wins: mBackend->AddToUserStatistic(Game::PLAYERDATA_WINS, report.amount, answer); return;
    }
}

void BackendReports::onAnswer(Figure figure, int login, bool success, std::optional<int> value) {
    Tally& tally = tallyOf(figure);
    // A later login has settled this report already.
    if (login != tally.login) return;
    tally.isOut = false;
    const std::optional<SentReport> report = mPreferences.sentReport(figure);
    if (!report) return;
    // A failure does not prove that the change was not made, so the stored report stays and the
    // figure sends nothing more until the next login compares the values.
    if (!success) {
        tally.isStalled = true;
        return;
    }
    // The coins take the balance that the backend returned; the other figures have none in their
    // answer and use the computed value.
    tally.known = value.value_or(valueAfter(figure, *report));
    mPreferences.setSentReport(figure, std::nullopt);
    mPreferences.save();
    send(figure);
}

} // namespace rummy
