#pragma once

#include "engine/core/enum_names.h"
#include "engine/core/event.h"
#include "engine/store/key_value_store.h"

#include <optional>
#include <string>
#include <string_view>

namespace rummy {

RUMMY_NAMED_ENUM(LoginType, None, Facebook, Guest)

/// The player's figures that the backend keeps and the game changes.
RUMMY_NAMED_ENUM(Figure, Coins, Played, Wins)

/// A report to the backend of changes to one figure, whose answer has not come: the change, and the
/// backend's value that it was sent to change.
struct SentReport {
    int amount = 0;
    int base = 0;
};

/// The player's settings and local profile, by name and type. It keeps nothing itself: every call reads or
/// writes the store at once, and a write does not flush it.
class PreferenceManager {
public:
    explicit PreferenceManager(KeyValueStore& store) : mStore(store) {}

    /// Unless the game has run here before, empties the store and gives a new player's values.
    void SetupGamePreferenceOnFirstLaunch();

    /// Forgets the player, but not how they like the device: the two sound switches and the language stay.
    /// A new player's values are not given again, so the coins read 0. What the backend has not been told
    /// of stays too: the device's account comes back with the next login, and gets it then.
    void resetForLogout();

    std::string playerName() const { return mStore.getString(PLAYER_NAME, "Player"); }
    void setPlayerName(std::string_view name) { mStore.setString(PLAYER_NAME, name); }

    int avatarIndex() const { return mStore.getInt(AVATAR_INDEX); }
    void setAvatarIndex(int index) { mStore.setInt(AVATAR_INDEX, index); }

    int coins() const { return mStore.getInt(COINS); }
    void setCoins(int value);
    Event<int /*oldValue*/, int /*newValue*/> OnPlayerOfflineCoinsUpdatedEvent;

    int playerXP() const { return mStore.getInt(PLAYER_XP); }
    void setPlayerXP(int xp) { mStore.setInt(PLAYER_XP, xp); }

    int winCount() const { return mStore.getInt(WIN_COUNT); }
    void setWinCount(int count) { mStore.setInt(WIN_COUNT, count); }

    int played() const { return mStore.getInt(PLAYED); }
    void setPlayed(int count) { mStore.setInt(PLAYED, count); }

    int launchCount() const { return mStore.getInt(LAUNCH_COUNT); }
    void setLaunchCount(int count) { mStore.setInt(LAUNCH_COUNT, count); }

    bool didRate() const { return flag(DID_RATE); }
    void setDidRate(bool value) { setFlag(DID_RATE, value); }

    bool isSFXEnabled() const { return flag(IS_SFX_ENABLED); }
    void setSFXEnabled(bool value) { setFlag(IS_SFX_ENABLED, value); }

    bool isMusicEnabled() const { return flag(IS_MUSIC_ENABLED); }
    void setMusicEnabled(bool value) { setFlag(IS_MUSIC_ENABLED, value); }

    bool isLoggedIn() const { return flag(IS_LOGGED_IN); }
    void setLoggedIn(bool value) { setFlag(IS_LOGGED_IN, value); }

    LoginType loginType() const;
    void setLoginType(LoginType type) { mStore.setString(LOGIN_TYPE, enumName(type)); }

    /// Changes to a figure that the backend has not been told of yet, summed.
    int unsentChange(Figure figure) const { return mStore.getInt(unsentKey(figure)); }
    void setUnsentChange(Figure figure, int amount);

    std::optional<SentReport> sentReport(Figure figure) const;
    void setSentReport(Figure figure, const std::optional<SentReport>& report);

    /// Writes the store to its file now.
    void save() { mStore.flush(); }

private:
    static constexpr std::string_view HAS_LAUNCHED = "1";
    static constexpr std::string_view PLAYER_NAME = "playerName";
    static constexpr std::string_view AVATAR_INDEX = "avatarIndex";
    static constexpr std::string_view COINS = "coins";
    static constexpr std::string_view PLAYER_XP = "playerXP";
    static constexpr std::string_view WIN_COUNT = "wincount";
    static constexpr std::string_view PLAYED = "played";
    static constexpr std::string_view LAUNCH_COUNT = "launchCount";
    static constexpr std::string_view DID_RATE = "didRate";
    static constexpr std::string_view IS_SFX_ENABLED = "isSFXEnabled";
    static constexpr std::string_view IS_MUSIC_ENABLED = "isMusicEnabled";
    static constexpr std::string_view IS_LOGGED_IN = "isLoggedIn";
    static constexpr std::string_view LOGIN_TYPE = "loginType";

    static std::string unsentKey(Figure figure) { return "unsent" + std::string(enumName(figure)); }
    static std::string sentKey(Figure figure) { return "sent" + std::string(enumName(figure)); }
    static std::string sentBaseKey(Figure figure) { return sentKey(figure) + "Base"; }

    bool flag(std::string_view key) const { return mStore.getInt(key) == 1; }
    void setFlag(std::string_view key, bool value) { mStore.setInt(key, value ? 1 : 0); }

    KeyValueStore& mStore;
};

} // namespace rummy
