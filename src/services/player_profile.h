#pragma once

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/draw/picture.h"
#include "hub/game.h"
#include "services/preference_manager.h"
#include "services/sound_manager.h"
#include "ui/skins/game_skins.h"

#include <functional>
#include <string>
#include <string_view>

namespace rummy {

/// What the profile asks of the game backend. Until a backend is connected, every request is dropped and the
/// player has no backend picture.
class ProfileBackend {
public:
    using CurrencyAnswer = std::function<void(bool success, int balance, const std::string& error)>;
    using PictureCallback = std::function<void(PictureRef)>;

    virtual ~ProfileBackend() = default;

    /// Does nothing unless the device is connected and a login succeeded in this run.
    virtual void UpdateUserData(std::string_view /*key*/, std::string_view /*value*/, bool /*isPrivate*/) {}

    /// Sent straight to the backend: only a login makes a balance to change.
    virtual void AddUserVirtualCurrency(std::string_view /*code*/, int /*amount*/,
                                        const CurrencyAnswer& /*answer*/) {}
    virtual void SubtractUserVirtualCurrency(std::string_view /*code*/, int /*amount*/,
                                             const CurrencyAnswer& /*answer*/) {}

    /// The answer may come later, and only while `scope` is open.
    // NOLINTNEXTLINE(performance-unnecessary-value-param): the backends keep the scope
    virtual void GetLocalPlayerProfileImage(Scope /*scope*/, const PictureCallback& /*callback*/) {}

    /// The stock picture that the player chose at the first login; -1 when none.
    virtual int profileAvatarIndex() const { return -1; }
    virtual std::string profileAvatarURL() const { return {}; }

    /// Whether a login succeeded during this run.
    virtual bool isLoggedInToCurrentSession() const { return false; }
};

/// The coins that the backend holds for the player, as this run last knew them. Never below 0.
class Currency {
public:
    Currency(int initial, Event<int, int>& onUpdated, SoundManager& sound, ProfileBackend& backend,
             PreferenceManager& preferences, const Log& log);

    int totalCoins() const { return _totalCoins; }

    void AddCoins(int amount);

    /// The backend is asked for the whole amount, even when the balance stops at 0 here.
    void SubtractCoins(int amount);

private:
    ProfileBackend::CurrencyAnswer answerLogger() const;

    int _totalCoins;
    Event<int, int>& mOnUpdated;
    SoundManager& mSound;
    ProfileBackend& mBackend;
    PreferenceManager& mPreferences;
    const Log& mLog;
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
    void setBackend(ProfileBackend& backend) { mBackend = &backend; }

    std::string playerName() const;
    void setPlayerName(const std::string& value);

    int playerXP() const;
    void setPlayerXP(int value);

    int played() const;
    void setPlayed(int value);

    int wins() const;
    void setWins(int value);

    int totalCoins() const;

    /// A new balance from the backend, at each login.
    void InitCurrency(int coins);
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

    const Game& mGame;
    const GameSkinData& mSkinData;
    PreferenceManager& mPreferences;
    SoundManager& mSound;
    const Log& mLog;
    ProfileBackend mNoBackend;
    ProfileBackend* mBackend = &mNoBackend;
    std::unique_ptr<Currency> mCurrency;

    std::string _playerName = "Player";
    int _xp = 0;
    int _played = 0;
    int _wins = 0;
};

} // namespace rummy
