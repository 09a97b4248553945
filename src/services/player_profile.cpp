#include "services/player_profile.h"

#include <algorithm>

namespace rummy {

Currency::Currency(int initial, Event<int, int>& onUpdated, SoundManager& sound, ProfileBackend& backend,
                   PreferenceManager& preferences, const Log& log)
    : _totalCoins(std::max(0, initial)), mOnUpdated(onUpdated), mSound(sound), mBackend(backend),
      mPreferences(preferences), mLog(log) {
    mOnUpdated.raise(0, _totalCoins);
}

void Currency::AddCoins(int amount) {
    const int old = _totalCoins;
    _totalCoins = std::max(0, old + amount);
    mOnUpdated.raise(old, _totalCoins);
    mSound.PlayOneShot(AudioClips::CoinJingle);
    mBackend.AddUserVirtualCurrency(Game::CURRENCY_COINS, amount, answerLogger());
    mPreferences.setCoins(_totalCoins);
}

void Currency::SubtractCoins(int amount) {
    const int old = _totalCoins;
    _totalCoins = std::max(0, old - amount);
    // Taking coins sounds before the counters move; adding them, after.
    mSound.PlayOneShot(AudioClips::CoinJingle);
    mOnUpdated.raise(old, _totalCoins);
    mBackend.SubtractUserVirtualCurrency(Game::CURRENCY_COINS, amount, answerLogger());
    mPreferences.setCoins(_totalCoins);
}

// The answer may come after the next login has replaced this balance, so it takes only the log along.
ProfileBackend::CurrencyAnswer Currency::answerLogger() const {
    return [&log = mLog](bool success, int balance, const std::string& error) {
        if (success)
            log.debug("Coins Updated. Balance : {}", balance);
        else
            log.debug("Coins Updated Failed. Balance : {}", error);
    };
}

PlayerProfile::PlayerProfile(const Game& game, const GameSkinData& skinData, PreferenceManager& preferences,
                             SoundManager& sound, const Log& log)
    : mGame(game), mSkinData(skinData), mPreferences(preferences), mSound(sound), mLog(log) {
    mLog.debug("PlayerProfile created");
}

bool PlayerProfile::isOnline() const {
    return mSkinData.gameSkin().currentGameData().gameMode == GameMode::Online &&
           mGame.isConnectedToInternet();
}

std::string PlayerProfile::playerName() const {
    return isOnline() ? _playerName : mPreferences.playerName();
}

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

void PlayerProfile::setPlayerXP(int value) {
    _xp = std::max(0, value);
    mLog.debug("Player XP Modified : {}", _xp);
    if (isOnline())
        mBackend->UpdateUserData(Game::PLAYERDATA_PLAYERXP, std::to_string(_xp), true);
    else
        mPreferences.setPlayerXP(_xp);
    onPlayerXPModifiedEvent.raise(_xp);
}

int PlayerProfile::played() const {
    return isOnline() ? _played : mPreferences.played();
}

void PlayerProfile::setPlayed(int value) {
    _played = std::max(0, value);
    mLog.debug("Played Count Modified : {}", _played);
    if (isOnline())
        mBackend->UpdateUserData(Game::PLAYERDATA_PLAYED, std::to_string(_played), true);
    else
        mPreferences.setPlayed(_played);
}

int PlayerProfile::wins() const {
    return isOnline() ? _wins : mPreferences.winCount();
}

void PlayerProfile::setWins(int value) {
    _wins = std::max(0, value);
    mLog.debug("Win Count Modified : {}", _wins);
    // Wins gained away from the backend are kept on the device, where the getter then finds them.
    if (!isOnline()) mPreferences.setWinCount(_wins);
}

int PlayerProfile::totalCoins() const {
    if (isOnline() && mCurrency != nullptr) return mCurrency->totalCoins();
    return mPreferences.coins();
}

void PlayerProfile::InitCurrency(int coins) {
    mCurrency =
        std::make_unique<Currency>(coins, OnPlayerCoinsUpdatedEvent, mSound, *mBackend, mPreferences, mLog);
    mPreferences.setCoins(coins);
}

// Online but before any login of this run there is no backend balance yet: the coins on the device change,
// as they do offline.
void PlayerProfile::AddCoins(int amount) {
    if (isOnline() && mCurrency != nullptr) {
        mCurrency->AddCoins(amount);
        return;
    }
    mPreferences.setCoins(mPreferences.coins() + amount);
    mSound.PlayOneShot(AudioClips::CoinJingle);
}

void PlayerProfile::SubtractCoins(int amount) {
    if (isOnline() && mCurrency != nullptr) {
        mCurrency->SubtractCoins(amount);
        return;
    }
    mPreferences.setCoins(mPreferences.coins() - amount);
    mSound.PlayOneShot(AudioClips::CoinJingle);
}

void PlayerProfile::GetLocalPlayerProfileImage(Scope scope,
                                               const ProfileBackend::PictureCallback& callback) const {
    if (isOnline()) {
        mBackend->GetLocalPlayerProfileImage(std::move(scope), callback);
        return;
    }
    if (callback) callback(mSkinData.gameSkin().currentGameData().guestAvatar(mPreferences.avatarIndex()));
}

PlayerProfileCC PlayerProfile::GetProfileCC() const {
    return {playerName(), playFabID, mBackend->profileAvatarIndex(), mBackend->profileAvatarURL(),
            totalCoins()};
}

} // namespace rummy
