#pragma once

#include "ui/skins/game_data.h"

#include <optional>

namespace rummy {
inline namespace VantoUiFramework {

/// The skins of this build, and the one that it uses.
class GameSkins {
public:
    struct GameSkin {
        GameData gameData;
    };

    /// Reads skins/skins.yaml, with `skinIndex` in place of the index that it names. Throws `AssetError` when
    /// that leaves no skin to choose.
    GameSkins(Assets& assets, std::optional<int> skinIndex);

    const std::vector<GameSkin>& skins() const { return mSkins; }

    /// May lie past the last skin, where the styles have no entries.
    int currentSkinIndex() const { return mSkinIndex; }

    /// The last skin's, for an index past the end.
    const GameData& currentGameData() const;

    /// Of every skin, in the order in which they are listed.
    const std::vector<Achievement>& achievements() const { return mAchievements; }

private:
    std::vector<GameSkin> mSkins;
    std::vector<Achievement> mAchievements;
    int mSkinIndex = 0;
};

/// Holds the skin set for the whole run.
class GameSkinData {
public:
    GameSkinData(Assets& assets, std::optional<int> skinIndex) : mGameSkin(assets, skinIndex) {}

    const GameSkins& gameSkin() const { return mGameSkin; }

private:
    GameSkins mGameSkin;
};

} // namespace VantoUiFramework
} // namespace rummy
