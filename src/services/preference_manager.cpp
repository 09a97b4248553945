#include "services/preference_manager.h"

#include "engine/text/localization.h"

namespace rummy {

namespace {
constexpr int STARTING_COINS = 1000;
}

void PreferenceManager::SetupGamePreferenceOnFirstLaunch() {
    if (mStore.hasKey(HAS_LAUNCHED)) return;
    mStore.deleteAll();
    mStore.flush();
    setFlag(HAS_LAUNCHED, true);
    setSFXEnabled(true);
    setMusicEnabled(true);
    setCoins(STARTING_COINS);
    setAvatarIndex(0);
    mStore.flush();
}

void PreferenceManager::resetForLogout() {
    const bool hasEffects = isSFXEnabled();
    const bool hasMusic = isMusicEnabled();
    const std::string language = mStore.getString(Localization::STORE_KEY);
    mStore.deleteAll();
    setFlag(HAS_LAUNCHED, true);
    setSFXEnabled(hasEffects);
    setMusicEnabled(hasMusic);
    if (!language.empty()) mStore.setString(Localization::STORE_KEY, language);
    setPlayed(0);
    setWinCount(0);
}

void PreferenceManager::setCoins(int value) {
    const int oldValue = coins();
    mStore.setInt(COINS, value);
    OnPlayerOfflineCoinsUpdatedEvent.raise(oldValue, value);
}

LoginType PreferenceManager::loginType() const {
    return parseEnum<LoginType>(mStore.getString(LOGIN_TYPE)).value_or(LoginType::None);
}

} // namespace rummy
