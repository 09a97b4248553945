/*
 * Keeps the player's figures in memory for a connected online skin and in the preferences for
 * other times, and passes changes on to the backend. The getters pick a home through isOnline,
 * while the figures' setters write both, so the device still has recent values when the connection
 * drops. Changes in games, wins and coins travel as differences through mReports; experience goes
 * up as a whole value. At login the Init methods take over the backend's values, and InitCurrency
 * creates the object that later online coin changes run through.
 */
#include "services/player_profile.h"

#include <algorithm>

namespace rummy {

Currency::Currency(int initial, Event<int, int>& onUpdated, SoundManager& sound, BackendReports& reports,
                   PreferenceManager& preferences)
    : _totalCoins(std::max(0, initial)), mOnUpdated(onUpdated), mSound(sound), mReports(reports),
      mPreferences(preferences) {
    // Raised while InitCurrency is still building this object, so listeners should take the
    // balance from the arguments: the profile's totalCoins does not read this object yet.
    mOnUpdated.raise(0, _totalCoins);
}

void Currency::AddCoins(int amount) {
    const int old = _totalCoins;
    _totalCoins = std::max(0, old + amount);
    mOnUpdated.raise(old, _totalCoins);
    mSound.PlayOneShot(AudioClips::CoinJingle);
    mReports.add(Figure::Coins, amount);
    mPreferences.setCoins(_totalCoins);
}

void Currency::SubtractCoins(int amount) {
    const int old = _totalCoins;
    _totalCoins = std::max(0, old - amount);
    // Taking coins sounds before the counters move; adding them, after.
    mSound.PlayOneShot(AudioClips::CoinJingle);
    mOnUpdated.raise(old, _totalCoins);
    // With 30 coins, taking 50 leaves 0 and raises (30, 0), yet -50 is reported.
    mReports.add(Figure::Coins, -amount);
    mPreferences.setCoins(_totalCoins);
}

PlayerProfile::PlayerProfile(const Game& game, const GameSkinData& skinData, PreferenceManager& preferences,
                             SoundManager& sound, const Log& log)
    : mGame(game), mSkinData(skinData), mPreferences(preferences), mSound(sound), mLog(log),
      mReports(preferences, game, mNoBackend, log) {
    mLog.debug("PlayerProfile created");
}

bool PlayerProfile::isOnline() const {
    return isOnlineSkin() && mGame.isConnectedToInternet();
}

// Only the online skin has a backend to tell of changes.
bool PlayerProfile::isOnlineSkin() const {
    return mSkinData.gameSkin().currentGameData().gameMode == GameMode::Online;
}

std::string PlayerProfile::playerName() const {
    return isOnline() ? _playerName : mPreferences.playerName();
}

// Unlike the figures below, the name is written to one home only, and the backend is not told from
// here.
void PlayerProfile::setPlayerName(const std::string& value) {
    if (isOnline())
        _playerName = value;
    else
        mPreferences.setPlayerName(value);
    onPlayerNameUpdatedEvent.raise(value);
}

int PlayerProfile::playerXP() const {
    return isOnline() ? _xp : mPreferences.playerXP();
}

// The device keeps the last figures that it knew, online too, for the runs that cannot reach the backend.
void PlayerProfile::setPlayerXP(int value) {
    _xp = std::max(0, value);
    mLog.debug("Player XP Modified : {}", _xp);
    if (isOnline()) mBackend->UpdateUserData(Game::PLAYERDATA_PLAYERXP, std::to_string(_xp), true);
    mPreferences.setPlayerXP(_xp);
    // Raised last, so a listener that calls playerXP reads the new value from either home.
    onPlayerXPModifiedEvent.raise(_xp);
}

int PlayerProfile::played() const {
    return isOnline() ? _played : mPreferences.played();
}

void PlayerProfile::setPlayed(int value) {
    // Read before _played is overwritten, because the report carries the difference: going from 12
    // to 13 adds 1.
    const int before = played();
    _played = std::max(0, value);
    mLog.debug("Played Count Modified : {}", _played);
    mPreferences.setPlayed(_played);
    if (isOnlineSkin()) mReports.add(Figure::Played, _played - before);
}

void PlayerProfile::InitPlayed(int played) {
    // With 40 from the backend and 2 games still to report this gives 42, and nothing is uploaded
    // below; with none outstanding, 40 is sent back.
    _played = std::max(0, mReports.atLogin(Figure::Played, played));
    mLog.debug("Played Count Modified : {}", _played);
    mPreferences.setPlayed(_played);
    // Games that the backend lacked are on their way with the report; otherwise the count goes back as it
    // came.
    if (_played == played) mBackend->UpdateUserData(Game::PLAYERDATA_PLAYED, std::to_string(_played), true);
}

int PlayerProfile::wins() const {
    return isOnline() ? _wins : mPreferences.winCount();
}

// The backend hears of wins through `ReportWins`.
void PlayerProfile::setWins(int value) {
    _wins = std::max(0, value);
    mLog.debug("Win Count Modified : {}", _wins);
    mPreferences.setWinCount(_wins);
}

void PlayerProfile::InitWins(int wins) {
    // setWins stores the total without reporting it, so the wins that atLogin added are not
    // counted twice.
    setWins(mReports.atLogin(Figure::Wins, wins));
}

void PlayerProfile::ReportWins(int wins) {
    // Tests the skin and not the connection, so wins made offline reach mReports too. The
    // profile's own count changes only through setWins.
    if (isOnlineSkin()) mReports.add(Figure::Wins, wins);
}

// Without this, a connected device whose first login failed would show the starting zeros. Coins
// need no copy: while mCurrency is null, totalCoins reads the preferences.
void PlayerProfile::RestoreFromDevice() {
    _xp = mPreferences.playerXP();
    _played = mPreferences.played();
    _wins = mPreferences.winCount();
}

int PlayerProfile::totalCoins() const {
    if (isOnline() && mCurrency != nullptr) return mCurrency->totalCoins();
    return mPreferences.coins();
}

void PlayerProfile::InitCurrency(int coins) {
    const int balance = std::max(0, mReports.atLogin(Figure::Coins, coins));
    // Each login replaces the object, so a pointer from currency() must not be kept across one.
    // With 500 from the backend and -30 outstanding, listeners hear (0, 470).
    mCurrency =
        std::make_unique<Currency>(balance, OnPlayerCoinsUpdatedEvent, mSound, mReports, mPreferences);
    mPreferences.setCoins(balance);
}

// Online but before any login of this run there is no backend balance yet: the coins on the device change,
// as they do offline, and the backend hears of it at the next login.
void PlayerProfile::AddCoins(int amount) {
    if (isOnline() && mCurrency != nullptr) {
        mCurrency->AddCoins(amount);
        return;
    }
    changeOfflineCoins(amount);
}

void PlayerProfile::SubtractCoins(int amount) {
    if (isOnline() && mCurrency != nullptr) {
        mCurrency->SubtractCoins(amount);
        return;
    }
    changeOfflineCoins(-amount);
}

void PlayerProfile::changeOfflineCoins(int amount) {
    // Taking 50 from 20 leaves -30 here, while follow stops the balance in mCurrency at 0.
    mPreferences.setCoins(mPreferences.coins() + amount);
    mSound.PlayOneShot(AudioClips::CoinJingle);
    if (!isOnlineSkin()) return;
    mReports.add(Figure::Coins, amount);
    if (mCurrency != nullptr) mCurrency->follow(amount);
}

void PlayerProfile::GetLocalPlayerProfileImage(Scope scope,
                                               const ProfileBackend::PictureCallback& callback) const {
    // Only this path uses the scope; otherwise the callback runs before the method returns.
    if (isOnline()) {
        mBackend->GetLocalPlayerProfileImage(std::move(scope), callback);
        return;
    }
    if (callback) callback(mSkinData.gameSkin().currentGameData().guestAvatar(mPreferences.avatarIndex()));
}

PlayerProfileCC PlayerProfile::GetProfileCC() const {
    // The avatar's index and address come from mBackend whatever the connection, whereas the name
    // and coins follow isOnline.
    return {playerName(), playFabID, mBackend->profileAvatarIndex(), mBackend->profileAvatarURL(),
            totalCoins()};
}

} // namespace rummy
