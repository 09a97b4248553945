#include "ui/skins/game_skins.h"

#include "engine/assets/assets.h"

#include <algorithm>

namespace rummy {
inline namespace VantoUiFramework {

namespace {

constexpr std::string_view SKIN_SET_FILE = "skins/skins.yaml";
constexpr std::string_view GAME_DATA_FOLDER = "skins/games";
constexpr std::string_view ACHIEVEMENTS_FILE = "skins/achievements.yaml";

GameData loadGameData(Assets& assets, std::string_view name) {
    const Data data = assets.readData(fmt::format("{}/{}.yaml", GAME_DATA_FOLDER, name));
    GameData gameData;
    gameData.load(Record(data, assets));
    data.checkAllRead();
    return gameData;
}

std::vector<Achievement> loadAchievements(Assets& assets) {
    const Data data = assets.readData(ACHIEVEMENTS_FILE);
    std::vector<Achievement> achievements;
    Record(data, assets).read("achievements", achievements);
    data.checkAllRead();
    for (std::size_t index = 0; index < achievements.size(); ++index)
        for (std::size_t earlier = 0; earlier < index; ++earlier)
            if (achievements[earlier].achievementID == achievements[index].achievementID)
                data.fail(
                    fmt::format("the achievement \"{}\" is listed twice", achievements[index].achievementID));
    return achievements;
}

} // namespace

GameSkins::GameSkins(Assets& assets, std::optional<int> skinIndex) {
    const Data data = assets.readData(SKIN_SET_FILE);
    const Record record(data, assets);
    std::vector<std::string> names;
    record.read("skins", names);
    record.read("skinIndex", mSkinIndex);
    data.checkAllRead();

    mSkinIndex = skinIndex.value_or(mSkinIndex);
    if (mSkinIndex < 0) data.fail("the skin index must be 0 or more");
    if (names.empty()) names = assets.listData(GAME_DATA_FOLDER);
    if (names.empty()) data.fail(fmt::format("no skin is listed, and {} holds none", GAME_DATA_FOLDER));
    for (const std::string& name : names) mSkins.push_back({loadGameData(assets, name)});
    mAchievements = loadAchievements(assets);
}

const GameData& GameSkins::currentGameData() const {
    return mSkins[std::min(static_cast<std::size_t>(mSkinIndex), mSkins.size() - 1)].gameData;
}

} // namespace VantoUiFramework
} // namespace rummy
