/*
 * Keeps the player's settings and figures as entries in one key-value store, where a missing entry
 * has a meaning of its own: no launch yet, nothing unsent, no report awaiting an answer. Both ways
 * of emptying the store, first launch and logout, write the launch flag back before anything else,
 * and logout also carries a few entries across in local variables.
 */
#include "services/preference_manager.h"

#include "engine/text/localization.h"

#include <utility>
#include <vector>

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
    // Whatever outlives the logout has to be read here, before deleteAll() removes it.
    const bool hasEffects = isSFXEnabled();
    const bool hasMusic = isMusicEnabled();
    const std::string language = mStore.getString(Localization::STORE_KEY);
    std::vector<std::pair<int, std::optional<SentReport>>> unreported;
    for (std::size_t index = 0; index < enumNames<Figure>().size(); ++index) {
        const auto figure = static_cast<Figure>(index);
        unreported.emplace_back(unsentChange(figure), sentReport(figure));
    }
    mStore.deleteAll();
    // Without this flag the next SetupGamePreferenceOnFirstLaunch() would empty the store again,
    // losing the unsent changes, and hand out 1000 coins.
    setFlag(HAS_LAUNCHED, true);
    setSFXEnabled(hasEffects);
    setMusicEnabled(hasMusic);
    if (!language.empty()) mStore.setString(Localization::STORE_KEY, language);
    for (std::size_t index = 0; index < unreported.size(); ++index) {
        const auto figure = static_cast<Figure>(index);
        setUnsentChange(figure, unreported[index].first);
        setSentReport(figure, unreported[index].second);
    }
    setPlayed(0);
    setWinCount(0);
}

// Nothing to tell leaves no key, so that a store without these keys reads as one with nothing to tell.
void PreferenceManager::setUnsentChange(Figure figure, int amount) {
    if (amount == 0)
        mStore.deleteKey(unsentKey(figure));
    else
        mStore.setInt(unsentKey(figure), amount);
}

std::optional<SentReport> PreferenceManager::sentReport(Figure figure) const {
    // The amount's key alone decides, which works because setSentReport() writes and deletes the
    // two keys together.
    if (!mStore.hasKey(sentKey(figure))) return std::nullopt;
    return SentReport{mStore.getInt(sentKey(figure)), mStore.getInt(sentBaseKey(figure))};
}

void PreferenceManager::setSentReport(Figure figure, const std::optional<SentReport>& report) {
    if (!report) {
        mStore.deleteKey(sentKey(figure));
        mStore.deleteKey(sentBaseKey(figure));
        return;
    }
    mStore.setInt(sentKey(figure), report->amount);
    mStore.setInt(sentBaseKey(figure), report->base);
}

void PreferenceManager::setCoins(int value) {
    // Read before the write, so that the event carries both values; it is raised even when they
    // are equal.
    const int oldValue = coins();
    mStore.setInt(COINS, value);
    OnPlayerOfflineCoinsUpdatedEvent.raise(oldValue, value);
}

LoginType PreferenceManager::loginType() const {
    return parseEnum<LoginType>(mStore.getString(LOGIN_TYPE)).value_or(LoginType::None);
}

} // namespace rummy
