#pragma once

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/draw/picture.h"
#include "hub/game.h"
#include "services/backend_reports.h"
#include "services/preference_manager.h"
#include "services/profile_backend.h"
#include "services/sound_manager.h"
#include "ui/skins/game_skins.h"

#include <algorithm>
#include <memory>
#include <string>

namespace rummy {

/// The coins that the backend holds for the player, as this run last knew them, with the changes that it
/// has not taken yet. Never below 0.
class Currency {
public:
    Currency(int initial, Event<int, int>& onUpdated, SoundManager& sound, BackendReports& reports,
             PreferenceManager& preferences);

    int totalCoins() const { return _totalCoins; }

    void AddCoins(int amount);

    /// The backend is asked for the whole amount, even when the balance stops at 0 here.
    void SubtractCoins(int amount);

    /// A change made while the device was offline, which the preferences took: the balance follows it, so
    /// that the coins read the same once the device is back.
    void follow(int amount) { _totalCoins = std::max(0, _totalCoins + amount); }

private:
    int _totalCoins;
    Event<int, int>& mOnUpdated;
    SoundManager& mSound;
    BackendReports& mReports;
    PreferenceManager& mPreferences;
};

/// What players show each other of themselves at a table.
class PlayerProfileCC {
public:
    PlayerProfileCC(std::string playerName, std::string playFabID, int avatarID, std::string avatarURL,
                    int totalCoins)
        : _playerName(std::move(playerName)), _playFabID(std::move(playFabID)), _avatarID(avatarID),
          _avatarURL(std::move(avatarURL)), _totalCoins(totalCoins) {}

    const std::string& playerName() const { return _playerName; }
    const std::string& playFabID() const { return _playFabID; }
    int avatarID() const { return _avatarID; }
    const std::string& avatarURL() const { return _avatarURL; }
    int totalCoins() const { return _totalCoins; }

private:
    std::string _playerName;
    std::string _playFabID;
    int _avatarID;
    std::string _avatarURL;
    int _totalCoins;
};

/// The player as every screen sees them. Each value has two homes, chosen anew at every call: the backend's
/// copy while the skin is online and the device connected, the preferences otherwise.
class PlayerProfile {
public:
    PlayerProfile(const Game& game, const GameSkinData& skinData, PreferenceManager& preferences,
                  SoundManager& sound, const Log& log);

    /// Where the backend's copies go. The profile starts with one that drops everything.
    void setBackend(ProfileBackend& backend) {
        mBackend = &backend;
        mReports.setBackend(backend);
    }

    std::string playerName() const;
    void setPlayerName(const std::string& value);

    int playerXP() const;
    void setPlayerXP(int value);

    int played() const;
    void setPlayed(int value);

    int wins() const;
    void setWins(int value);

    int totalCoins() const;

    /// The backend's values at each login. The changes that it has not taken yet are added to them and
    /// reported.
    void InitCurrency(int coins);
    void InitPlayed(int played);
    void InitWins(int wins);

    /// Wins to add to the backend's count; kept until it takes them.
    void ReportWins(int wins);

    /// For a run whose login failed: the player goes on with the experience, games and wins that the device
    /// last knew.
    void RestoreFromDevice();
    Currency* currency() const { return mCurrency.get(); }

    void AddCoins(int amount);

    /// Offline the balance may go below 0.
    void SubtractCoins(int amount);

    /// Online the answer may come later, and only while `scope` is open.
    void GetLocalPlayerProfileImage(Scope scope, const ProfileBackend::PictureCallback& callback) const;
    PlayerProfileCC GetProfileCC() const;

    std::string playFabID;

    Event<const std::string&> onPlayerNameUpdatedEvent;
    Event<int> onPlayerXPModifiedEvent;
    Event<int /*prevBalance*/, int /*curBalance*/> OnPlayerCoinsUpdatedEvent; ///< Of the backend's coins.

private:
    bool isOnline() const;
    bool isOnlineSkin() const;
    /// No lower bound.
    void changeOfflineCoins(int amount);

    const Game& mGame;
    const GameSkinData& mSkinData;
    PreferenceManager& mPreferences;
    SoundManager& mSound;
    const Log& mLog;
    ProfileBackend mNoBackend;
    ProfileBackend* mBackend = &mNoBackend;
    BackendReports mReports;
    std::unique_ptr<Currency> mCurrency;

    std::string _playerName = "Player";
    int _xp = 0;
    int _played = 0;
    int _wins = 0;
};

} // namespace rummy
